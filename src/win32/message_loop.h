// SPDX-License-Identifier: MIT
// message_loop.h - the thread's message loop with the forms' ticks between messages.
#pragma once

#include <span>

namespace zelvik::win32 {

class FormTimers;

// Dispatches every queued message first, then at most one due tick, and sleeps until the next
// message or due tick. Returns the exit code of WM_QUIT.
int RunMessageLoop(FormTimers& timers);

// The same for the timers of several forms on one thread (a screensaver's windows, one a
// monitor): their due ticks take turns, one between two rounds of messages.
int RunMessageLoop(std::span<FormTimers* const> timers);

}  // namespace zelvik::win32
