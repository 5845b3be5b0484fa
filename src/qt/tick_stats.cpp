// SPDX-License-Identifier: MIT
// tick_stats.cpp - percentiles of the frame step times and the --stats line.
#include "qt/tick_stats.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zelvik {

namespace {

// The nearest-rank percentile: the smallest value with at least `share` of the values at or below it.
double Percentile(std::vector<double>& values, double share)
{
    if (values.empty()) return 0.0;
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(rank, 1, values.size()) - 1);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

}  // namespace

TickStats::TickStats()
{
    durations_.reserve(4096);  // far more than a second of ticks at the top rate
}

void TickStats::AddTick(TickKind kind, double milliseconds)
{
    if (kind == TickKind::OtherTimer) {
        otherTimers_ += milliseconds;
        return;
    }
    durations_.push_back(milliseconds + otherTimers_);
    otherTimers_ = 0.0;
}

std::string TickStats::TakeLine(double elapsedSeconds, double cpuSeconds)
{
    const double seconds = elapsedSeconds > 0.0 ? elapsedSeconds : 1.0;
    const double rate = static_cast<double>(durations_.size()) / seconds;
    const double p50 = Percentile(durations_, 0.50);
    const double p99 = Percentile(durations_, 0.99);
    const long cpu = std::lround(100.0 * cpuSeconds / seconds);
    durations_.clear();
    char line[128];
    std::snprintf(line, sizeof line, "zelvik: %.1f ticks/s  tick p50 %.1f ms  p99 %.1f ms  cpu %ld%%", rate, p50, p99,
                  cpu);
    return line;
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace zelvik
