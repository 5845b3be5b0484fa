// SPDX-License-Identifier: MIT
// main.cpp - zelvik.exe: one window hosting the form until it is closed.
#include <windows.h>

#include <string>

#include "win32/app_window.h"
#include "win32/command_line.h"
#include "win32/console.h"
#include "win32/dialogs.h"
#include "win32/program_start.h"
#include "zelvik_version.h"

namespace {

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
    window.Form().Workers.SetThreadCount(WindowsPoolThreads("zelvik"));
    if (options.stats) window.EnableStats();
    if (options.journal) window.JournalTo(*options.journal);
    if (!window.Create(options.seed.value_or(MillisecondsSinceMidnightUtc()), show)) {
        ShowTextBox(nullptr, "Zelvik", "The window could not be created.", BoxIcon::Error);
        return 1;
    }
    return window.Run();
}
