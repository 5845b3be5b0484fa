// SPDX-License-Identifier: MIT
// The sine, cosine and target motion modes and the drift of their periods.
#include <gtest/gtest.h>

#include "draw_count.h"
#include "headless/virtual_host.h"

namespace zelvik {
namespace {

struct MotionCase {
    const char* name;
    std::int32_t moveStep;
    int width, height;
    std::int32_t stepCount, periodX, periodY, wipeRow;
    std::int32_t penX, penY;          // before
    std::int32_t wantX, wantY;        // after
};

const MotionCase kMotionCases[] = {
    // StepCount 0: s = 0 and c = 1.
    {"relative_at_zero", -1, 160, 160, 0, 27, 30, 0, 10, 10, 10, 16},
    {"target_mode_moves_like_relative", -3, 160, 160, 0, 27, 30, 0, 10, 10, 10, 16},
    {"absolute_at_zero", -2, 160, 160, 0, 27, 30, 0, 5, 5, 80, 160},
    // 6c = 5.997 cuts to 5, 6s = 0.22 to 0.
    {"relative_truncates", -1, 160, 160, 1, 27, 30, 0, 10, 10, 10, 15},
    // Real quotients (100 / 27 = 3.70, not 3) and cuts toward zero: -3.2 -> -3, -5.9 -> -5.
    {"relative_negative_steps", -1, 160, 160, 100, 27, 30, 0, 10, 10, 7, 5},
    // A = 300.5 goes to 300, A = 301.5 to 302.
    {"odd_height_half_to_even_down", -2, 640, 601, 0, 27, 30, 0, 0, 0, 320, 600},
    {"odd_height_half_to_even_up", -2, 640, 603, 0, 27, 30, 0, 0, 0, 320, 603},
    // A = 0 counts as 1: the pen stays within 49..51.
    {"zero_amplitude_at_zero", -2, 100, 100, 0, 27, 30, 50, 0, 0, 50, 51},
    {"zero_amplitude_swing_down", -2, 100, 100, 90, 27, 30, 50, 0, 0, 40, 49},
    // s x 320 >= 319.5 puts the pen one past the last column.
    {"absolute_reaches_width", -2, 640, 480, 1571, 1000, 30, 0, 0, 0, 640, 119},
};

TEST(SineMotion, MovesThePenByTheCurve)
{
    for (const MotionCase& c : kMotionCases) {
        SCOPED_TRACE(c.name);
        VirtualHost host({c.width, c.height});
        host.Start(1);
        TForm1& form = host.Form();
        DrawState& s = form.State;
        s.MoveStep = c.moveStep;
        s.StepCount = c.stepCount;
        s.PeriodX = c.periodX;
        s.PeriodY = c.periodY;
        s.WipeRow = c.wipeRow;
        s.PenX = c.penX;
        s.PenY = c.penY;
        const RandomGenerator before = form.Random;
        form.SineMotion();
        EXPECT_EQ(s.PenX, c.wantX);
        EXPECT_EQ(s.PenY, c.wantY);
        EXPECT_EQ(s.StepCount, c.stepCount);
        EXPECT_EQ(form.Random.State(), before.State()) << "the motion draws no numbers";
    }
}

// The nine draws of one new period of mode -1.
void DrawPeriodFrom(RandomGenerator& g)
{
    const std::int32_t r1 = g.RandomInt(15), r2 = g.RandomInt(15), r3 = g.RandomInt(15), r4 = g.RandomInt(14);
    const std::int32_t r5 = g.RandomInt(94) + 45;
    const std::int32_t r6 = g.RandomInt(r5) + 30;
    const std::int32_t r7 = g.RandomInt(r6);
    const std::int32_t r8 = g.RandomInt(r3 + r4 + r7);
    g.RandomInt(r1 + r2 + r8);
}

struct DriftCase {
    const char* name;
    std::int32_t moveStep;
    bool newX, newY;  // which gates of mode -1 fire
    int draws;
};

const DriftCase kDriftCases[] = {
    {"relative_no_gate", -1, false, false, 2},
    {"relative_x_only", -1, true, false, 11},
    {"relative_y_only", -1, false, true, 11},
    {"relative_both", -1, true, true, 20},
    {"target_mode_never_drifts", -3, true, true, 0},
    {"random_walk_never_drifts", 2, true, true, 0},
};

TEST(DriftPeriods, DrawsOnlyThroughItsGates)
{
    for (const DriftCase& c : kDriftCases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t seed = SeedWhere([&](RandomGenerator g) {
            if ((g.RandomInt(30) == 0) != c.newX) return false;
            if (c.newX) DrawPeriodFrom(g);
            return (g.RandomInt(40) == 0) == c.newY;
        });
        VirtualHost host;
        host.Start(1);
        TForm1& form = host.Form();
        form.State.MoveStep = c.moveStep;
        form.State.PeriodX = 1000;  // out of reach of a redraw, so a new value shows
        form.State.PeriodY = 1000;
        form.Random.Seed(seed);
        const RandomGenerator before = form.Random;
        form.DriftPeriods();
        EXPECT_EQ(DrawsBetween(before, form.Random), c.draws);
        const bool drifts = c.moveStep == -1;
        if (drifts && c.newX) {
            EXPECT_GE(form.State.PeriodX, 10);
            EXPECT_LE(form.State.PeriodX, 229);
        } else {
            EXPECT_EQ(form.State.PeriodX, 1000);
        }
        if (drifts && c.newY) {
            EXPECT_GE(form.State.PeriodY, 10);
            EXPECT_LE(form.State.PeriodY, 229);
        } else {
            EXPECT_EQ(form.State.PeriodY, 1000);
        }
    }
}

TEST(DriftPeriods, AbsoluteModeClampsOnAPassingTick)
{
    VirtualHost host;
    host.Start(1);
    TForm1& form = host.Form();
    form.State.MoveStep = kMoveSineFigure;

    // A failing 1-in-100 gate: one draw, nothing changes, not even the clamp.
    form.Random.Seed(SeedWhere([](RandomGenerator g) { return g.RandomInt(100) != 0; }));
    RandomGenerator before = form.Random;
    form.DriftPeriods();
    EXPECT_EQ(DrawsBetween(before, form.Random), 1);
    EXPECT_EQ(form.State.PeriodX, 27);
    EXPECT_EQ(form.State.PeriodY, 30);

    // A passing gate with every inner gate shut: the clamp lifts 27 to 30, PeriodY grows by 0 or 1.
    std::int32_t growth = -1;
    form.Random.Seed(SeedWhere([&](RandomGenerator g) {
        if (g.RandomInt(100) != 0 || g.RandomInt(30) == 0 || g.RandomInt(100) == 0 || g.RandomInt(1000) == 0) return false;
        growth = g.RandomInt(2);
        return g.RandomInt(100) != 0 && g.RandomInt(1000) != 0;
    }));
    before = form.Random;
    form.DriftPeriods();
    EXPECT_EQ(DrawsBetween(before, form.Random), 7);
    EXPECT_EQ(form.State.PeriodX, 30);
    EXPECT_EQ(form.State.PeriodY, 30 + growth);
}

TEST(SineMotionScenario, AbsoluteModeWithBlurRunsCleanly)
{
    VirtualHost host({200, 151});
    host.Start(4242);
    TForm1& form = host.Form();
    form.State.MoveStep = kMoveSineFigure;
    form.State.BlurOn = true;
    form.State.WetOn = true;
    form.Timer3.SetInterval(1000);  // wipes run under the motion too
    host.Wait(5000);
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(host.PresentCount(), 100u);
    EXPECT_GT(form.State.StepCount, 1000);
    EXPECT_GE(form.State.PeriodX, 10);
    EXPECT_GE(form.State.PenX, 0);
    EXPECT_LE(form.State.PenX, 200);
    EXPECT_GE(form.State.PenY, 0);
    EXPECT_LE(form.State.PenY, 151);
}

}  // namespace
}  // namespace zelvik
