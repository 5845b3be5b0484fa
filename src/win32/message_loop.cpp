// SPDX-License-Identifier: MIT
// message_loop.cpp - PeekMessage, one tick, MsgWaitForMultipleObjectsEx.
#include "win32/message_loop.h"

#include "win32/form_timers.h"

namespace zelvik::win32 {

int RunMessageLoop(FormTimers& timers)
{
    MSG message;
    for (;;) {
        // The wait below returns at once while a message is queued, so the queue is emptied first.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
            TranslateMessage(&message);  // WM_SYSCHAR, so that Alt+Space opens the window menu
            DispatchMessageW(&message);
        }
        // One tick, then the messages again: input waits for at most one tick.
        if (timers.RunOneDue()) continue;
        HANDLE wake = timers.ArmWake();
        MsgWaitForMultipleObjectsEx(wake != nullptr ? 1 : 0, &wake, wake != nullptr ? INFINITE : timers.WaitTimeout(),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

}  // namespace zelvik::win32
