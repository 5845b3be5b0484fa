// SPDX-License-Identifier: MIT
// command_line.cpp - CommandLineToArgvW, the Linux program's parse without its toolkit options, the usage.
#include "win32/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "headless/utf16_win32.h"

namespace zelvik::win32 {

// Reads the process's command line into UTF-8 words and turns them into options. The words from
// CommandLineArguments are meant for ParseProgramOptions, which leaves the parsing to
// ParseAppCommandLine and turns down what that passes through. When Windows cannot split the line
// the list is empty, without even the program's name.
std::vector<std::string> CommandLineArguments()
{
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    if (words == nullptr) return args;
    for (int i = 0; i < count; ++i) args.push_back(render::Utf8FromUtf16(words[i]));
    // The array and its strings are one block, so a single LocalFree releases them all.
    LocalFree(words);
    return args;
}

AppOptions ParseProgramOptions(const std::vector<std::string>& args)
{
    std::vector<std::string> words = args;
    // Word 0 is skipped, being the program's own name.
    for (std::size_t i = 1; i < words.size(); ++i)
        if (words[i] == "/?") words[i] = "--help";
    // Leftover words follow entry 0 of qtArguments, so a size of 1 means none; of several, the
    // error names only the first.
    AppOptions options = ParseAppCommandLine(words);
    // The Linux parse lets its toolkit's options through; this program has none.
    if (options.qtArguments.size() > 1)
        throw CommandLineError("unknown option '" + options.qtArguments[1] + "' (see --help)");
    return options;
}

std::string ProgramUsage()
{
    return "Usage: zelvik [options]\n"
           "A generative toy: an invisible pen wanders through a black window and leaves a\n"
           "mirrored trail of coloured pixels. Right-click (or Shift+F10) for the menu with\n"
           "every setting; the README lists the keys, the mouse and the menu shortcuts.\n"
           "\n"
           "Options\n" +
           DesktopOptionsUsage() +
           "  -h, --help, /?  print this text and exit\n"
           "  -v, --version   print the version and exit\n"
           "\n"
           "ZELVIK_THREADS=N sets the threads of the blur, the fade and the copy to the\n"
           "window (default: the cores it may run on, at most 4; 1: one thread).\n"
           "\n"
           "Exit status: 0 when the window is closed, 2 for bad usage.\n";
}

}  // namespace zelvik::win32
