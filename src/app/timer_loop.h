// SPDX-License-Identifier: MIT
// timer_loop.h - one turn of the loop of a host that runs the form's timer queue itself.
//
// A host with an event loop of its own (the screensaver's Xlib loop, the page, the Windows
// message loop) goes round; each turn:
//   1. takes its window's events and looks at its stop request;
//   2. RunDueTick(queue, now, tick): at most one tick, the one due first;
//   3. waits for events at most MillisecondsToNextTick(queue, now) (0: goes round at once).
// One tick a turn: a tick that takes longer than its period (the blur of a big screen at 80 ticks a
// second) finds its timer due again when it returns, so a loop that ran ticks until none was due
// would never come back to its events or its stop request. A late timer still gets one tick and
// then a full period (timer_queue.h), and the other timers get theirs in due-time order between.
#pragma once

#include <cstdint>
#include <optional>

#include "app/form_timer.h"
#include "app/timer_queue.h"

namespace zelvik {

// Pops the tick due first at `now` (the queue's clock, read just before), runs it through
// `tick(TimerId)` (the host's way into the form: its session, which guards and journals it) and
// returns its timer; nothing when no tick is due.
template <class RunTick>
std::optional<TimerId> RunDueTick(TimerQueue& queue, std::uint64_t now, RunTick&& tick)
{
    const std::optional<DueTick> due = queue.PopDue(now);
    if (!due) return std::nullopt;
    tick(due->id);
    return due->id;
}

// How long the host may wait for its events before the next tick falls due: nothing when no timer
// runs (wait for events only), 0 when a tick is due already.
std::optional<std::uint64_t> MillisecondsToNextTick(const TimerQueue& queue, std::uint64_t now);

}  // namespace zelvik
