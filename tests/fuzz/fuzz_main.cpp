// SPDX-License-Identifier: MIT
// fuzz_main.cpp - zelvik-fuzz: random scenarios on the virtual host until an invariant breaks,
// then the shortest step list that still breaks it, ready for zelvik-render.
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "child.h"
#include "fuzz_steps.h"
#include "player.h"

namespace zelvik::fuzz {
namespace {

using Clock = std::chrono::steady_clock;

// Plays random or recorded scenarios against the virtual host and reports the first broken
// invariant, with exit status 0, 1 or 2. The settings choose between Fuzz and Replay. Fuzz derives
// one seed per run, draws and plays the steps in a child process, and learns from the child's
// lines which steps began. On a failure the parent parses those lines back into steps, shrinks
// them by running ever smaller candidates in new children, and writes a file that Replay can read.
// A case is fixed by its form seed and step list, so both must travel together from the run
// through the shrinker to the file.
struct Settings {
    std::uint64_t seed = 0;
    // Zero is a valid seed, so whether one was given has to be kept apart from the value.
    bool seedGiven = false;
    // Empty means no step limit; with both limits set, the first one reached ends the fuzzing.
    std::optional<std::uint64_t> steps;
    std::optional<double> seconds;
    // A value here selects Replay instead of Fuzz.
    std::optional<std::string> replay;
    std::uint64_t runSteps = 300;   // longest run; a run also ends when the window closes
    unsigned timeout = 120;         // seconds one child may take
    // Budget for shrinking as a whole, while timeout bounds each single child within it.
    double shrinkSeconds = 120;
};

// Ends the process with status 2, so callers need no path for what follows. An empty complaint, as
// --help passes, prints the text alone.
[[noreturn]] void Usage(const std::string& complaint)
{
    if (!complaint.empty()) std::cerr << "zelvik-fuzz: " << complaint << "\n";
    std::cerr << "Usage: zelvik-fuzz [--seed N] [--steps K] [--seconds S] [--run-steps M] [--timeout T]\n"
                 "       zelvik-fuzz --replay FILE [--seed N]\n"
                 "Plays random scenarios on the virtual host and checks the invariants after every event and\n"
                 "every timer tick; each run's journal is then played again and must give the same frame and\n"
                 "state at every check. Stops after K steps (default 10000 unless --seconds is given) or S\n"
                 "seconds, whichever comes first. A failure is shrunk, printed as zelvik-render steps and written to\n"
                 "zelvik-fuzz-failure-N.txt; --replay plays such a file again (its '# seed N' line gives the\n"
                 "seed unless --seed does). Exit status: 0 no failure, 1 a failure, 2 bad usage.\n";
    std::exit(2);
}

std::uint64_t Number(const std::string& option, const char* text)
{
    if (text == nullptr) Usage(option + ": missing value");
    const std::string_view word = text;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The end check refuses trailing characters: "12x" stops at the x. An empty word, a minus sign
    // and a value above 64 bits are refused too, since from_chars reports an error for them.
    if (error != std::errc{} || end != word.data() + word.size()) Usage(option + ": not a whole number: " + text);
    return value;
}

Settings ParseSettings(int argc, char** argv)
{
    Settings settings;
    for (int i = 1; i < argc; i += 2) {  // every option but --help takes one value
        const std::string option = argv[i];
        // An option in last place has no value; the null pointer lets Number or the --replay
        // branch name the option in its complaint.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--seed") settings.seed = Number(option, value), settings.seedGiven = true;
        else if (option == "--steps") settings.steps = Number(option, value);
        else if (option == "--seconds") settings.seconds = static_cast<double>(Number(option, value));
        else if (option == "--run-steps") settings.runSteps = std::max<std::uint64_t>(1, Number(option, value));
        else if (option == "--timeout") settings.timeout = static_cast<unsigned>(Number(option, value));
        else if (option == "--shrink-seconds") settings.shrinkSeconds = static_cast<double>(Number(option, value));
        else if (option == "--replay") {
            if (value == nullptr) Usage("--replay: missing file");
            settings.replay = value;
        } else if (option == "--help" || option == "-h") Usage("");
        else Usage("unknown option " + option);
    }
    // Without either limit the loop in Fuzz would run until a failure, so the default applies only
    // when both are absent. --seconds alone leaves the step count unbounded.
    if (!settings.steps && !settings.seconds) settings.steps = 10000;
    if (!settings.seedGiven)
        settings.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return settings;
}

// Gives each run its own seed from the fuzz seed and the run number alone. The multiplier is odd
// and the generator's mixing can be undone, so two run numbers under one fuzz seed cannot give the
// same result.
std::uint64_t Mix(std::uint64_t seed, std::uint64_t index)
{
    Rng rng(seed ^ (index * 0xD1B54A32D192ED03ull));
    return rng.Next();
}

// Reduces a seed to 0..kMillisecondsPerDay - 1. Reducing twice changes nothing, so Replay may pass
// a form seed read from a failure file through here again.
std::uint32_t FormSeed(std::uint64_t runSeed)
{
    return static_cast<std::uint32_t>(runSeed % kMillisecondsPerDay);
}

// Steps back from their text, through zelvik-render's own parser: what is printed is what replays.
std::vector<render::Step> ParseSteps(const std::vector<std::string>& texts)
{
    // The texts become one flat word list, as on a command line: "wait 50" and "key Shift+F2" give
    // the four words wait, 50, key, Shift+F2.
    std::vector<std::string> words;
    for (const std::string& text : texts) {
        std::istringstream in(text);
        for (std::string word; in >> word;) words.push_back(word);
    }
    return render::ParseCommandLine(words).steps;
}

// After the steps: the run's journal must replay exactly.
int Finish(ChildChannel& channel, Player& player)
{
    // The tab parts the invariant from its values. The values may differ in a shorter case, while
    // the invariant is what stays comparable.
    if (std::optional<Violation> violation = player.ReplayJournal()) {
        channel.Send('V', violation->invariant + "\t" + violation->detail);
        return kExitViolation;
    }
    return 0;
}

// Plays a fixed step list in the child, for the shrinker and for the final report. It builds a new
// Player each time, so no state leaks from one attempt into the next.
int PlayAll(ChildChannel& channel, std::uint32_t formSeed, const std::vector<render::Step>& steps)
{
    Player player(formSeed);
    for (const render::Step& step : steps) {
        // Steps after the window has closed are neither played nor sent, so they don't appear in
        // the parent's list.
        if (player.Closed()) break;
        // Sent before the step is played: if the step crashes or hangs, the parent already has it
        // as the last one begun.
        channel.Send('S', StepText(step));
        if (std::optional<Violation> violation = player.Play(step)) {
            channel.Send('V', violation->invariant + "\t" + violation->detail);
            return kExitViolation;
        }
    }
    return Finish(channel, player);
}

// Cuts a failing step list down by trial. Each candidate runs in its own child with the same form
// seed and counts only if it fails in the same way, so the search can't wander off to a different
// failure. It keeps a reference to the settings, which must outlive it.
class Shrinker {
public:
    Shrinker(const Settings& settings, std::uint32_t formSeed, std::string failure)
        : settings_(settings), formSeed_(formSeed), failure_(std::move(failure)), start_(Clock::now())
    {
    }

