// blur_kernel_x86.cpp - the blur and the fade with SSE2 and AVX2, bit-exact with the plain loops.
//
// The blur's chain runs along each row (a byte needs its new left neighbour), but rows can advance
// as a wavefront: row y may compute pixel x once row y-1 has, and row y-1 reads row y's old value at
// x before row y writes it. So each SIMD lane is one row of a band, every row lagging one pixel
// behind the row above it; byte transposes turn 16 pixels of every band row into one vector per
// pixel and channel and back. The band's first row takes its "above" from the finished row over the
// band, its last row its "below" from the untouched row under it. The triangles at both ends of a
// band, where some lanes would fall outside the interior, go through the plain span.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "effects/blur_kernel_detail.h"

#ifdef ZELVIK_X86_KERNELS

namespace zelvik::detail {

namespace {

constexpr int kChunk = 16;  // pixels a band row advances per transpose
constexpr int kColumnOfRegister[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};

// Rows y0..y0+kRows-1, each a whole row, as the plain span would do them (a narrow frame, a short band).
template <int Bpp, int kRows>
void BlurBandPlain(std::uint8_t* const* rows, std::ptrdiff_t stride, int width)
{
    for (int r = 0; r < kRows; ++r) BlurSpan<Bpp>(rows[r] - stride, rows[r], rows[r] + stride, 1, width - 2);
}

// Runs one band of Kernel::kRows rows through the wavefront, with the plain span at both ends.
template <class Kernel, int Bpp>
void BlurBand(FrameView frame, int y0)
{
    constexpr int kRows = Kernel::kRows;
    std::uint8_t* rows[kRows];
    for (int r = 0; r < kRows; ++r) rows[r] = frame.bytes + (y0 + r) * frame.stride;
    const int width = frame.width;
    const int first = Kernel::Skew(kRows - 1) + 1;  // the first step at which every lane is inside
    // A chunk also needs the next one loaded (its first steps feed the last ones), all inside the row.
    const int chunks = width - 2 * kChunk >= first ? (width - 2 * kChunk - first) / kChunk + 1 : 0;
    if (chunks == 0) {
        BlurBandPlain<Bpp, kRows>(rows, frame.stride, width);
        return;
    }
    const int end = first + kChunk * chunks;
    for (int r = 0; r < kRows; ++r)
        BlurSpan<Bpp>(rows[r] - frame.stride, rows[r], rows[r] + frame.stride, 1, first - 1 - Kernel::Skew(r));
    Kernel::template Sweep<Bpp>(rows, rows[0] - frame.stride, rows[kRows - 1] + frame.stride, first, chunks);
    for (int r = 0; r < kRows; ++r)
        BlurSpan<Bpp>(rows[r] - frame.stride, rows[r], rows[r] + frame.stride, end - Kernel::Skew(r), width - 2);
}

template <int Bpp>
void BlurRemainingRows(FrameView frame, int y)
{
    BlurRows<Bpp>(frame, y, frame.height - 2);
}

// ---------------------------------------------------------------- SSE2: one band of 16 rows

// The in-lane 16 x 16 byte transpose in four rounds of unpacks: afterwards register
// kColumnOfRegister[j] holds column j. Run on the columns, it gives the rows back the same way.
// A macro so that each instruction set compiles its own copy.
#define ZELVIK_TRANSPOSE16(V, x, lo8, hi8, lo16, hi16, lo32, hi32, lo64, hi64)                              \
    do {                                                                                                  \
        V y_[16];                                                                                         \
        for (int i = 0; i < 8; ++i) { y_[i] = lo8(x[2 * i], x[2 * i + 1]); y_[i + 8] = hi8(x[2 * i], x[2 * i + 1]); } \
        for (int i = 0; i < 8; ++i) { x[i] = lo16(y_[2 * i], y_[2 * i + 1]); x[i + 8] = hi16(y_[2 * i], y_[2 * i + 1]); } \
        for (int i = 0; i < 8; ++i) { y_[i] = lo32(x[2 * i], x[2 * i + 1]); y_[i + 8] = hi32(x[2 * i], x[2 * i + 1]); } \
        for (int i = 0; i < 8; ++i) { x[i] = lo64(y_[2 * i], y_[2 * i + 1]); x[i + 8] = hi64(y_[2 * i], y_[2 * i + 1]); } \
    } while (false)

inline void Transpose16(__m128i* x)
{
    ZELVIK_TRANSPOSE16(__m128i, x, _mm_unpacklo_epi8, _mm_unpackhi_epi8, _mm_unpacklo_epi16, _mm_unpackhi_epi16,
                       _mm_unpacklo_epi32, _mm_unpackhi_epi32, _mm_unpacklo_epi64, _mm_unpackhi_epi64);
}

// floor((a + b + c + d) / 4) from rounding-up averages, exact for all bytes:
// avg(avg(a, b), avg(c, d)) minus one where any of the three averages rounded up.
inline __m128i Mean4(__m128i a, __m128i b, __m128i c, __m128i d, __m128i one)
{
    const __m128i p = _mm_avg_epu8(a, b);
    const __m128i q = _mm_avg_epu8(c, d);
    const __m128i odd = _mm_or_si128(_mm_or_si128(_mm_xor_si128(a, b), _mm_xor_si128(c, d)), _mm_xor_si128(p, q));
    return _mm_sub_epi8(_mm_avg_epu8(p, q), _mm_and_si128(odd, one));
}

struct Sse2Kernel {
    static constexpr int kRows = 16;
    static constexpr int Skew(int r) { return r; }

