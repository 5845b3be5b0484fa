// SPDX-License-Identifier: MIT
// message_loop.h - the thread's message loop with the form's ticks between messages.
#pragma once

namespace zelvik::win32 {

class FormTimers;

// Dispatches every queued message first, then at most one due tick, and sleeps until the next
// message or due tick. Returns the exit code of WM_QUIT.
int RunMessageLoop(FormTimers& timers);

}  // namespace zelvik::win32
