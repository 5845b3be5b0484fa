// SPDX-License-Identifier: MIT
// menu_canvas_test.cpp - the menu item surface: exact fills, text clipped to the item, and the
// painter's rows as its algorithm gives them, highlighted or not.
#include <gtest/gtest.h>

#include <windows.h>

#include "menu/item_painter.h"
#include "win32/menu_canvas.h"
#include "win32/menu_fonts.h"

namespace zelvik::win32 {
namespace {

class MenuCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fonts_ = LoadMenuFonts(USER_DEFAULT_SCREEN_DPI);
        ASSERT_TRUE(surface_.Reserve(kWidth, kHeight + 1));
        Clear(0x123456);
    }
    void Clear(std::uint32_t pixel)
    {
        for (int y = 0; y < surface_.Height(); ++y)
            std::fill(surface_.Row(y), surface_.Row(y) + surface_.Width(), pixel);
    }
    std::uint32_t At(int x, int y) const { return surface_.Row(y)[x]; }

    static constexpr int kWidth = 97;  // odd, as menus are
    static constexpr int kHeight = 18;
    MenuFonts fonts_;
    MenuSurface surface_;
};

TEST_F(MenuCanvasTest, FillsWholePixelsInsideTheSurface)
{
    MenuCanvas canvas(surface_, fonts_);
    canvas.SetBrushColour(MakeColour(1, 2, 3));
    canvas.FillRect(ItemRect{-5, 2, 3, 4});  // partly outside
    EXPECT_EQ(At(0, 2), 0x010203u);
    EXPECT_EQ(At(2, 3), 0x010203u);
    EXPECT_EQ(At(3, 3), 0x123456u);
    EXPECT_EQ(At(0, 4), 0x123456u);
    canvas.SetPenColour(MakeColour(255, 0, 0));
    canvas.MoveTo(10, 7);
    canvas.LineTo(20, 7);  // the end point is not painted
    EXPECT_EQ(At(10, 7), 0xFF0000u);
    EXPECT_EQ(At(19, 7), 0xFF0000u);
    EXPECT_EQ(At(20, 7), 0x123456u);
}

TEST_F(MenuCanvasTest, TextStaysInsideItsClipAndMeasuresLikeTheFont)
{
    MenuCanvas canvas(surface_, fonts_);
    const int width = canvas.TextWidth("Refresh rate");
    EXPECT_GT(width, 40);
    canvas.SetBold(true);
    EXPECT_GT(canvas.TextWidth("Refresh rate"), width);
    canvas.SetBold(false);
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetFontColour(0);
    canvas.TextOut(2, 1, "Refresh rate", ItemRect{0, 0, 30, kHeight});
    bool inked = false;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (x >= 30) {
                EXPECT_EQ(At(x, y), 0x123456u) << x << "," << y;
            }
            inked = inked || At(x, y) != 0x123456u;
        }
    EXPECT_TRUE(inked);
}

// The first look's red channel t of row y, as its algorithm gives it (H = 18: D = 9, Half = 9).
int FirstLookRed(int y, int selected)
{
    const double k = (9.0 + 1.0) / 255;
    const int t = y < 9 ? static_cast<int>((y - selected) / k) : static_cast<int>((18 + selected - y) / k);
    return std::min(t, 255);
}

TEST_F(MenuCanvasTest, PaintsTheFirstLookRowByRow)
{
    MenuItem item;
    item.Caption = "&Normal";
    for (const unsigned state : {0u, odsSelected}) {
        SCOPED_TRACE(state);
        Clear(0x123456);
        MenuCanvas canvas(surface_, fonts_);
        PaintMenuItem(item, canvas, ItemRect{0, 0, kWidth, kHeight}, state, "Ctrl+3");
        const int s = state == odsSelected ? 1 : 0;
        // Column 5 lies left of the text: gradient rows from T + S to B - S (row B, just below, too).
        for (int y = s; y <= kHeight - s; ++y) {
            const std::uint32_t expected = DibPixel(MakeColour(FirstLookRed(y, s), 255, 128));
            if (s == 1 && (y == 1 || y == kHeight - 1)) continue;  // the highlight frame's lines
            EXPECT_EQ(At(5, y), expected) << "row " << y;
        }
    }
}

}  // namespace
}  // namespace zelvik::win32
