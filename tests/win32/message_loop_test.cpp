// SPDX-License-Identifier: MIT
// message_loop_test.cpp - the thread's message loop with frame steps slower than their period: the
// messages posted during a tick come before the next tick, and WM_QUIT ends the loop before it.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <vector>

#include "win32/form_timers.h"
#include "win32/message_loop.h"

namespace zelvik::win32 {
namespace {

constexpr UINT kPosted = WM_APP + 1;

// What happened, in order: a tick of a timer, or the posted message handled.
struct Event {
    bool message;
    TimerId id;
};

std::vector<Event>* events = nullptr;  // the window procedure's record (Windows gives it no state of ours)

LRESULT CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kPosted) {
        events->push_back({true, TimerId::Timer1});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(MessageLoop, ATickSlowerThanItsPeriodLeavesTheLoopItsMessagesAndItsQuit)
{
    std::vector<Event> record;
    events = &record;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordingWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ZelvikMessageLoopTest";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    // The frame step every 12 ms takes 20 ms; the fade every 100 ms is quick. Every third step
    // posts a message; the 31st step asks the loop to quit.
    FormTimer step(TimerId::Timer1, true, 12), fade(TimerId::Timer2, true, 100);
    FormTimer wipe(TimerId::Timer3, false, 0), wipeStep(TimerId::Timer4, false, 0);
    int steps = 0;
    FormTimers timers([&](TimerId id) {
        record.push_back({false, id});
        if (id != TimerId::Timer1) return;
        Sleep(20);
        if (++steps % 3 == 0) PostMessageW(window, kPosted, 0, 0);
        if (steps == 31) PostQuitMessage(7);
    });
    timers.Start(nullptr, {&step, &fade, &wipe, &wipeStep});

    EXPECT_EQ(RunMessageLoop(timers), 7);
    timers.StopAll();
    DestroyWindow(window);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
    events = nullptr;

    // Each posted message comes right after the step that posted it, and nothing after the quit.
    int seenSteps = 0, messages = 0, fades = 0;
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (record[i].message) {
            ++messages;
            ASSERT_GT(i, 0u);
            EXPECT_FALSE(record[i - 1].message);
            EXPECT_EQ(record[i - 1].id, TimerId::Timer1) << "the message waited for another tick, at " << i;
            EXPECT_EQ(seenSteps % 3, 0);
        } else if (record[i].id == TimerId::Timer1) {
            ++seenSteps;
        } else {
            ++fades;
        }
    }
    EXPECT_EQ(seenSteps, 31) << "the loop ran a tick after WM_QUIT";
    EXPECT_EQ(messages, 10);
    EXPECT_FALSE(record.back().message);
    EXPECT_EQ(record.back().id, TimerId::Timer1);
    EXPECT_GE(fades, 1) << "the late frame step took every turn; the fade got none";
}

}  // namespace
}  // namespace zelvik::win32
