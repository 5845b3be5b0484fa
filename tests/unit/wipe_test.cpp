// SPDX-License-Identifier: MIT
// The periodic clear: Timer3 arms a wipe, Timer4 paints it row by row from top and bottom.
#include <gtest/gtest.h>

#include <vector>

#include "draw_count.h"
#include "headless/virtual_host.h"

namespace zelvik {
namespace {

// Follows a wipe through its states: Timer3 arms it by enabling Timer4 with WipeRow at 0, each
// Timer4 step advances WipeRow, and the last step or a resize disables Timer4 and sets WipeRow
// back to 0. The Wipe tests call the two timer handlers directly and look at pixels and random
// draws; the WipeSchedule tests let the virtual clock fire them and look at the times.
constexpr Colour kWhite = MakeColour(255, 255, 255);
constexpr Colour kBack = MakeColour(10, 20, 30);

bool RowIs(const Frame& frame, int y, Colour colour)
{
    for (int x = 0; x < frame.Width(); ++x)
        if (frame.ReadPixel(x, y) != colour) return false;
    return true;
}

struct WipeCase {
    int height;
    int lastStep;  // R
};

// The last step is height / 2 with halves rounded to the even neighbour: 3 gives 1.5 and so 2,
// while 5 gives 2.5 and also 2. That is why 481 ends at 240 but 483 at 242.
const WipeCase kWipeCases[] = {
    {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {7, 4}, {8, 4}, {9, 4},
    {480, 240}, {481, 240}, {483, 242},
};

TEST(Wipe, PaintsEveryRowInRPlusOneSteps)
{
    for (const WipeCase& c : kWipeCases) {
        SCOPED_TRACE(::testing::Message() << "height " << c.height);
        VirtualHost host({5, c.height});
        host.Start(1);
        TForm1& form = host.Form();
        form.State.BackColor = kBack;
        Frame& frame = form.State.FrameBitmap;
        frame.FillRect(0, 0, 5, c.height, kWhite);

        form.Timer3Timer();
        ASSERT_TRUE(form.Timer4.Enabled());
        int steps = 0;
        // The bound ends the loop even if the wipe never stops; the check on Timer4 after it then
        // fails instead of the test hanging.
        while (form.Timer4.Enabled() && steps <= c.lastStep) {
            form.Timer4Timer();
            ++steps;
            // The bottom line begins at row `height`, so step one paints row 0 alone. With height
            // 5 the three steps paint row 0, then 1 and 4, then 2 and 3. Height 1 is left out
            // because its top row is also its bottom row.
            if (steps == 1 && c.height >= 2) {
                EXPECT_TRUE(RowIs(frame, 0, kBack));
                EXPECT_TRUE(RowIs(frame, c.height - 1, kWhite)) << "the bottom line starts below the frame";
            }
            // The finishing step resets WipeRow to 0, so it matches the step count only while the
            // wipe runs.
            if (form.Timer4.Enabled()) {
                EXPECT_EQ(form.State.WipeRow, steps);
            }
        }
        EXPECT_EQ(steps, c.lastStep + 1);
        EXPECT_FALSE(form.Timer4.Enabled());
        EXPECT_EQ(form.State.WipeRow, 0);
        for (int y = 0; y < c.height; ++y) EXPECT_TRUE(RowIs(frame, y, kBack)) << "row " << y;
        EXPECT_EQ(form.State.BackColor, kBack);
    }
}

TEST(Wipe, RandomBackgroundOnlyWhenArming)
{
    VirtualHost host({20, 40});
    host.Start(99);
    TForm1& form = host.Form();
    form.State.RandomBackground = true;

    // Idle and Armed: three draws, red first and blue last.
    for (int arming = 0; arming < 2; ++arming) {
        // A copy, so these draws predict the handler's without advancing the form's own generator.
        // The second pass finds Timer4 already on with WipeRow at 0, and the tick must still pick
        // a new colour.
        RandomGenerator expect = form.Random;
        const std::int32_t red = expect.RandomInt(256);
        const std::int32_t green = expect.RandomInt(256);
        const std::int32_t blue = expect.RandomInt(256);
        form.Timer3Timer();
        // Red is the low byte: draws of 10, 20 and 30 give 0x1E140A.
        EXPECT_EQ(form.State.BackColor, static_cast<Colour>(red + green * 256 + blue * 65536));
        EXPECT_EQ(form.Random.State(), expect.State());
        EXPECT_TRUE(form.Timer4.Enabled());
        EXPECT_EQ(form.State.WipeRow, 0);
    }

    // Wiping: a Timer3 tick changes nothing.
    form.Timer4Timer();
    form.Timer4Timer();
    const Colour colour = form.State.BackColor;
    const RandomGenerator before = form.Random;
    const std::vector<std::uint8_t> pixels(form.State.FrameBitmap.Bytes(),
                                           form.State.FrameBitmap.Bytes() + form.State.FrameBitmap.Stride() * 40);
    form.Timer3Timer();
    EXPECT_EQ(form.State.WipeRow, 2);
    EXPECT_TRUE(form.Timer4.Enabled());
    EXPECT_EQ(form.State.BackColor, colour);
    // Counted separately because a draw whose result was dropped would leave the colour alone yet
    // shift every later random number.
    EXPECT_EQ(DrawsBetween(before, form.Random), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(form.State.FrameBitmap.Bytes(),
                                        form.State.FrameBitmap.Bytes() + form.State.FrameBitmap.Stride() * 40),
              pixels);
}

// A wipe of 480 rows takes 241 steps of 50 ms, longer than a 10 s period: every other Timer3 tick
// falls into a running wipe and is ignored.
TEST(WipeSchedule, TenSecondPeriodStartsEveryTwentySeconds)
{
    VirtualHost host({16, 480});
    host.Start(5);
    TForm1& form = host.Form();
    form.Timer3.SetInterval(10000);
    std::vector<std::uint64_t> starts, ends;
    bool running = form.Timer4.Enabled();
    while (host.Now() < 60000) {
        // Waiting one Timer4 period at a time records each change at the exact time of its tick.
        host.Wait(50);
        if (form.Timer4.Enabled() != running) {
            running = !running;
            (running ? starts : ends).push_back(host.Now());
        }
    }
    // The wipe armed at 10000 takes its first step at 10050 and its last at 10000 + 241 * 50 =
    // 22050, so the tick at 20000 is ignored and 30000 starts the next. The third would end at
    // 62050, after the loop, hence only two ends.
    EXPECT_EQ(starts, (std::vector<std::uint64_t>{10000, 30000, 50000}));
    EXPECT_EQ(ends, (std::vector<std::uint64_t>{22050, 42050}));
    EXPECT_TRUE(host.Messages().empty());
}

TEST(WipeSchedule, ResizeEndsTheWipe)
{
    VirtualHost host({16, 100});
    host.Start(5);
    TForm1& form = host.Form();
    form.Timer3.SetInterval(1000);
    // Armed at 1000, then ten steps: the clock stands at 1500 with rows still to paint.
    host.Wait(1000 + 10 * 50);
    ASSERT_TRUE(form.Timer4.Enabled());
    EXPECT_EQ(form.State.WipeRow, 10);

    host.ResizeClient(16, 90);
    EXPECT_FALSE(form.Timer4.Enabled());
    EXPECT_EQ(form.State.WipeRow, 0);

    // The next wipe starts at row 0 from the next Timer3 tick.
    host.Wait(1000 - 500 - 1);
    EXPECT_FALSE(form.Timer4.Enabled());
    // The resize did not restart Timer3: its next tick stays at 2000, and the clock is at 1999.
    host.Wait(1);
    EXPECT_TRUE(form.Timer4.Enabled());
    EXPECT_EQ(form.State.WipeRow, 0);
    host.Wait(50);
    EXPECT_EQ(form.State.WipeRow, 1);
}

}  // namespace
}  // namespace zelvik
