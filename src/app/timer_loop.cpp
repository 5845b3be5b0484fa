// SPDX-License-Identifier: MIT
// timer_loop.cpp - one due tick a turn, and the wait until the next.
#include "app/timer_loop.h"

#include "app/form.h"
#include "app/timer_queue.h"

namespace zelvik {

std::optional<TimerId> RunDueTick(TimerQueue& queue, TForm1& form, std::uint64_t now)
{
    const std::optional<DueTick> tick = queue.PopDue(now);
    if (!tick) return std::nullopt;
    form.Guarded([&] { form.TimerTick(tick->id); });
    return tick->id;
}

std::optional<std::uint64_t> MillisecondsToNextTick(const TimerQueue& queue, std::uint64_t now)
{
    const std::optional<std::uint64_t> due = queue.EarliestDue();
    if (!due) return std::nullopt;
    return *due > now ? *due - now : 0;
}

}  // namespace zelvik
