// SPDX-License-Identifier: MIT
// blur_kernel_x86.cpp - the blur and the fade with SSE2 and AVX2, bit-exact with the plain loops.
//
// The blur's chain runs along each row (a byte needs its new left neighbour), but rows can advance
// as a wavefront: row y may compute pixel x once row y-1 has, and row y-1 reads row y's old value at
// x before row y writes it. So each SIMD lane is one row of a band, every row lagging at least one
// pixel behind the row above it; byte transposes turn 16 pixels of every band row into one vector
// per pixel and channel and back. The band's first row takes its "above" from the finished row over
// the band, its last row its "below" from the untouched row under it. The start and the end of a
// band, where some lanes are still left of the interior or already past it, run through the same
// sweep on a copy of the rows' first or last pixels: lanes left of pixel 1 keep their values, lanes
// past the interior compute on the copy, and only interior pixels are copied back. The last band of
// a frame overlaps the band before it, its finished rows kept the same way. Over the pool the bands
// run at once, each a few chunks behind the band above it (band_progress.h says what each waits for).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "effects/band_progress.h"
#include "effects/blur_kernel_detail.h"

#ifdef ZELVIK_X86_KERNELS

#include <immintrin.h>

namespace zelvik::detail {

namespace {

constexpr int kChunk = 16;  // pixels a band row advances per transpose

// Which lanes of a sweep keep their values instead of being averaged: none; the band's first rows
// (already finished); those and, at each step, the lanes still left of pixel 1.
constexpr int kKeepNone = 0;
constexpr int kKeepRows = 1;
constexpr int kKeepHead = 2;
constexpr int kColumnOfRegister[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};

// Each band row is its own stream, more than the hardware prefetchers follow: ask for every row's
// bytes some chunks ahead (only where a later chunk will load them). A black chunk is over in a
// few dozen cycles, so the request must go out well before: on a mostly black 7680x4320 frame
// 12 chunks ahead took a sixth off the pass against 4, for 4% more on noise.
constexpr int kPrefetchChunks = 12;

// How often a band of a pooled pass tells the band under it how far it is, in chunks, and how far
// behind the band above a band stays, in pixels. A band on the heels of the one above (a chunk or
// two behind) reads the lines that band has just written and writes those it is still reading,
// so the lines go back and forth between the two cores and both run slower, and the band under
// it looks at the shared progress at every chunk; 256 pixels behind, told every 128 pixels, the
// two are out of each other's way, and the pipeline fills in a fraction of a band.
constexpr int kPublishChunks = 8;
constexpr int kLeadPixels = 256;

// What a sweep over a band's own rows does between its chunks in a pooled pass: before a chunk,
// wait until the band above has finished (and read as "below") every pixel of the chunk's first
// row, kLeadPixels more; after it, publish how far every row of this band is.
struct SweepGate {
    BandLink* link = nullptr;  // null: no other band runs at the same time
    int first = 0;             // lane 0's pixel at step 0
    int lag = 0;               // how far the band's last lane trails its first

    void BeforeChunk(int chunk) const
    {
        if (link != nullptr) link->WaitAbove(first + kChunk * (chunk + 1) + kLeadPixels);
    }
    void AfterChunk(int chunk, int chunks) const
    {
        if (link != nullptr && ((chunk + 1) % kPublishChunks == 0 || chunk + 1 == chunks))
            link->Publish(first + kChunk * (chunk + 1) - lag);
    }
};

// Where a sweep works: for lane r, the byte of its pixel at the sweep's first step; the 16 bytes
// whose last one is lane 0's "above" byte at that step; the byte of the last lane's "below" pixel.
// Step t of the sweep (t = 0, 1, ...) then addresses lane[r] + bpp * t.
template <int kRows>
struct SweepRows {
    std::uint8_t* lane[kRows];
    const std::uint8_t* above;
    const std::uint8_t* below;
};

template <int Bpp, int kRows>
inline void PrefetchRows(const SweepRows<kRows>& at, int t)
{
    for (int r = 0; r < kRows; ++r) _mm_prefetch(reinterpret_cast<const char*>(at.lane[r] + Bpp * t), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(at.above + Bpp * t), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(at.below + Bpp * t), _MM_HINT_T0);
}

// Fills size bytes: `lead` zeros, then as many of the row's `available` bytes as fit, then zeros.
inline void CopyPadded(std::uint8_t* copy, int size, int lead, const std::uint8_t* row, int available)
{
    const int count = size - lead < available ? size - lead : available;
    std::memset(copy, 0, lead);
    std::memcpy(copy + lead, row, count);
    std::memset(copy + lead + count, 0, size - lead - count);
}

// The blur of black is black: a chunk whose pixels, the pixels over and under the band that its
// steps read, and the results it starts from are all black needs no work, and nothing stored (the
// frame holds its results already). A picture with the fade on is mostly black, so most chunks
// cost a test of their bytes instead of the transposes and the sixteen steps.

// Whether every lane's 16 pixels from step t on are black, 8 rows at a time so that a lit chunk
// is found out early.
template <int Bpp, int kRows>
inline bool RowsBlack(const SweepRows<kRows>& at, int t)
{
    for (int r0 = 0; r0 < kRows; r0 += 8) {
        __m128i any = _mm_setzero_si128();
        for (int r = r0; r < r0 + 8; ++r)
            for (int g = 0; g < Bpp; ++g)
                any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at.lane[r] + Bpp * t + 16 * g)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF) return false;
    }
    return true;
}

