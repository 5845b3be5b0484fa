// SPDX-License-Identifier: MIT
// record_bench.cpp - what a long record costs: zelvik-render records a 1920x1080 window for 2 and 10 s
// at 30 fps into each format, and its peak resident memory is reported beside the time taken.
//
// A streamed writer's peak does not grow with the length; the counter peak_MiB is the figure to
// quote (the time depends on the cores the encoders get, as usual for real time).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace zelvik {
namespace {

void Record(benchmark::State& state, const char* extension)
{
    const std::string seconds = std::to_string(state.range(0));
    std::string folder = (std::filesystem::temp_directory_path() / "zelvik-record-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = folder + "/record" + extension;
    std::vector<std::string> words = {ZELVIK_RENDER_PATH, "--seed", "4242", "--size", "1920x1080", "click", "Crazy1",
                                      "click", "Veryfast1", "click", "high1", "wait", "2000", "record", path,
                                      seconds, "30"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    double peak = 0;
    for (auto _ : state) {
        pid_t child = 0;
        if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start zelvik-render");
            break;
        }
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("zelvik-render failed");
            break;
        }
        peak = std::max(peak, static_cast<double>(usage.ru_maxrss) / 1024.0);  // ru_maxrss is in KiB
    }
    state.counters["peak_MiB"] = peak;
    std::error_code ignored;
    state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(path, ignored)) / (1024.0 * 1024.0);
    std::filesystem::remove_all(folder, ignored);
}

void Lengths(benchmark::internal::Benchmark* b)
{
    b->Arg(2)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_CAPTURE(Record, gif, ".gif")->Name("Record1080p30/gif")->Apply(Lengths);
BENCHMARK_CAPTURE(Record, webp, ".webp")->Name("Record1080p30/webp")->Apply(Lengths);
BENCHMARK_CAPTURE(Record, mp4, ".mp4")->Name("Record1080p30/mp4")->Apply(Lengths);
BENCHMARK_CAPTURE(Record, webm, ".webm")->Name("Record1080p30/webm")->Apply(Lengths);
BENCHMARK_CAPTURE(Record, mkv, ".mkv")->Name("Record1080p30/mkv")->Apply(Lengths);

}  // namespace
}  // namespace zelvik
