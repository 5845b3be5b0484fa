// SPDX-License-Identifier: MIT
// The fast blur and fade passes against their plain definitions, on every variant this machine runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace zelvik {
namespace {

constexpr std::uint8_t kGuard = 0xA7;

// A frame of random pixel bytes whose rows are followed by guard bytes. The buffer ends right after
// the last row's pixels, and under AddressSanitizer the guards are poisoned, so a pass that reads or
// writes past any row's pixel bytes is caught there too.
class GuardedFrame {
public:
    GuardedFrame(int width, int height, int bpp, bool guards, std::uint32_t seed)
        : width_(width), height_(height), bpp_(bpp)
    {
        const std::ptrdiff_t pixels = std::ptrdiff_t{bpp} * width;
        stride_ = guards ? (pixels + 4 + 7) & ~std::ptrdiff_t{7} : pixels;
        bytes_.assign(height > 0 ? static_cast<std::size_t>((height - 1) * stride_ + pixels) : 0, kGuard);
        std::mt19937 random(seed);
        for (int y = 0; y < height; ++y)
            for (std::ptrdiff_t i = 0; i < pixels; ++i) bytes_[y * stride_ + i] = static_cast<std::uint8_t>(random());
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

struct Size {
    int width;
    int height;
};

// Tiny frames, frames too narrow or just wide enough for one vector sweep, and heights whose
// interior rows split into whole bands or leave a last band that overlaps the one before it.
constexpr Size kSizes[] = {{0, 0},   {1, 1},   {2, 2},   {3, 3},   {5, 5},   {17, 9},    {70, 25},
                           {64, 34}, {40, 50}, {67, 50}, {96, 51}, {84, 66}, {641, 479}};

using Pass = void (*)(KernelVariant, FrameView, int);

void ExpectSameAsPlain(Pass pass, void (*plain)(FrameView, int), Size size, int bpp, bool guards)
{
    GuardedFrame expected(size.width, size.height, bpp, guards, static_cast<std::uint32_t>(size.width * 7919 + bpp));
    plain(expected.View(), bpp);
    for (KernelVariant variant : RunnableVariants()) {
        SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(variant) << ", " << size.width << "x"
                                        << size.height << ", bpp " << bpp << (guards ? "" : ", no padding"));
        GuardedFrame actual(size.width, size.height, bpp, guards, static_cast<std::uint32_t>(size.width * 7919 + bpp));
        actual.PoisonGuards();
        pass(variant, actual.View(), bpp);
        actual.UnpoisonGuards();
        EXPECT_TRUE(actual.GuardsIntact());
        EXPECT_TRUE(actual.Bytes() == expected.Bytes());
    }
}

TEST(BlurKernel, EveryVariantMatchesThePlainPass)
{
    for (int bpp = 1; bpp <= 4; ++bpp)
        for (Size size : kSizes) {
            ExpectSameAsPlain(BlurInteriorWith, BlurInteriorReference, size, bpp, true);
            ExpectSameAsPlain(BlurInteriorWith, BlurInteriorReference, size, bpp, false);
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
}

TEST(FadeKernel, EveryVariantMatchesThePlainPass)
{
    for (int bpp = 1; bpp <= 4; ++bpp)
        for (Size size : kSizes) {
            ExpectSameAsPlain(HalveBytesWith, HalveBytesReference, size, bpp, true);
            ExpectSameAsPlain(HalveBytesWith, HalveBytesReference, size, bpp, false);
        }
    ExpectSameAsPlain(HalveBytesWith, HalveBytesReference, {3840, 2160}, 3, true);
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
}

}  // namespace
}  // namespace zelvik
