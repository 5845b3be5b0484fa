// SPDX-License-Identifier: MIT
// pixel_conversion.cpp - the conversion to 32-bit words with byte shuffles, streamed or cached.
#include "app/pixel_conversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZELVIK_X86_CONVERT 1
#endif

#include "app/worker_pool.h"

namespace zelvik {

namespace {

// The window's word of one frame pixel (blue, green, red bytes): 0xFFRRGGBB.
inline std::uint32_t PixelWord(const std::uint8_t* p)
{
    return 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

#ifdef ZELVIK_X86_CONVERT

// The words of the four pixels in bytes 0..11 of a 16-byte load at p.
__attribute__((target("ssse3"))) inline __m128i WordsOf4(const std::uint8_t* p)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), spread), alpha);
}

// The words of the eight pixels in bytes 0..23 of a 32-byte load at p: its words 3..6 moved to the
// upper half, then the same shuffle in both halves.
__attribute__((target("avx2"))) inline __m256i WordsOf8(const std::uint8_t* p)
{
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return _mm256_or_si256(_mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, halves), spread), alpha);
}

#endif

void ConvertRowPortable(const std::uint8_t* source, std::uint8_t* destination, int first, int width)
{
    for (int x = first; x < width; ++x) {
        const std::uint32_t pixel = PixelWord(source + std::ptrdiff_t{3} * x);
        std::memcpy(destination + std::ptrdiff_t{4} * x, &pixel, 4);
    }
}

#ifdef ZELVIK_X86_CONVERT

// The pixels before the first one whose word starts on an `alignment`-byte boundary: streaming
// stores need aligned addresses. None when the row's words are not even 4-byte aligned (then the
// row is written with plain stores).
int PixelsBeforeAligned(const std::uint8_t* destination, int width, std::uintptr_t alignment)
{
    const auto address = reinterpret_cast<std::uintptr_t>(destination);
    if (address % 4 != 0) return 0;
    return std::min(width, static_cast<int>(((alignment - address % alignment) % alignment) / 4));
}

// Four pixels: bytes 0..11 of the source into four words, the fourth byte of each set to 0xFF.
// Streaming stores bypass the caches: the window's image is not read back, and a big one would
// otherwise push the frame out of the cache and cost a read of every line it writes.
template <bool kStream>
__attribute__((target("ssse3"))) void ConvertRowSsse3(const std::uint8_t* source, std::uint8_t* destination,
                                                     int width)
{
    const std::ptrdiff_t bytes = std::ptrdiff_t{3} * width;
    const bool stream = kStream && reinterpret_cast<std::uintptr_t>(destination) % 4 == 0;
    const auto store = [stream](__m128i* at, __m128i v) {
        if (stream) _mm_stream_si128(at, v);
        else _mm_storeu_si128(at, v);
    };
    int x = stream ? PixelsBeforeAligned(destination, width, 16) : 0;
    ConvertRowPortable(source, destination, 0, x);
    // A 16-byte load serves 4 pixels (12 bytes), so it must end inside the row.
    for (; std::ptrdiff_t{3} * x + 36 + 16 <= bytes; x += 16) {
        const std::uint8_t* p = source + std::ptrdiff_t{3} * x;
        __m128i* q = reinterpret_cast<__m128i*>(destination + std::ptrdiff_t{4} * x);
        for (int k = 0; k < 4; ++k) store(q + k, WordsOf4(p + 12 * k));
    }
    for (; std::ptrdiff_t{3} * x + 16 <= bytes; x += 4)
        store(reinterpret_cast<__m128i*>(destination + std::ptrdiff_t{4} * x), WordsOf4(source + std::ptrdiff_t{3} * x));
    ConvertRowPortable(source, destination, x, width);
}

