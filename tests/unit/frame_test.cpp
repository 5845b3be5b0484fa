// SPDX-License-Identifier: MIT
// The off-screen frame: pixel access, lines and fills at and beyond its edges.
#include <gtest/gtest.h>

#include <string>

#include "app/frame.h"

namespace zelvik {
namespace {

Frame MakeFrame(int w, int h)
{
    Frame f;
    f.SetSize(w, h);
    return f;
}

TEST(Frame, ReadsInvalidColourAndIgnoresWritesOutside)
{
    Frame f = MakeFrame(5, 3);
    f.WritePixel(1, 1, 0x123456);
    EXPECT_EQ(f.ReadPixel(1, 1), 0x123456u);
    for (auto [x, y] : {std::pair{-1, 0}, {5, 0}, {0, 3}, {0, -1}}) {
        EXPECT_EQ(f.ReadPixel(x, y), kInvalidColour) << x << "," << y;
        f.WritePixel(x, y, 0xFFFFFF);
    }
    // An invalid colour read outside and written inside becomes black; so does any set top bit.
    f.WritePixel(0, 0, 0x00FFFFFF);
    f.WritePixel(0, 0, f.ReadPixel(-1, 0));
    EXPECT_EQ(f.ReadPixel(0, 0), 0u);
    f.WritePixel(2, 0, 0x80FF00FFu);
    EXPECT_EQ(f.ReadPixel(2, 0), 0u);
}

TEST(Frame, StoresBlueGreenRedAndNeverTouchesRowPadding)
{
    Frame f = MakeFrame(5, 2);  // 15 pixel bytes a row, stride 16
    ASSERT_EQ(f.Stride(), 16);
    f.FillRect(0, 0, 5, 2, 0xFFFFFF);
    f.WritePixel(4, 1, MakeColour(1, 2, 3));
    const std::uint8_t* row1 = f.Bytes() + 16;
    EXPECT_EQ(row1[12], 3);  // blue
    EXPECT_EQ(row1[13], 2);  // green
    EXPECT_EQ(row1[14], 1);  // red
    EXPECT_EQ(f.Bytes()[15], 0) << "padding of row 0";
    EXPECT_EQ(row1[15], 0) << "padding of row 1";
    RowBytes row = f.Row(1);
    EXPECT_EQ(row.bytes, row1);
    EXPECT_EQ(row.width, 5);
}

TEST(Frame, LinesLeaveOutTheirEndPoint)
{
    Frame f = MakeFrame(7, 7);
    f.SetPenColour(0x0000FF);
    f.MoveTo(0, 5);
    f.LineTo(7, 5);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(f.ReadPixel(x, 5), 0x0000FFu) << x;
    f.MoveTo(3, 3);
    f.LineTo(3, 3);
    EXPECT_EQ(f.ReadPixel(3, 3), 0u);
    f.MoveTo(6, 4);  // upwards and leftwards too
    f.LineTo(6, 0);
    EXPECT_EQ(f.ReadPixel(6, 4), 0x0000FFu);
    EXPECT_EQ(f.ReadPixel(6, 1), 0x0000FFu);
    EXPECT_EQ(f.ReadPixel(6, 0), 0u);
    f.MoveTo(4, 0);
    f.LineTo(0, 0);
    EXPECT_EQ(f.ReadPixel(4, 0), 0x0000FFu);
    EXPECT_EQ(f.ReadPixel(1, 0), 0x0000FFu);
    EXPECT_EQ(f.ReadPixel(0, 0), 0u);
    f.MoveTo(-3, 6);  // partly outside: clipped, no wrap into other rows
    f.LineTo(2, 6);
    EXPECT_EQ(f.ReadPixel(1, 6), 0x0000FFu);
    EXPECT_EQ(f.ReadPixel(2, 6), 0u);
    EXPECT_EQ(f.ReadPixel(6, 5), 0x0000FFu);
}

TEST(Frame, FillsOnlyTheClippedHalfOpenRectangle)
{
    Frame f = MakeFrame(6, 4);
    f.FillRect(2, 2, 2, 9, 0xFFFFFF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(f.ReadPixel(x, y), 0u);
    f.FillRect(-5, -5, 2, 1, 0x00AA00);
    EXPECT_EQ(f.ReadPixel(1, 0), 0x00AA00u);
    EXPECT_EQ(f.ReadPixel(2, 0), 0u);
    EXPECT_EQ(f.ReadPixel(0, 1), 0u);
    f.FillRect(0, 0, 6, 4, 0x010203);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(f.ReadPixel(x, y), 0x010203u);
}

TEST(Frame, EmptyFrameHoldsNoPixels)
{
    for (auto [w, h] : {std::pair{0, 0}, {7, 0}, {0, 7}}) {
        Frame f = MakeFrame(w, h);
        f.FillRect(0, 0, 10, 10, 0xFFFFFF);
        f.WritePixel(0, 0, 0xFFFFFF);
        f.SetPenColour(0xFFFFFF);
        f.MoveTo(0, 0);
        f.LineTo(5, 0);
        EXPECT_EQ(f.ReadPixel(0, 0), kInvalidColour);
        EXPECT_EQ(f.Width(), w);
        EXPECT_EQ(f.Height(), h);
    }
}

// Which rows are known black, as a string of one digit a row ("1" known black).
std::string KnownBlack(const Frame& f)
{
    std::string known;
    for (int y = 0; y < f.Height(); ++y) known += f.KnownBlack(y) ? '1' : '0';
    return known;
}

// The record of black rows the whole-frame passes rely on: whatever a call draws, a row known
// black holds only zero bytes.
TEST(Frame, KnowsWhichRowsAreBlack)
{
    Frame f = MakeFrame(6, 7);
    EXPECT_EQ(KnownBlack(f), "1111111") << "a new buffer is black";
    f.WritePixel(2, 1, 0x000001);
    f.WritePixel(3, 2, 0);           // black on black changes nothing
    f.WritePixel(3, 3, 0x80FFFFFF);  // a set top bit writes black
    f.WritePixel(9, 4, 0xFFFFFF);    // outside
    EXPECT_EQ(KnownBlack(f), "1011111");
    f.SetPenColour(0x00FF00);
    f.MoveTo(0, 3);
    f.LineTo(3, 6);  // rows 3..5, the end point left out
    EXPECT_EQ(KnownBlack(f), "1010001");
    f.FillRect(0, 3, 6, 5, 0);  // whole rows of black
    f.FillRect(1, 1, 6, 2, 0);  // part of a row: nothing learnt
    EXPECT_EQ(KnownBlack(f), "1011101");
    f.FillRect(4, 0, 5, 1, 0x010000);
    EXPECT_EQ(KnownBlack(f), "0011101");
    f.Row(2);
    EXPECT_EQ(KnownBlack(f), "0001101") << "raw access to a row forgets it";

    // A pass keeps the record itself: what it clears and sets is the record once it ends.
    Frame::Pass pass = f.BeginPass();
    EXPECT_EQ(pass.blackBefore[3], 1);
    pass.blackAfter[3] = 0;
    pass.blackAfter[0] = 1;
    EXPECT_EQ(KnownBlack(f), "0001101") << "not before the pass ends";
    f.EndPass();
    EXPECT_EQ(KnownBlack(f), "1000101");
    f.View();
    EXPECT_EQ(KnownBlack(f), "0000000") << "a raw view forgets everything";

    f.FillRect(0, 0, 6, 7, 0);
    f.SetSize(9, 5);  // the same buffer size: it keeps the old bytes where other rows are now
    EXPECT_EQ(KnownBlack(f), "00000");
    f.SetSize(20, 3);
    EXPECT_EQ(KnownBlack(f), "111");
    f.Free();
    EXPECT_EQ(KnownBlack(f), "");
}

}  // namespace
}  // namespace zelvik
