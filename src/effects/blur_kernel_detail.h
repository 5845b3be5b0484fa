// SPDX-License-Identifier: MIT
// blur_kernel_detail.h - what the portable and the vector passes share: the in-row span and the entry points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/frame.h"
#include "effects/blur_kernel.h"

namespace zelvik::detail {

// Blurs pixels first..last (inclusive) of one row, left to right; the left neighbour's new value is
// carried in a register instead of being reloaded from the byte just stored.
template <int Bpp>
inline void BlurSpan(const std::uint8_t* above, std::uint8_t* current, const std::uint8_t* below, int first,
                     int last)
{
    if (first > last) return;
    unsigned left[Bpp];
#pragma GCC unroll 4
    for (int c = 0; c < Bpp; ++c) left[c] = current[Bpp * (first - 1) + c];
    for (int x = first; x <= last; ++x) {
        const std::ptrdiff_t i = std::ptrdiff_t{Bpp} * x;
#pragma GCC unroll 4
        for (int c = 0; c < Bpp; ++c) {
            left[c] = (above[i + c] + below[i + c] + left[c] + current[i + Bpp + c]) >> 2;
            current[i + c] = static_cast<std::uint8_t>(left[c]);
        }
    }
}

// Interior rows first..last (inclusive), each whole, top to bottom.
template <int Bpp>
inline void BlurRows(FrameView frame, int first, int last)
{
    for (int y = first; y <= last; ++y) {
        std::uint8_t* current = frame.bytes + y * frame.stride;
        BlurSpan<Bpp>(current - frame.stride, current, current + frame.stride, 1, frame.width - 2);
    }
}

void HalveSpanPortable(std::uint8_t* bytes, std::size_t count);

// Halves the pixel bytes of every row with Span(bytes, count), each instruction set's own: in one
// run over the whole frame where rows have no padding.
template <void (*Span)(std::uint8_t*, std::size_t)>
inline void HalveFrame(FrameView frame, int bpp)
{
    if (frame.width <= 0 || frame.height <= 0) return;
    const std::size_t count = static_cast<std::size_t>(bpp) * static_cast<std::size_t>(frame.width);
    if (frame.stride == static_cast<std::ptrdiff_t>(count)) {
        Span(frame.bytes, count * static_cast<std::size_t>(frame.height));
        return;
    }
    for (int y = 0; y < frame.height; ++y) Span(frame.bytes + y * frame.stride, count);
}

// Paints the edge pixels of rows first..first + count - 1 (the first and the last pixel of each).
inline void PaintRowEdges(FrameView frame, int bpp, int first, int count, const std::uint8_t* edge)
{
    const std::ptrdiff_t last = std::ptrdiff_t{bpp} * (frame.width - 1);
    for (int y = first; y < first + count; ++y) {
        std::uint8_t* row = frame.bytes + y * frame.stride;
        for (int c = 0; c < bpp; ++c) {
            row[c] = edge[c];
            row[last + c] = edge[c];
        }
    }
}

// Hands on rows first..first + count - 1 of a finished pass: edges, then the caller's hook.
inline void FinishRows(FrameView frame, int bpp, int first, int count, const FinishedRows& finished)
{
    if (count <= 0) return;
    PaintRowEdges(frame, bpp, first, count, finished.edge);
    finished.done(finished.context, first, count, nullptr);
}

// The SSE2 passes also build for WebAssembly SIMD, whose compiler translates SSE2 intrinsics
// (-msimd128 -msse2); AVX2 exists only on x86.
#if defined(__x86_64__) || defined(__i386__) || (defined(__wasm_simd128__) && defined(__SSE2__))
#define ZELVIK_X86_KERNELS 1
void BlurInteriorSse2(FrameView frame, int bytesPerPixel);
void HalveBytesSse2(FrameView frame, int bytesPerPixel);
// False when the frame is shorter than a band: nothing was done.
bool BlurInteriorSse2Pooled(WorkerPool& pool, FrameView frame, int bytesPerPixel, int maxThreads,
                            const FinishedRows* finished, const BlackRows* black);
#endif
#if defined(__x86_64__) || defined(__i386__)
#define ZELVIK_AVX2_KERNELS 1
void BlurInteriorAvx2(FrameView frame, int bytesPerPixel);
void HalveBytesAvx2(FrameView frame, int bytesPerPixel);
bool BlurInteriorAvx2Pooled(WorkerPool& pool, FrameView frame, int bytesPerPixel, int maxThreads,
                            const FinishedRows* finished, const BlackRows* black);
#endif

}  // namespace zelvik::detail