// Eight pixels a load.
template <bool kStream>
__attribute__((target("avx2"))) void ConvertRowAvx2(const std::uint8_t* source, std::uint8_t* destination, int width)
{
    const std::ptrdiff_t bytes = std::ptrdiff_t{3} * width;
    const bool stream = kStream && reinterpret_cast<std::uintptr_t>(destination) % 4 == 0;
    const auto store = [stream](__m256i* at, __m256i v) __attribute__((target("avx2"))) {
        if (stream) _mm256_stream_si256(at, v);
        else _mm256_storeu_si256(at, v);
    };
    int x = stream ? PixelsBeforeAligned(destination, width, 32) : 0;
    ConvertRowPortable(source, destination, 0, x);
    for (; std::ptrdiff_t{3} * x + 72 + 32 <= bytes; x += 32) {
        const std::uint8_t* p = source + std::ptrdiff_t{3} * x;
        __m256i* q = reinterpret_cast<__m256i*>(destination + std::ptrdiff_t{4} * x);
        for (int k = 0; k < 4; ++k) store(q + k, WordsOf8(p + 24 * k));
    }
    for (; std::ptrdiff_t{3} * x + 32 <= bytes; x += 8)
        store(reinterpret_cast<__m256i*>(destination + std::ptrdiff_t{4} * x), WordsOf8(source + std::ptrdiff_t{3} * x));
    ConvertRowPortable(source, destination, x, width);
}

#endif

}  // namespace

bool ConvertVariantRuns(ConvertVariant variant)
{
    switch (variant) {
    case ConvertVariant::Portable: return true;
#ifdef ZELVIK_X86_CONVERT
    case ConvertVariant::Ssse3: return __builtin_cpu_supports("ssse3");
    case ConvertVariant::Avx2: return __builtin_cpu_supports("avx2");
#else
    case ConvertVariant::Ssse3:
    case ConvertVariant::Avx2: return false;
#endif
    }
    return false;
}

ConvertVariant BestConvertVariant()
{
    if (ConvertVariantRuns(ConvertVariant::Avx2)) return ConvertVariant::Avx2;
    if (ConvertVariantRuns(ConvertVariant::Ssse3)) return ConvertVariant::Ssse3;
    return ConvertVariant::Portable;
}

namespace {

// `stream` picks the vector rows' non-temporal stores; the portable row has none.
void ConvertRow(ConvertVariant variant, const std::uint8_t* from, std::uint8_t* to, int width,
                [[maybe_unused]] bool stream)
{
    switch (variant) {
#ifdef ZELVIK_X86_CONVERT
    case ConvertVariant::Avx2:
        if (stream) ConvertRowAvx2<true>(from, to, width);
        else ConvertRowAvx2<false>(from, to, width);
        return;
    case ConvertVariant::Ssse3:
        if (stream) ConvertRowSsse3<true>(from, to, width);
        else ConvertRowSsse3<false>(from, to, width);
        return;
#endif
    default: ConvertRowPortable(from, to, 0, width); return;
    }
}

void FenceStreamedStores()
{
#ifdef ZELVIK_X86_CONVERT
    _mm_sfence();  // the streamed lines reach memory before anyone is told they are done
#endif
}

// Widens a span found block by block to whole blocks' worth of pixels, inside the row.
void Note(PixelSpan& span, int first, int last)
{
    if (span.Empty()) span.first = first;
    span.last = last;
}

void NoteDifferingPortable(PixelSpan& span, const std::uint8_t* source, const std::uint8_t* shown, int first,
                           int width)
{
    for (int x = first; x < width; ++x) {
        const std::uint32_t pixel = PixelWord(source + std::ptrdiff_t{3} * x);
        std::uint32_t word;
        std::memcpy(&word, shown + std::ptrdiff_t{4} * x, 4);
        if (word != pixel) Note(span, x, x);
    }
}

#ifdef ZELVIK_X86_CONVERT

__attribute__((target("ssse3"))) PixelSpan DifferingPixelsSsse3(const std::uint8_t* source,
                                                                const std::uint8_t* shown, int width)
{
    const std::ptrdiff_t bytes = std::ptrdiff_t{3} * width;
    PixelSpan span;
    int x = 0;
    for (; std::ptrdiff_t{3} * x + 16 <= bytes; x += 4) {
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shown + std::ptrdiff_t{4} * x));
        const __m128i same = _mm_cmpeq_epi32(WordsOf4(source + std::ptrdiff_t{3} * x), old);
        if (_mm_movemask_epi8(same) != 0xFFFF) Note(span, x, x + 3);
    }
    NoteDifferingPortable(span, source, shown, x, width);
    return span;
}

