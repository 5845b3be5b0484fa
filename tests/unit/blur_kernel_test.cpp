// SPDX-License-Identifier: MIT
// The fast blur and fade passes against their plain definitions, on every variant this machine runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <random>
#include <vector>

#include "app/worker_pool.h"
#include "effects/blur_kernel.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZELVIK_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ZELVIK_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ZELVIK_POISON(address, size) ((void)(address), (void)(size))
#define ZELVIK_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

// Counts allocations while switched on; the test binary's only replacement of the global operators.
bool countingAllocations = false;
int allocationCount = 0;

}  // namespace

void* operator new(std::size_t size)
{
    if (countingAllocations) ++allocationCount;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Out of line: where GCC inlines a standard allocator's new and this free into one caller, it takes
// them for a mismatched pair (MinGW's build warned), not knowing that this new is malloc.
[[gnu::noinline]] static void Release(void* p) noexcept { std::free(p); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace zelvik {
namespace {

constexpr std::uint8_t kGuard = 0xA7;

// A frame of random pixel bytes whose rows are followed by guard bytes. The buffer ends right after
// the last row's pixels, and under AddressSanitizer the guards are poisoned, so a pass that reads or
// writes past any row's pixel bytes is caught there too.
// The pictures a pass sees: noise, or mostly black as the window's usually is, with specks of
// noise and a patch of one grey (which the blur keeps as it is) in wide black areas, where the
// passes skip chunks that stay black.
enum class Picture { Noise, MostlyBlack };

class GuardedFrame {
public:
    GuardedFrame(int width, int height, int bpp, bool guards, std::uint32_t seed, Picture picture = Picture::Noise)
        : width_(width), height_(height), bpp_(bpp)
    {
        const std::ptrdiff_t pixels = std::ptrdiff_t{bpp} * width;
        stride_ = guards ? (pixels + 4 + 7) & ~std::ptrdiff_t{7} : pixels;
        bytes_.assign(height > 0 ? static_cast<std::size_t>((height - 1) * stride_ + pixels) : 0, kGuard);
        std::mt19937 random(seed);
        for (int y = 0; y < height; ++y)
            for (std::ptrdiff_t i = 0; i < pixels; ++i) {
                std::uint8_t byte = static_cast<std::uint8_t>(random());
                if (picture == Picture::MostlyBlack) {
                    const bool patch = y >= height / 3 && y < height / 2 && i >= pixels / 2 && i < 3 * pixels / 4;
                    const bool speck = y % 41 < 2 && i % 211 < 4;  // black chunks around and between them
                    byte = patch ? 0x80 : speck ? byte : 0;
                }
                bytes_[y * stride_ + i] = byte;
            }
    }
    GuardedFrame(const GuardedFrame&) = default;

    FrameView View() { return FrameView{bytes_.data(), width_, height_, stride_}; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    void PoisonGuards()
    {
        for (int y = 0; y + 1 < height_; ++y) ZELVIK_POISON(Guard(y), GuardSize());
    }
    void UnpoisonGuards()
    {
        for (int y = 0; y + 1 < height_; ++y) ZELVIK_UNPOISON(Guard(y), GuardSize());
    }
    bool GuardsIntact() const
    {
        for (int y = 0; y + 1 < height_; ++y)
            for (std::ptrdiff_t i = std::ptrdiff_t{bpp_} * width_; i < stride_; ++i)
                if (bytes_[y * stride_ + i] != kGuard) return false;
        return true;
    }

private:
    std::uint8_t* Guard(int y) { return bytes_.data() + y * stride_ + std::ptrdiff_t{bpp_} * width_; }
    std::size_t GuardSize() const { return static_cast<std::size_t>(stride_ - std::ptrdiff_t{bpp_} * width_); }

    int width_;
    int height_;
    int bpp_;
    std::ptrdiff_t stride_ = 0;
    std::vector<std::uint8_t> bytes_;
};

std::vector<KernelVariant> RunnableVariants()
{
    std::vector<KernelVariant> variants;
    for (KernelVariant v : {KernelVariant::Portable, KernelVariant::Sse2, KernelVariant::Avx2})
        if (KernelVariantRuns(v)) variants.push_back(v);
    return variants;
}

// The test run may say which instruction set the processor offers at best (ZELVIK_EXPECT_KERNEL:
// avx2, sse2 or portable): then the build must find it, as it must under Wine, where the run
// time's processor check is MinGW's.
TEST(BlurKernel, TheProcessorsBestInstructionSetIsFound)
{
    const char* expected = std::getenv("ZELVIK_EXPECT_KERNEL");
    if (expected == nullptr) GTEST_SKIP() << "ZELVIK_EXPECT_KERNEL is not set";
    const char* names[] = {"portable", "sse2", "avx2"};
    EXPECT_STREQ(names[static_cast<int>(BestKernelVariant())], expected);
    EXPECT_TRUE(KernelVariantRuns(KernelVariant::Sse2) || std::strcmp(expected, "portable") == 0);
}

struct Size {
    int width;
    int height;
};

// Tiny frames, frames too narrow or just wide enough for one vector sweep, and heights whose
// interior rows split into whole bands or leave a last band that overlaps the one before it.
constexpr Size kSizes[] = {{0, 0},   {1, 1},   {2, 2},   {3, 3},   {5, 5},   {17, 9},    {70, 25},
                           {64, 34}, {40, 50}, {67, 50}, {96, 51}, {84, 66}, {641, 479}};

using Pass = void (*)(KernelVariant, FrameView, int);

void ExpectSameAsPlain(Pass pass, void (*plain)(FrameView, int), Size size, int bpp, bool guards,
                       Picture picture = Picture::Noise)
{
    const auto seed = static_cast<std::uint32_t>(size.width * 7919 + bpp);
    GuardedFrame expected(size.width, size.height, bpp, guards, seed, picture);
    plain(expected.View(), bpp);
    for (KernelVariant variant : RunnableVariants()) {
        SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(variant) << ", " << size.width << "x"
                                        << size.height << ", bpp " << bpp << (guards ? "" : ", no padding")
                                        << (picture == Picture::MostlyBlack ? ", mostly black" : ""));
        GuardedFrame actual(size.width, size.height, bpp, guards, seed, picture);
        actual.PoisonGuards();
        pass(variant, actual.View(), bpp);
        actual.UnpoisonGuards();
        EXPECT_TRUE(actual.GuardsIntact());
        EXPECT_TRUE(actual.Bytes() == expected.Bytes());
    }
}

TEST(BlurKernel, EveryVariantMatchesThePlainPass)
{
    for (Picture picture : {Picture::Noise, Picture::MostlyBlack})
        for (int bpp = 1; bpp <= 4; ++bpp)
            for (Size size : kSizes) {
                ExpectSameAsPlain(BlurInteriorWith, BlurInteriorReference, size, bpp, true, picture);
                ExpectSameAsPlain(BlurInteriorWith, BlurInteriorReference, size, bpp, false, picture);
            }
}

// Every width across the limits where the sweeps start, gain chunks and end on the copy.
TEST(BlurKernel, EveryVariantMatchesThePlainPassAtEveryNarrowWidth)
{
    for (int bpp = 1; bpp <= 4; ++bpp)
        for (int width = 40; width <= 130; ++width)
            ExpectSameAsPlain(BlurInteriorWith, BlurInteriorReference, {width, 36}, bpp, true);
}

TEST(BlurKernel, EveryVariantMatchesThePlainPassOnALargeFrame)
{
    ExpectSameAsPlain(BlurInteriorWith, BlurInteriorReference, {3840, 2160}, 3, true);
    ExpectSameAsPlain(BlurInteriorWith, BlurInteriorReference, {3840, 2160}, 3, true, Picture::MostlyBlack);
}

TEST(FadeKernel, EveryVariantMatchesThePlainPass)
{
    for (Picture picture : {Picture::Noise, Picture::MostlyBlack})
        for (int bpp = 1; bpp <= 4; ++bpp)
            for (Size size : kSizes) {
                ExpectSameAsPlain(HalveBytesWith, HalveBytesReference, size, bpp, true, picture);
                ExpectSameAsPlain(HalveBytesWith, HalveBytesReference, size, bpp, false, picture);
            }
    ExpectSameAsPlain(HalveBytesWith, HalveBytesReference, {3840, 2160}, 3, true);
}

// ---------------------------------------------------------------- the passes over the pool

// Tiny frames, single rows and columns, widths too narrow for one vector sweep and just wide enough,
// and interior heights around multiples of the 16- and 32-row bands (whole bands, and a last band
// that overlaps the one before it).
constexpr Size kPooledSizes[] = {
    {0, 0},   {1, 40},  {40, 1},  {2, 2},   {3, 3},   {5, 5},   {17, 9},  {47, 18}, {48, 18},  {79, 34},
    {80, 34}, {81, 35}, {67, 17}, {67, 18}, {67, 19}, {97, 33}, {97, 34}, {97, 35}, {131, 49}, {131, 50},
    {131, 51}, {130, 65}, {130, 66}, {130, 67}, {133, 97}, {133, 98}, {201, 99}, {641, 479}, {1001, 130},
};

std::vector<int> PoolThreadCounts()
{
    return {1, 2, 3, 8, PoolThreadCount(nullptr, AvailableThreads())};
}

using PooledPass = void (*)(KernelVariant, WorkerPool&, FrameView, int, int);

// The pooled pass on `threads` threads gives the bytes of the single-thread pass of the same variant.
void ExpectSameAsOneThread(PooledPass pooled, Pass single, WorkerPool& pool, KernelVariant variant, Size size, int bpp,
                           int repeats = 1, Picture picture = Picture::Noise)
{
    const auto seed = static_cast<std::uint32_t>(size.width * 131 + size.height * 7 + bpp);
    GuardedFrame expected(size.width, size.height, bpp, true, seed, picture);
    single(variant, expected.View(), bpp);
    for (int repeat = 0; repeat < repeats; ++repeat) {
        GuardedFrame actual(size.width, size.height, bpp, true, seed, picture);
        actual.PoisonGuards();
        pooled(variant, pool, actual.View(), bpp, pool.ThreadCount());
        actual.UnpoisonGuards();
        ASSERT_TRUE(actual.GuardsIntact());
        ASSERT_TRUE(actual.Bytes() == expected.Bytes()) << "run " << repeat;
    }
}

void BlurPooled(KernelVariant variant, WorkerPool& pool, FrameView frame, int bpp, int maxThreads)
{
    BlurInteriorPooledWith(variant, pool, frame, bpp, maxThreads);
}

// Every kernel variant, pixel size and pooled frame size on one pool, each with its own trace.
template <class Check>
void ForEachPooledCase(WorkerPool& pool, Check check)
{
    for (KernelVariant variant : RunnableVariants())
        for (int bpp = 1; bpp <= 4; ++bpp)
            for (Size size : kPooledSizes) {
                SCOPED_TRACE(testing::Message() << pool.ThreadCount() << " threads, variant " << static_cast<int>(variant)
                                                << ", " << size.width << "x" << size.height << ", bpp " << bpp);
                check(variant, size, bpp);
            }
}

void ExpectPooledSameAsOneThread(PooledPass pooled, Pass single)
{
    for (int threads : PoolThreadCounts()) {
        WorkerPool pool(threads);
        ForEachPooledCase(pool, [&](KernelVariant variant, Size size, int bpp) {
            ExpectSameAsOneThread(pooled, single, pool, variant, size, bpp);
            ExpectSameAsOneThread(pooled, single, pool, variant, size, bpp, 1, Picture::MostlyBlack);
        });
    }
}

TEST(PooledBlur, MatchesTheSingleThreadPassAtEverySizeAndThreadCount)
{
    ExpectPooledSameAsOneThread(BlurPooled, BlurInteriorWith);
}

void FadePooled(KernelVariant variant, WorkerPool& pool, FrameView frame, int bpp, int maxThreads)
{
    HalveBytesPooledWith(variant, pool, frame, bpp, maxThreads);
}

TEST(PooledFade, MatchesTheSingleThreadPassAtEverySizeAndThreadCount)
{
    ExpectPooledSameAsOneThread(FadePooled, HalveBytesWith);
}

// Many runs of many bands on more threads than bands can keep busy, to shake out races.
TEST(PooledBlur, RepeatedRunsStayExact)
{
    for (int threads : {3, 8}) {
        WorkerPool pool(threads);
        for (KernelVariant variant : RunnableVariants()) {
            SCOPED_TRACE(testing::Message() << threads << " threads, variant " << static_cast<int>(variant));
            ExpectSameAsOneThread(BlurPooled, BlurInteriorWith, pool, variant, {1283, 611}, 3, 15);
        }
    }
}

TEST(PooledBlur, LargeFrames)
{
    for (int threads : PoolThreadCounts()) {
        if (threads == 1) continue;
        WorkerPool pool(threads);
        SCOPED_TRACE(testing::Message() << threads << " threads");
        for (Picture picture : {Picture::Noise, Picture::MostlyBlack}) {
            ExpectSameAsOneThread(BlurPooled, BlurInteriorWith, pool, BestKernelVariant(), {3840, 2160}, 3, 1, picture);
            ExpectSameAsOneThread(FadePooled, HalveBytesWith, pool, BestKernelVariant(), {3840, 2160}, 3, 1, picture);
        }
    }
}

// Rows handed on as the bands finish them: each interior row once, already holding its final bytes
// (its edge pixels painted) when handed on, and the frame in the end the one-thread blur with the
// edges painted.
struct RowLog {
    FrameView frame;
    int bpp;
    std::vector<std::atomic<int>> calls;
    std::vector<std::uint8_t> seen;  // each row as it was when handed on
    std::atomic<int> unlit{0};       // lit pixels outside the span the pass gave their row
    std::atomic<int> narrowed{0};    // rows handed on with a span narrower than the row
};

// The edge the rows get: a colour, or black as a black background's border is.
enum class Edge { Coloured, Black };

void ExpectRowsHandedOnFinal(WorkerPool& pool, KernelVariant variant, Size size, int bpp, bool chosenPath,
                             Picture picture = Picture::Noise, Edge edgeColour = Edge::Coloured)
{
    std::uint8_t edge[4] = {0x12, 0xE4, 0x56, 0x9B};
    if (edgeColour == Edge::Black) std::fill(std::begin(edge), std::end(edge), std::uint8_t{0});
    const auto seed = static_cast<std::uint32_t>(size.width * 17 + size.height * 3 + bpp);
    GuardedFrame expected(size.width, size.height, bpp, true, seed, picture);
    FrameView view = expected.View();
    BlurInteriorWith(variant, view, bpp);
    const bool interior = size.width > 2 && size.height > 2;
    for (int y = 1; interior && y < size.height - 1; ++y)
        for (int c = 0; c < bpp; ++c) {
            view.bytes[y * view.stride + c] = edge[c];
            view.bytes[y * view.stride + bpp * (size.width - 1) + c] = edge[c];
        }

    GuardedFrame actual(size.width, size.height, bpp, true, seed, picture);
    RowLog log{actual.View(), bpp, std::vector<std::atomic<int>>(static_cast<std::size_t>(size.height)),
               std::vector<std::uint8_t>(actual.Bytes().size(), 0)};
    const FinishedRows finished{
        edge,
        [](void* context, int first, int count, const PixelSpan* lit) {
            RowLog& to = *static_cast<RowLog*>(context);
            for (int y = first; y < first + count; ++y) {
                const std::uint8_t* row = to.frame.bytes + y * to.frame.stride;
                to.calls[static_cast<std::size_t>(y)].fetch_add(1);
                std::memcpy(to.seen.data() + y * to.frame.stride, row, static_cast<std::size_t>(to.bpp * to.frame.width));
                if (lit == nullptr) continue;
                const PixelSpan span = lit[y - first];
                if (span.first > 0 || span.last < to.frame.width - 1) to.narrowed.fetch_add(1);
                for (int x = 0; x < to.frame.width; ++x)
                    for (int c = 0; c < to.bpp; ++c)
                        if (row[to.bpp * x + c] != 0 && (x < span.first || x > span.last)) to.unlit.fetch_add(1);
            }
        },
        &log};
    actual.PoisonGuards();
    if (chosenPath) BlurInteriorPooled(pool, actual.View(), bpp, &finished);
    else BlurInteriorPooledWith(variant, pool, actual.View(), bpp, pool.ThreadCount(), &finished);
    actual.UnpoisonGuards();
    ASSERT_TRUE(actual.GuardsIntact());
    ASSERT_TRUE(actual.Bytes() == expected.Bytes());
    int wrongCalls = 0, wrongRows = 0;
    for (int y = 0; y < size.height; ++y) {
        const bool handedOn = interior && y >= 1 && y <= size.height - 2;
        if (log.calls[static_cast<std::size_t>(y)].load() != (handedOn ? 1 : 0)) ++wrongCalls;
        if (handedOn && std::memcmp(log.seen.data() + y * view.stride, view.bytes + y * view.stride,
                                    static_cast<std::size_t>(bpp * size.width)) != 0)
            ++wrongRows;
    }
    EXPECT_EQ(wrongCalls, 0);
    EXPECT_EQ(wrongRows, 0);
    EXPECT_EQ(log.unlit.load(), 0) << "lit pixels outside the span their row was handed on with";
    // The vector passes tell the black rows of a black picture on a black border as such.
    if (picture == Picture::MostlyBlack && edgeColour == Edge::Black && variant != KernelVariant::Portable &&
        size.width >= 256 && size.height >= 100) {
        EXPECT_GT(log.narrowed.load(), 0);
    }
}

TEST(PooledBlur, HandsOnEachRowOnceWhenItIsFinal)
{
    for (int threads : PoolThreadCounts()) {
        WorkerPool pool(threads);
        ForEachPooledCase(pool, [&](KernelVariant variant, Size size, int bpp) {
            ExpectRowsHandedOnFinal(pool, variant, size, bpp, false);
            ExpectRowsHandedOnFinal(pool, variant, size, bpp, false, Picture::MostlyBlack, Edge::Black);
        });
        for (Size size : {Size{160, 160}, Size{1283, 611}, Size{3840, 2160}}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, chosen path, " << size.width << "x" << size.height);
            ExpectRowsHandedOnFinal(pool, BestKernelVariant(), size, 3, true);
            ExpectRowsHandedOnFinal(pool, BestKernelVariant(), size, 3, true, Picture::MostlyBlack, Edge::Black);
        }
    }
}

// ---------------------------------------------------------------- black rows known before a pass

// A 24-bit frame that is black but for a few bands of noise, two of them one row high, one at the
// top edge and one against the bottom, and a white row: most 32-row bands, the four rows over them
// and the row under them are black.
std::vector<std::uint8_t> BlackBandsPicture(Size size, std::ptrdiff_t stride, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.height * stride), 0);
    std::mt19937 random(seed);
    const int lit[][2] = {{1, 3}, {size.height / 3, size.height / 3 + 1}, {size.height / 2, size.height / 2 + 9},
                          {size.height - 2, size.height - 1}};
    for (const auto& rows : lit)
        for (int y = rows[0]; y < rows[1]; ++y)
            for (int i = 0; i < 3 * size.width; i += 1 + static_cast<int>(random() % 7))
                bytes[static_cast<std::size_t>(y * stride + i)] = static_cast<std::uint8_t>(random());
    // White rows ending four rows over the start of a 16- and a 32-row band: their blur still
    // reaches that band's first row, and only just.
    for (int y = 1 + 32 * 5 - 12; y <= 1 + 32 * 5 - 4 && size.height > 200; ++y)
        std::fill_n(bytes.begin() + y * stride, 3 * size.width, std::uint8_t{255});
    return bytes;
}

std::vector<std::uint8_t> BlackRowsOf(const std::vector<std::uint8_t>& bytes, Size size, std::ptrdiff_t stride)
{
    std::vector<std::uint8_t> black(static_cast<std::size_t>(size.height), 1);
    for (int y = 0; y < size.height; ++y)
        for (int i = 0; i < 3 * size.width; ++i)
            if (bytes[static_cast<std::size_t>(y * stride + i)] != 0) black[static_cast<std::size_t>(y)] = 0;
    return black;
}

// With the black rows known, the pooled blur gives the plain pass's bytes on every thread count,
// with and without a row sink and whatever the edge colour, and what it leaves known is true.
TEST(PooledBlur, KnownBlackRowsGiveTheSameBytesAndStayTrue)
{
    for (int threads : PoolThreadCounts()) {
        WorkerPool pool(threads);
        for (KernelVariant variant : RunnableVariants())
            for (Size size : {Size{97, 130}, Size{641, 479}, Size{1283, 611}})
                for (int sink = 0; sink < 3; ++sink) {  // none, a black edge, a coloured one
                    SCOPED_TRACE(testing::Message() << threads << " threads, variant " << static_cast<int>(variant)
                                                    << ", " << size.width << "x" << size.height << ", sink " << sink);
                    const std::ptrdiff_t stride = 3 * size.width + 1;
                    std::vector<std::uint8_t> expected = BlackBandsPicture(size, stride, 7);
                    std::vector<std::uint8_t> actual = expected;
                    const std::uint8_t edge[3] = {0, 0, static_cast<std::uint8_t>(sink == 2 ? 0x40 : 0)};
                    FrameView plain{expected.data(), size.width, size.height, stride};
                    BlurInteriorWith(variant, plain, 3);
                    if (sink > 0)
                        for (int y = 1; y < size.height - 1; ++y) {
                            std::memcpy(expected.data() + y * stride, edge, 3);
                            std::memcpy(expected.data() + y * stride + 3 * (size.width - 1), edge, 3);
                        }
                    const std::vector<std::uint8_t> before = BlackRowsOf(actual, size, stride);
                    std::vector<std::uint8_t> after = before;
                    const BlackRows black{before.data(), after.data()};
                    const FinishedRows finished{edge, [](void*, int, int, const PixelSpan*) {}, nullptr};
                    BlurInteriorPooledWith(variant, pool, FrameView{actual.data(), size.width, size.height, stride}, 3,
                                           threads, sink > 0 ? &finished : nullptr, &black);
                    ASSERT_TRUE(actual == expected);
                    const std::vector<std::uint8_t> truth = BlackRowsOf(actual, size, stride);
                    int untrue = 0, known = 0;
                    for (int y = 0; y < size.height; ++y) {
                        untrue += after[static_cast<std::size_t>(y)] > truth[static_cast<std::size_t>(y)];
                        known += after[static_cast<std::size_t>(y)];
                    }
                    EXPECT_EQ(untrue, 0) << "rows left known black that are not";
                    if (variant != KernelVariant::Portable && sink != 2 && size.height >= 400) {
                        EXPECT_GT(known, size.height / 2);
                    }
                }
    }
}

// A band known black is left alone: told (wrongly) that a band holding a mark is black, the
// pass does not change the mark, on every thread count; the rows around it are blurred as usual.
TEST(PooledBlur, ABandKnownBlackIsNotTouched)
{
    const Size size{641, 479};
    const std::ptrdiff_t stride = 3 * size.width;
    for (int threads : PoolThreadCounts()) {
        WorkerPool pool(threads);
        for (KernelVariant variant : RunnableVariants()) {
            if (variant == KernelVariant::Portable) continue;  // it has no bands
            SCOPED_TRACE(testing::Message() << threads << " threads, variant " << static_cast<int>(variant));
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.height * stride), 0);
            const int marked = 200;  // well inside a band whose rows and margins are black
            for (int x = 100; x < 120; ++x) bytes[static_cast<std::size_t>(marked * stride + 3 * x)] = 0xC8;
            std::vector<std::uint8_t> before(static_cast<std::size_t>(size.height), 1);
            std::vector<std::uint8_t> after = before;
            const BlackRows black{before.data(), after.data()};
            const std::vector<std::uint8_t> original = bytes;
            BlurInteriorPooledWith(variant, pool, FrameView{bytes.data(), size.width, size.height, stride}, 3, threads,
                                   nullptr, &black);
            EXPECT_TRUE(bytes == original);
        }
    }
}

