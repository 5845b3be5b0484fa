// SPDX-License-Identifier: MIT
// window_timers.cpp - QTimer scheduling of the form's timers.
#include "qt/window_timers.h"

#include <algorithm>
#include <climits>

namespace zelvik {

WindowTimers::WindowTimers(Tick tick)
{
    for (int i = 0; i < kTimerCount; ++i) {
        QTimer& timer = timers_[i];
        timer.setTimerType(Qt::PreciseTimer);
        // Each timer's handler holds its own copy of `tick`, and `i` by value, since the loop
        // variable is gone when it fires.
        QObject::connect(&timer, &QTimer::timeout, [tick, i] { tick(static_cast<TimerId>(i)); });
    }
}

// Works once: a second call, or one after StopAll, does nothing. The pointers must not be null.
void WindowTimers::Start(const std::array<const FormTimer*, kTimerCount>& timers)
{
    if (stopped_ || running_) return;
    running_ = true;
    for (const FormTimer* timer : timers) Schedule(*timer);
}

void WindowTimers::Changed(const FormTimer& timer)
{
    // A change before Start can be dropped, as Start reads the settings then.
    if (running_) Schedule(timer);
}

void WindowTimers::StopAll()
{
    stopped_ = true;
    running_ = false;
    for (QTimer& timer : timers_) timer.stop();
}

void WindowTimers::Schedule(const FormTimer& timer)
{
    QTimer& qtimer = timers_[static_cast<int>(timer.Id())];
    qtimer.stop();
    // QTimer takes an int, so an interval of 3000000000 becomes 2147483647 and not a negative
    // number.
    if (timer.Ticks()) qtimer.start(static_cast<int>(std::min<std::uint32_t>(timer.Interval(), INT_MAX)));
}

}  // namespace zelvik