    template <int Bpp>
    static void LoadChunk(std::uint8_t* const* rows, int step, __m128i* columns)
    {
        for (int g = 0; g < Bpp; ++g) {
            __m128i x[16];
            for (int r = 0; r < 16; ++r)
                x[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + Bpp * (step - r) + 16 * g));
            Transpose16(x);
            for (int j = 0; j < 16; ++j) columns[16 * g + j] = x[kColumnOfRegister[j]];
        }
    }

    template <int Bpp>
    static void StoreChunk(std::uint8_t* const* rows, int step, const __m128i* columns)
    {
        for (int g = 0; g < Bpp; ++g) {
            __m128i x[16];
            for (int j = 0; j < 16; ++j) x[j] = columns[16 * g + j];
            Transpose16(x);
            for (int r = 0; r < 16; ++r)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[r] + Bpp * (step - r) + 16 * g),
                                 x[kColumnOfRegister[r]]);
        }
    }

    // Lane r of a step's vector is row r at pixel step - r.
    template <int Bpp>
    static void Sweep(std::uint8_t* const* rows, const std::uint8_t* above, const std::uint8_t* below, int first,
                      int chunks)
    {
        constexpr int kColumns = kChunk * Bpp;
        __m128i bufferA[kColumns], bufferB[kColumns], out[kColumns];
        __m128i left[Bpp];
        alignas(16) std::uint8_t lanes[16];
        for (int c = 0; c < Bpp; ++c) {
            for (int r = 0; r < 16; ++r) lanes[r] = rows[r][Bpp * (first - 1 - r) + c];
            left[c] = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
        }
        const __m128i one = _mm_set1_epi8(1);
        __m128i* current = bufferA;
        __m128i* next = bufferB;
        LoadChunk<Bpp>(rows, first, current);
        for (int chunk = 0; chunk < chunks; ++chunk) {
            const int step0 = first + kChunk * chunk;
            LoadChunk<Bpp>(rows, step0 + kChunk, next);
            for (int k = 0; k < kChunk; ++k) {
                const int step = step0 + k;
                for (int c = 0; c < Bpp; ++c) {
                    const __m128i right = k + 1 < kChunk ? current[(k + 1) * Bpp + c] : next[c];
                    const __m128i up = _mm_srli_si128(
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + Bpp * step + c - 15)), 15);
                    const __m128i down = _mm_slli_si128(
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + Bpp * (step - 15) + c)), 15);
                    const __m128i a = _mm_or_si128(_mm_slli_si128(left[c], 1), up);
                    const __m128i b = _mm_or_si128(_mm_srli_si128(right, 1), down);
                    left[c] = Mean4(a, left[c], b, right, one);
                    out[k * Bpp + c] = left[c];
                }
            }
            StoreChunk<Bpp>(rows, step0, out);
            __m128i* swap = current;
            current = next;
            next = swap;
        }
    }
};

