// SPDX-License-Identifier: MIT
// console.h - where the lines of --help, --version, --stats and bad usage go.
//
// A program built for the window subsystem starts without a console. Standard output and error
// that were redirected (a pipe, a file) are used as they are; otherwise the program attaches to
// the console of the process that started it (a command prompt), so the lines reach its window.
#pragma once

#include <string>

namespace zelvik::win32 {

enum class Stream { Output, Error };

// Connects the two streams; false when neither leads anywhere (started from the desktop).
bool ConnectConsole();

// Writes UTF-8 text as it is; false when it could not be written.
bool WriteText(Stream stream, const std::string& text);

}  // namespace zelvik::win32