// Whether the pixels of the rows over and under the band that steps t .. t + 15 read are black
// (the same bytes as the sweep's own loads, so inside the rows).
template <int Bpp, int kRows>
inline bool EdgesBlack(const SweepRows<kRows>& at, int t)
{
    __m128i any = _mm_setzero_si128();
    for (int g = 0; g < Bpp; ++g) {
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at.above + 15 + Bpp * t + 16 * g)));
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at.below + Bpp * t + 16 * g)));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
}

// The chunks a sweep computed, first..last (the others were black and stayed so): empty when
// last < first.
struct LitChunks {
    int first = 0;
    int last = -1;
    void Add(int chunk)
    {
        if (last < first) first = chunk;
        last = chunk;
    }
};

// The pixels from..to of a row (bpp bytes each) from the first to the last that is not black:
// 16 bytes at a time from each end, then byte by byte where one is lit.
inline PixelSpan LitAmong(const std::uint8_t* row, int bpp, int from, int to)
{
    std::ptrdiff_t begin = std::ptrdiff_t{bpp} * from, end = std::ptrdiff_t{bpp} * (to + 1);
    const auto black = [row](std::ptrdiff_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF;
    };
    while (begin + 16 <= end && black(begin)) begin += 16;
    while (end - 16 >= begin && black(end - 16)) end -= 16;
    while (begin < end && row[begin] == 0) ++begin;
    if (begin == end) return {};
    while (row[end - 1] == 0) --end;
    return {static_cast<int>(begin / bpp), static_cast<int>((end - 1) / bpp)};
}

inline PixelSpan Hull(PixelSpan a, PixelSpan b)
{
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {a.first < b.first ? a.first : b.first, a.last > b.last ? a.last : b.last};
}

// Where a band's pixels were computed, for the rows it hands on: the head (pixels before `first`
// for lane 0) and the tail (from `end`) run on copies and are looked at pixel by pixel, cheap while
// they are in the cache; between them only the chunks the main sweep computed may be lit.
struct BandLit {
    int first = 0;  // lane 0's first pixel of the main sweep
    int end = 0;    // one past lane 0's last
    LitChunks chunks;
};

// The band's own rows are final: their edge pixels are painted before the band below may read
// the last row to its end, and they are handed on once that band need no longer wait for them.
// The last band of a frame sweeps over the rows it overlaps (storing their values unchanged), so
// the band before it holds those rows back (`heldBack`) and the last band hands them on itself.
template <class Kernel, int Bpp>
void FinishBand(FrameView frame, int y0, int frozen, int heldBack, BandLink* link, const FinishedRows* finished,
                const BandLit* where, std::uint8_t* blackAfter)
{
    if (finished != nullptr) PaintRowEdges(frame, Bpp, y0 + frozen, Kernel::kRows - frozen, finished->edge);
    if (link != nullptr) link->PublishComplete();
    const int count = Kernel::kRows - heldBack;
    if (where == nullptr) {  // nothing known of where the rows are lit
        if (blackAfter != nullptr) std::fill_n(blackAfter + y0, count, std::uint8_t{0});
        if (finished != nullptr) finished->done(finished->context, y0, count, nullptr);
        return;
    }
    if (finished == nullptr && blackAfter == nullptr) return;
    PixelSpan lit[Kernel::kRows];
    for (int r = 0; r < count; ++r) {
        const std::uint8_t* row = frame.bytes + (y0 + r) * frame.stride;
        const int skew = Kernel::Skew(r);
        PixelSpan middle;
        if (where->chunks.last >= where->chunks.first)
            middle = {where->first + kChunk * where->chunks.first - skew,
                      where->first + kChunk * where->chunks.last + kChunk - 1 - skew};
        lit[r] = Hull(Hull(LitAmong(row, Bpp, 0, where->first - 1 - skew), middle),
                      LitAmong(row, Bpp, where->end - skew, frame.width - 1));
        if (blackAfter != nullptr) blackAfter[y0 + r] = lit[r].Empty() ? 1 : 0;
    }
    if (finished != nullptr) finished->done(finished->context, y0, count, lit);
}

// A band whose rows, the row under it and the four rows over it were black as the pass began
// (BlackRows): its rows stay black whatever the rows further up become, so it is neither read nor
// written. Its edges are painted if their colour is not black (once the band above, which reads
// this band's first row to its end, is done), and its rows are handed on as they are.
template <class Kernel, int Bpp>
void LeaveBandBlack(FrameView frame, int y0, int frozen, int heldBack, BandLink* link, const FinishedRows* finished,
                    std::uint8_t* blackAfter)
{
    constexpr int kRows = Kernel::kRows;
    bool edgeBlack = true;
    if (finished != nullptr)
        for (int c = 0; c < Bpp; ++c) edgeBlack = edgeBlack && finished->edge[c] == 0;
    // The rows this band shares with the band above are that band's until it is done with them.
    if (link != nullptr && (frozen > 0 || !edgeBlack)) link->WaitAboveComplete();
    if (!edgeBlack) PaintRowEdges(frame, Bpp, y0 + frozen, kRows - frozen, finished->edge);
    if (link != nullptr) link->PublishComplete();
    const int count = kRows - heldBack;
    std::fill_n(blackAfter + y0, count, static_cast<std::uint8_t>(edgeBlack ? 1 : 0));
    if (finished == nullptr) return;
    PixelSpan lit[kRows];
    if (!edgeBlack) std::fill_n(lit, count, PixelSpan{0, frame.width - 1});
    finished->done(finished->context, y0, count, lit);
}