    // Returns a list in which each accepted change was confirmed by a run. With 8 steps of which
    // only the first matters, the list shrinks from 8 to 4, 2 and 1 as the chunk goes 4, 2, 1.
    // When time runs out, the best list so far is returned.
    std::vector<render::Step> Shrink(std::vector<render::Step> steps)
    {
        // Halving chunks, then single steps, until no removal keeps the failure.
        for (std::size_t chunk = std::max<std::size_t>(1, steps.size() / 2); chunk >= 1 && !OutOfTime();) {
            bool removed = false;
            for (std::size_t at = 0; at < steps.size() && !OutOfTime();) {
                const auto from = static_cast<std::ptrdiff_t>(at);
                const auto to = static_cast<std::ptrdiff_t>(std::min(at + chunk, steps.size()));
                std::vector<render::Step> candidate(steps.begin(), steps.begin() + from);
                candidate.insert(candidate.end(), steps.begin() + to, steps.end());
                if (StillFails(candidate)) {
                    // The position stays where it is, because the steps behind the removed chunk
                    // have moved up into its place.
                    steps = std::move(candidate);
                    removed = true;
                } else {
                    at += chunk;
                }
            }
            // A full pass of single removals without success ends the search. It also stops the
            // halving below from reaching a chunk of 0, and ends the loop for an empty list.
            if (chunk == 1 && !removed) break;
            // After a successful pass the same size is tried again, since one removal can make
            // another possible.
            if (!removed) chunk /= 2;
            // Removals may have left fewer steps than the chunk holds; the lower bound of 1 covers
            // an empty list.
            chunk = std::min(chunk, std::max<std::size_t>(1, steps.size()));
        }
        // Shorter waits replay faster and say more.
        for (render::Step& step : steps) {
            if (step.kind != render::StepKind::Wait) continue;
            // The reference points into the list itself, so StillFails sees the halved value. A
            // wait of 1000 that needs at least 300 goes to 500, fails to reproduce at 250, and is
            // put back to 500.
            for (std::int64_t& ms = step.numbers[0]; ms > 0 && !OutOfTime();) {
                const std::int64_t before = ms;
                ms = before / 2;
                if (!StillFails(steps)) {
                    ms = before;
                    break;
                }
            }
        }
        return steps;
    }

