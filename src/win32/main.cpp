// SPDX-License-Identifier: MIT
// main.cpp - zelvik.exe: one window hosting the form until it is closed.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/worker_pool.h"
#include "win32/app_window.h"
#include "win32/command_line.h"
#include "win32/console.h"
#include "win32/dialogs.h"
#include "zelvik_version.h"

namespace {

// Beyond four threads the passes gain little at any screen size, while every further thread is
// one more that a pass may have to wake or wait for: under Wine each of those goes through the
// server, and eight threads there lost frame steps to waits of up to 100 ms on a busy machine.
constexpr int kThreadCap = 4;

std::uint32_t MillisecondsSinceMidnightUtc()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    return ((now.wHour * 60u + now.wMinute) * 60u + now.wSecond) * 1000u + now.wMilliseconds;
}

// A line for a console, or a box when the program was started without one (from the desktop).
bool Tell(zelvik::win32::Stream stream, const std::string& text)
{
    using namespace zelvik::win32;
    if (ConnectConsole()) return WriteText(stream, text);
    ShowTextBox(nullptr, "Zelvik", text, stream == Stream::Error ? BoxIcon::Error : BoxIcon::None);
    return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    using namespace zelvik::win32;
    zelvik::AppOptions options;
    try {
        options = ParseProgramOptions(CommandLineArguments());
    } catch (const zelvik::CommandLineError& error) {
        Tell(Stream::Error, std::string("zelvik: ") + error.what() + "\n");
        return 2;
    }
    if (options.help || options.version) {
        const std::string text = options.help ? ProgramUsage() : std::string("zelvik ") + zelvik::kVersion + "\n";
        return Tell(Stream::Output, text) ? 0 : 1;
    }
    if (options.stats) ConnectConsole();

    AppWindow window;
    window.Form().Workers.SetThreadCount(
        zelvik::PoolThreadCount(std::getenv("ZELVIK_THREADS"), std::min(zelvik::AvailableThreads(), kThreadCap)));
    if (options.stats) window.EnableStats();
    if (options.journal) window.JournalTo(*options.journal);
    if (!window.Create(options.seed.value_or(MillisecondsSinceMidnightUtc()), show)) {
        ShowTextBox(nullptr, "Zelvik", "The window could not be created.", BoxIcon::Error);
        return 1;
    }
    return window.Run();
}