// Whether rows max(0, y0 - 4) .. y0 + rows (the band, the row under it and the four over it) were
// all black as the pass began (BlackRows says why that is enough).
constexpr int kBlackRowsOver = 4;
inline bool StaysBlack(const std::uint8_t* blackBefore, int y0, int rows)
{
    for (int y = y0 - kBlackRowsOver < 0 ? 0 : y0 - kBlackRowsOver; y <= y0 + rows; ++y)
        if (blackBefore[y] == 0) return false;
    return true;
}

// Runs one band of Kernel::kRows rows (from row y0) through the wavefront. The first `frozen` rows
// are finished already (the last band of a frame overlaps the one before it): their lanes keep
// their values and only feed the rows under them. In a pooled pass `link` paces the band behind the
// one above it; the head and the tail read rows ahead of the sweep, so they wait for more. The
// band's last `heldBack` rows are not handed on (the last band overlaps them).
template <class Kernel, int Bpp>
void BlurBand(FrameView frame, int y0, int frozen, BandLink* link, const FinishedRows* finished = nullptr,
              int heldBack = 0, std::uint8_t* blackAfter = nullptr)
{
    constexpr int kRows = Kernel::kRows;
    constexpr int kLag = Kernel::Skew(kRows - 1);  // how far the last lane trails the first
    const std::ptrdiff_t stride = frame.stride;
    std::uint8_t* rows[kRows];
    for (int r = 0; r < kRows; ++r) rows[r] = frame.bytes + (y0 + r) * stride;
    const std::uint8_t* above = rows[0] - stride;
    const std::uint8_t* below = rows[kRows - 1] + stride;
    const int width = frame.width;
    // The start, until every lane is inside, also runs on a copy, with the lanes still left of
    // pixel 1 keeping their values; the sweep over the rows themselves starts at step `first`.
    constexpr int kHeadChunks = (kLag + kChunk) / kChunk;
    constexpr int first = kChunk * kHeadChunks;
    // A chunk also needs the next one loaded (its first steps feed the last ones), all inside the row.
    const int chunks = width - 2 * kChunk >= first ? (width - 2 * kChunk - first) / kChunk + 1 : 0;
    if (link != nullptr && (chunks == 0 || frozen > 0)) link->WaitAboveComplete();  // whole rows of the band above
    if (chunks == 0) {
        for (int r = frozen; r < kRows; ++r) BlurSpan<Bpp>(rows[r] - stride, rows[r], rows[r] + stride, 1, width - 2);
        FinishBand<Kernel, Bpp>(frame, y0, frozen, heldBack, link, finished, nullptr, blackAfter);
        return;
    }
    {
        // Lane r's copy starts at its pixel -Skew(r) - 2; pixels left of the row read as 0.
        constexpr int kHeadBytes = Bpp * (first + kChunk + 4);
        constexpr int kAboveFrom = 15;          // the above copy starts at the row's byte -15
        constexpr int kBelowFrom = Bpp * kLag;  // the below copy at byte -bpp * kLag
        constexpr int kEdgeBytes = kBelowFrom + Bpp * (first + kChunk) + 16 + Bpp;
        alignas(32) std::uint8_t head[kRows][kHeadBytes];
        alignas(32) std::uint8_t headAbove[kEdgeBytes];
        alignas(32) std::uint8_t headBelow[kEdgeBytes];
        SweepRows<kRows> at;
        for (int r = 0; r < kRows; ++r) {
            const int lead = Bpp * (Kernel::Skew(r) + 2);
            std::memset(head[r], 0, lead);
            std::memcpy(head[r] + lead, rows[r], kHeadBytes - lead);
            at.lane[r] = head[r] + 2 * Bpp;
        }
        // The copy of the row above reaches past the pixels the head computes.
        if (link != nullptr) link->WaitAbove((kEdgeBytes - kAboveFrom + Bpp - 1) / Bpp);
        // Pixel 0 of the rows over and under the band feeds only lanes that keep their values, and
        // the bands there paint it as the border once they are done: it is left out of the copies.
        CopyPadded(headAbove, kEdgeBytes, kAboveFrom + Bpp, above + Bpp, Bpp * (width - 1));
        CopyPadded(headBelow, kEdgeBytes, kBelowFrom + Bpp, below + Bpp, Bpp * (width - 1));
        at.above = headAbove;
        at.below = headBelow;
        Kernel::template Sweep<Bpp>(at, kHeadChunks, frozen, true, SweepGate{});
        for (int r = frozen; r < kRows; ++r)
            std::memcpy(rows[r] + Bpp, at.lane[r] + Bpp * (Kernel::Skew(r) + 1), Bpp * (first - 1 - Kernel::Skew(r)));
        if (link != nullptr) link->Publish(first - kLag);
    }

    SweepRows<kRows> at;
    for (int r = 0; r < kRows; ++r) at.lane[r] = rows[r] + Bpp * (first - Kernel::Skew(r));
    at.above = above + Bpp * first - 15;
    at.below = below + Bpp * (first - kLag);
    const LitChunks computed = Kernel::template Sweep<Bpp>(at, chunks, frozen, false, SweepGate{link, first, kLag});

    // The end: lane r still has pixels end - Skew(r) .. width - 2. Copy each row from two pixels
    // before that (the sweep starts from its two last results) to its last pixel, pad, sweep the
    // copy far enough for the last lane to pass width - 2, and copy the interior pixels back.
    constexpr int kMaxTailChunks = (2 * kChunk - 2 + kLag + kChunk - 1) / kChunk;
    constexpr int kTailBytes = Bpp * (2 + kChunk * (kMaxTailChunks + 1));
    constexpr int kEdgeBytes = Bpp * kChunk * (kMaxTailChunks + 1) + 16 + Bpp;
    const int end = first + kChunk * chunks;
    const int tailChunks = (width - 1 + kLag - end + kChunk - 1) / kChunk;
    alignas(32) std::uint8_t tail[kRows][kTailBytes];
    alignas(32) std::uint8_t tailAbove[kEdgeBytes];
    alignas(32) std::uint8_t tailBelow[kEdgeBytes];
    if (link != nullptr) link->WaitAboveComplete();  // the copy of the row above runs to its end
    for (int r = 0; r < kRows; ++r) {
        const int from = end - Kernel::Skew(r) - 2;
        const int count = Bpp * (width - from);
        std::memcpy(tail[r], rows[r] + Bpp * from, count);
        std::memset(tail[r] + count, 0, kTailBytes - count);
        at.lane[r] = tail[r] + 2 * Bpp;
    }
    const int aboveFrom = Bpp * end - 15;
    std::memcpy(tailAbove, above + aboveFrom, Bpp * width - aboveFrom);
    std::memset(tailAbove + (Bpp * width - aboveFrom), 0, kEdgeBytes - (Bpp * width - aboveFrom));
    const int belowFrom = Bpp * (end - kLag);
    std::memcpy(tailBelow, below + belowFrom, Bpp * width - belowFrom);
    std::memset(tailBelow + (Bpp * width - belowFrom), 0, kEdgeBytes - (Bpp * width - belowFrom));
    at.above = tailAbove;
    at.below = tailBelow;
    Kernel::template Sweep<Bpp>(at, tailChunks, frozen, false, SweepGate{});
    for (int r = frozen; r < kRows; ++r) {
        const int from = end - Kernel::Skew(r);
        std::memcpy(rows[r] + Bpp * from, tail[r] + 2 * Bpp, Bpp * (width - 1 - from));
    }
    const BandLit where{first, end, computed};
    FinishBand<Kernel, Bpp>(frame, y0, frozen, heldBack, link, finished, &where, blackAfter);
}

