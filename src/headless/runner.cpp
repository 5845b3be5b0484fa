// SPDX-License-Identifier: MIT
// runner.cpp - one step at a time on the virtual host; every file through write-then-rename.
#include "headless/runner.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "headless/animation_writer.h"
#include "headless/file_system.h"
#include "headless/image_writer.h"
#include "headless/output_file.h"
#include "headless/progress_bar.h"
#include "headless/scaled_frame.h"
#include "headless/state_json.h"
#include "zelvik_version.h"

namespace zelvik::render {

namespace {

// Carries out a scenario on a virtual host and writes its pictures, recordings, state and journal.
// RunScenario checks the outputs, opens the journal if one is wanted, starts the host and feeds
// steps to Run until one reports the host closed. Waits and recordings both pass virtual time
// through Advance, which also looks at the stop flag. replay_ gathers the command words as steps
// run and goes into the PNG dumps. Failures to write a file leave as RunError with the step or
// option named.
VirtualHostOptions HostOptions(const Options& options)
{
    VirtualHostOptions host;
    host.clientWidth = options.clientWidth;
    host.clientHeight = options.clientHeight;
    host.screenWidth = options.screenWidth;
    host.screenHeight = options.screenHeight;
    host.threads = options.threads;
    return host;
}

int AsInt(std::int64_t value)
{
    return static_cast<int>(value);  // the parser kept every coordinate in 16-bit range
}

// Throws RunError unless this build can write the step's file in its format.
void CheckFormat(const Step& step)
{
    const OutputKind kind = step.kind == StepKind::Dump ? OutputKind::Picture : OutputKind::Animation;
    if (step.format == ImageFormat::Unknown)
        throw RunError(StepLabel(step) + ": " + UnknownExtensionMessage(step.text, kind));
    if (const std::string reason = FormatUnavailable(step.format); !reason.empty())
        throw RunError(StepLabel(step) + ": " + reason);
}

}  // namespace

Runner::Runner(const Options& options)
    : options_(options), host_(std::make_unique<VirtualHost>(HostOptions(options)))
{
}

// Must come before the steps. It writes down the seed in use, so a run whose seed came from the
// clock can be repeated from the text of its dumps, for example --size 640x480 --screen 1920x1080
// --seed 7.
void Runner::Start(std::uint32_t seed)
{
    const auto size = [](int width, int height) { return std::to_string(width) + "x" + std::to_string(height); };
    replay_ = "--size " + size(options_.clientWidth, options_.clientHeight) + " --screen " +
              size(options_.screenWidth, options_.screenHeight) + " --seed " + std::to_string(seed);
    if (options_.scale != 1) replay_ += " --scale " + std::to_string(options_.scale);
    host_->Start(seed);
}

// Without scaling this is the host's own bitmap, which changes as the run goes on; otherwise it is
// scaled_, overwritten by the next call. Use the result before either happens.
const Frame& Runner::Picture()
{
    const Frame& frame = host_->Form().State.FrameBitmap;
    if (options_.scale == 1) return frame;
    ScaleFrame(frame, options_.scale, kFrameByteLimit, scaled_);
    return scaled_;
}

void Runner::StopIfAsked() const
{
    if (stop_ == nullptr) return;
    if (const int signal = stop_->load(); signal != 0) throw Interrupted(signal);
}

// Passes virtual time in slices of at most a second, so a long wait still notices a stop: 2500 ms
// go as 1000, 1000 and 500. A zero wait also goes round once, with the stop check and a host wait
// of 0. What is left is dropped when the host closes.
void Runner::Advance(std::uint64_t milliseconds)
{
    // Waits end to end fire the very ticks one wait of their sum fires.
    constexpr std::uint64_t kSlice = 1000;
    do {
        StopIfAsked();
        const std::uint64_t slice = std::min(milliseconds, kSlice);
        host_->Wait(slice);
        milliseconds -= slice;
    } while (milliseconds > 0 && !host_->Closed());
}

void Runner::Record(const Step& step)
{
    VirtualHost& host = *host_;
    const auto duration = static_cast<std::uint64_t>(step.numbers[0]);
    const auto fps = static_cast<std::uint64_t>(step.numbers[1]);
    const std::uint64_t frames = duration * fps / 1000;  // at least 1: the parser saw to it
    const auto startOf = [&](std::uint64_t i) { return i == frames ? duration : i * 1000 / fps; };
    const std::uint64_t begin = host.Now();

    OutputFile file(step.text);
    const Frame& first = Picture();
    const std::unique_ptr<AnimationWriter> writer =
        MakeAnimationWriter(step.format, file, first.Width(), first.Height(), static_cast<int>(fps));
    std::optional<ProgressBar> bar;
    if (progress_ != nullptr) bar.emplace(*progress_, "record " + files::NameOf(step.text), frames);
    // Frame i is the picture at its time, after the ticks due then: what a dump would write.
    for (std::uint64_t i = 0; i < frames && !host.Closed(); ++i) {
        // Measured from begin rather than from the last frame, so rounding does not add up: at 30
        // fps the advances are 33, 33 and 34 ms.
        Advance(begin + startOf(i) - host.Now());
        if (host.Closed()) break;
        writer->AddFrame(Picture(), host.Form().State.BackColor, startOf(i), startOf(i + 1));
        if (bar) bar->Update(i + 1);
    }
    // Passes what is left after the last frame's start, so the next step begins at the recording's
    // end: 34 ms for one second at 30 fps.
    if (!host.Closed()) Advance(begin + duration - host.Now());
    // Last look before the file is committed; it also covers a host that closed, where the Advance
    // above is skipped.
    StopIfAsked();
    // Gets the full duration even when the host closed early and fewer frames were added.
    writer->Finish(duration);
    file.Commit();
    if (bar) bar->Finish();
}

// Returns false if the host was closed before the step, which then does nothing, or if it closed
// during the step.
bool Runner::Run(const Step& step)
{
    VirtualHost& host = *host_;
    if (host.Closed()) return false;
    // Added before the step runs, so a dump's own command is part of the text in its PNG.
    replay_ += " " + StepCommand(step);
    switch (step.kind) {
    case StepKind::Wait: Advance(static_cast<std::uint64_t>(step.numbers[0])); break;
    case StepKind::Key: host.Key(step.key, step.shift); break;
    case StepKind::Click:
        try {
            host.Click(step.text);
        } catch (const std::invalid_argument& error) {
            throw RunError(StepLabel(step) + ": " + error.what());
        }
        break;
    case StepKind::Press: host.MousePress(AsInt(step.numbers[0]), AsInt(step.numbers[1])); break;
    case StepKind::Drag: host.MouseDrag(AsInt(step.numbers[0]), AsInt(step.numbers[1])); break;
    case StepKind::Release: host.MouseRelease(AsInt(step.numbers[0]), AsInt(step.numbers[1])); break;
    case StepKind::Resize: host.ResizeClient(AsInt(step.numbers[0]), AsInt(step.numbers[1])); break;
    case StepKind::Color:
        host.AnswerColorDialog(MakeColour(AsInt(step.numbers[0]), AsInt(step.numbers[1]), AsInt(step.numbers[2])));
        break;
    case StepKind::Cancel: host.AnswerColorDialog(std::nullopt); break;
    case StepKind::Hold: host.HoldNextBox(static_cast<std::uint64_t>(step.numbers[0])); break;
    case StepKind::Dump:
        // Stays outside the try block, as its errors carry the step's label already.
        CheckFormat(step);
        try {
            const Frame& frame = Picture();
            const std::vector<std::uint8_t> bytes =
                step.format == ImageFormat::Png ? EncodePng(frame, {{kReplayKeyword, replay_}}) : EncodePpm(frame);
            WriteFileAtomically(step.text, bytes);
        } catch (const std::exception& error) {
            throw RunError(StepLabel(step) + ": " + error.what());
        }
        break;
    case StepKind::Record:
        CheckFormat(step);
        try {
            Record(step);
        } catch (const Interrupted&) {
            // Passed on unchanged, so that main can still read the signal for its exit status.
            throw;
        } catch (const std::exception& error) {
            throw RunError(StepLabel(step) + ": " + error.what());
        }
        break;
    }
    return !host.Closed();
}

void Runner::WriteState(const std::string& path, std::ostream& out)
{
    // The namespace is needed: the member of the same name hides the free function.
    render::WriteState(path, StateJson(*host_), out);
}

void WriteState(const std::string& path, const std::string& json, std::ostream& out)
{
    if (path == "-") {
        out << json << std::flush;
        // Checked after the flush, since buffered output may fail only then.
        if (!out) throw RunError("--state: writing to standard output failed");
        return;
    }
    try {
        WriteFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
    } catch (const OutputError& error) {
        throw RunError(std::string("--state: ") + error.what());
    }
}

// RunScenario calls this before Start, so the journal is open when the run begins.
void Runner::OpenJournal()
{
    host_->Session().OpenJournal(std::make_unique<JournalMemory>(), kVersion, "virtual");
}

void Runner::WriteJournal(const std::string& path)
{
    try {
        const std::string text = host_->Session().JournalSnapshot(host_->Now());
        WriteFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    } catch (const OutputError& error) {
        throw RunError(std::string("--journal: ") + error.what());
    }
}

// Tries the state file, then the journal, then the steps' files, so that a bad path stops the run
// before any step is played. A state path of "-" needs no check, as it goes to standard output.
void CheckOutputs(const Scenario& scenario)
{
    const std::optional<std::string>& state = scenario.options.statePath;
    if (state && *state != "-") {
        try {
            CheckWritable(*state);
        } catch (const OutputError& error) {
            throw RunError(std::string("--state: ") + error.what());
        }
    }
    if (const std::optional<std::string>& journal = scenario.options.journalPath) {
        try {
            CheckWritable(*journal);
        } catch (const OutputError& error) {
            throw RunError(std::string("--journal: ") + error.what());
        }
    }
    // Formats first: a file that can never be written is refused before any is looked at.
    for (const Step& step : scenario.steps)
        if (StepWordOf(step.kind).writesFile) CheckFormat(step);
    for (const Step& step : scenario.steps) {
        if (!StepWordOf(step.kind).writesFile) continue;
        try {
            CheckWritable(step.text);
        } catch (const OutputError& error) {
            throw RunError(StepLabel(step) + ": " + error.what());
        }
    }
}

// An interrupt or a failed step leaves by exception, and then neither the journal nor the state is
// written.
void RunScenario(const Scenario& scenario, std::ostream& stateOut, std::ostream* progress,
                 const std::atomic<int>* stop)
{
    // Only a debug check; the seed is dereferenced below, so it must be set in every build.
    assert(scenario.options.seed && "the caller resolves the seed before the run");
    CheckOutputs(scenario);
    Runner runner(scenario.options);
    runner.SetProgressOutput(progress);
    runner.SetStopFlag(stop);
    if (scenario.options.journalPath) runner.OpenJournal();
    runner.Start(*scenario.options.seed);
    // A closed host ends the loop without an error: the steps left are skipped, and the journal
    // and state are still written.
    for (const Step& step : scenario.steps)
        if (!runner.Run(step)) break;
    if (scenario.options.journalPath) runner.WriteJournal(*scenario.options.journalPath);
    if (scenario.options.statePath) runner.WriteState(*scenario.options.statePath, stateOut);
}

}  // namespace zelvik::render
