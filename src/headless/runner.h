// SPDX-License-Identifier: MIT
// runner.h - plays a parsed scenario on a virtual host: the steps, the dumps and the state file.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "headless/script.h"
#include "headless/virtual_host.h"

namespace zelvik::render {

// A failure while running (a file that cannot be written); the message names the step or option.
class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Runner {
public:
    // Creates the window (not yet FormCreate) with the sizes of the options.
    explicit Runner(const Options& options);

    VirtualHost& Host() { return *host_; }

    // FormCreate with this clock reading, then the show; time 0 starts.
    void Start(std::uint32_t seed);

    // Where long steps (record) draw their progress bar; nullptr (the default): nowhere.
    void SetProgressOutput(std::ostream* out) { progress_ = out; }

    // The zelvik-render arguments that replay the run so far: sizes, seed, scale (unless 1) and
    // every step run, each a shell word. A PNG dump carries them in its "zelvik-render" text.
    const std::string& ReplayCommand() const { return replay_; }

    // Runs one step. Returns false once the window is closed: the remaining steps are skipped.
    // Throws RunError when the step fails.
    bool Run(const Step& step);

    // Writes the state to path ("-" = out). Throws RunError.
    void WriteState(const std::string& path, std::ostream& out);

private:
    void Record(const Step& step);
    // The frame as files show it: enlarged by --scale. Throws std::runtime_error when too large.
    const Frame& Picture();

    Options options_;
    std::unique_ptr<VirtualHost> host_;
    std::ostream* progress_ = nullptr;
    std::string replay_;
    Frame scaled_;  // kept between the frames of a record: allocated once
};

// Throws RunError for the first output path (a dump or --state) that could not be written now.
void CheckOutputs(const Scenario& scenario);

// The whole scenario: check outputs, start with options.seed (which must be set), run the steps
// until done or closed, then write --state. progress: as SetProgressOutput. Throws RunError.
void RunScenario(const Scenario& scenario, std::ostream& stateOut, std::ostream* progress = nullptr);

// The keyword of the PNG text that holds the replay command.
constexpr const char* kReplayKeyword = "zelvik-render";

}  // namespace zelvik::render