// Bands of Kernel::kRows rows from row y down to the last interior row; a last band that would run
// past it is moved up to end there, its first rows frozen. Returns the first row left undone (when
// the frame is too short for even one band).
template <class Kernel, int Bpp>
int BlurBands(FrameView frame, int y)
{
    constexpr int kRows = Kernel::kRows;
    const int last = frame.height - 2;
    for (; y + kRows - 1 <= last; y += kRows) BlurBand<Kernel, Bpp>(frame, y, 0, nullptr);
    if (y <= last && last - (kRows - 1) >= 1) {
        const int y0 = last - (kRows - 1);
        BlurBand<Kernel, Bpp>(frame, y0, y - y0, nullptr);
        y = last + 1;
    }
    return y;
}

// The same bands over the pool, each trailing the one above it. The frame must have a band's worth
// of interior rows (frame.height - 2 >= Kernel::kRows).
template <class Kernel, int Bpp>
void BlurBandsPooled(WorkerPool& pool, FrameView frame, int maxThreads, const FinishedRows* finished,
                     const BlackRows* black)
{
    constexpr int kRows = Kernel::kRows;
    const int last = frame.height - 2;
    const int whole = last / kRows;  // bands from row 1; a shorter rest makes one more, overlapping
    const int bands = whole + (whole * kRows < last ? 1 : 0);
    const int lastFirst = last - (kRows - 1);                            // the overlapping band's first row
    const int overlap = bands > whole ? 1 + kRows * whole - lastFirst : 0;  // rows it shares with the band above
    // On one thread the bands run one after the other: none waits, none need tell.
    const bool alone = maxThreads <= 1 || pool.ThreadCount() <= 1;
    BandRing ring;
    pool.Run(
        bands,
        [&](int band) {
            BandLink link(ring, band);
            BandLink* paced = alone ? nullptr : &link;
            const int y0 = band < whole ? 1 + kRows * band : lastFirst;
            const int frozen = band < whole ? 0 : overlap;
            const int heldBack = band == whole - 1 ? overlap : 0;
            if (black != nullptr && StaysBlack(black->before, y0, kRows))
                LeaveBandBlack<Kernel, Bpp>(frame, y0, frozen, heldBack, paced, finished, black->after);
            else
                BlurBand<Kernel, Bpp>(frame, y0, frozen, paced, finished, heldBack,
                                      black != nullptr ? black->after : nullptr);
        },
        maxThreads);
}

// The pooled bands at `bpp` bytes a pixel. False when the frame has no band's worth of interior
// rows (or no interior column): the caller blurs it on its own thread.
template <class Kernel>
bool BlurBandsPooledAt(WorkerPool& pool, FrameView frame, int bpp, int maxThreads, const FinishedRows* finished,
                       const BlackRows* black)
{
    if (frame.width <= 2 || frame.height - 2 < Kernel::kRows) return false;
    switch (bpp) {
    case 1: BlurBandsPooled<Kernel, 1>(pool, frame, maxThreads, finished, nullptr); return true;
    case 2: BlurBandsPooled<Kernel, 2>(pool, frame, maxThreads, finished, nullptr); return true;
    case 3: BlurBandsPooled<Kernel, 3>(pool, frame, maxThreads, finished, black); return true;
    case 4: BlurBandsPooled<Kernel, 4>(pool, frame, maxThreads, finished, nullptr); return true;
    default: return true;
    }
}

