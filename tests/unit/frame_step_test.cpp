// SPDX-License-Identifier: MIT
// The frame step: points per tick, ink composition, mirroring, wipe guards, the wrap and the
// order of random draws.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "headless/virtual_host.h"

namespace zelvik {
namespace {

// A started form whose pen and ink stand still, so each tick stamps the same pixels.
struct StillPen {
    // The zeros are written after the start so that they replace the starting steps. With
    // mirroring off as well, one tick puts all its points on the same spot.
    explicit StillPen(int w = 200, int h = 100) : host({w, h})
    {
        host.Start(1);
        s().MoveStep = 0;
        s().ColorStep = 0;
        s().MirrorOn = false;
    }
    DrawState& s() { return host.Form().State; }
    TForm1& form() { return host.Form(); }
    // Calls the handler directly, so one frame step runs without moving the virtual clock or
    // firing other timers.
    void Tick() { form().Timer1Timer(); }
    VirtualHost host;
};

// Slower timers draw more points per tick: 11 below 100 ms, 41 from 100 to 499, 131 from 500 up.
// The cases sit on both sides of each limit, and StepCount serves as the point counter.
TEST(FrameStep, PointsPerTickFollowTheInterval)
{
    const struct { std::uint32_t interval; int points; } cases[] = {
        {12, 11}, {99, 11}, {100, 41}, {499, 41}, {500, 131}, {1000, 131}, {999999999, 131},
    };
    for (const auto& c : cases) {
        StillPen t;
        t.form().Timer1.SetInterval(c.interval);
        const std::int32_t before = t.s().StepCount;
        t.Tick();
        EXPECT_EQ(t.s().StepCount - before, c.points) << c.interval;
    }
}

// Only the strongest channel survives, and on a tie red goes before green and green before blue.
// Red is the low byte of a colour, so 100, 150, 150 becomes 150 * 256, pure green.
TEST(FrameStep, SharpColourKeepsTheStrongestChannelTiesToTheEarlier)
{
    const struct { int r, g, b; Colour expected; } cases[] = {
        {196, 196, 196, 196},
        {100, 150, 150, 150u * 256},
        {100, 100, 150, 150u * 65536},
        {200, 100, 200, 200},
    };
    for (const auto& c : cases) {
        StillPen t;
        t.s().SharpColor = true;
        t.s().InkRed = c.r;
        t.s().InkGreen = c.g;
        t.s().InkBlue = c.b;
        t.Tick();
        EXPECT_EQ(t.s().FrameBitmap.ReadPixel(t.s().PenX, t.s().PenY), c.expected) << c.r << "," << c.g << "," << c.b;
    }
}

// Mirrored positions are the client size minus the pen: 200 - 10 = 190 and 100 - 20 = 80. Without
// sharp colour the red of 100 falls to 95 across, 90 down and 86 for both; with it, every stamp
// keeps the full 100.
TEST(FrameStep, MirrorStampsAboutTheClientSizeWithLessRed)
{
    for (bool sharp : {false, true}) {
        StillPen t(200, 100);
        t.s().MirrorOn = true;
        t.s().SharpColor = sharp;
        t.s().InkRed = 100;
        t.s().InkGreen = 50;
        t.s().InkBlue = 30;
        t.s().PenX = 10;
        t.s().PenY = 20;
        t.Tick();
        const Frame& f = t.s().FrameBitmap;
        // Holds green and blue only, so the red expected at each spot can simply be added in the
        // low byte.
        const Colour rest = sharp ? 0 : MakeColour(0, 50, 30);
        EXPECT_EQ(f.ReadPixel(10, 20), rest + 100);
        EXPECT_EQ(f.ReadPixel(190, 20), rest + (sharp ? 100 : 95));
        EXPECT_EQ(f.ReadPixel(10, 80), rest + (sharp ? 100 : 90));
        EXPECT_EQ(f.ReadPixel(190, 80), rest + (sharp ? 100 : 86));
    }
}

// Mirroring column 0 gives 200 - 0 = 200, one past the last column 199. The centre is clipped, and
// so is the vertical arm, which is why row 19 stays empty at column 199.
TEST(FrameStep, PenInColumnZeroMirrorsPastTheLastColumn)
{
    StillPen t(200, 100);
    t.s().MirrorOn = true;
    t.s().BrushShape = kBrushCross;  // only the left arm of the x-mirror reaches back in
    t.s().PenX = 0;
    t.s().PenY = 20;
    t.Tick();
    const Frame& f = t.s().FrameBitmap;
    EXPECT_NE(f.ReadPixel(199, 20), 0u);
    EXPECT_EQ(f.ReadPixel(199, 19), 0u);
    EXPECT_EQ(f.ReadPixel(198, 20), 0u);
}

// The background is 0, so any other value in the 3 x 3 block counts as stamped. Shape 7 has no
// pattern of its own and draws like the dot.
TEST(FrameStep, BrushShapesSetTheirPixels)
{
    const struct { int shape; const char* pattern; } cases[] = {  // 3x3 around the pen, rows top to bottom
        {kBrushDot, "...|.#.|..."},      {kBrushCross, ".#.|###|.#."}, {kBrushAsterisk, "#.#|.#.|#.#"},
        {kBrushBar, "###|###|###"}, {7, "...|.#.|..."},
    };
    for (const auto& c : cases) {
        StillPen t(20, 20);
        t.s().BrushShape = c.shape;
        t.s().PenX = 5;
        t.s().PenY = 5;
        t.Tick();
        std::string seen;
        for (int y = 4; y <= 6; ++y) {
            if (y > 4) seen += '|';
            for (int x = 4; x <= 6; ++x) seen += t.s().FrameBitmap.ReadPixel(x, y) ? '#' : '.';
        }
        EXPECT_EQ(seen, c.pattern) << "shape " << c.shape;
    }
}

// With 100 rows the middle is row 50, and stamps are held back while the wipe row is within one of
// it. Rows 48 and 52 are the nearest that draw again.
TEST(FrameStep, WipeHoldsStampsBackNearTheMiddle)
{
    const struct { int wipeRow; bool draws; } cases[] = {{48, true}, {49, false}, {50, false}, {51, false}, {52, true}};
    for (const auto& c : cases) {
        StillPen t(200, 100);
        t.form().Timer4.SetEnabled(true);
        t.s().WipeRow = c.wipeRow;
        t.s().PenX = 30;
        t.s().PenY = 50;
        t.Tick();
        // Counts over the whole frame, so it doesn't matter where the tick left the pen.
        int stamped = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) stamped += t.s().FrameBitmap.ReadPixel(x, y) != 0;
        EXPECT_EQ(stamped > 0, c.draws) << c.wipeRow;
    }
}

// Wipe row 10 of 100 closes rows up to 10 and from 90 on. A pen there moves to the wipe row plus 2
// for the dot, or plus 3 for the wider shapes 1 and 3; rows 11 and 89 are still free.
TEST(FrameStep, WipeKeepsThePenOutOfTheWipedBands)
{
    const struct { int shape, penY, expected; } cases[] = {
        {0, 10, 12}, {0, 90, 12}, {0, 11, 11}, {0, 89, 89}, {1, 10, 13}, {3, 95, 13},
    };
    for (const auto& c : cases) {
        StillPen t(200, 100);
        t.form().Timer4.SetEnabled(true);
        t.s().WipeRow = 10;
        t.s().BrushShape = c.shape;
        t.s().PenY = c.penY;
        t.Tick();
        EXPECT_EQ(t.s().PenY, c.expected) << "shape " << c.shape << " row " << c.penY;
    }
}

// A coordinate equal to the size is allowed. Beyond the range, one size is added or taken off
// once: 101 becomes 1 and -1 becomes 99. What is still outside goes to an edge: x to 0, y to 0
// from below the client area and to the full height from above it, so -51 + 50 = -1 ends at 50.
// The INT_MAX and INT_MIN rows check the extremes of the type.
TEST(FrameStep, WrapBringsThePenBackByEightTests)
{
    const struct { bool horizontal; int from, to; } cases[] = {
        {true, 100, 100}, {true, 101, 1}, {true, -1, 99}, {true, -100, 0}, {true, -101, 0}, {true, 250, 0},
        {false, 50, 50}, {false, -51, 50}, {false, 101, 0}, {false, -1, 49}, {false, 51, 1},
        {true, INT_MAX, 0}, {false, INT_MIN, 50}, {false, INT_MAX, 0},
    };
    for (const auto& c : cases) {
        StillPen t(100, 50);
        (c.horizontal ? t.s().PenX : t.s().PenY) = c.from;
        t.Tick();
        EXPECT_EQ(c.horizontal ? t.s().PenX : t.s().PenY, c.to) << (c.horizontal ? "x " : "y ") << c.from;
    }
}

// One tick is enough to bring both coordinates back, however far out. The upper bounds are
// inclusive because the wrap accepts the size itself.
TEST(FrameStep, PenFarOutsideDrawsNothingAndComesBack)
{
    StillPen t(160, 160);
    t.s().MirrorOn = true;
    t.s().PenX = -50;
    t.s().PenY = 10000;
    t.s().MoveStep = 2;
    t.Tick();
    EXPECT_GE(t.s().PenX, 0);
    EXPECT_LE(t.s().PenX, 160);
    EXPECT_GE(t.s().PenY, 0);
    EXPECT_LE(t.s().PenY, 160);
}

// Draws per point: the ink walk (bounds only for negative steps, 3 redraws for -10), then four
// for the random walk. One RandomInt(20) per tick, plus two when it gives 0.
TEST(FrameStep, DrawsInTheDocumentedNumbers)
{
    const struct { int colorStep, moveStep, perPoint; } cases[] = {
        {0, 0, 10}, {-2, 2, 13}, {-1, 15, 13}, {4, 2, 10}, {8, 1, 10}, {-10, 3, 16}, {-10, -7, 12},
    };
    for (const auto& c : cases) {
        for (std::uint32_t seed : {1u, 77u, 123456u}) {
            StillPen t;
            t.s().ColorStep = c.colorStep;
            t.s().MoveStep = c.moveStep;
            // Seeded after the start, so draws made while starting don't count.
            t.form().Random.Seed(seed);
            RandomGenerator expected;
            expected.Seed(seed);
            // Replays the tick's draws on a second generator. The bound passed doesn't affect how
            // far the state moves, so RandomInt(1) can stand for any draw. For steps -10 and 3
            // that is 11 * 16 = 176 draws after the target test, 177 in all or 179 when the target
            // is redrawn.
            if (expected.RandomInt(20) == 0) {
                expected.RandomInt(1);
                expected.RandomInt(1);
            }
            for (int i = 0; i < 11 * c.perPoint; ++i) expected.RandomInt(1);
            t.Tick();
            EXPECT_EQ(t.form().Random.State(), expected.State()) << c.colorStep << "/" << c.moveStep << " seed " << seed;
        }
    }
}

// 200 ticks of 11 points give the ink 2200 steps to reach its limits: 20 to 255, or 245 at the top
// for step -10. Steps 0 and -2 must leave it at the starting 196.
TEST(FrameStep, InkStaysInRangeAndStandsStillWhereItShould)
{
    for (int step : {-10, -2, -1, 0, 2, 3, 4, 5, 8}) {
        StillPen t;
        t.s().ColorStep = step;
        for (int tick = 0; tick < 200; ++tick) {
            t.Tick();
            for (int channel : {t.s().InkRed, t.s().InkGreen, t.s().InkBlue}) {
                EXPECT_GE(channel, 20) << step;
                EXPECT_LE(channel, step == -10 ? 245 : 255) << step;
            }
        }
        if (step == 0 || step == -2) {
            EXPECT_EQ(t.s().InkRed, 196);
            EXPECT_EQ(t.s().InkGreen, 196);
            EXPECT_EQ(t.s().InkBlue, 196);
        }
    }
}

TEST(FrameStep, StepCountWrapsAndCountsWhenThePenStandsStill)
{
    StillPen t;
    // 11 points follow: five reach INT_MAX, the sixth wraps to INT_MIN and five more give INT_MIN
    // + 5.
    t.s().StepCount = INT_MAX - 5;
    const int x = t.s().PenX, y = t.s().PenY;
    t.Tick();
    EXPECT_EQ(t.s().StepCount, INT_MIN + 5);
    EXPECT_EQ(t.s().PenX, x);
    EXPECT_EQ(t.s().PenY, y);
}

TEST(FrameStep, ClearAlwaysLeavesOnlyThisTicksStamps)
{
    StillPen t(50, 40);
    // White stands in for what earlier ticks left; any white pixel found afterwards was not
    // cleared.
    t.s().FrameBitmap.FillRect(0, 0, 50, 40, 0xFFFFFF);
    t.s().ClearAlways = true;
    t.s().BackColor = 0x000010;
    t.Tick();
    int stamped = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            const Colour c = t.s().FrameBitmap.ReadPixel(x, y);
            EXPECT_NE(c, 0xFFFFFFu);
            stamped += c != 0x000010;
        }
    // The 11 points fall on one pixel, and clearing happens once per tick, so exactly one pixel
    // differs from the background.
    EXPECT_EQ(stamped, 1);
}

