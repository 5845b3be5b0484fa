// SPDX-License-Identifier: MIT
// timer_loop.cpp - the wait until the next due tick.
#include "app/timer_loop.h"

namespace zelvik {

std::optional<std::uint64_t> MillisecondsToNextTick(const TimerQueue& queue, std::uint64_t now)
{
    const std::optional<std::uint64_t> due = queue.EarliestDue();
    if (!due) return std::nullopt;
    return *due > now ? *due - now : 0;
}

}  // namespace zelvik