// ---------------------------------------------------------------- the parts both instruction sets use

// The in-lane 16 x 16 byte transpose in four rounds of unpacks, done as two halves of four groups of
// four registers so that few values are live at once: load(r) gives row r, store(c, v) takes column c.
// Run on columns, it gives the rows back. A macro so that each instruction set compiles its own copy.
#define ZELVIK_DEFINE_TRANSPOSE(name, V, lo8, hi8, lo16, hi16, lo32, hi32, lo64, hi64)                        \
    template <class Load, class Store>                                                                    \
    __attribute__((always_inline)) inline void name(Load load, Store store)                               \
    {                                                                                                     \
        V mid[16];                                                                                        \
        _Pragma("GCC unroll 4") for (int i = 0; i < 4; ++i) {                                             \
            const V a0 = load(4 * i), a1 = load(4 * i + 1), a2 = load(4 * i + 2), a3 = load(4 * i + 3);    \
            const V b0 = lo8(a0, a1), b1 = lo8(a2, a3), b8 = hi8(a0, a1), b9 = hi8(a2, a3);              \
            mid[i] = lo16(b0, b1);                                                                        \
            mid[i + 8] = hi16(b0, b1);                                                                    \
            mid[i + 4] = lo16(b8, b9);                                                                    \
            mid[i + 12] = hi16(b8, b9);                                                                   \
        }                                                                                                 \
        _Pragma("GCC unroll 4") for (int j = 0; j < 4; ++j) {                                             \
            const V c0 = lo32(mid[4 * j], mid[4 * j + 1]), c8 = hi32(mid[4 * j], mid[4 * j + 1]);         \
            const V c1 = lo32(mid[4 * j + 2], mid[4 * j + 3]), c9 = hi32(mid[4 * j + 2], mid[4 * j + 3]); \
            store(kColumnOfRegister[j], lo64(c0, c1));                                                    \
            store(kColumnOfRegister[j + 8], hi64(c0, c1));                                                \
            store(kColumnOfRegister[j + 4], lo64(c8, c9));                                                \
            store(kColumnOfRegister[j + 12], hi64(c8, c9));                                               \
        }                                                                                                 \
    }

// floor((a + b + c + d) / 4) from rounding-up averages, exact for all bytes:
// avg(avg(a, b), avg(c, d)) minus one where any of the three averages rounded up.
#define ZELVIK_MEAN4(avg, bxor, bor, band, sub, a, b, c, d, one)                                               \
    [&] {                                                                                                 \
        const auto p_ = avg(a, b);                                                                        \
        const auto q_ = avg(c, d);                                                                        \
        const auto odd_ = bor(bor(bxor(a, b), bxor(c, d)), bxor(p_, q_));                                 \
        return sub(avg(p_, q_), band(odd_, one));                                                         \
    }()

// ---------------------------------------------------------------- SSE2: one band of 16 rows

ZELVIK_DEFINE_TRANSPOSE(TransposeBlock16, __m128i, _mm_unpacklo_epi8, _mm_unpackhi_epi8, _mm_unpacklo_epi16,
                        _mm_unpackhi_epi16, _mm_unpacklo_epi32, _mm_unpackhi_epi32, _mm_unpacklo_epi64,
                        _mm_unpackhi_epi64)

// Lane r of step t's vector is row r at pixel first + t - r.
struct Sse2Kernel {
    static constexpr int kRows = 16;
    static constexpr int Skew(int r) { return r; }
    using Rows = SweepRows<kRows>;

