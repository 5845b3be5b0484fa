// SPDX-License-Identifier: MIT
// tick_stats.h - the figures of `zelvik --stats`: frame steps a second, their time, the CPU used.
#pragma once

#include <string>
#include <vector>

namespace zelvik {

// The timer a tick's work belongs to: the frame step (Timer1) or another one (the fade, the wipe).
enum class TickKind { FrameStep, OtherTimer };

// Collects, between two lines, the work of the form's timers per frame step and makes the line.
class TickStats {
public:
    TickStats();

    // A tick's handler took `milliseconds`. A frame step's figure is its own time and that of the
    // other timers' ticks since the step before, so that it tells all the timers' work per frame.
    void AddTick(TickKind kind, double milliseconds);

    // "zelvik: 83.3 ticks/s  tick p50 2.1 ms  p99 3.9 ms  cpu 41%" for the frame steps added since
    // the last line, over elapsedSeconds of wall time in which the process used cpuSeconds of CPU
    // (100% is one core). The percentiles are nearest-rank; with no frame step they read 0.0.
    std::string TakeLine(double elapsedSeconds, double cpuSeconds);

private:
    std::vector<double> durations_;
    double otherTimers_ = 0.0;  // the other timers' work since the last frame step, in ms
};

// The process's CPU time so far (every thread), in seconds.
double ProcessCpuSeconds();

}  // namespace zelvik