    std::size_t Attempts() const { return attempts_; }

private:
    bool OutOfTime() const
    {
        // Counted from construction and looked at between attempts, so an attempt already under
        // way is bounded by the child's timeout instead.
        return std::chrono::duration<double>(Clock::now() - start_).count() > settings_.shrinkSeconds;
    }

    // Runs one candidate with its error output hidden. A pass, or a failure with another text,
    // counts as not reproduced.
    bool StillFails(const std::vector<render::Step>& steps)
    {
        ++attempts_;
        const ChildOutcome outcome =
            RunInChild([&](ChildChannel& channel) { return PlayAll(channel, formSeed_, steps); }, false,
                       settings_.timeout);
        return !outcome.passed && outcome.failure == failure_;
    }

    const Settings& settings_;
    std::uint32_t formSeed_;
    std::string failure_;
    Clock::time_point start_;
    std::size_t attempts_ = 0;
};

// Turns a failed run into a short case: parse the steps, shrink them, run the result once more,
// then print it and write the file.
void ReportFailure(const Settings& settings, std::uint64_t run, std::uint32_t formSeed, const ChildOutcome& found)
{
    std::cerr << "\nzelvik-fuzz: FAILED in run " << run << " (fuzz seed " << settings.seed << ", form seed "
              << formSeed << ") after " << found.steps.size() << " steps: " << found.failure << "\n";
    std::vector<render::Step> steps;
    try {
        // Shrinking needs real steps, so a text the parser rejects ends the report here with the
        // raw list and no file.
        steps = ParseSteps(found.steps);
    } catch (const std::exception& error) {
        std::cerr << "zelvik-fuzz: the steps do not read back: " << error.what() << "\n";
        for (const std::string& text : found.steps) std::cerr << "  " << text << "\n";
        return;
    }
    std::cerr << "zelvik-fuzz: shrinking...\n";
    Shrinker shrinker(settings, formSeed, found.failure);
    steps = shrinker.Shrink(std::move(steps));

    // The shortest case once more, its report in full.
    const ChildOutcome last = RunInChild(
        [&](ChildChannel& channel) { return PlayAll(channel, formSeed, steps); }, true, settings.timeout);
    // A failure that doesn't come every time may pass on this last run; the report then falls back
    // to the first sighting.
    const ChildOutcome& shown = last.passed ? found : last;
    std::cerr << "zelvik-fuzz: " << steps.size() << " steps after " << shrinker.Attempts()
              << " attempts; failure: " << shown.failure << "\n";
    if (!shown.detail.empty() && shown.detail.find('\n') == std::string::npos)
        std::cerr << "zelvik-fuzz: " << shown.detail << "\n";

    const std::string path = "zelvik-fuzz-failure-" + std::to_string(formSeed) + ".txt";
    // If the file can't be opened, the writes below do nothing and the stream's state adds the
    // remark to the last message.
    std::ofstream file(path);
    file << "# zelvik-fuzz: " << shown.failure << "\n";
    // A detail of several lines is left out, because its later lines would lack the # and be read
    // as steps on replay.
    if (!shown.detail.empty() && shown.detail.find('\n') == std::string::npos) file << "# " << shown.detail << "\n";
    // Replay searches for exactly this prefix, so the two must change together.
    file << "# seed " << formSeed << "\n";
    std::string line = "zelvik-render --seed " + std::to_string(formSeed);
    for (const render::Step& step : steps) {
        file << StepText(step) << "\n";
        line += " " + StepText(step);
    }
    std::cerr << "zelvik-fuzz: replay with\n  " << line << "\nzelvik-fuzz: or zelvik-fuzz --replay " << path
              << (file ? "" : " (could not be written)") << "\n";
}

// Plays the file in this process, without a child or a time limit, so a crash or a sanitizer
// report ends the program itself.
int Replay(const Settings& settings)
{
    std::uint32_t formSeed = FormSeed(settings.seed);
    // A seed on the command line wins over the file. Otherwise the file is scanned, and the last
    // seed line counts if there are several.
    if (!settings.seedGiven) {
        std::ifstream in(*settings.replay);
        bool found = false;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("# seed ", 0) == 0) {
                // The prefix is seven characters long, so the number starts at offset 7.
                formSeed = FormSeed(Number("--replay: # seed", line.c_str() + 7));
                found = true;
            }
        // A file that can't be opened yields no lines and ends here too.
        if (!found) Usage("--replay: no '# seed N' line in " + *settings.replay + "; give --seed");
    }
    render::Scenario scenario;
    try {
        scenario = render::ParseCommandLine(std::vector<std::string>{"--script", *settings.replay});
    } catch (const render::UsageError& error) {
        Usage(std::string("--replay: ") + error.what());
    }
    Player player(formSeed);
    std::size_t index = 0;
    for (const render::Step& step : scenario.steps) {
        if (player.Closed()) break;
        // Counted from 1 and only for steps that are played, so the success message leaves out
        // those after a close.
        ++index;
        if (std::optional<Violation> violation = player.Play(step)) {
            std::cerr << "zelvik-fuzz: step " << index << " (" << StepText(step) << "): " << violation->invariant
                      << ": " << violation->detail << "\n";
            return 1;
        }
    }
    if (std::optional<Violation> violation = player.ReplayJournal()) {
        std::cerr << "zelvik-fuzz: after the steps: " << violation->invariant << ": " << violation->detail << "\n";
        return 1;
    }
    std::cout << "zelvik-fuzz: " << index << " steps, " << player.Ticks()
              << " ticks, every invariant held and the journal replays exactly\n";
    return 0;
}

int Fuzz(const Settings& settings)
{
    const Clock::time_point start = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::map<std::string, std::uint64_t> kinds;
    std::uint64_t steps = 0, ticks = 0, frameSteps = 0, closes = 0, run = 0;
    Coverage reached;
    std::cout << "zelvik-fuzz: fuzz seed " << settings.seed << std::endl;
    // Both limits are tested between runs, so a run under way when the seconds are up is still
    // finished.
    const auto more = [&] {
        return (!settings.steps || steps < *settings.steps) && (!settings.seconds || elapsed() < *settings.seconds);
    };
    for (; more(); ++run) {
        const std::uint64_t runSeed = Mix(settings.seed, run);
        const std::uint32_t formSeed = FormSeed(runSeed);
        // Between 1 and runSteps steps, which ParseSettings keeps at 1 or more.
        std::uint64_t length = 1 + Rng(runSeed).Below(settings.runSteps);
        // Trims the last run to what is left: with 9900 of 10000 steps done, a length of 250
        // becomes 100. The loop condition guarantees at least 1.
        if (settings.steps) length = std::min(length, *settings.steps - steps);
        const ChildOutcome outcome = RunInChild(
            [&](ChildChannel& channel) {
                Player player(formSeed);
                // The generator reads the menu and the client size from this player's host, so the
                // player has to exist first and outlive it.
                StepGenerator generator(runSeed, player.Host());
                for (std::uint64_t i = 0; i < length && !player.Closed(); ++i) {
                    // Drawn only after the previous step was played, because the choice depends on
                    // the form's present size and timers.
                    const render::Step step = generator.Next();
                    channel.Send('S', StepText(step));
                    if (std::optional<Violation> violation = player.Play(step)) {
                        channel.Send('V', violation->invariant + "\t" + violation->detail);
                        return kExitViolation;
                    }
                }
                if (const int status = Finish(channel, player); status != 0) return status;
                // The counters live in the child's memory and would be lost with it, so they go
                // out as one line: ticks, frame steps, 0 or 1 for closed, then the coverage counts
                // in array order.
                std::string totals = std::to_string(player.Ticks()) + " " + std::to_string(player.FrameSteps()) +
                                     " " + std::to_string(player.Closed());
                for (const std::uint64_t count : player.Reached().counts) totals += " " + std::to_string(count);
                channel.Send('T', totals);
                return 0;
            },
            true, settings.timeout);
        steps += outcome.steps.size();
        // The first word names the kind; a step of one word, such as cancel, has no space and is
        // taken whole.
        for (const std::string& text : outcome.steps) ++kinds[text.substr(0, text.find(' '))];
        if (!outcome.passed) {
            ReportFailure(settings, run, formSeed, outcome);
            return 1;
        }
        for (const std::string& line : outcome.lines) {
            if (line[0] != 'T') continue;
            // Skips the tag and the separator after it. The fields are read in the order in which
            // the child wrote them.
            std::istringstream in(line.substr(2));
            std::uint64_t t = 0, f = 0, c = 0;
            in >> t >> f >> c;
            ticks += t;
            frameSteps += f;
            closes += c;
            for (std::uint64_t& count : reached.counts) {
                std::uint64_t n = 0;
                in >> n;
                count += n;
            }
        }
    }
    std::cout << "zelvik-fuzz: " << run << " runs (" << closes << " closed the window), " << steps << " steps:";
    for (const auto& [kind, count] : kinds) std::cout << " " << kind << " " << count;
    std::cout << "; " << ticks << " timer ticks, " << frameSteps << " frame steps, of them with";
    for (std::size_t i = 0; i < std::size(Coverage::kNames); ++i)
        std::cout << " " << Coverage::kNames[i] << " " << reached.counts[i];
    std::cout << "; " << elapsed() << " s; every invariant held and every run's journal replayed exactly\n";
    return 0;
}

}  // namespace
}  // namespace zelvik::fuzz

int main(int argc, char** argv)
{
    // Bad usage exits inside this call with status 2, before the handler below is in place.
    const zelvik::fuzz::Settings settings = zelvik::fuzz::ParseSettings(argc, argv);
    // An exception that escapes either mode ends with status 1, the same as a found failure.
    try {
        return settings.replay ? zelvik::fuzz::Replay(settings) : zelvik::fuzz::Fuzz(settings);
    } catch (const std::exception& error) {
        std::cerr << "zelvik-fuzz: " << error.what() << "\n";
        return 1;
    }
}
