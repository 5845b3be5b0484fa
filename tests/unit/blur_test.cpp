// SPDX-License-Identifier: MIT
// The blur filter, its background border and the frame format check.
#include <gtest/gtest.h>

#include <vector>

#include "headless/virtual_host.h"

namespace zelvik {
namespace {

// Copies Stride() * Height() bytes, so a comparison covers whole rows, including whatever a row
// holds past its last pixel. Tests take the copy before a pass, because the pass changes the frame
// in place.
std::vector<std::uint8_t> Bytes(const Frame& frame)
{
    return {frame.Bytes(), frame.Bytes() + frame.Stride() * frame.Height()};
}

// A width or height of 1 or 2 puts every pixel on the ring, so only frames of at least 3x3 have an
// interior.
bool OnRing(const Frame& frame, int x, int y)
{
    return x == 0 || y == 0 || x == frame.Width() - 1 || y == frame.Height() - 1;
}

// Fills every pixel with a colour of its own, so that nothing matches by chance.
void Scatter(Frame& frame)
{
    // Red tells the columns apart and green the rows. The channels stay within 0 to 255 up to 36
    // columns and 22 rows; the last pixel of a 7x6 frame gets (52, 75, 177).
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) frame.WritePixel(x, y, MakeColour(10 + 7 * x, 20 + 11 * y, 200 - 3 * x - y));
}

TEST(Blur, WorkedExampleSpreadsUpAndLeftInOnePass)
{
    VirtualHost host({5, 5});
    host.Start(1);
    Frame& frame = host.Form().State.FrameBitmap;
    frame.WritePixel(2, 2, MakeColour(0, 255, 0));
    host.Form().BlurFrame();
    // The interior's green values, row by row. They follow from replacing each pixel, left to
    // right and top to bottom, by the truncated mean of its four direct neighbours, with earlier
    // results already in place. (2,1) sees the 255 below it and gets 255 / 4 = 63, (3,1) then gets
    // 63 / 4 = 15, and (2,2) loses its own 255 and gets (63 + 63) / 4 = 31. Averaging from an
    // untouched copy would give other numbers.
    const int want[3][3] = {{0, 63, 15}, {63, 31, 11}, {15, 11, 5}};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const Colour c = frame.ReadPixel(x, y);
            // The ring test comes first because want covers only coordinates 1 to 3; a ring pixel
            // would index it at -1 or 3.
            const int green = OnRing(frame, x, y) ? 0 : want[y - 1][x - 1];
            EXPECT_EQ(c, MakeColour(0, green, 0)) << "at " << x << "," << y;
        }
}

TEST(Blur, UniformPictureWithMatchingBorderStays)
{
    VirtualHost host({7, 6});
    host.Start(1);
    const Colour v = MakeColour(0x60, 0x50, 0x40);
    host.Form().State.BackColor = v;
    Frame& frame = host.Form().State.FrameBitmap;
    // With picture and border both v, every mean is 4v / 4 = v, so rounding must not cost even one
    // step in any byte.
    frame.FillRect(0, 0, 7, 6, v);
    const std::vector<std::uint8_t> want = Bytes(frame);
    host.Form().BlurFrame();
    EXPECT_EQ(Bytes(frame), want);
}

TEST(Blur, CentreOfThreeByThreeTakesTheRing)
{
    VirtualHost host({3, 3});
    host.Start(1);
    const Colour back = MakeColour(1, 2, 3);
    host.Form().State.BackColor = back;
    Frame& frame = host.Form().State.FrameBitmap;
    frame.FillRect(0, 0, 3, 3, MakeColour(200, 0, 90));
    // The centre's own colour differs from the ring's in every channel, so any share of it in the
    // result would show. The expected (200, 0, 90) also proves that the ring is read before it is
    // overwritten with the background.
    frame.WritePixel(1, 1, MakeColour(17, 250, 3));
    host.Form().BlurFrame();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(frame.ReadPixel(x, y), x == 1 && y == 1 ? MakeColour(200, 0, 90) : back) << x << "," << y;
}