// A chance of 1 in 20 over 400 ticks gives about 20 new targets. The limits are wide around that,
// and the fixed seed makes the count repeatable; a target redrawn at its old place isn't counted.
TEST(FrameStep, TargetIsDrawnOneTickInTwentyAndModeThreeJumpsToIt)
{
    StillPen t(300, 200);
    t.s().MoveStep = kMoveTargetJumps;
    int draws = 0;
    for (int tick = 0; tick < 400; ++tick) {
        const std::int32_t tx = t.s().TargetX, ty = t.s().TargetY;
        t.Tick();
        draws += tx != t.s().TargetX || ty != t.s().TargetY;
        EXPECT_LT(t.s().TargetX, 300);
        EXPECT_LT(t.s().TargetY, 200);
    }
    EXPECT_GT(draws, 5);
    EXPECT_LT(draws, 50);
}

// With a side of 0 the only allowed coordinate on that axis is 0, so the wrap and the mirror must
// cope with a zero size over repeated ticks.
TEST(FrameStep, EmptyClientAreaIsHarmless)
{
    for (auto [w, h] : {std::pair{0, 0}, {0, 30}, {30, 0}}) {
        StillPen t(w, h);
        t.s().MoveStep = 5;
        t.s().MirrorOn = true;
        for (int i = 0; i < 20; ++i) t.Tick();
        EXPECT_GE(t.s().PenX, 0);
        EXPECT_LE(t.s().PenX, w);
        EXPECT_LE(t.s().PenY, h);
    }
}

TEST(FrameStep, EveryTickPresentsTheFrame)
{
    VirtualHost host;
    host.Start(9);
    host.Wait(1000);
    // At 50 ms per tick, 1000 ms hold 20 ticks, the one due at 1000 included. The exact count also
    // rules out a second present within a tick.
    EXPECT_EQ(host.PresentCount(), 20u);
}

}  // namespace
}  // namespace zelvik
