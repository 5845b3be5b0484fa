// SPDX-License-Identifier: MIT
// command_line.h - zelvik's own options, told apart from Qt's before any display is opened.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelvik {

// Bad command-line input: one line that names the option; the program exits with status 2.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AppOptions {
    bool help = false;
    bool version = false;
    bool stats = false;                 // once a second, the tick rate and costs on standard error
    std::optional<std::uint32_t> seed;  // unset: the clock at start
    std::optional<std::string> journal;  // where the session's journal goes
    std::vector<std::string> qtArguments;  // the program name and Qt's options, for QApplication
};

// args holds argv whole, the program name first. Qt's own options (-platform NAME, -display D,
// -style S, -reverse, ... with one or two dashes) pass through to qtArguments; anything else that
// is not ours throws CommandLineError.
AppOptions ParseAppCommandLine(const std::vector<std::string>& args);

std::string AppUsage();
// The usage lines of --seed, --stats and --journal, which every desktop program of Zelvik's takes.
std::string DesktopOptionsUsage();

}  // namespace zelvik