    template <int Bpp>
    static void LoadChunk(const Rows& at, int t, __m128i* columns)
    {
#pragma GCC unroll 4
        for (int g = 0; g < Bpp; ++g)
            TransposeBlock16(
                [&](int r) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at.lane[r] + Bpp * t + 16 * g)); },
                [&](int j, __m128i v) { columns[16 * g + j] = v; });
    }

    template <int Bpp>
    static void StoreChunk(const Rows& at, int t, const __m128i* columns)
    {
#pragma GCC unroll 4
        for (int g = 0; g < Bpp; ++g)
            TransposeBlock16([&](int j) { return columns[16 * g + j]; },
                             [&](int r, __m128i v) {
                                 _mm_storeu_si128(reinterpret_cast<__m128i*>(at.lane[r] + Bpp * t + 16 * g), v);
                             });
    }

    template <int Bpp>
    static LitChunks Sweep(const Rows& at, int chunks, int frozen, bool head, SweepGate gate)
    {
        if (head) return SweepWith<Bpp, kKeepHead>(at, chunks, FrozenLanes(frozen), gate);
        if (frozen == 0) return SweepWith<Bpp, kKeepNone>(at, chunks, _mm_setzero_si128(), gate);
        return SweepWith<Bpp, kKeepRows>(at, chunks, FrozenLanes(frozen), gate);
    }

    static __m128i FrozenLanes(int frozen)
    {
        alignas(16) std::uint8_t mask[16];
        for (int r = 0; r < 16; ++r) mask[r] = r < frozen ? 0xFF : 0;
        return _mm_load_si128(reinterpret_cast<const __m128i*>(mask));
    }

    template <int Bpp, int kKeep>
    static LitChunks SweepWith(const Rows& at, int chunks, __m128i frozen, SweepGate gate)
    {
        LitChunks computed;
        const __m128i skewPlusOne = _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
        constexpr int kColumns = kChunk * Bpp;
        __m128i bufferA[kColumns], bufferB[kColumns], out[kColumns];
        __m128i left[Bpp];
        alignas(16) std::uint8_t lanes[16];
        for (int c = 0; c < Bpp; ++c) {
            for (int r = 0; r < 16; ++r) lanes[r] = at.lane[r][c - Bpp];
            left[c] = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
        }
        const __m128i one = _mm_set1_epi8(1);
        __m128i* current = bufferA;
        __m128i* next = bufferB;
        // Black chunks (RowsBlack) are not loaded: their columns are black too.
        bool currentBlack = kKeep == kKeepNone && RowsBlack<Bpp>(at, 0);
        if (currentBlack) std::fill_n(current, kColumns, _mm_setzero_si128());
        else LoadChunk<Bpp>(at, 0, current);
        for (int chunk = 0; chunk < chunks; ++chunk) {
            const int t0 = kChunk * chunk;
            gate.BeforeChunk(chunk);
            if (chunk + kPrefetchChunks < chunks) PrefetchRows<Bpp>(at, t0 + kPrefetchChunks * kChunk);
            const bool nextBlack = kKeep == kKeepNone && RowsBlack<Bpp>(at, t0 + kChunk);
            if (nextBlack) std::fill_n(next, kColumns, _mm_setzero_si128());
            else LoadChunk<Bpp>(at, t0 + kChunk, next);
            if (currentBlack && nextBlack && EdgesBlack<Bpp>(at, t0) && StateBlack(left)) {
                gate.AfterChunk(chunk, chunks);  // black results, already in the frame
                std::swap(current, next);
                continue;
            }
#pragma GCC unroll 16
            for (int k = 0; k < kChunk; ++k) {
                const int t = t0 + k;
#pragma GCC unroll 4
                for (int c = 0; c < Bpp; ++c) {
                    const __m128i right = k + 1 < kChunk ? current[(k + 1) * Bpp + c] : next[c];
                    const __m128i up =
                        _mm_srli_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at.above + Bpp * t + c)), 15);
                    const __m128i down =
                        _mm_slli_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at.below + Bpp * t + c)), 15);
                    const __m128i a = _mm_or_si128(_mm_slli_si128(left[c], 1), up);
                    const __m128i b = _mm_or_si128(_mm_srli_si128(right, 1), down);
                    left[c] = ZELVIK_MEAN4(_mm_avg_epu8, _mm_xor_si128, _mm_or_si128, _mm_and_si128, _mm_sub_epi8, a,
                                           left[c], b, right, one);
                    if constexpr (kKeep != kKeepNone) {
                        __m128i keep = frozen;
                        if constexpr (kKeep == kKeepHead)
                            keep = _mm_or_si128(keep, _mm_cmpgt_epi8(skewPlusOne, _mm_set1_epi8(static_cast<char>(t))));
                        left[c] = _mm_or_si128(_mm_and_si128(keep, current[k * Bpp + c]), _mm_andnot_si128(keep, left[c]));
                    }
                    out[k * Bpp + c] = left[c];
                }
            }
            StoreChunk<Bpp>(at, t0, out);
            computed.Add(chunk);
            gate.AfterChunk(chunk, chunks);
            std::swap(current, next);
            currentBlack = nextBlack;
        }
        return computed;
    }

    template <int Bpp>
    static bool StateBlack(const __m128i (&left)[Bpp])
    {
        __m128i any = _mm_setzero_si128();
        for (int c = 0; c < Bpp; ++c) any = _mm_or_si128(any, left[c]);
        return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
    }
};

template <int Bpp>
void BlurSse2(FrameView frame)
{
    BlurRows<Bpp>(frame, BlurBands<Sse2Kernel, Bpp>(frame, 1), frame.height - 2);
}

void HalveSpanSse2(std::uint8_t* bytes, std::size_t count)
{
    const __m128i mask = _mm_set1_epi8(0x7F);
    std::size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        __m128i* p = reinterpret_cast<__m128i*>(bytes + i);
        const __m128i v0 = _mm_loadu_si128(p), v1 = _mm_loadu_si128(p + 1);
        const __m128i v2 = _mm_loadu_si128(p + 2), v3 = _mm_loadu_si128(p + 3);
        // Black stays black: those bytes are not written back, and their lines stay clean (a
        // mostly black 7680x4320 frame halves some 15% faster on one thread).
        const __m128i any = _mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF) continue;
        _mm_storeu_si128(p, _mm_and_si128(_mm_srli_epi16(v0, 1), mask));
        _mm_storeu_si128(p + 1, _mm_and_si128(_mm_srli_epi16(v1, 1), mask));
        _mm_storeu_si128(p + 2, _mm_and_si128(_mm_srli_epi16(v2, 1), mask));
        _mm_storeu_si128(p + 3, _mm_and_si128(_mm_srli_epi16(v3, 1), mask));
    }
    for (; i + 16 <= count; i += 16) {
        __m128i* p = reinterpret_cast<__m128i*>(bytes + i);
        _mm_storeu_si128(p, _mm_and_si128(_mm_srli_epi16(_mm_loadu_si128(p), 1), mask));
    }
    HalveSpanPortable(bytes + i, count - i);
}

}  // namespace

// ---------------------------------------------------------------- AVX2: two 16-row halves, 32 rows

// The AVX2 kernels below are compiled for AVX2 and only called where the CPU has it.
#ifdef ZELVIK_AVX2_KERNELS
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

