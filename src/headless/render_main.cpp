// SPDX-License-Identifier: MIT
// render_main.cpp - zelvik-render: plays a scenario on the virtual host and writes pictures and state.
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/worker_pool.h"
#include "headless/runner.h"
#include "headless/script.h"
#include "zelvik_version.h"

namespace {

// The signal that asked the run to stop; the runner looks at it between frames and virtual seconds,
// so that the file under way is removed before the program ends.
volatile std::sig_atomic_t stopSignal = 0;

void RequestStop(int signal)
{
    stopSignal = signal;
}

// Milliseconds since midnight, universal time: what the form seeds its generator with.
std::uint32_t ClockSeed()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    const auto day = static_cast<long long>(zelvik::kMillisecondsPerDay);
    return static_cast<std::uint32_t>(((ms % day) + day) % day);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace zelvik::render;
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        Scenario scenario;
        try {
            scenario = ParseCommandLine(args);
        } catch (const UsageError& error) {
            std::cerr << "zelvik-render: " << error.what() << "\n";
            return 2;
        }
        if (scenario.help || scenario.version) {
            std::cout << (scenario.help ? Usage() : std::string("zelvik-render ") + zelvik::kVersion + "\n") << std::flush;
            return std::cout ? 0 : 1;
        }
        if (!scenario.options.seed) scenario.options.seed = ClockSeed();
        // The threads change how fast a picture comes, never a byte of it.
        scenario.options.threads = zelvik::DefaultPoolThreads("zelvik-render");
        struct sigaction action {};
        action.sa_handler = RequestStop;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
        RunScenario(scenario, std::cout, ::isatty(STDERR_FILENO) ? &std::cerr : nullptr, &stopSignal);
        return 0;
    } catch (const Interrupted& stop) {
        std::cerr << "zelvik-render: " << stop.what() << "\n";
        return 128 + stop.Signal();  // as the shell reports a program its signal ended
    } catch (const RunError& error) {
        std::cerr << "zelvik-render: " << error.what() << "\n";
    } catch (const std::bad_alloc&) {
        std::cerr << "zelvik-render: out of memory\n";
    } catch (const std::exception& error) {
        std::cerr << "zelvik-render: " << error.what() << "\n";
    }
    return 1;
}
