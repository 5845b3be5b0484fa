// SPDX-License-Identifier: MIT
// script_fuzz_target.cpp - libFuzzer over zelvik-render's input. The bytes are a command line, a
// script file or a journal; what parses is played on the virtual host with the invariants checked
// after every event and tick, the run's journal is replayed, and the state and pictures are
// encoded in memory. A journal is read, and played when it is small enough.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/journal_player.h"
#include "fuzz_steps.h"
#include "headless/formats.h"
#include "headless/image_writer.h"
#include "headless/state_json.h"
#include "player.h"

namespace {

using namespace zelvik;

// One input stays small and quick: no frame beyond this many pixels, no more work per wait.
constexpr long long kMaxPixels = 1 << 20;
constexpr double kWorkPerInput = 2e7;

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::string ScriptPath()
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/zelvik-script-fuzz-" + std::to_string(::getpid()) + ".txt";
}

[[noreturn]] void Broken(const std::string& what)
{
    std::fprintf(stderr, "zelvik-script-fuzz: %s\n", what.c_str());
    std::abort();
}

// A journal from outside: it reads or is refused with a message naming its line, and one that
// reads plays to its end, whatever its answers and brackets say.
void PlayJournal(const std::string& text)
{
    constexpr std::uint64_t kMaxTicks = 20000;
    Journal journal;
    try {
        journal = ReadJournal(text);
    } catch (const JournalError& error) {
        if (std::string(error.what()).rfind("line ", 0) != 0) Broken(std::string("journal error: ") + error.what());
        return;
    }
    if (journal.ticks > kMaxTicks || journal.largestClient > static_cast<std::uint64_t>(kMaxPixels)) return;
    JournalPlayer player(std::move(journal));
    player.Play();
    if (!player.Ended()) Broken("a replay did not reach its end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 2) {
        PlayJournal(text);
        return 0;
    }
    std::vector<std::string> args;
    if (data[0] & 1) {
        // The script reader: comments, blanks, tabs, line ends, lines without an end.
        const std::string path = ScriptPath();
        std::ofstream(path, std::ios::binary) << text;
        args = {"--script", path};
    } else {
        args = Words(text);
        for (const std::string& arg : args)
            for (const char* named : {"--script", "--state", "--journal", "--replay"})
                if (arg.rfind(named, 0) == 0) return 0;  // no files named by input
    }

    render::Scenario scenario;
    try {
        scenario = render::ParseCommandLine(args);
    } catch (const render::UsageError& error) {
        if (std::string(error.what()).empty()) Broken("a usage error without a message");
        return 0;
    }
    if (scenario.help) return render::Usage().empty() ? (Broken("no usage text"), 0) : 0;
    const render::Options& options = scenario.options;
    if (1LL * options.clientWidth * options.clientHeight > kMaxPixels) return 0;

    fuzz::Player player(options.seed.value_or(0), options);
    double work = kWorkPerInput;
    for (render::Step step : scenario.steps) {
        if (player.Closed()) break;
        // Files: zelvik-render's own tests' business, and no input may name a path to write.
        if (step.kind == render::StepKind::Dump || step.kind == render::StepKind::Record) continue;
        if (step.kind == render::StepKind::Resize && step.numbers[0] * step.numbers[1] > kMaxPixels) continue;
        if (step.kind == render::StepKind::Wait) {
            const double perMs = fuzz::WorkPerMillisecond(player.Host());
            const double cost = perMs * static_cast<double>(step.numbers[0]);
            if (cost > work) step.numbers[0] = static_cast<std::int64_t>(work / perMs);
            work -= perMs * static_cast<double>(step.numbers[0]);
        }
        if (const std::optional<fuzz::Violation> violation = player.Play(step))
            Broken(violation->invariant + ": " + violation->detail + " at " + fuzz::StepText(step));
    }
    if (const std::optional<fuzz::Violation> violation = player.ReplayJournal())
        Broken(violation->invariant + ": " + violation->detail);
    const std::string json = render::StateJson(player.Host());
    if (json.rfind('{', 0) != 0) Broken("state JSON: " + json.substr(0, 80));
    const Frame& frame = player.Host().Form().State.FrameBitmap;
    if (!player.Closed() && 1LL * frame.Width() * frame.Height() <= 4096) {
        (void)render::EncodePpm(frame);
        if (render::HasEncoders() && frame.Width() > 0 && frame.Height() > 0) (void)render::EncodePng(frame);
    }
    return 0;
}
