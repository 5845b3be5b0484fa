// SPDX-License-Identifier: MIT
// timer_queue.cpp - due times in order, one tick for a late timer.
#include "app/timer_queue.h"

namespace zelvik {

void TimerQueue::Restart(const FormTimer& timer, std::uint64_t now)
{
    Slot& slot = slots_[Index(timer.Id())];
    slot.interval = timer.Interval();
    if (timer.Ticks()) slot.due = now + timer.Interval();
    else slot.due.reset();
}

void TimerQueue::StopAll()
{
    for (Slot& slot : slots_) slot.due.reset();
}

int TimerQueue::EarliestIndex() const
{
    int earliest = -1;
    // Strictly earlier only: at the same time the lower timer number stays first.
    for (int i = 0; i < kTimerCount; ++i)
        if (slots_[i].due && (earliest < 0 || *slots_[i].due < *slots_[earliest].due)) earliest = i;
    return earliest;
}

std::optional<std::uint64_t> TimerQueue::EarliestDue() const
{
    const int earliest = EarliestIndex();
    if (earliest < 0) return std::nullopt;
    return slots_[earliest].due;
}

std::optional<DueTick> TimerQueue::PopDue(std::uint64_t now)
{
    const int earliest = EarliestIndex();
    if (earliest < 0 || *slots_[earliest].due > now) return std::nullopt;
    Slot& slot = slots_[earliest];
    const DueTick tick{static_cast<TimerId>(earliest), *slot.due};
    std::uint64_t following = tick.due + slot.interval;
    if (following <= now) following = now + slot.interval;
    slot.due = following;
    return tick;
}

}  // namespace zelvik
