// SPDX-License-Identifier: MIT
// The screensaver's pixel packing for the true-colour layouts X servers use: every channel stays
// inside its own field, 255 fills a field of any width, and narrow fields keep a channel's top bits.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "saver/pixel_layout.h"

namespace zelvik {
namespace {

struct Rgb {
    std::uint8_t red, green, blue;
};

// Pure red, green and blue, white, two greys, black, and the trail's (196, 0, 0) that a 16-bit
// screen once showed orange.
constexpr std::array<Rgb, 8> kColours = {{
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {128, 128, 128}, {196, 196, 196}, {0, 0, 0}, {196, 0, 0},
}};

struct LayoutCase {
    const char* name;
    unsigned long redMask, greenMask, blueMask;
    std::array<unsigned long, kColours.size()> expected;  // the pixel value of each of kColours
};

constexpr LayoutCase kLayouts[] = {
    {"5-6-5", 0xF800, 0x07E0, 0x001F, {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410, 0xC638, 0, 0xC000}},
    {"5-5-5", 0x7C00, 0x03E0, 0x001F, {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x4210, 0x6318, 0, 0x6000}},
    {"8-8-8", 0xFF0000, 0x00FF00, 0x0000FF,
     {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080, 0xC4C4C4, 0, 0xC40000}},
    {"8-8-8 blue high", 0x0000FF, 0x00FF00, 0xFF0000,
     {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x808080, 0xC4C4C4, 0, 0x0000C4}},
    // 128 becomes 514 and 196 becomes 787 of 1023: the 8 bits, then their top 2 bits again.
    {"10-10-10", 0x3FF00000, 0x000FFC00, 0x000003FF,
     {0x3FF00000, 0x000FFC00, 0x000003FF, 0x3FFFFFFF, 0x20280A02, 0x313C4F13, 0, 0x31300000}},
};

TEST(PixelLayout, PacksEachChannelIntoItsOwnField)
{
    for (const LayoutCase& layoutCase : kLayouts) {
        const PixelLayout layout(layoutCase.redMask, layoutCase.greenMask, layoutCase.blueMask);
        for (std::size_t i = 0; i < kColours.size(); ++i) {
            const Rgb& colour = kColours[i];
            EXPECT_EQ(layout.Pack(colour.red, colour.green, colour.blue), layoutCase.expected[i])
                << layoutCase.name << " (" << int{colour.red} << ", " << int{colour.green} << ", "
                << int{colour.blue} << ")";
        }
    }
}

TEST(PixelLayout, NoChannelValueLeavesItsMask)
{
    for (const LayoutCase& layoutCase : kLayouts) {
        const PixelLayout layout(layoutCase.redMask, layoutCase.greenMask, layoutCase.blueMask);
        for (unsigned value = 0; value < 256; ++value) {
            const auto v = static_cast<std::uint8_t>(value);
            ASSERT_EQ(layout.Pack(v, 0, 0) & ~layoutCase.redMask, 0u) << layoutCase.name << " red " << value;
            ASSERT_EQ(layout.Pack(0, v, 0) & ~layoutCase.greenMask, 0u) << layoutCase.name << " green " << value;
            ASSERT_EQ(layout.Pack(0, 0, v) & ~layoutCase.blueMask, 0u) << layoutCase.name << " blue " << value;
        }
    }
}

}  // namespace
}  // namespace zelvik
