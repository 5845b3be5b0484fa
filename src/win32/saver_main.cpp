// SPDX-License-Identifier: MIT
// saver_main.cpp - zelvik.scr: Zelvik's trail as a Windows screensaver, its preview and its settings.
//
// /s gives every monitor a picture of its own, at that monitor's size and centred on it, rather
// than one picture across the rectangle of all monitors: the trail is mirrored about the centre
// of its picture, which for one picture over two monitors side by side would lie on the bezel
// between them, with the four copies of every stamp split over both; monitors of different sizes
// or offsets leave parts of that rectangle that no monitor shows, where a pen would wander unseen;
// and a picture per monitor is only as big as that monitor.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/day_clock.h"
#include "win32/command_line.h"
#include "win32/dialogs.h"
#include "win32/handles.h"
#include "win32/message_loop.h"
#include "win32/program_start.h"
#include "win32/saver_command_line.h"
#include "win32/saver_settings.h"
#include "win32/saver_window.h"
#include "win32/settings_dialog.h"

namespace {

using namespace zelvik;
using namespace zelvik::win32;

std::vector<SettingClick> StoredSettings()
{
    return SettingClicks(ReadSaverSettings(HKEY_CURRENT_USER));
}

// The monitors of the virtual screen, the primary one first.
std::vector<RECT> Monitors()
{
    std::vector<RECT> monitors;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM found) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (!GetMonitorInfoW(monitor, &info)) return TRUE;
            auto& list = *reinterpret_cast<std::vector<RECT>*>(found);
            if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0) list.insert(list.begin(), info.rcMonitor);
            else list.push_back(info.rcMonitor);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&monitors));
    if (monitors.empty())
        monitors.push_back(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    return monitors;
}

int RunOnScreens()
{
    // One at a time: Windows may start the screensaver again while it runs (the settings' preview
    // button, a second timeout).
    const KernelHandle running(CreateMutexW(nullptr, FALSE, L"Local\\ZelvikScreensaver"));
    if (!running || GetLastError() == ERROR_ALREADY_EXISTS) return 0;

    SaverInput input([] { PostQuitMessage(0); });
    std::vector<std::unique_ptr<SaverWindow>> windows;
    for (const RECT& monitor : Monitors()) {
        auto window = std::make_unique<SaverWindow>();
        window->Form().Workers.SetThreadCount(WindowsPoolThreads("zelvik.scr"));
        if (window->CreateOnScreen(monitor, input)) windows.push_back(std::move(window));
    }
    if (windows.empty()) return 1;
    // Each next monitor's form starts as if a millisecond later: the pictures differ.
    const std::uint32_t seed = MillisecondsSinceMidnightUtc();
    const std::vector<SettingClick> settings = StoredSettings();
    std::vector<FormTimers*> timers;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        windows[i]->Start(static_cast<std::uint32_t>((seed + i) % kMillisecondsPerDay), settings);
        timers.push_back(&windows[i]->Timers());
    }
    SetForegroundWindow(windows.front()->Window());
    ShowCursor(FALSE);
    const int status = RunMessageLoop(timers);
    windows.clear();
    ShowCursor(TRUE);
    return status;
}

int RunPreview(HWND parent)
{
    SaverWindow window;
    // The preview is a few hundred pixels: one thread does it.
    window.Form().Workers.SetThreadCount(1);
    if (!window.CreatePreview(parent)) return 1;
    window.Start(MillisecondsSinceMidnightUtc(), StoredSettings());
    return RunMessageLoop(window.Timers());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const SaverCommand command = ParseSaverCommand(CommandLineArguments());
    switch (command.mode) {
    case SaverMode::Screen: return RunOnScreens();
    case SaverMode::Preview: return RunPreview(command.window);
    case SaverMode::Settings: return RunSettingsDialog(command.window) ? 0 : 1;
    case SaverMode::Nothing: return 0;
    case SaverMode::Bad: break;
    }
    ShowTextBox(nullptr, "Zelvik", kSaverCommandUsage, BoxIcon::Error);
    return 2;
}
