// SPDX-License-Identifier: MIT
// blur_pass_bench.cpp - the blur pass at 1920x1080 next to a memcpy of the frame, built natively and
// with em++ for node, so the two builds can be compared in one run (bench/web-blur.sh).
//
// A plain timing loop: Google Benchmark has no WebAssembly build here. Prints the median of 21
// runs of each pass in microseconds, one "name microseconds" line each.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/frame.h"
#include "effects/blur_kernel.h"

namespace {

template <class Pass>
double MedianMicroseconds(Pass&& pass)
{
    std::vector<double> times;
    for (int run = 0; run < 21; ++run) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main()
{
    using namespace zelvik;
    Frame frame;
    frame.SetSize(1920, 1080);
    std::uint32_t noise = 12345;
    for (int y = 0; y < frame.Height(); ++y) {
        RowBytes row = frame.Row(y);
        for (int i = 0; i < 3 * row.width; ++i) {
            noise = noise * 1664525u + 1013904223u;
            row.bytes[i] = static_cast<std::uint8_t>(noise >> 24);
        }
    }
    const std::size_t bytes = static_cast<std::size_t>(frame.Stride()) * frame.Height();
    std::vector<std::uint8_t> copy(bytes);
    std::printf("Memcpy %.1f\n", MedianMicroseconds([&] { std::memcpy(copy.data(), frame.Bytes(), bytes); }));
    struct Pass {
        const char* name;
        KernelVariant variant;
    };
    for (const Pass pass : {Pass{"BlurPortable", KernelVariant::Portable}, Pass{"BlurSse2", KernelVariant::Sse2}}) {
        if (!KernelVariantRuns(pass.variant)) continue;
        std::printf("%s %.1f\n", pass.name, MedianMicroseconds([&] { BlurInteriorWith(pass.variant, frame.View(), 3); }));
    }
    // Reading the copy keeps the compiler from dropping the memcpy.
    volatile std::uint8_t sink = copy[bytes / 2];
    (void)sink;
    return 0;
}
