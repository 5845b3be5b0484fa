// SPDX-License-Identifier: MIT
// render_process.h - what zelvik-render takes from its process: the arguments, the standard
// streams and the requests to stop; once for POSIX (render_process_posix.cpp) and once for
// Windows (render_process_win32.cpp).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace zelvik::render {

// The words after the program's name, as UTF-8 (on Windows from the UTF-16 command line, so that
// names in any script arrive whole).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard output and error while it lives: bytes leave unchanged (no line ends translated), and
// UTF-8 text reaches a console as the letters it holds. It puts things back when it goes.
class StandardStreams {
public:
    StandardStreams();
    ~StandardStreams();
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;

    // Whether standard error is a terminal that shows the progress bar (a carriage return and
    // the escape that clears the rest of the line).
    bool ErrorIsTerminal() const { return errorIsTerminal_; }

private:
    struct Console;  // the platform's own state
    std::unique_ptr<Console> console_;
    bool errorIsTerminal_ = false;
};

// From now on an interrupt (SIGINT), a termination request (SIGTERM) and a hang-up (SIGHUP) ask
// the run to stop: the flag returned then holds the signal's number. On Windows Ctrl+C counts as
// SIGINT, Ctrl+Break as SIGTERM, and the console window closed or the session ended as SIGHUP.
const std::atomic<int>& StopOnSignals();

}  // namespace zelvik::render
