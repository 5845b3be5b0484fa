// SPDX-License-Identifier: MIT
// form_timers.h - the form's four timers on the core's TimerQueue, woken by a high-resolution
// waitable timer in the message loop and by a window timer inside the system's modal loops.
//
// SetTimer alone rounds every period up to the system's clock tick (about 15.6 ms), which would
// turn "80 fps" into 64 ticks a second; a waitable timer created high-resolution wakes the loop at
// the due millisecond. The system's own modal loops (an open menu, a message box, the colour
// dialog, moving or sizing the window) never wait on that timer, so while one runs a WM_TIMER,
// armed for the next due tick, carries the ticks through it: they go on at the clock tick's grain.
#pragma once

#include <windows.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "app/form_timer.h"
#include "app/timer_queue.h"
#include "win32/handles.h"

namespace zelvik::win32 {

class FormTimers {
public:
    using Tick = std::function<void(TimerId)>;
    static constexpr UINT_PTR kModalTimerId = 1;  // the WM_TIMER the window hands to OnModalTimer

    explicit FormTimers(Tick tick);

    // Nothing ticks before Start, which the window calls once it is shown: every enabled timer
    // starts a full period. `window` gets the WM_TIMER of the modal loops.
    void Start(HWND window, const std::array<FormTimer*, kTimerCount>& timers);
    // The form's timer really changed: a new full period from now, or stopped.
    void Changed(TimerId id);
    void StopAll();  // for good: the window is closing
    bool Running() const { return running_; }

    // The message loop's part, one tick a turn (app/timer_loop.h): runs the tick due first now and
    // returns true, or returns false.
    bool RunOneDue();
    // The waitable timer, armed for the earliest due tick; null when no timer runs, or when the
    // system gave no waitable timer: then the wait times out at WaitTimeout().
    HANDLE ArmWake();
    DWORD WaitTimeout() const;  // milliseconds until the earliest due tick, or INFINITE

    // A modal loop of the system runs from Enter to Leave; they nest.
    void EnterModalLoop();
    void LeaveModalLoop();
    bool InModalLoop() const { return modalDepth_ > 0; }
    void OnModalTimer();  // runs the ticks due now, then arms the next WM_TIMER

    std::uint64_t NowMilliseconds() const;
    bool HighResolution() const { return highResolution_; }

private:
    std::int64_t NowHundredNanoseconds() const;
    void ArmModalTimer();

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    Tick tick_;
    TimerQueue queue_;
    std::array<FormTimer*, kTimerCount> timers_{};
    KernelHandle wake_;
    bool highResolution_ = false;
    HWND window_ = nullptr;
    bool running_ = false;
    bool stopped_ = false;
    int modalDepth_ = 0;
};

// A modal loop of the system for the life of the scope (a box or dialog the host opens).
class ModalLoopScope {
public:
    explicit ModalLoopScope(FormTimers& timers) : timers_(timers) { timers_.EnterModalLoop(); }
    ~ModalLoopScope() { timers_.LeaveModalLoop(); }
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;

private:
    FormTimers& timers_;
};

}  // namespace zelvik::win32
