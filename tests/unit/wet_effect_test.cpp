// SPDX-License-Identifier: MIT
// The wet effect: drip attempts at random spots and the trailing drip.
#include <gtest/gtest.h>

#include <vector>

#include "draw_count.h"
#include "headless/virtual_host.h"

namespace zelvik {
namespace {

constexpr Colour kRed = MakeColour(255, 0, 0);
constexpr Colour kWhite = MakeColour(255, 255, 255);
constexpr Colour kGreen = MakeColour(0, 200, 0);

std::vector<Colour> Column(const Frame& frame, int x)
{
    std::vector<Colour> column;
    for (int y = 0; y < frame.Height(); ++y) column.push_back(frame.ReadPixel(x, y));
    return column;
}

std::vector<std::uint8_t> Bytes(const Frame& frame)
{
    return {frame.Bytes(), frame.Bytes() + frame.Stride() * frame.Height()};
}

constexpr int kWidth = 5;
constexpr int kHeight = 20;
constexpr int kX = 2;  // the column every drip of these tests falls in

class WetEffect : public ::testing::Test {
protected:
    WetEffect() : host({kWidth, kHeight}) { host.Start(1); }

    // Seeds the generator for one attempt at (kX, y) with smear length `length` (DripLength 5),
    // an optional background draw of 0, and a drop draw that gives a drop or not.
    void SeedAttempt(int y, int length, bool backgroundDraw, bool drop)
    {
        form().Random.Seed(SeedWhere([&](RandomGenerator g) {
            if (g.RandomInt(kWidth) != kX || g.RandomInt(kHeight) != y || g.RandomInt(5) != length) return false;
            if (backgroundDraw && g.RandomInt(10) != 0) return false;
            return (g.RandomInt(5 - length + 4) == 0) == drop;
        }));
        before = form().Random;
    }

    TForm1& form() { return host.Form(); }
    Frame& frame() { return host.Form().State.FrameBitmap; }

    VirtualHost host;
    RandomGenerator before;
};

TEST_F(WetEffect, TopRowSmearPaintsBlackWhateverTheBackground)
{
    form().State.BackColor = kGreen;
    frame().FillRect(0, 0, kWidth, kHeight, kGreen);
    SeedAttempt(0, 2, true, false);
    form().DripAttempts();
    std::vector<Colour> want(kHeight, kGreen);
    want[0] = want[1] = want[2] = 0;
    EXPECT_EQ(Column(frame(), kX), want);
    EXPECT_EQ(DrawsBetween(before, form().Random), 5);  // x, y, len, background, drop
}

TEST_F(WetEffect, SmearTakesTheColourAboveAndDropsOneClear)
{
    frame().FillRect(0, 0, kWidth, kHeight, kWhite);
    frame().WritePixel(kX, 9, kRed);
    SeedAttempt(10, 3, false, true);
    form().DripAttempts();
    std::vector<Colour> want(kHeight, kWhite);
    for (int y : {9, 10, 11, 12, 13, 15}) want[y] = kRed;
    EXPECT_EQ(Column(frame(), kX), want);
    EXPECT_EQ(DrawsBetween(before, form().Random), 4);  // x, y, len, drop: white is no background
}

TEST_F(WetEffect, BottomRowSpotSkipsWhatFallsBelow)
{
    frame().FillRect(0, 0, kWidth, kHeight, kWhite);
    frame().WritePixel(kX, kHeight - 2, kRed);
    SeedAttempt(kHeight - 1, 2, false, true);
    std::vector<std::uint8_t> want = Bytes(frame());
    form().DripAttempts();
    frame().WritePixel(kX, kHeight - 1, kWhite);  // the one pixel allowed to change, put back
    EXPECT_EQ(Bytes(frame()), want);
}

TEST_F(WetEffect, AttemptCountAndTheBackgroundStop)
{
    // No spot of the background: DripRepeat 10 makes eleven attempts of four draws each.
    frame().FillRect(0, 0, kWidth, kHeight, kWhite);
    form().State.DripRepeat = 10;
    before = form().Random;
    form().DripAttempts();
    EXPECT_EQ(DrawsBetween(before, form().Random), 44);

    // All background and a background draw of 1, the least that stops: the first attempt ends
    // the call, nothing painted.
    frame().FillRect(0, 0, kWidth, kHeight, 0);
    const std::vector<std::uint8_t> want = Bytes(frame());
    form().Random.Seed(SeedWhere([](RandomGenerator g) {
        g.RandomInt(kWidth);
        g.RandomInt(kHeight);
        g.RandomInt(5);
        return g.RandomInt(10) == 1;
    }));
    before = form().Random;
    form().DripAttempts();
    EXPECT_EQ(DrawsBetween(before, form().Random), 4);
    EXPECT_EQ(Bytes(frame()), want);

    form().State.DripRepeat = -1;
    before = form().Random;
    form().DripAttempts();
    EXPECT_EQ(DrawsBetween(before, form().Random), 0);
}

struct TrailCase {
    const char* name;
    int penY;
    bool runs;         // the 1-in-5 draw gives 0
    int last;          // n of the second draw
    int paintedRows;   // rows of the pen's column that take the colour
};

const TrailCase kTrailCases[] = {
    {"four_pixels", 5, true, 3, 4},
    {"one_pixel", 5, true, 0, 1},
    {"not_this_time", 5, false, 0, 0},
    {"clipped_at_bottom", kHeight - 2, true, 3, 2},
    {"pen_one_past_last_row", kHeight, true, 2, 0},
};

TEST_F(WetEffect, TrailingDripRunsDownFromThePen)
{
    for (const TrailCase& c : kTrailCases) {
        SCOPED_TRACE(c.name);
        frame().FillRect(0, 0, kWidth, kHeight, kWhite);
        form().State.PenX = kX;
        form().State.PenY = c.penY;
        form().Random.Seed(SeedWhere([&](RandomGenerator g) {
            if ((g.RandomInt(5) == 0) != c.runs) return false;
            return !c.runs || g.RandomInt(4) == c.last;
        }));
        before = form().Random;
        form().TrailingDrip(kRed);
        std::vector<Colour> want(kHeight, kWhite);
        for (int k = 0; k < c.paintedRows; ++k) want[c.penY + k] = kRed;
        EXPECT_EQ(Column(frame(), kX), want);
        EXPECT_EQ(DrawsBetween(before, form().Random), c.runs ? 2 : 1);
    }
}

// Through the frame step: with the wipe running, a wet picture draws and paints exactly as a dry one.
TEST(WetEffectInFrameStep, PausesWhileTheWipeRuns)
{
    for (const bool wipeRunning : {false, true}) {
        SCOPED_TRACE(wipeRunning ? "wipe running" : "no wipe");
        VirtualHost dry({40, 30}), wet({40, 30});
        for (VirtualHost* host : {&dry, &wet}) {
            host->Start(777);
            DrawState& s = host->Form().State;
            s.FrameBitmap.FillRect(0, 0, 40, 30, kWhite);
            s.WipeRow = 3;
            host->Form().Timer4.SetEnabled(wipeRunning);
        }
        wet.Form().State.WetOn = true;
        wet.Form().State.DripRepeat = 3;
        for (int tick = 0; tick < 5; ++tick) {
            dry.Form().Timer1Timer();
            wet.Form().Timer1Timer();
        }
        const bool same = dry.Form().Random.State() == wet.Form().Random.State() &&
                          Bytes(dry.Form().State.FrameBitmap) == Bytes(wet.Form().State.FrameBitmap);
        EXPECT_EQ(same, wipeRunning);
    }
}

}  // namespace
}  // namespace zelvik
