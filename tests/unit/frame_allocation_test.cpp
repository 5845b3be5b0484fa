// SPDX-License-Identifier: MIT
// A frame that cannot be allocated: an error the window survives, never a wrong-sized buffer.
#include <gtest/gtest.h>

#include <climits>
#include <new>

#include "headless/virtual_host.h"

namespace zelvik {
namespace {

TEST(FrameAllocation, SizeArithmeticIsExactForEverySide)
{
    struct Case {
        int width, height;
        std::uint64_t bytes;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1, 1, 4},
        {5, 3, 16 * 3},
        {32767, 32767, 98304ull * 32767},  // beyond 2^31: an int product would overflow
        {INT_MAX, INT_MAX, ((3ull * INT_MAX + 3) & ~3ull) * INT_MAX},
        {-5, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Frame::BytesFor(c.width, c.height), c.bytes) << c.width << "x" << c.height;
}

TEST(FrameAllocation, RefusedSizeThrowsAndKeepsThePicture)
{
    Frame frame;
    frame.SetSize(10, 10);
    frame.WritePixel(3, 4, 0x123456);
    frame.SetByteLimit(Frame::BytesFor(10, 20));
    frame.SetSize(10, 20);  // exactly at the limit
    EXPECT_EQ(frame.Height(), 20);
    frame.SetSize(10, 10);
    frame.WritePixel(3, 4, 0x123456);

    for (const auto& [width, height] : {std::pair{11, 20}, std::pair{INT_MAX, INT_MAX}}) {
        EXPECT_THROW(frame.SetSize(width, height), std::bad_alloc);
        EXPECT_EQ(frame.Width(), 10);
        EXPECT_EQ(frame.Height(), 10);
        EXPECT_EQ(frame.ReadPixel(3, 4), 0x123456u);
    }
    // Without a limit of its own, sizes no buffer can hold, or with rows too wide to count their
    // bytes in int, are refused before any allocation.
    frame.SetByteLimit(Frame::kNoByteLimit);
    EXPECT_THROW(frame.SetSize(INT_MAX, INT_MAX), std::bad_alloc);
    EXPECT_THROW(frame.SetSize(INT_MAX / 4 + 1, 1), std::bad_alloc);
    EXPECT_EQ(frame.Width(), 10);
}

TEST(FrameAllocation, SizeLimitRefusesALongSideOrTooManyPixels)
{
    Frame frame;
    frame.SetSizeLimit(100, 50 * 60);
    struct Case {
        int width, height;
        bool fits;
    };
    const Case cases[] = {
        {100, 1, true}, {1, 100, true}, {101, 1, false}, {1, 101, false},
        {50, 60, true}, {60, 50, true}, {61, 50, false}, {0, 1000, false},
    };
    for (const Case& c : cases) {
        if (c.fits) {
            EXPECT_NO_THROW(frame.SetSize(c.width, c.height)) << c.width << "x" << c.height;
            EXPECT_EQ(frame.Width(), c.width);
        } else {
            frame.SetSize(2, 3);
            EXPECT_THROW(frame.SetSize(c.width, c.height), FrameTooLarge) << c.width << "x" << c.height;
            EXPECT_EQ(frame.Width(), 2);
        }
    }
}

TEST(FrameAllocation, WindowSurvivesAFrameItCannotAllocate)
{
    VirtualHost host;
    host.Start(4711);
    TForm1& form = host.Form();
    DrawState& s = form.State;
    s.FrameBitmap.SetByteLimit(1 << 20);

    host.ResizeClient(1000, 1000);  // 3 MB
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].caption, "Zelvik");
    EXPECT_NE(host.Messages()[0].text.find("1000x1000"), std::string::npos);
    EXPECT_EQ(host.WindowCaption(), "(n) Zelvik  { size = 1000x1000 }");
    EXPECT_EQ(s.FrameBitmap.Width(), 0);
    EXPECT_EQ(s.FrameBitmap.Height(), 0);
    EXPECT_EQ(s.PenX, 0);
    EXPECT_EQ(s.PenY, 0);

    // Every handler that draws, with the client far larger than the frame, pen and target included.
    s.BlurOn = s.WetOn = s.ClearAlways = true;
    s.MoveStep = kMoveTargetJumps;
    s.TargetX = s.TargetY = 700;
    s.DripRepeat = 10;
    form.Timer1.SetInterval(12);
    form.Timer2.SetEnabled(true);
    form.Timer3.SetInterval(40);
    host.MousePress(500, 500);
    host.Wait(3000);
    host.Paint();
    EXPECT_EQ(host.Messages().size(), 1u);

    host.ResizeClient(301, 200);
    EXPECT_EQ(s.FrameBitmap.Width(), 301);
    EXPECT_EQ(s.FrameBitmap.Height(), 200);
    EXPECT_EQ(s.PenX, 150);
    EXPECT_EQ(s.PenY, 100);
    EXPECT_EQ(s.FrameBitmap.ReadPixel(300, 199), s.BackColor);
    host.Wait(1000);
    EXPECT_EQ(host.Messages().size(), 1u);
}

TEST(FrameAllocation, TheWindowKeysCannotGrowTheFramePastTheHostsLimit)
{
    // The screen is larger than any frame the limit allows, so "cover the screen" asks for one;
    // a size the command line could never have given.
    VirtualHost host({160, 160, 32767, 32767});
    host.Start(4711);
    const DrawState& s = host.Form().State;
    const auto frameSize = [&] { return std::pair{s.FrameBitmap.Width(), s.FrameBitmap.Height()}; };

    host.Key(vk::End, ssShift);  // 32759 x 32740 client: 3.2 GB
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_NE(host.Messages()[0].text.find("32759x32740"), std::string::npos) << host.Messages()[0].text;
    EXPECT_EQ(host.WindowCaption(), "(n) Zelvik  { size = 32759x32740 }");
    EXPECT_EQ(frameSize(), std::pair(0, 0));

    host.Key(vk::Left, ssShift);  // wider still: refused again, with its own box
    EXPECT_EQ(host.Messages().size(), 2u);
    EXPECT_EQ(frameSize(), std::pair(0, 0));
    host.Key(vk::Right, ssShift);
    host.Key(vk::Up, ssShift);
    EXPECT_EQ(host.Messages().size(), 4u);

    host.Key(vk::Home, ssCtrl);  // 104 x 104 outer: the picture comes back
    EXPECT_EQ(host.Messages().size(), 4u);
    EXPECT_EQ(frameSize(), std::pair(104 - VirtualHost::kFrameWidth, 104 - VirtualHost::kFrameHeight));
    EXPECT_EQ(s.PenX, (104 - VirtualHost::kFrameWidth) / 2);
    host.Wait(500);
    EXPECT_EQ(host.Messages().size(), 4u);
}

}  // namespace
}  // namespace zelvik
