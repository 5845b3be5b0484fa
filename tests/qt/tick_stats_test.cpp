// SPDX-License-Identifier: MIT
// The --stats line: its exact form, the rate over the real interval, nearest-rank percentiles of
// the timers' work per frame step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qt/tick_stats.h"

namespace zelvik {
namespace {

TEST(TickStats, LinesForTheTicksOfEachInterval)
{
    struct Case {
        std::vector<double> ticks;
        double elapsed;
        double cpu;
        const char* line;
    };
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i * 0.1);  // 0.1 .. 10.0 ms, out of order
    const Case cases[] = {
        {{}, 1.0, 0.0, "zelvik: 0.0 ticks/s  tick p50 0.0 ms  p99 0.0 ms  cpu 0%"},
        {{2.5}, 1.0, 0.004, "zelvik: 1.0 ticks/s  tick p50 2.5 ms  p99 2.5 ms  cpu 0%"},
        {hundred, 1.2, 0.492, "zelvik: 83.3 ticks/s  tick p50 5.0 ms  p99 9.9 ms  cpu 41%"},
        {{3.0, 1.0, 2.0}, 0.5, 1.5, "zelvik: 6.0 ticks/s  tick p50 2.0 ms  p99 3.0 ms  cpu 300%"},
    };
    TickStats stats;
    for (const Case& c : cases) {
        for (double tick : c.ticks) stats.AddTick(TickKind::FrameStep, tick);
        EXPECT_EQ(stats.TakeLine(c.elapsed, c.cpu), c.line);  // each line starts afresh
    }
}

// The fade and the wipe run on timers of their own: their work counts in the frame step after it,
// and work after the last step of a line waits for the next step.
TEST(TickStats, AStepsFigureHoldsTheOtherTimersWorkSinceTheStepBefore)
{
    TickStats stats;
    stats.AddTick(TickKind::OtherTimer, 4.0);  // before the first step
    stats.AddTick(TickKind::FrameStep, 1.0);
    stats.AddTick(TickKind::FrameStep, 2.0);
    stats.AddTick(TickKind::OtherTimer, 0.5);
    stats.AddTick(TickKind::OtherTimer, 0.5);
    stats.AddTick(TickKind::FrameStep, 3.0);
    stats.AddTick(TickKind::OtherTimer, 7.0);  // after the last step of the line
    EXPECT_EQ(stats.TakeLine(1.0, 0.0), "zelvik: 3.0 ticks/s  tick p50 4.0 ms  p99 5.0 ms  cpu 0%");
    stats.AddTick(TickKind::FrameStep, 1.0);
    EXPECT_EQ(stats.TakeLine(1.0, 0.0), "zelvik: 1.0 ticks/s  tick p50 8.0 ms  p99 8.0 ms  cpu 0%");
}

}  // namespace
}  // namespace zelvik