TEST(Blur, OuterRingBecomesTheBackgroundAtEverySize)
{
    // Covers frames with no interior, square and oblong ones with an interior, and empty ones. For
    // the empty sizes the pixel loops do nothing, so the check is that the blur returns without a
    // message.
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {2, 2}, {2, 5}, {5, 2}, {1, 4}, {4, 1}, {3, 3}, {7, 6}, {0, 0}, {0, 3}};
    const Colour back = MakeColour(0x12, 0x34, 0x56);
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        VirtualHost host({size.width, size.height});
        host.Start(1);
        host.Form().State.BackColor = back;
        Frame& frame = host.Form().State.FrameBitmap;
        Scatter(frame);
        // Taken before the blur because the 1x1 frame is expected to keep its old pixel instead of
        // turning into the background.
        const Frame before = frame;
        host.Form().BlurFrame();
        const bool single = size.width == 1 && size.height == 1;  // all four segments are empty
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                if (single) {
                    EXPECT_EQ(frame.ReadPixel(x, y), before.ReadPixel(x, y));
                } else if (OnRing(frame, x, y)) {
                    EXPECT_EQ(frame.ReadPixel(x, y), back) << x << "," << y;
                }
            }
        EXPECT_TRUE(host.Messages().empty());
    }
}

// bytesPerPixel is used twice: as the expected answer of FrameBytesPerPixel and to choose which
// outcome the pass must have.
struct FormatCase {
    PixelFormat format;
    int bytesPerPixel;  // 0: refused
};

const FormatCase kFormats[] = {
    {PixelFormat::Device, 0}, {PixelFormat::Bits1, 0},  {PixelFormat::Bits4, 0},        {PixelFormat::Bits8, 1},
    {PixelFormat::Bits15, 0}, {PixelFormat::Bits16, 2}, {PixelFormat::Bits24, 3},       {PixelFormat::Bits32, 4},
    {PixelFormat::Bits32Masked, 0}, {PixelFormat::Custom, 0},
};

// Both byte-wise passes go through the check: a refusal stops the fade, says why once per call
// and leaves the frame as it was; an accepted format stays inside the 24-bit rows it really has.
TEST(FrameBytesPerPixel, MapsOrRefusesTheFormat)
{
    using Pass = void (TForm1::*)();
    // Each pass gets a fresh host for every format, so a timer stopped or a message shown in one
    // case can't affect the next.
    for (const Pass pass : {&TForm1::BlurFrame, &TForm1::Timer2Timer}) {
        for (const FormatCase& c : kFormats) {
            SCOPED_TRACE(::testing::Message() << "format " << static_cast<int>(c.format)
                                              << (pass == &TForm1::BlurFrame ? " blur" : " fade"));
            // Seven pixels take 21 bytes at three per pixel but 28 at four, so Bits32 is the case
            // where a full-width walk would leave the row.
            VirtualHost host({7, 5});
            host.Start(1);
            TForm1& form = host.Form();
            form.State.BackColor = MakeColour(9, 9, 9);
            Frame& frame = form.State.FrameBitmap;
            Scatter(frame);
            frame.SetPixelFormat(c.format);
            EXPECT_EQ(form.FrameBytesPerPixel(), c.bytesPerPixel);
            // Switched on after the direct FrameBytesPerPixel call, so a timer found off below was
            // stopped by the pass itself.
            form.Timer2.SetEnabled(true);
            // Messages that are already there, from the start or the direct format query, are left
            // out of the count.
            const std::size_t boxes = host.Messages().size();
            const std::vector<std::uint8_t> before = Bytes(frame);
            (form.*pass)();
            if (c.bytesPerPixel == 0) {
                EXPECT_FALSE(form.Timer2.Enabled());
                // ASSERT rather than EXPECT, because back() below needs at least one message.
                ASSERT_EQ(host.Messages().size(), boxes + 1);
                EXPECT_EQ(host.Messages().back().caption, "Zelvik: Blur error");
                EXPECT_EQ(host.Messages().back().text, "Not supported display mode\rtry 24-bit truecolor.");
                EXPECT_EQ(Bytes(frame), before);
            } else {
                EXPECT_TRUE(form.Timer2.Enabled());
                EXPECT_EQ(host.Messages().size(), boxes);
                // The background (9, 9, 9) matches no scattered pixel, whose red is at least 10,
                // so painting the border alone already alters the bytes.
                EXPECT_NE(Bytes(frame), before);
            }
        }
    }
}

}  // namespace
}  // namespace zelvik
