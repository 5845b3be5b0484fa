// SPDX-License-Identifier: MIT
// render_process_posix.cpp - zelvik-render's arguments, streams and signals on POSIX systems.
#include "headless/render_process.h"

#include <unistd.h>

#include <csignal>

namespace zelvik::render {

namespace {

// Signals are the process's, so is the flag they set; the runner looks at it between frames and
// virtual seconds, so that the file under way is removed before the program ends.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

void RequestStop(int signal)
{
    stopSignal.store(signal);
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

struct StandardStreams::Console {};

#ifdef __EMSCRIPTEN__
// Under node every standard stream says it is a terminal, so the progress bar stays off there.
StandardStreams::StandardStreams() : errorIsTerminal_(false) {}
#else
StandardStreams::StandardStreams() : errorIsTerminal_(::isatty(STDERR_FILENO) != 0) {}
#endif

StandardStreams::~StandardStreams() = default;

const std::atomic<int>& StopOnSignals()
{
    struct sigaction action {};
    action.sa_handler = RequestStop;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    return stopSignal;
}

}  // namespace zelvik::render
