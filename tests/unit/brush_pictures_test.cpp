// SPDX-License-Identifier: MIT
// The Brush style pictures: sizes, spot pixels and the transparent colour.
#include <gtest/gtest.h>

#include "menu/brush_pictures.h"

namespace zelvik {
namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;
// Differs from kWhite only in green, 248 against 255, so a pale area looks almost white yet does
// not match the transparent colour.
constexpr Colour kPale = 0xFFF8FF;  // (255, 248, 255)

TEST(BrushPictures, SpotPixels)
{
    struct Spot {
        int x, y;
        Colour colour;
    };
    // The sizes are a one-pixel white frame around cells of 5 pixels: 1 + 5 + 1 = 7 for one cell,
    // 1 + 15 + 1 = 17 for three by three. Spots sit on cell edges to catch a shift by one: in
    // shape 1, (5,5) is still pale while (6,1) is black, and (15,10) is black while (15,11) is
    // pale.
    struct Case {
        int shape, size;
        std::vector<Spot> spots;
    } cases[] = {
        {0, 7, {{0, 0, kWhite}, {6, 3, kWhite}, {1, 1, kBlack}, {5, 5, kBlack}, {3, 6, kWhite}}},
        {1, 17, {{0, 8, kWhite}, {1, 1, kPale}, {5, 5, kPale}, {6, 1, kBlack}, {10, 15, kBlack}, {11, 11, kPale},
                 {1, 6, kBlack}, {15, 10, kBlack}, {15, 11, kPale}, {16, 16, kWhite}}},
        {2, 17, {{1, 1, kBlack}, {5, 5, kBlack}, {6, 1, kPale}, {10, 5, kPale}, {11, 1, kBlack}, {8, 8, kBlack},
                 {1, 8, kPale}, {15, 15, kBlack}, {6, 15, kPale}, {16, 0, kWhite}}},
        {3, 17, {{1, 1, kBlack}, {15, 15, kBlack}, {8, 8, kBlack}, {8, 16, kWhite}, {0, 0, kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const BrushPicture& picture = BrushPictureFor(c.shape);
        ASSERT_EQ(picture.width, c.size);
        ASSERT_EQ(picture.height, c.size);
        // The spot loop indexes pixels directly, row by row, so the size must be right first;
        // (15,11) in a 17-wide picture is element 11 * 17 + 15 = 202 of 289.
        ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(c.size * c.size));
        EXPECT_EQ(picture.TransparentColour(), kWhite);
        for (const Spot& spot : c.spots)
            EXPECT_EQ(picture.pixels[spot.y * c.size + spot.x], spot.colour) << spot.x << "," << spot.y;
    }
}

TEST(BrushPictures, OnlyTheFrameIsWhite)
{
    for (int shape = 0; shape < 4; ++shape) {
        const BrushPicture& picture = BrushPictureFor(shape);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const bool frame = x == 0 || y == 0 || x == picture.width - 1 || y == picture.height - 1;
                // Comparing the two conditions checks both directions: a frame pixel that isn't
                // transparent fails, and so does an inner pixel that is.
                EXPECT_EQ(picture.Pixel(x, y) == picture.TransparentColour(), frame) << shape << ":" << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace zelvik
