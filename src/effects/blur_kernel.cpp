// SPDX-License-Identifier: MIT
// blur_kernel.cpp - the plain byte loops of the blur and the fade, the portable fast paths and the
// choice between them and the vector ones.
#include "effects/blur_kernel.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "app/worker_pool.h"
#include "effects/blur_kernel_detail.h"

namespace zelvik {

void BlurInteriorReference(FrameView frame, int bpp)
{
    if (frame.height <= 2 || frame.width <= 2) return;
    const int end = bpp * (frame.width - 1);
    for (int y = 1; y <= frame.height - 2; ++y) {
        const std::uint8_t* above = frame.bytes + (y - 1) * frame.stride;
        std::uint8_t* current = frame.bytes + y * frame.stride;
        const std::uint8_t* below = frame.bytes + (y + 1) * frame.stride;
        for (int i = bpp; i < end; ++i)
            current[i] = static_cast<std::uint8_t>((above[i] + below[i] + current[i - bpp] + current[i + bpp]) >> 2);
    }
}

void HalveBytesReference(FrameView frame, int bpp)
{
    const int count = bpp * frame.width;
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* row = frame.bytes + y * frame.stride;
        for (int i = 0; i < count; ++i) row[i] = static_cast<std::uint8_t>(row[i] >> 1);
    }
}

namespace detail {

// Eight bytes at a time in a 64-bit word: shift, then clear the bit each byte got from its neighbour.
void HalveSpanPortable(std::uint8_t* bytes, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        word = (word >> 1) & 0x7F7F7F7F7F7F7F7Full;
        std::memcpy(bytes + i, &word, 8);
    }
    for (; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(bytes[i] >> 1);
}

}  // namespace detail

namespace {

void BlurInteriorPortable(FrameView frame, int bpp)
{
    if (frame.height <= 2 || frame.width <= 2) return;
    switch (bpp) {
    case 1: detail::BlurRows<1>(frame, 1, frame.height - 2); return;
    case 2: detail::BlurRows<2>(frame, 1, frame.height - 2); return;
    case 3: detail::BlurRows<3>(frame, 1, frame.height - 2); return;
    case 4: detail::BlurRows<4>(frame, 1, frame.height - 2); return;
    default: BlurInteriorReference(frame, bpp); return;
    }
}

void HalveBytesPortable(FrameView frame, int bpp)
{
    detail::HalveFrame<detail::HalveSpanPortable>(frame, bpp);
}

}  // namespace

bool KernelVariantRuns(KernelVariant variant)
{
    switch (variant) {
    case KernelVariant::Portable: return true;
#ifdef ZELVIK_X86_KERNELS
    case KernelVariant::Sse2: return true;
#else
    case KernelVariant::Sse2: return false;
#endif
#ifdef ZELVIK_AVX2_KERNELS
    case KernelVariant::Avx2: return __builtin_cpu_supports("avx2");
#else
    case KernelVariant::Avx2: return false;
#endif
    }
    return false;
}

KernelVariant BestKernelVariant()
{
    if (KernelVariantRuns(KernelVariant::Avx2)) return KernelVariant::Avx2;
    if (KernelVariantRuns(KernelVariant::Sse2)) return KernelVariant::Sse2;
    return KernelVariant::Portable;
}

void BlurInteriorWith(KernelVariant variant, FrameView frame, int bpp)
{
    switch (variant) {
#ifdef ZELVIK_AVX2_KERNELS
    case KernelVariant::Avx2: detail::BlurInteriorAvx2(frame, bpp); return;
#endif
#ifdef ZELVIK_X86_KERNELS
    case KernelVariant::Sse2: detail::BlurInteriorSse2(frame, bpp); return;
#endif
    default: BlurInteriorPortable(frame, bpp); return;
    }
}

void HalveBytesWith(KernelVariant variant, FrameView frame, int bpp)
{
    switch (variant) {
#ifdef ZELVIK_AVX2_KERNELS
    case KernelVariant::Avx2: detail::HalveBytesAvx2(frame, bpp); return;
#endif
#ifdef ZELVIK_X86_KERNELS
    case KernelVariant::Sse2: detail::HalveBytesSse2(frame, bpp); return;
#endif
    default: HalveBytesPortable(frame, bpp); return;
    }
}

void BlurInterior(FrameView frame, int bpp)
{
    BlurInteriorWith(BestKernelVariant(), frame, bpp);
}

