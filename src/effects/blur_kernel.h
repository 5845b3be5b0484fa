// SPDX-License-Identifier: MIT
// blur_kernel.h - the byte-wise passes behind the blur and the fade, over plain frame memory.
#pragma once

#include <cstdint>

#include "app/frame.h"
#include "app/pixel_span.h"

namespace zelvik {

class WorkerPool;

// Averages every byte of the interior (rows 1..H-2, pixels 1..W-2) in place, top to bottom and
// left to right: a byte becomes (above + below + left + right) >> 2, where above and left already
// hold this pass's new values. bpp is the number of bytes per pixel (1..4). Touches only the
// bpp * W pixel bytes of each row, never the padding. Allocates nothing.
void BlurInterior(FrameView frame, int bytesPerPixel);

// Halves every pixel byte (bpp * W bytes a row), leaving row padding alone. Allocates nothing.
void HalveBytes(FrameView frame, int bytesPerPixel);

// The plain definitions, kept as the reference the fast paths are tested against.
void BlurInteriorReference(FrameView frame, int bytesPerPixel);
void HalveBytesReference(FrameView frame, int bytesPerPixel);

// The instruction sets the fast passes come in. BlurInterior and HalveBytes pick the best one this
// processor runs; tests and benchmarks name one explicitly to check or time it.
enum class KernelVariant {
    Portable,  // plain C++, any processor
    Sse2,      // x86-64 baseline
    Avx2,
};

bool KernelVariantRuns(KernelVariant variant);  // built in and supported by this processor
KernelVariant BestKernelVariant();

// Callers pass only variants for which KernelVariantRuns is true.
void BlurInteriorWith(KernelVariant variant, FrameView frame, int bytesPerPixel);
void HalveBytesWith(KernelVariant variant, FrameView frame, int bytesPerPixel);

// What a pooled blur does with the interior rows once it has written their last byte, so that a
// caller can take them on while they are still in the cache: the row's first and last pixels get
// `edge` (bytesPerPixel bytes: the border the caller paints after the blur anyway, which the pass
// no longer reads by then), and done(context, first, count, lit) runs for rows first..first +
// count - 1. Every interior row is handed on exactly once, on whichever thread finished it,
// possibly at the same time as other rows on other threads; every call has returned when the pass
// returns. lit, when not null, holds count spans: every pixel of row first + i that is not black
// (zero bytes) lies in lit[i], so that a mostly black row need not be read again.
struct FinishedRows {
    const std::uint8_t* edge;
    void (*done)(void* context, int first, int count, const PixelSpan* lit);
    void* context;
};

// What a pass over a 24-bit frame knows about its black rows (those whose 3 * width bytes are all
// zero; Frame::Pass): before[y] says row y was black as the pass began, and the pass clears
// after[y] (a copy of it to start with) for every row it may make lit, and may set it for rows it
// leaves black. The blur of black is black, and under a lit row whose rows were black the blur
// dies out: with every byte of the lit row at 255 the rows under it reach at most 84, 27, 8, 2
// and then 0. So a band whose rows, the row under it and the four rows over it were black stays
// black whatever the rows further up become: it is neither read nor written.
struct BlackRows {
    const std::uint8_t* before;
    std::uint8_t* after;
};

// The same passes spread over the pool's threads, bit-identical to the ones above for every frame
// and every number of threads. The blur's bands run as a pipeline, each behind the band above it;
// the fade splits the rows. Frames too small to gain from more threads run on the calling thread.
// `finished` and `black` may be null (`black` is for 3 bytes a pixel only). The fade leaves the
// rows known black (knownBlack, may be null) alone: they stay black. Allocate nothing.
void BlurInteriorPooled(WorkerPool& pool, FrameView frame, int bytesPerPixel, const FinishedRows* finished = nullptr,
                        const BlackRows* black = nullptr);
void HalveBytesPooled(WorkerPool& pool, FrameView frame, int bytesPerPixel, const std::uint8_t* knownBlack = nullptr);

// As above with a named variant and without the small-frame shortcut, at most maxThreads threads:
// for tests and benchmarks. The portable variant runs on the calling thread.
void BlurInteriorPooledWith(KernelVariant variant, WorkerPool& pool, FrameView frame, int bytesPerPixel,
                            int maxThreads, const FinishedRows* finished = nullptr, const BlackRows* black = nullptr);
void HalveBytesPooledWith(KernelVariant variant, WorkerPool& pool, FrameView frame, int bytesPerPixel,
                          int maxThreads, const std::uint8_t* knownBlack = nullptr);

}  // namespace zelvik
