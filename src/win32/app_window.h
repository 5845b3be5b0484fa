// SPDX-License-Identifier: MIT
// app_window.h - zelvik.exe's window: the form with its popup menu, keys and mouse.
//
// It owns the pieces of the host around the form: the window, the timers and their message loop,
// the presenter (WindowHost), the popup menu, and FormCalls, which owns the form's session and so
// the form: every call into the form goes through it, and is journaled there when --journal asks.
// The form reaches the window system only through the session, which passes its calls on to the
// one WindowHost.
// Keys reach the form by their virtual-key codes, menu shortcuts first; what the form leaves goes
// on to the system, which keeps Alt+F4, Alt+Space and the menu's Shift+F10 and menu key.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "app/form.h"
#include "qt/tick_stats.h"
#include "win32/form_calls.h"
#include "win32/form_timers.h"
#include "win32/host_window.h"
#include "win32/menu_drawing.h"
#include "win32/popup_menu.h"
#include "win32/window_host.h"

namespace zelvik::win32 {

class AppWindow final : public MessageHandler {
public:
    AppWindow();
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    TForm1& Form() { return form_; }
    FormSession& Session() { return calls_.Session(); }
    HWND Window() const { return window_; }
    PopupMenu& Menu() { return menu_; }
    MenuDrawing& Drawing() { return drawing_; }
    FormTimers& Timers() { return timers_; }

    // Once a second, one line on standard error: frame steps, their time, the CPU used.
    void EnableStats() { statsOn_ = true; }

    // Journals the session into the file at `path` (UTF-8), from Create on. A file that cannot be
    // opened, or later written, is one line on standard error (where that leads anywhere) and one
    // box once the window shows; the program goes on without a journal.
    void JournalTo(const std::string& path);

    // Makes the window with a 160 x 160 client area, runs FormCreate with the clock reading, shows
    // it centred on the desktop as `show` (wWinMain's) says and starts the timers. False when no
    // window could be made.
    bool Create(std::uint32_t millisecondsSinceMidnightUtc, int show);

    // The message loop until the window is closed; the exit code.
    int Run();

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Tick(TimerId id);
    void RequestClose();
    void Returned();
    void CentreOnDesktop();
    void Resized(WPARAM kind, int width, int height);
    bool KeyDown(WPARAM key, LPARAM flags);
    void MouseDown(MouseButton button, WPARAM flags, LPARAM position, ShiftState extra);
    void MouseUp(WPARAM flags);
    bool ContextMenu(LPARAM position);
    void KeepClientSizeAtDpi(const RECT& suggested);
    void PrintStats();
    void ReportJournalProblem(const std::string& message);
    void ShowJournalProblem();

    FormTimers timers_;
    WindowHost host_;
    FormCalls calls_;  // the session and its form, on host_
    TForm1& form_ = calls_.Form();
    PopupMenu menu_;
    MenuDrawing drawing_;
    HWND window_ = nullptr;
    SIZE handledSize_{};      // the client size FormResize last ran for
    bool minimised_ = false;
    bool closing_ = false;
    bool destroyPending_ = false;  // closed inside a call into the form: destroyed once it returns
    bool quitWhenDestroyed_ = true;  // the window's end ends the message loop
    bool statsOn_ = false;
    TickStats stats_;
    std::chrono::steady_clock::time_point statsSince_;
    double statsCpu_ = 0.0;
    std::string journalProblem_;  // told in a box once the loop runs
};

}  // namespace zelvik::win32
