// SPDX-License-Identifier: MIT
// command_line.h - zelvik.exe's command line: the options of the Linux program, read as UTF-8.
#pragma once

#include <string>
#include <vector>

#include "qt/command_line.h"

namespace zelvik::win32 {

// The program's arguments from GetCommandLineW, split as the C runtime splits them, in UTF-8.
std::vector<std::string> CommandLineArguments();

// --help (also -h and /?), --version (-v), --seed N, --stats, --journal FILE, as on Linux; there are no toolkit
// options here, so anything else is bad usage (CommandLineError).
AppOptions ParseProgramOptions(const std::vector<std::string>& args);

std::string ProgramUsage();

}  // namespace zelvik::win32
