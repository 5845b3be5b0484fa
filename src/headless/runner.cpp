// runner.cpp - one step at a time on the virtual host; every file through write-then-rename.
#include "headless/runner.h"

#include <cassert>

#include "headless/image_writer.h"
#include "headless/output_file.h"
#include "headless/state_json.h"

namespace zelvik::render {

namespace {

VirtualHostOptions HostOptions(const Options& options)
{
    VirtualHostOptions host;
    host.clientWidth = options.clientWidth;
    host.clientHeight = options.clientHeight;
    host.screenWidth = options.screenWidth;
    host.screenHeight = options.screenHeight;
    return host;
}

int AsInt(std::int64_t value)
{
    return static_cast<int>(value);  // the parser kept every coordinate in 16-bit range
}

}  // namespace

Runner::Runner(const Options& options) : host_(std::make_unique<VirtualHost>(HostOptions(options))) {}

void Runner::Start(std::uint32_t seed)
{
    host_->Start(seed);
}

bool Runner::Run(const Step& step)
{
    VirtualHost& host = *host_;
    if (host.Closed()) return false;
    switch (step.kind) {
    case StepKind::Wait: host.Wait(static_cast<std::uint64_t>(step.numbers[0])); break;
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
    case StepKind::Dump:
        try {
            const Frame& frame = host.Form().State.FrameBitmap;
            const std::vector<std::uint8_t> bytes =
                step.format == ImageFormat::Png ? EncodePng(frame) : EncodePpm(frame);
            WriteFileAtomically(step.text, bytes);
        } catch (const std::exception& error) {
            throw RunError(StepLabel(step) + ": " + error.what());
        }
        break;
    }
    return !host.Closed();
}

void Runner::WriteState(const std::string& path, std::ostream& out)
{
    const std::string json = StateJson(*host_);
    if (path == "-") {
        out << json << std::flush;
        if (!out) throw RunError("--state: writing to standard output failed");
        return;
    }
    try {
        WriteFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
    } catch (const OutputError& error) {
        throw RunError(std::string("--state: ") + error.what());
    }
}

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
    for (const Step& step : scenario.steps) {
        if (!StepWordOf(step.kind).writesFile) continue;
        try {
            CheckWritable(step.text);
        } catch (const OutputError& error) {
            throw RunError(StepLabel(step) + ": " + error.what());
        }
    }
}

void RunScenario(const Scenario& scenario, std::ostream& stateOut)
{
    assert(scenario.options.seed && "the caller resolves the seed before the run");
    CheckOutputs(scenario);
    Runner runner(scenario.options);
    runner.Start(*scenario.options.seed);
    for (const Step& step : scenario.steps)
        if (!runner.Run(step)) break;
    if (scenario.options.statePath) runner.WriteState(*scenario.options.statePath, stateOut);
}

}  // namespace zelvik::render