// Blocks of 8 pixels, four at a time: rows that did not change cost one test per 32 pixels.
__attribute__((target("avx2"))) PixelSpan DifferingPixelsAvx2(const std::uint8_t* source,
                                                               const std::uint8_t* shown, int width)
{
    const std::ptrdiff_t bytes = std::ptrdiff_t{3} * width;
    const auto same = [&](int x) __attribute__((target("avx2"))) {
        const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shown + std::ptrdiff_t{4} * x));
        return _mm256_cmpeq_epi32(WordsOf8(source + std::ptrdiff_t{3} * x), old);
    };
    PixelSpan span;
    int x = 0;
    for (; std::ptrdiff_t{3} * x + 72 + 32 <= bytes; x += 32) {
        const __m256i s0 = same(x), s1 = same(x + 8), s2 = same(x + 16), s3 = same(x + 24);
        if (_mm256_movemask_epi8(_mm256_and_si256(_mm256_and_si256(s0, s1), _mm256_and_si256(s2, s3))) == -1) continue;
        const __m256i blocks[4] = {s0, s1, s2, s3};
        for (int k = 0; k < 4; ++k)
            if (_mm256_movemask_epi8(blocks[k]) != -1) Note(span, x + 8 * k, x + 8 * k + 7);
    }
    for (; std::ptrdiff_t{3} * x + 32 <= bytes; x += 8)
        if (_mm256_movemask_epi8(same(x)) != -1) Note(span, x, x + 7);
    NoteDifferingPortable(span, source, shown, x, width);
    return span;
}

#endif

// The pixels of bytes[from..to) from the first to the last that holds a non-zero byte.
PixelSpan LitBetween(const std::uint8_t* bytes, std::size_t from, std::size_t to)
{
    while (from < to && bytes[from] == 0) ++from;
    if (from == to) return {};
    while (bytes[to - 1] == 0) --to;
    return {static_cast<int>(from / 3), static_cast<int>((to - 1) / 3)};
}

// Eight bytes at a time from each end until a word is not zero, then the bytes there.
PixelSpan LitPixelsPortable(const std::uint8_t* bytes, std::size_t count)
{
    const auto zero = [&](std::size_t at) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        return word == 0;
    };
    std::size_t from = 0;
    while (from + 8 <= count && zero(from)) from += 8;
    std::size_t to = count;
    while (to >= from + 8 && zero(to - 8)) to -= 8;
    return LitBetween(bytes, from, to);
}

#ifdef ZELVIK_X86_CONVERT

// The same 64 bytes at a time: a black row costs one test per 64 bytes.
__attribute__((target("avx2"))) PixelSpan LitPixelsAvx2(const std::uint8_t* bytes, std::size_t count)
{
    const auto zero = [&](std::size_t at) __attribute__((target("avx2"))) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 32));
        const __m256i either = _mm256_or_si256(a, b);
        return _mm256_testz_si256(either, either) != 0;
    };
    std::size_t from = 0;
    while (from + 64 <= count && zero(from)) from += 64;
    std::size_t to = count;
    while (to >= from + 64 && zero(to - 64)) to -= 64;
    return LitBetween(bytes, from, to);
}

#endif

PixelSpan DifferingPixels(ConvertVariant variant, const std::uint8_t* source, const std::uint8_t* shown, int width)
{
    switch (variant) {
#ifdef ZELVIK_X86_CONVERT
    case ConvertVariant::Avx2: return DifferingPixelsAvx2(source, shown, width);
    case ConvertVariant::Ssse3: return DifferingPixelsSsse3(source, shown, width);
#endif
    default: {
        PixelSpan span;
        NoteDifferingPortable(span, source, shown, 0, width);
        return span;
    }
    }
}

// Spans shorter than this are written through the cache: streaming a few lines gains nothing.
constexpr int kStreamedSpanPixels = 256;

}  // namespace