TEST(PooledFade, RowsKnownBlackAreLeftAlone)
{
    const Size size{641, 479};
    const std::ptrdiff_t stride = 3 * size.width + 1;
    std::vector<std::uint8_t> bytes = BlackBandsPicture(size, stride, 11);
    std::vector<std::uint8_t> expected = bytes;
    HalveBytesWith(KernelVariant::Portable, FrameView{expected.data(), size.width, size.height, stride}, 3);
    std::vector<std::uint8_t> known = BlackRowsOf(bytes, size, stride);
    known[100] = 1;  // wrongly: it must keep its mark
    bytes[100 * stride + 5] = expected[100 * stride + 5] = 0x77;
    for (int threads : {1, 4}) {
        WorkerPool pool(threads);
        std::vector<std::uint8_t> actual = bytes;
        HalveBytesPooledWith(BestKernelVariant(), pool, FrameView{actual.data(), size.width, size.height, stride}, 3,
                             threads, known.data());
        EXPECT_TRUE(actual == expected) << threads << " threads";
    }
}

// The entry points the form calls: the small-frame shortcut and the pooled path give the same bytes.
TEST(PooledBlur, TheChosenPathMatchesAtEverySize)
{
    WorkerPool pool(4);
    for (Size size : {Size{160, 160}, Size{640, 480}, Size{1283, 611}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        GuardedFrame expected(size.width, size.height, 3, true, 5);
        BlurInterior(expected.View(), 3);
        HalveBytes(expected.View(), 3);
        GuardedFrame actual(size.width, size.height, 3, true, 5);
        BlurInteriorPooled(pool, actual.View(), 3);
        HalveBytesPooled(pool, actual.View(), 3);
        EXPECT_TRUE(actual.Bytes() == expected.Bytes());
    }
}

TEST(BlurKernel, TheChosenPassesAllocateNothing)
{
    GuardedFrame frame(641, 479, 3, true, 1);
    for (KernelVariant variant : RunnableVariants()) {
        allocationCount = 0;
        countingAllocations = true;
        BlurInteriorWith(variant, frame.View(), 3);
        HalveBytesWith(variant, frame.View(), 3);
        countingAllocations = false;
        EXPECT_EQ(allocationCount, 0) << "variant " << static_cast<int>(variant);
    }
    allocationCount = 0;
    countingAllocations = true;
    BlurInterior(frame.View(), 3);
    HalveBytes(frame.View(), 3);
    countingAllocations = false;
    EXPECT_EQ(allocationCount, 0);

    WorkerPool pool(4);  // started before counting: a pass only wakes it
    allocationCount = 0;
    countingAllocations = true;
    // The entry points that split the frame whatever its size (the app's skip small frames).
    BlurInteriorPooledWith(BestKernelVariant(), pool, frame.View(), 3, pool.ThreadCount(), nullptr);
    HalveBytesPooledWith(BestKernelVariant(), pool, frame.View(), 3, pool.ThreadCount());
    countingAllocations = false;
    EXPECT_EQ(allocationCount, 0);
}

}  // namespace
}  // namespace zelvik
