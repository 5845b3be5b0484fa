// SPDX-License-Identifier: MIT
// render_main.cpp - zelvik-render: plays a scenario on the virtual host and writes pictures and state.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/worker_pool.h"
#include "headless/render_process.h"
#include "headless/replay.h"
#include "headless/runner.h"
#include "headless/script.h"
#include "zelvik_version.h"

namespace {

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
    const StandardStreams streams;
    const std::vector<std::string> args = ProgramArguments(argc, argv);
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
        const std::atomic<int>& stop = StopOnSignals();
        std::ostream* progress = streams.ErrorIsTerminal() ? &std::cerr : nullptr;
        if (scenario.options.replayPath) return RunReplay(scenario, std::cout, std::cerr, progress, &stop);
        RunScenario(scenario, std::cout, progress, &stop);
        return 0;
    } catch (const UsageError& error) {  // a journal that cannot be read
        std::cerr << "zelvik-render: " << error.what() << "\n";
        return 2;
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
