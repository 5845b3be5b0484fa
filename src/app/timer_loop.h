// SPDX-License-Identifier: MIT
// timer_loop.h - one turn of the loop of a host that runs the form's timer queue itself.
//
// A host with an event loop of its own (the screensaver's Xlib loop, the page, the Windows host)
// goes round; each turn:
//   1. takes its window's events and looks at its stop request;
//   2. RunDueTick(queue, form, now): at most one tick, the one due first;
//   3. waits for events at most MillisecondsToNextTick(queue, now) (0: goes round at once).
// One tick a turn: a tick that takes longer than its period (the blur of a big screen at 80 ticks a
// second) finds its timer due again when it returns, so a loop that ran ticks until none was due
// would never come back to its events or its stop request. A late timer still gets one tick and
// then a full period (timer_queue.h), and the other timers get theirs in due-time order between.
#pragma once

#include <cstdint>
#include <optional>

#include "app/form_timer.h"

namespace zelvik {

class TForm1;
class TimerQueue;

// Runs the tick due first at `now` (the host's clock, read just before) through the form's guard
// and returns its timer; nothing when no tick is due.
std::optional<TimerId> RunDueTick(TimerQueue& queue, TForm1& form, std::uint64_t now);

// How long the host may wait for its events before the next tick falls due: nothing when no timer
// runs (wait for events only), 0 when a tick is due already.
std::optional<std::uint64_t> MillisecondsToNextTick(const TimerQueue& queue, std::uint64_t now);

}  // namespace zelvik
