// SPDX-License-Identifier: MIT
// timer_queue.h - the due times of the form's four timers, for a host that schedules them itself.
//
// A host with a clock of its own (the virtual clock, a monotonic clock, a browser's timers) tells
// the queue when a timer's settings changed and pops the ticks that are due; the host runs them.
// Times are milliseconds on the host's clock. The queue never reads a clock.
//
// Order: by due time, and at the same time Timer1 before Timer2, Timer3, Timer4. Ticks do not pile
// up: a tick popped late (its next period would already have passed) is followed by a full period
// from the time it was popped, not by the ticks it missed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "app/form_timer.h"

namespace zelvik {

struct DueTick {
    TimerId id;
    std::uint64_t due;  // the time the tick fell due, at or before the time it was popped
};

class TimerQueue {
public:
    // The timer's settings really changed at `now`: a new full period from then if it ticks,
    // otherwise it is stopped. Also how a host starts a timer.
    void Restart(const FormTimer& timer, std::uint64_t now);
    void Stop(TimerId id) { slots_[Index(id)].due.reset(); }
    void StopAll();

    std::optional<std::uint64_t> Due(TimerId id) const { return slots_[Index(id)].due; }
    // The earliest due time of all timers, or nothing when none runs: how long a host may sleep.
    std::optional<std::uint64_t> EarliestDue() const;

    // The next tick due at or before `now`, the clock's current time, and the timer's next due
    // time set; nothing when no tick is due. A handler that then changes the timer restarts it,
    // which replaces that next due time.
    std::optional<DueTick> PopDue(std::uint64_t now);

private:
    struct Slot {
        std::optional<std::uint64_t> due;
        std::uint32_t interval = 0;  // the interval the running period was started with
    };
    static constexpr int Index(TimerId id) { return static_cast<int>(id); }
    int EarliestIndex() const;  // -1 when no timer runs

    std::array<Slot, kTimerCount> slots_{};
};

}  // namespace zelvik
