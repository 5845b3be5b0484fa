// SPDX-License-Identifier: MIT
// saver_main.cpp - zelvik-saver: Zelvik's trail as a screensaver module in a window the framework gives.
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/day_clock.h"
#include "app/journal_output.h"
#include "app/worker_pool.h"
#include "saver/saver_options.h"
#include "saver/x11_host.h"
#include "zelvik_version.h"

namespace {

// The only state the signal handler shares with the rest of the program: main passes it to
// host.Run. A handler may portably write just this kind of object, so anything more than setting
// the flag has to happen outside the handler.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

// The remainder of the time since the epoch by the length of a day: 90,000,000 ms after the epoch
// gives 3,600,000, which is 01:00 UTC. The remainder is below one day, so the cast to 32 bits
// loses nothing.
std::uint32_t MillisecondsSinceMidnightUtc()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms % zelvik::kMillisecondsPerDay);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace zelvik;
    SaverOptions options;
    try {
        options = ParseSaverOptions(std::vector<std::string>(argv + 1, argv + argc), std::getenv("XSCREENSAVER_WINDOW"));
    } catch (const std::exception& error) {
        std::cerr << "zelvik-saver: " << error.what() << " (see --help)\n";
        return 2;
    }
    if (options.help || options.version) {
        // Help wins when both are asked for.
        std::cout << (options.help ? std::string(kSaverUsage) : std::string("zelvik-saver ") + kVersion + "\n")
                  << std::flush;
        // The flush above makes a failed write show in the stream's state here, so output that
        // could not be written ends in exit code 1.
        return std::cout ? 0 : 1;
    }

    struct sigaction action {};
    // Xlib's reads and writes restart; select() never does, so the wait for the next tick ends at once.
    action.sa_handler = RequestStop;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // Installed before the host is built, so a signal during startup sets the flag instead of
    // killing the process.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);

    try {
        X11Host host(options);
        host.Form().Workers.SetThreadCount(DefaultPoolThreads("zelvik-saver"));
        if (options.journal) {
            std::string error;
            // A journal that cannot be opened costs only a message; the saver still runs.
            if (std::unique_ptr<JournalOutput> file = OpenJournalFile(*options.journal, &error))
                host.Session().OpenJournal(std::move(file), kVersion, "saver");
            else
                std::cerr << "zelvik-saver: " << JournalOpenFailedMessage(*options.journal, error) << "\n";
            host.Session().SetJournalFailureHandler(
                [](const std::string& message) { std::cerr << "zelvik-saver: " << message << "\n"; });
        }
        host.Start(options.seed.value_or(MillisecondsSinceMidnightUtc()), options.settings);
        return host.Run(stopRequested);
    } catch (const std::exception& error) {
        std::cerr << "zelvik-saver: " << error.what() << "\n";
        // Failures while running exit with 1, a bad command line with 2.
        return 1;
    }
}