ZELVIK_DEFINE_TRANSPOSE(TransposeBlock32, __m256i, _mm256_unpacklo_epi8, _mm256_unpackhi_epi8, _mm256_unpacklo_epi16,
                        _mm256_unpackhi_epi16, _mm256_unpacklo_epi32, _mm256_unpackhi_epi32, _mm256_unpacklo_epi64,
                        _mm256_unpackhi_epi64)

// Lanes 0..15 are rows 0..15 of the band, lanes 16..31 rows 16..31. Byte shifts stay inside each
// 128-bit half, so row 16 lags row 15 by two pixels instead of one: its "above" then comes from
// the vector two steps back, which is ready well before it is needed, and no lane-crossing shuffle
// sits on the chain from one step to the next. Lane r of step t's vector is row r at pixel
// first + t - Skew(r).
struct Avx2Kernel {
    static constexpr int kRows = 32;
    static constexpr int Skew(int r) { return r < 16 ? r : r + 1; }
    using Rows = SweepRows<kRows>;

    template <int Bpp>
    static void LoadChunk(const Rows& at, int t, __m256i* columns)
    {
#pragma GCC unroll 4
        for (int g = 0; g < Bpp; ++g)
            TransposeBlock32(
                [&](int r) {
                    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at.lane[r] + Bpp * t + 16 * g));
                    const __m128i hi =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at.lane[16 + r] + Bpp * t + 16 * g));
                    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
                },
                [&](int j, __m256i v) { columns[16 * g + j] = v; });
    }

    template <int Bpp>
    static void StoreChunk(const Rows& at, int t, const __m256i* columns)
    {
#pragma GCC unroll 4
        for (int g = 0; g < Bpp; ++g)
            TransposeBlock32([&](int j) { return columns[16 * g + j]; },
                             [&](int r, __m256i v) {
                                 _mm_storeu_si128(reinterpret_cast<__m128i*>(at.lane[r] + Bpp * t + 16 * g),
                                                  _mm256_castsi256_si128(v));
                                 _mm_storeu_si128(reinterpret_cast<__m128i*>(at.lane[16 + r] + Bpp * t + 16 * g),
                                                  _mm256_extracti128_si256(v, 1));
                             });
    }

    template <int Bpp>
    static LitChunks Sweep(const Rows& at, int chunks, int frozen, bool head, SweepGate gate)
    {
        if (head) return SweepWith<Bpp, kKeepHead>(at, chunks, FrozenLanes(frozen), gate);
        if (frozen == 0) return SweepWith<Bpp, kKeepNone>(at, chunks, _mm256_setzero_si256(), gate);
        return SweepWith<Bpp, kKeepRows>(at, chunks, FrozenLanes(frozen), gate);
    }

    static __m256i FrozenLanes(int frozen)
    {
        alignas(32) std::uint8_t mask[32];
        for (int r = 0; r < 32; ++r) mask[r] = r < frozen ? 0xFF : 0;
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(mask));
    }

    template <int Bpp, int kKeep>
    static LitChunks SweepWith(const Rows& at, int chunks, __m256i frozen, SweepGate gate)
    {
        LitChunks computed;
        const __m256i skewPlusOne = _mm256_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,  //
                                                     18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33);
        constexpr int kColumns = kChunk * Bpp;
        __m256i bufferA[kColumns], bufferB[kColumns], out[kColumns];
        __m256i left[Bpp], older[Bpp];  // the results one and two steps back
        alignas(32) std::uint8_t lanes[32] = {};
        for (int c = 0; c < Bpp; ++c) {
            for (int r = 0; r < 32; ++r) lanes[r] = at.lane[r][c - Bpp];
            left[c] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
            for (int r = 0; r < 16; ++r) lanes[r] = at.lane[r][c - 2 * Bpp];  // only lane 15 is read
            older[c] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
        }
        const __m256i one = _mm256_set1_epi8(1);
        __m256i* current = bufferA;
        __m256i* next = bufferB;
        bool currentBlack = kKeep == kKeepNone && RowsBlack<Bpp>(at, 0);  // black chunks: as in SSE2
        if (currentBlack) std::fill_n(current, kColumns, _mm256_setzero_si256());
        else LoadChunk<Bpp>(at, 0, current);
        for (int chunk = 0; chunk < chunks; ++chunk) {
            const int t0 = kChunk * chunk;
            gate.BeforeChunk(chunk);
            if (chunk + kPrefetchChunks < chunks) PrefetchRows<Bpp>(at, t0 + kPrefetchChunks * kChunk);
            const bool nextBlack = kKeep == kKeepNone && RowsBlack<Bpp>(at, t0 + kChunk);
            if (nextBlack) std::fill_n(next, kColumns, _mm256_setzero_si256());
            else LoadChunk<Bpp>(at, t0 + kChunk, next);
            if (currentBlack && nextBlack && EdgesBlack<Bpp>(at, t0) && StateBlack(left) && StateBlack(older)) {
                gate.AfterChunk(chunk, chunks);
                std::swap(current, next);
                continue;
            }
#pragma GCC unroll 16
            for (int k = 0; k < kChunk; ++k) {
                const int t = t0 + k;
#pragma GCC unroll 4
                for (int c = 0; c < Bpp; ++c) {
                    const __m256i right = k + 1 < kChunk ? current[(k + 1) * Bpp + c] : next[(k + 1 - kChunk) * Bpp + c];
                    const __m256i right2 =
                        k + 2 < kChunk ? current[(k + 2) * Bpp + c] : next[(k + 2 - kChunk) * Bpp + c];
                    // Lane 0 above: the row over the band; lane 16 above: row 15 two steps back.
                    const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at.above + Bpp * t + c));
                    const __m256i upper = _mm256_permute2x128_si256(older[c], _mm256_castsi128_si256(up), 0x02);
                    const __m256i a = _mm256_alignr_epi8(left[c], upper, 15);
                    // Lane 15 below: row 16 one step further on; lane 31 below: the row under the band.
                    const __m128i down = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at.below + Bpp * t + c));
                    const __m256i lower = _mm256_permute2x128_si256(right2, _mm256_castsi128_si256(down), 0x21);
                    const __m256i b = _mm256_alignr_epi8(lower, right, 1);
                    older[c] = left[c];
                    left[c] = ZELVIK_MEAN4(_mm256_avg_epu8, _mm256_xor_si256, _mm256_or_si256, _mm256_and_si256,
                                           _mm256_sub_epi8, a, left[c], b, right, one);
                    if constexpr (kKeep != kKeepNone) {
                        __m256i keep = frozen;
                        if constexpr (kKeep == kKeepHead)
                            keep = _mm256_or_si256(keep,
                                                   _mm256_cmpgt_epi8(skewPlusOne, _mm256_set1_epi8(static_cast<char>(t))));
                        left[c] = _mm256_blendv_epi8(left[c], current[k * Bpp + c], keep);
                    }
                    out[k * Bpp + c] = left[c];
                }
            }
            StoreChunk<Bpp>(at, t0, out);
            computed.Add(chunk);
            gate.AfterChunk(chunk, chunks);
            std::swap(current, next);
            currentBlack = nextBlack;
        }
        return computed;
    }

    template <int Bpp>
    static bool StateBlack(const __m256i (&state)[Bpp])
    {
        __m256i any = _mm256_setzero_si256();
        for (int c = 0; c < Bpp; ++c) any = _mm256_or_si256(any, state[c]);
        return _mm256_testz_si256(any, any) != 0;
    }
};

