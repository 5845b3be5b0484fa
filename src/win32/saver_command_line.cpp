// SPDX-License-Identifier: MIT
// saver_command_line.cpp - the screensaver's switches and the window handle after them.
#include "win32/saver_command_line.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvik::win32 {

namespace {

// Turns the argument list into a mode and, for the preview and settings modes, a window handle.
// ParseSaverCommand checks the switch's shape, locates the window's text and counts the words it
// accounts for; ParseWindow then takes that text only if all of it is a nonzero decimal number, so
// "12x", "-5" and "0" give nothing. Input that does not fit ends as SaverMode::Bad.
std::optional<HWND> ParseWindow(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value == 0) return std::nullopt;
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}

}  // namespace

const char* const kSaverCommandUsage =
    "zelvik.scr is Zelvik's screensaver. Windows starts it with\n"
    "\n"
    "/s: the screensaver, over every monitor\n"
    "/p HWND: its preview, inside that window\n"
    "/c or /c:HWND or nothing: its settings\n"
    "\n"
    "To use it, choose Zelvik in the Screen Saver Settings.";

SaverCommand ParseSaverCommand(const std::vector<std::string>& args)
{
    SaverCommand command;
    if (args.size() < 2) return command;
    const std::string_view word = args[1];
    // The length is tested first because the later tests index the word. "/c" and "/c:12" pass;
    // "/cx" does not.
    if (word.size() < 2 || (word[0] != '/' && word[0] != '-') || (word.size() > 2 && word[2] != ':')) {
        command.mode = SaverMode::Bad;
        return command;
    }
    // The window: after the colon, or the next word.
    std::optional<std::string_view> windowText;
    // "/c:" yields an empty text rather than none, so ParseWindow refuses it and the command is
    // Bad, unlike plain "/c".
    if (word.size() > 2) windowText = word.substr(3);
    else if (args.size() > 2) windowText = args[2];
    // The words accounted for, program included: 3 for "/p 12", 2 for "/p:12". An argument beyond
    // them makes a preview or settings command Bad.
    const std::size_t words = 2 + (word.size() == 2 && windowText ? 1 : 0);
    switch (word[1]) {
    case 's':
    case 'S': command.mode = windowText ? SaverMode::Bad : SaverMode::Screen; return command;
    case 'a':
    // Returns before the count of words is checked, so whatever follows this switch is ignored.
    case 'A': command.mode = SaverMode::Nothing; return command;
    case 'p':
    case 'P':
    case 'c':
    case 'C': break;
    default: command.mode = SaverMode::Bad; return command;
    }
    const bool preview = word[1] == 'p' || word[1] == 'P';
    command.mode = preview ? SaverMode::Preview : SaverMode::Settings;
    if (args.size() > words) command.mode = SaverMode::Bad;
    if (!windowText) {
        if (preview) command.mode = SaverMode::Bad;
        return command;
    }
    const std::optional<HWND> window = ParseWindow(*windowText);
    if (!window) command.mode = SaverMode::Bad;
    else command.window = *window;
    return command;
}

}  // namespace zelvik::win32