template <int Bpp>
void BlurSse2(FrameView frame)
{
    int y = 1;
    for (; y + Sse2Kernel::kRows - 1 <= frame.height - 2; y += Sse2Kernel::kRows) BlurBand<Sse2Kernel, Bpp>(frame, y);
    BlurRemainingRows<Bpp>(frame, y);
}

void HalveSpanSse2(std::uint8_t* bytes, std::size_t count)
{
    const __m128i mask = _mm_set1_epi8(0x7F);
    std::size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        __m128i* p = reinterpret_cast<__m128i*>(bytes + i);
        const __m128i v0 = _mm_loadu_si128(p), v1 = _mm_loadu_si128(p + 1);
        const __m128i v2 = _mm_loadu_si128(p + 2), v3 = _mm_loadu_si128(p + 3);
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

template <void (*Span)(std::uint8_t*, std::size_t)>
void HalveFrame(FrameView frame, int bpp)
{
    if (frame.width <= 0 || frame.height <= 0) return;
    const std::size_t count = static_cast<std::size_t>(bpp) * static_cast<std::size_t>(frame.width);
    if (frame.stride == static_cast<std::ptrdiff_t>(count)) {  // no padding: one run over the whole frame
        Span(frame.bytes, count * static_cast<std::size_t>(frame.height));
        return;
    }
    for (int y = 0; y < frame.height; ++y) Span(frame.bytes + y * frame.stride, count);
}

}  // namespace

// ---------------------------------------------------------------- AVX2: two 16-row halves, 32 rows

#pragma GCC push_options
#pragma GCC target("avx2")

namespace {

inline void Transpose16(__m256i* x)
{
    ZELVIK_TRANSPOSE16(__m256i, x, _mm256_unpacklo_epi8, _mm256_unpackhi_epi8, _mm256_unpacklo_epi16,
                       _mm256_unpackhi_epi16, _mm256_unpacklo_epi32, _mm256_unpackhi_epi32, _mm256_unpacklo_epi64,
                       _mm256_unpackhi_epi64);
}

inline __m256i Mean4(__m256i a, __m256i b, __m256i c, __m256i d, __m256i one)
{
    const __m256i p = _mm256_avg_epu8(a, b);
    const __m256i q = _mm256_avg_epu8(c, d);
    const __m256i odd =
        _mm256_or_si256(_mm256_or_si256(_mm256_xor_si256(a, b), _mm256_xor_si256(c, d)), _mm256_xor_si256(p, q));
    return _mm256_sub_epi8(_mm256_avg_epu8(p, q), _mm256_and_si256(odd, one));
}

// Lanes 0..15 are rows 0..15 of the band, lanes 16..31 rows 16..31. Byte shifts stay inside each
// 128-bit half, so row 16 lags row 15 by two pixels instead of one: its "above" then comes from
// the vector two steps back, which is ready well before it is needed, and no lane-crossing shuffle
// sits on the chain from one step to the next.
struct Avx2Kernel {
    static constexpr int kRows = 32;
    static constexpr int Skew(int r) { return r < 16 ? r : r + 1; }

