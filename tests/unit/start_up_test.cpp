// SPDX-License-Identifier: MIT
// Start-up and resize processing on the virtual host.
#include <gtest/gtest.h>

#include "headless/virtual_host.h"

namespace zelvik {
namespace {

// Starts a default virtual host with a fixed seed and checks the state the form is left in, from
// caption and pen to window bounds.
TEST(StartUp, GivesTheWorkingStartValues)
{
    VirtualHost host;
    host.Start(12345);
    const DrawState& s = host.Form().State;
    EXPECT_EQ(host.WindowCaption(), "(n) Zelvik  { size = 160x160 }");
    EXPECT_EQ(s.FrameBitmap.Width(), 160);
    EXPECT_EQ(s.FrameBitmap.Height(), 160);
    // The pen starts in the middle of the 160x160 frame.
    EXPECT_EQ(s.PenX, 80);
    EXPECT_EQ(s.PenY, 80);
    EXPECT_EQ(s.TargetX, 0);
    EXPECT_EQ(s.TargetY, 0);
    EXPECT_EQ(s.InkRed, 196);
    EXPECT_EQ(s.InkGreen, 196);
    EXPECT_EQ(s.InkBlue, 196);
    EXPECT_EQ(s.ColorStep, 4);
    EXPECT_EQ(s.MoveStep, 2);
    EXPECT_EQ(s.DripLength, 5);
    EXPECT_EQ(s.PeriodX, 27);
    EXPECT_EQ(s.PeriodY, 30);
    EXPECT_TRUE(s.MirrorOn);
    EXPECT_FALSE(host.Form().Timer4.Enabled());
    EXPECT_EQ(s.WipeRow, 0);
    // Still the seed itself, so start-up has drawn no random numbers.
    EXPECT_EQ(host.Form().Random.State(), 12345u);
    const WindowBounds b = host.Bounds();
    EXPECT_EQ(b.width, 168);
    EXPECT_EQ(b.height, 187);
    // The window is centred on a 1024x768 screen: left 428, top 290, the half pixel dropped.
    EXPECT_EQ(b.left, (1024 - 168) / 2);
    EXPECT_EQ(b.top, (768 - 187) / 2);
}

}  // namespace
}  // namespace zelvik
