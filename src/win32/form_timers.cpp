// SPDX-License-Identifier: MIT
// form_timers.cpp - due times on the queue, the waitable timer and the modal loops' WM_TIMER.
#include "win32/form_timers.h"

#include <algorithm>
#include <climits>

#include "app/timer_loop.h"

// Windows 10 1803 and later; older systems refuse the flag and get a plain waitable timer.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace zelvik::win32 {

FormTimers::FormTimers(Tick tick) : tick_(std::move(tick))
{
    wake_.reset(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS));
    highResolution_ = wake_ != nullptr;
    if (!wake_) wake_.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
}

std::uint64_t FormTimers::NowMilliseconds() const
{
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::int64_t FormTimers::NowHundredNanoseconds() const
{
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100;
}

void FormTimers::Start(HWND window, const std::array<FormTimer*, kTimerCount>& timers)
{
    if (running_ || stopped_) return;
    window_ = window;
    timers_ = timers;
    running_ = true;
    const std::uint64_t now = NowMilliseconds();
    for (const FormTimer* timer : timers_) queue_.Restart(*timer, now);
    ArmModalTimer();
}

void FormTimers::Changed(TimerId id)
{
    if (!running_) return;
    queue_.Restart(*timers_[static_cast<int>(id)], NowMilliseconds());
    ArmModalTimer();
}

void FormTimers::StopAll()
{
    stopped_ = true;
    running_ = false;
    queue_.StopAll();
    if (wake_) CancelWaitableTimer(wake_.get());
    if (window_ != nullptr) KillTimer(window_, kModalTimerId);
}

bool FormTimers::RunOneDue()
{
    return running_ && RunDueTick(queue_, NowMilliseconds(), tick_).has_value();
}

HANDLE FormTimers::ArmWake()
{
    const std::optional<std::uint64_t> earliest = running_ ? queue_.EarliestDue() : std::nullopt;
    if (!earliest || !wake_) return nullptr;
    // Relative due times are negative, in 100 ns units; at least one unit, so it never waits forever.
    const std::int64_t until = static_cast<std::int64_t>(*earliest) * 10000 - NowHundredNanoseconds();
    const std::int64_t wait = std::max<std::int64_t>(until, 1);
    LARGE_INTEGER due;
    due.QuadPart = -wait;
    if (!SetWaitableTimerEx(wake_.get(), &due, 0, nullptr, nullptr, nullptr, 0)) return nullptr;
    return wake_.get();
}

DWORD FormTimers::WaitTimeout() const
{
    const std::optional<std::uint64_t> wait = running_ ? MillisecondsToNextTick(queue_, NowMilliseconds()) : std::nullopt;
    return wait ? static_cast<DWORD>(std::min<std::uint64_t>(*wait, INFINITE - 1)) : INFINITE;
}

void FormTimers::EnterModalLoop()
{
    ++modalDepth_;
    ArmModalTimer();
}

void FormTimers::LeaveModalLoop()
{
    if (modalDepth_ > 0) --modalDepth_;
    if (modalDepth_ == 0 && window_ != nullptr) KillTimer(window_, kModalTimerId);
}

void FormTimers::OnModalTimer()
{
    // Only what is due at this moment, each timer once at most (a popped timer's next due time lies
    // after `now`): a tick that takes longer than its period must not keep the modal loop from its
    // own messages, while the window timer's coarse grain still carries every timer through it.
    const std::uint64_t now = NowMilliseconds();
    while (running_ && RunDueTick(queue_, now, tick_)) {
    }
    ArmModalTimer();
}

void FormTimers::ArmModalTimer()
{
    if (window_ == nullptr) return;
    const std::optional<std::uint64_t> earliest = running_ ? queue_.EarliestDue() : std::nullopt;
    if (modalDepth_ == 0 || !earliest) {
        KillTimer(window_, kModalTimerId);
        return;
    }
    const std::uint64_t now = NowMilliseconds();
    const std::uint64_t wait = *earliest > now ? *earliest - now : 0;
    const UINT elapse = static_cast<UINT>(std::clamp<std::uint64_t>(wait, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    SetTimer(window_, kModalTimerId, elapse, nullptr);
}

}  // namespace zelvik::win32