void ConvertBgrToRgb32(ConvertVariant variant, const std::uint8_t* source, std::ptrdiff_t sourceStride,
                       std::uint8_t* destination, std::ptrdiff_t destinationStride, int width, int height,
                       ConvertStores stores)
{
    const bool stream = stores == ConvertStores::Streaming;
    for (int y = 0; y < height; ++y) ConvertRow(variant, source + y * sourceStride, destination + y * destinationStride, width, stream);
    if (stream) FenceStreamedStores();
}

PixelSpan LitPixels(ConvertVariant variant, const std::uint8_t* row, PixelSpan within)
{
    if (within.Empty()) return {};
    const std::uint8_t* from = row + std::ptrdiff_t{3} * within.first;
    const auto count = std::size_t{3} * static_cast<std::size_t>(within.last - within.first + 1);
    PixelSpan lit;
    switch (variant) {
#ifdef ZELVIK_X86_CONVERT
    case ConvertVariant::Avx2: lit = LitPixelsAvx2(from, count); break;
#endif
    default: lit = LitPixelsPortable(from, count); break;
    }
    if (lit.Empty()) return {};
    return {lit.first + within.first, lit.last + within.first};
}

void RefreshRows(ConvertVariant variant, const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
                 const std::uint8_t* shown, std::ptrdiff_t imageStride, int width, int rows, PixelSpan* spans,
                 const PixelSpan* shownLit, PixelSpan* targetLit, const PixelSpan* sourceLit)
{
    bool streamed = false;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* from = source + y * sourceStride;
        // Where neither the frame row nor the image shown is lit, both are black: the same.
        PixelSpan within{0, width - 1};
        if (sourceLit != nullptr) within = {std::max(sourceLit[y].first, 0), std::min(sourceLit[y].last, width - 1)};
        const PixelSpan lit = LitPixels(variant, from, within);
        PixelSpan compare = lit;
        if (!shownLit[y].Empty()) {
            compare.first = lit.Empty() ? shownLit[y].first : std::min(lit.first, shownLit[y].first);
            compare.last = lit.Empty() ? shownLit[y].last : std::max(lit.last, shownLit[y].last);
        }
        compare.first = std::max(compare.first, 0);
        compare.last = std::min(compare.last, width - 1);
        PixelSpan differs;
        if (!compare.Empty()) {
            differs = DifferingPixels(variant, from + std::ptrdiff_t{3} * compare.first,
                                      shown + y * imageStride + std::ptrdiff_t{4} * compare.first,
                                      compare.last - compare.first + 1);
            if (!differs.Empty()) {
                differs.first += compare.first;
                differs.last = std::min(differs.last + compare.first, width - 1);
            }
        }
        PixelSpan write = spans[y];
        if (!differs.Empty()) {
            write.first = write.Empty() ? differs.first : std::min(write.first, differs.first);
            write.last = std::max(write.last, differs.last);
        }
        write.first = std::max(write.first, 0);
        write.last = std::min(write.last, width - 1);
        if (!write.Empty()) {
            const int count = write.last - write.first + 1;
            const bool stream = count >= kStreamedSpanPixels;
            ConvertRow(variant, from + std::ptrdiff_t{3} * write.first,
                       target + y * imageStride + std::ptrdiff_t{4} * write.first, count, stream);
            streamed = streamed || stream;
        }
        spans[y] = differs;
        targetLit[y] = lit;  // the target row is now the converted frame row
    }
    if (streamed) FenceStreamedStores();
}

void ConvertBgrToRgb32Pooled(WorkerPool& pool, ConvertVariant variant, const std::uint8_t* source,
                             std::ptrdiff_t sourceStride, std::uint8_t* destination, std::ptrdiff_t destinationStride,
                             int width, int height, ConvertStores stores)
{
    pool.RunRowBlocks(height, std::ptrdiff_t{4} * width, [&](int first, int count) {
        ConvertBgrToRgb32(variant, source + first * sourceStride, sourceStride, destination + first * destinationStride,
                          destinationStride, width, count, stores);
    });
}

}  // namespace zelvik