namespace {

// Below this many bytes a frame's pass is over before the workers would have woken up.
constexpr std::ptrdiff_t kPooledBlurMinBytes = 1024 * 1024;
// The frame bytes that repay one more thread of the blur's pipeline (WorkerPool::ThreadsWorth):
// two threads for a busy 3840x2160 picture, eight for a 7680x4320 one.
constexpr std::ptrdiff_t kBlurBytesPerThread = 12 * 1024 * 1024;

// The bytes of the rows a pass will work on: those not known black (all of them when nothing is
// known), which is what its threads are worth.
std::ptrdiff_t WorkBytes(FrameView frame, const std::uint8_t* knownBlack)
{
    if (knownBlack == nullptr) return frame.stride * frame.height;
    std::ptrdiff_t rows = 0;
    for (int y = 0; y < frame.height; ++y) rows += knownBlack[y] == 0;
    return frame.stride * rows;
}

// The blur done on the calling thread, its rows then handed on all at once; it knows nothing of
// the rows it leaves black.
void BlurInteriorThenFinish(KernelVariant variant, FrameView frame, int bpp, const FinishedRows* finished,
                            const BlackRows* black)
{
    BlurInteriorWith(variant, frame, bpp);
    if (frame.width <= 2 || frame.height <= 2) return;
    if (black != nullptr) std::fill_n(black->after + 1, frame.height - 2, std::uint8_t{0});
    if (finished != nullptr) detail::FinishRows(frame, bpp, 1, frame.height - 2, *finished);
}

}  // namespace

void BlurInteriorPooledWith(KernelVariant variant, [[maybe_unused]] WorkerPool& pool, FrameView frame, int bpp,
                            [[maybe_unused]] int maxThreads, const FinishedRows* finished, const BlackRows* black)
{
    assert((black == nullptr || bpp == 3) && "black rows are known for 24-bit frames only");
    switch (variant) {
#ifdef ZELVIK_AVX2_KERNELS
    case KernelVariant::Avx2:
        if (detail::BlurInteriorAvx2Pooled(pool, frame, bpp, maxThreads, finished, black)) return;
        break;
#endif
#ifdef ZELVIK_X86_KERNELS
    case KernelVariant::Sse2:
        if (detail::BlurInteriorSse2Pooled(pool, frame, bpp, maxThreads, finished, black)) return;
        break;
#endif
    default: break;  // one row after the other
    }
    BlurInteriorThenFinish(variant, frame, bpp, finished, black);  // also frames shorter than a band
}

namespace {

void HalveRowBlocks(KernelVariant variant, WorkerPool& pool, FrameView frame, int bpp, int maxThreads,
                    std::ptrdiff_t pooledFrom, std::ptrdiff_t blockBytes, std::ptrdiff_t bytesPerThread,
                    const std::uint8_t* knownBlack)
{
    if (frame.width <= 0 || frame.height <= 0) return;
    pool.RunRowBlocks(
        frame.height, frame.stride,
        [&](int first, int count) {
            // Runs of rows not known black; the others are black and stay so.
            for (int y = first; y < first + count;) {
                if (knownBlack != nullptr && knownBlack[y] != 0) {
                    ++y;
                    continue;
                }
                int end = y + 1;
                while (end < first + count && (knownBlack == nullptr || knownBlack[end] == 0)) ++end;
                HalveBytesWith(variant, FrameView{frame.bytes + y * frame.stride, frame.width, end - y, frame.stride},
                               bpp);
                y = end;
            }
        },
        maxThreads, pooledFrom, blockBytes, bytesPerThread);
}

}  // namespace

void HalveBytesPooledWith(KernelVariant variant, WorkerPool& pool, FrameView frame, int bpp, int maxThreads,
                          const std::uint8_t* knownBlack)
{
    // Blocks of a few rows on every thread even on small frames, so that every split is exercised.
    HalveRowBlocks(variant, pool, frame, bpp, maxThreads, 0, 4096, 0, knownBlack);
}

void BlurInteriorPooled(WorkerPool& pool, FrameView frame, int bpp, const FinishedRows* finished,
                        const BlackRows* black)
{
    const std::ptrdiff_t bytes = frame.stride * frame.height;
    const std::ptrdiff_t work = WorkBytes(frame, black != nullptr ? black->before : nullptr);
    const int threads = std::min(pool.ThreadCount(), WorkerPool::ThreadsWorth(work, kBlurBytesPerThread));
    // Rows go on band by band, on one thread too, while they are in the cache, and bands that stay
    // black are left alone; a small frame's rows stay in the cache anyway.
    if (bytes < kPooledBlurMinBytes || (threads == 1 && finished == nullptr && black == nullptr)) {
        BlurInteriorThenFinish(BestKernelVariant(), frame, bpp, finished, black);
        return;
    }
    BlurInteriorPooledWith(BestKernelVariant(), pool, frame, bpp, threads, finished, black);
}

void HalveBytesPooled(WorkerPool& pool, FrameView frame, int bpp, const std::uint8_t* knownBlack)
{
    const int threads = WorkerPool::ThreadsWorth(WorkBytes(frame, knownBlack), WorkerPool::kRowBytesPerThread);
    HalveRowBlocks(BestKernelVariant(), pool, frame, bpp, std::min(pool.ThreadCount(), threads),
                   WorkerPool::kPooledRowBytes, WorkerPool::kRowBlockBytes, WorkerPool::kRowBytesPerThread, knownBlack);
}

void HalveBytes(FrameView frame, int bpp)
{
    HalveBytesWith(BestKernelVariant(), frame, bpp);
}

}  // namespace zelvik
