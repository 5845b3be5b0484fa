// SPDX-License-Identifier: MIT
// window_timers.h - the form's four timers scheduled on QTimers.
//
// The form's timers decide when their settings really changed (form_timer.h); this only
// schedules: a change stops the timer and, if it ticks, starts a full period from now.
// Nothing ticks before Start(), which the window calls once it is shown.
#pragma once

#include <array>
#include <functional>

#include <QTimer>

#include "app/form_timer.h"

namespace zelvik {

class WindowTimers {
public:
    using Tick = std::function<void(TimerId)>;

    explicit WindowTimers(Tick tick);

    void Start(const std::array<const FormTimer*, kTimerCount>& timers);  // at the show
    void Changed(const FormTimer& timer);
    void StopAll();  // for good: the window is closed

    const QTimer& Timer(TimerId id) const { return timers_[static_cast<int>(id)]; }

private:
    void Schedule(const FormTimer& timer);

    std::array<QTimer, kTimerCount> timers_;
    bool running_ = false;
    bool stopped_ = false;
};

}  // namespace zelvik
