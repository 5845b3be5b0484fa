// SPDX-License-Identifier: MIT
// The --stats line: its exact form, the rate over the real interval, nearest-rank percentiles.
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
        for (double tick : c.ticks) stats.AddTick(tick);
        EXPECT_EQ(stats.TakeLine(c.elapsed, c.cpu), c.line);  // each line starts afresh
    }
}

}  // namespace
}  // namespace zelvik
