// SPDX-License-Identifier: MIT
// message_loop.cpp - PeekMessage, one tick, MsgWaitForMultipleObjectsEx.
#include "win32/message_loop.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "win32/form_timers.h"

namespace zelvik::win32 {

int RunMessageLoop(FormTimers& timers)
{
    FormTimers* const one[] = {&timers};
    return RunMessageLoop(one);
}

int RunMessageLoop(std::span<FormTimers* const> timers)
{
    MSG message;
    std::vector<HANDLE> wakes;
    std::size_t next = 0;  // the timers asked first for a due tick: each gets the first turn in turn
    for (;;) {
        // The wait below returns at once while a message is queued, so the queue is emptied first.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
            TranslateMessage(&message);  // WM_SYSCHAR, so that Alt+Space opens the window menu
            DispatchMessageW(&message);
        }
        // One tick, then the messages again: input waits for at most one tick.
        bool ticked = false;
        for (std::size_t i = 0; i < timers.size() && !ticked; ++i) {
            const std::size_t which = (next + i) % timers.size();
            ticked = timers[which]->RunOneDue();
            if (ticked) next = which + 1;
        }
        if (ticked) continue;
        // Each form's waitable timer, or a timeout for those that have none.
        wakes.clear();
        DWORD timeout = INFINITE;
        for (FormTimers* form : timers) {
            if (HANDLE wake = form->ArmWake(); wake != nullptr && wakes.size() < MAXIMUM_WAIT_OBJECTS - 1)
                wakes.push_back(wake);
            else
                timeout = std::min(timeout, form->WaitTimeout());
        }
        MsgWaitForMultipleObjectsEx(static_cast<DWORD>(wakes.size()), wakes.empty() ? nullptr : wakes.data(), timeout,
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

}  // namespace zelvik::win32
