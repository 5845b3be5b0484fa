// SPDX-License-Identifier: MIT
// form_timer.h - a timer of the form: an enabled flag and an interval, scheduled by the host.
//
// The rule lives here once: setting a value it already has changes nothing; a real change tells
// the host, which stops the timer and, if it is enabled with a non-zero interval, starts a new
// full period from that moment. An interval of 0 gives no ticks.
#pragma once

#include <cstdint>

namespace zelvik {

enum class TimerId { Timer1 = 0, Timer2 = 1, Timer3 = 2, Timer4 = 3 };
constexpr int kTimerCount = 4;

class TimerScheduler {
public:
    virtual void TimerChanged(TimerId id) = 0;  // the timer's settings really changed: restart it

protected:
    ~TimerScheduler() = default;
};

class FormTimer {
public:
    FormTimer(TimerId id, bool enabled, std::uint32_t interval) : id_(id), enabled_(enabled), interval_(interval) {}

    void Attach(TimerScheduler* scheduler) { scheduler_ = scheduler; }

    TimerId Id() const { return id_; }
    bool Enabled() const { return enabled_; }
    std::uint32_t Interval() const { return interval_; }
    bool Ticks() const { return enabled_ && interval_ > 0; }

    void SetEnabled(bool enabled)
    {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        Changed();
    }
    void SetInterval(std::uint32_t interval)
    {
        if (interval == interval_) return;
        interval_ = interval;
        Changed();
    }

private:
    void Changed()
    {
        if (scheduler_) scheduler_->TimerChanged(id_);
    }

    TimerId id_;
    bool enabled_;
    std::uint32_t interval_;
    TimerScheduler* scheduler_ = nullptr;
};

}  // namespace zelvik
