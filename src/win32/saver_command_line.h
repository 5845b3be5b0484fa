// SPDX-License-Identifier: MIT
// saver_command_line.h - how Windows starts a screensaver: /s, /p HWND, /c[:HWND] or nothing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zelvik::win32 {

enum class SaverMode {
    Screen,    // /s: over every monitor until a key, a button or a move
    Preview,   // /p HWND: inside that window
    Settings,  // /c, /c:HWND, or nothing: the settings dialog, owned by HWND if given
    Nothing,   // /a: a password change, which only Windows 95 to Me asked of screensavers
    Bad,       // anything else
};

struct SaverCommand {
    SaverMode mode = SaverMode::Settings;
    HWND window = nullptr;
};

// args holds the command line whole, the program first. The switch is a letter after '/' or
// '-', in either case; a window follows it after ':' or as the next word, in decimal.
SaverCommand ParseSaverCommand(const std::vector<std::string>& args);

extern const char* const kSaverCommandUsage;

}  // namespace zelvik::win32
