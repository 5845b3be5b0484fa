// SPDX-License-Identifier: MIT
// tick_stats.h - the figures of `zelvik --stats`: frame steps a second, their time, the CPU used.
#pragma once

#include <string>
#include <vector>

namespace zelvik {

// Collects the frame step handler's durations between two lines and makes the line.
class TickStats {
public:
    TickStats();

    void AddTick(double milliseconds);

    // "zelvik: 83.3 ticks/s  tick p50 2.1 ms  p99 3.9 ms  cpu 41%" for the ticks added since the last
    // line, over elapsedSeconds of wall time in which the process used cpuSeconds of CPU (100% is
    // one core). The percentiles are nearest-rank; with no tick they read 0.0.
    std::string TakeLine(double elapsedSeconds, double cpuSeconds);

private:
    std::vector<double> durations_;
};

// The process's CPU time so far (every thread), in seconds.
double ProcessCpuSeconds();

}  // namespace zelvik