template <int Bpp>
void BlurAvx2(FrameView frame)
{
    const int y = BlurBands<Avx2Kernel, Bpp>(frame, 1);  // frames under 34 rows: 16-row bands
    BlurRows<Bpp>(frame, BlurBands<Sse2Kernel, Bpp>(frame, y), frame.height - 2);
}

void HalveSpanAvx2(std::uint8_t* bytes, std::size_t count)
{
    const __m256i mask = _mm256_set1_epi8(0x7F);
    std::size_t i = 0;
    for (; i + 128 <= count; i += 128) {
        __m256i* p = reinterpret_cast<__m256i*>(bytes + i);
        const __m256i v0 = _mm256_loadu_si256(p), v1 = _mm256_loadu_si256(p + 1);
        const __m256i v2 = _mm256_loadu_si256(p + 2), v3 = _mm256_loadu_si256(p + 3);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(v0, v1), _mm256_or_si256(v2, v3));
        if (_mm256_testz_si256(any, any)) continue;  // black stays black, its lines clean
        _mm256_storeu_si256(p, _mm256_and_si256(_mm256_srli_epi16(v0, 1), mask));
        _mm256_storeu_si256(p + 1, _mm256_and_si256(_mm256_srli_epi16(v1, 1), mask));
        _mm256_storeu_si256(p + 2, _mm256_and_si256(_mm256_srli_epi16(v2, 1), mask));
        _mm256_storeu_si256(p + 3, _mm256_and_si256(_mm256_srli_epi16(v3, 1), mask));
    }
    for (; i + 32 <= count; i += 32) {
        __m256i* p = reinterpret_cast<__m256i*>(bytes + i);
        _mm256_storeu_si256(p, _mm256_and_si256(_mm256_srli_epi16(_mm256_loadu_si256(p), 1), mask));
    }
    HalveSpanSse2(bytes + i, count - i);
}

}  // namespace

void BlurInteriorAvx2(FrameView frame, int bpp)
{
    if (frame.height <= 2 || frame.width <= 2) return;
    switch (bpp) {
    case 1: BlurAvx2<1>(frame); return;
    case 2: BlurAvx2<2>(frame); return;
    case 3: BlurAvx2<3>(frame); return;
    case 4: BlurAvx2<4>(frame); return;
    default: return;
    }
}

void HalveBytesAvx2(FrameView frame, int bpp)
{
    HalveFrame<HalveSpanAvx2>(frame, bpp);
}

bool BlurInteriorAvx2Pooled(WorkerPool& pool, FrameView frame, int bpp, int maxThreads, const FinishedRows* finished,
                            const BlackRows* black)
{
    return BlurBandsPooledAt<Avx2Kernel>(pool, frame, bpp, maxThreads, finished, black);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif  // ZELVIK_AVX2_KERNELS

void BlurInteriorSse2(FrameView frame, int bpp)
{
    if (frame.height <= 2 || frame.width <= 2) return;
    switch (bpp) {
    case 1: BlurSse2<1>(frame); return;
    case 2: BlurSse2<2>(frame); return;
    case 3: BlurSse2<3>(frame); return;
    case 4: BlurSse2<4>(frame); return;
    default: return;
    }
}

void HalveBytesSse2(FrameView frame, int bpp)
{
    HalveFrame<HalveSpanSse2>(frame, bpp);
}

bool BlurInteriorSse2Pooled(WorkerPool& pool, FrameView frame, int bpp, int maxThreads, const FinishedRows* finished,
                            const BlackRows* black)
{
    return BlurBandsPooledAt<Sse2Kernel>(pool, frame, bpp, maxThreads, finished, black);
}

}  // namespace zelvik::detail

#endif  // ZELVIK_X86_KERNELS