    template <int Bpp>
    static void LoadChunk(std::uint8_t* const* rows, int step, __m256i* columns)
    {
        for (int g = 0; g < Bpp; ++g) {
            __m256i x[16];
            for (int r = 0; r < 16; ++r) {
                const __m128i lo =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + Bpp * (step - Skew(r)) + 16 * g));
                const __m128i hi = _mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(rows[16 + r] + Bpp * (step - Skew(16 + r)) + 16 * g));
                x[r] = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
            }
            Transpose16(x);
            for (int j = 0; j < 16; ++j) columns[16 * g + j] = x[kColumnOfRegister[j]];
        }
    }

    template <int Bpp>
    static void StoreChunk(std::uint8_t* const* rows, int step, const __m256i* columns)
    {
        for (int g = 0; g < Bpp; ++g) {
            __m256i x[16];
            for (int j = 0; j < 16; ++j) x[j] = columns[16 * g + j];
            Transpose16(x);
            for (int r = 0; r < 16; ++r) {
                const __m256i v = x[kColumnOfRegister[r]];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[r] + Bpp * (step - Skew(r)) + 16 * g),
                                 _mm256_castsi256_si128(v));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[16 + r] + Bpp * (step - Skew(16 + r)) + 16 * g),
                                 _mm256_extracti128_si256(v, 1));
            }
        }
    }

    // Lane r of a step's vector is row r at pixel step - Skew(r).
    template <int Bpp>
    static void Sweep(std::uint8_t* const* rows, const std::uint8_t* above, const std::uint8_t* below, int first,
                      int chunks)
    {
        constexpr int kColumns = kChunk * Bpp;
        __m256i bufferA[kColumns], bufferB[kColumns], out[kColumns];
        __m256i left[Bpp], older[Bpp];  // the results one and two steps back
        alignas(32) std::uint8_t lanes[32];
        for (int c = 0; c < Bpp; ++c) {
            for (int r = 0; r < 32; ++r) lanes[r] = rows[r][Bpp * (first - 1 - Skew(r)) + c];
            left[c] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
            for (int r = 0; r < 16; ++r) lanes[r] = rows[r][Bpp * (first - 2 - Skew(r)) + c];  // only lane 15 is read
            older[c] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
        }
        const __m256i one = _mm256_set1_epi8(1);
        __m256i* current = bufferA;
        __m256i* next = bufferB;
        LoadChunk<Bpp>(rows, first, current);
        for (int chunk = 0; chunk < chunks; ++chunk) {
            const int step0 = first + kChunk * chunk;
            LoadChunk<Bpp>(rows, step0 + kChunk, next);
            for (int k = 0; k < kChunk; ++k) {
                const int step = step0 + k;
                for (int c = 0; c < Bpp; ++c) {
                    const __m256i right = k + 1 < kChunk ? current[(k + 1) * Bpp + c] : next[(k + 1 - kChunk) * Bpp + c];
                    const __m256i right2 =
                        k + 2 < kChunk ? current[(k + 2) * Bpp + c] : next[(k + 2 - kChunk) * Bpp + c];
                    // Lane 0 above: the row over the band; lane 16 above: row 15 two steps back.
                    const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + Bpp * step + c - 15));
                    const __m256i upper = _mm256_permute2x128_si256(older[c], _mm256_castsi128_si256(up), 0x02);
                    const __m256i a = _mm256_alignr_epi8(left[c], upper, 15);
                    // Lane 15 below: row 16 one step further on; lane 31 below: the row under the band.
                    const __m128i down =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + Bpp * (step - 32) + c));
                    const __m256i lower = _mm256_permute2x128_si256(right2, _mm256_castsi128_si256(down), 0x21);
                    const __m256i b = _mm256_alignr_epi8(lower, right, 1);
                    older[c] = left[c];
                    left[c] = Mean4(a, left[c], b, right, one);
                    out[k * Bpp + c] = left[c];
                }
            }
            StoreChunk<Bpp>(rows, step0, out);
            __m256i* swap = current;
            current = next;
            next = swap;
        }
    }
};

template <int Bpp>
void BlurAvx2(FrameView frame)
{
    int y = 1;
    for (; y + Avx2Kernel::kRows - 1 <= frame.height - 2; y += Avx2Kernel::kRows) BlurBand<Avx2Kernel, Bpp>(frame, y);
    for (; y + Sse2Kernel::kRows - 1 <= frame.height - 2; y += Sse2Kernel::kRows) BlurBand<Sse2Kernel, Bpp>(frame, y);
    BlurRemainingRows<Bpp>(frame, y);
}

void HalveSpanAvx2(std::uint8_t* bytes, std::size_t count)
{
    const __m256i mask = _mm256_set1_epi8(0x7F);
    std::size_t i = 0;
    for (; i + 128 <= count; i += 128) {
        __m256i* p = reinterpret_cast<__m256i*>(bytes + i);
        const __m256i v0 = _mm256_loadu_si256(p), v1 = _mm256_loadu_si256(p + 1);
        const __m256i v2 = _mm256_loadu_si256(p + 2), v3 = _mm256_loadu_si256(p + 3);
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

#pragma GCC pop_options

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

}  // namespace zelvik::detail

#endif  // ZELVIK_X86_KERNELS
