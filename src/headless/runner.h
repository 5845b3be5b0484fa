// SPDX-License-Identifier: MIT
// runner.h - plays a parsed scenario on a virtual host: the steps, the dumps and the state file.
#pragma once

#include <atomic>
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

// The run was asked to stop by a signal; files under way are gone. The message is "interrupted".
class Interrupted : public RunError {
public:
    explicit Interrupted(int signal) : RunError("interrupted"), signal_(signal) {}
    int Signal() const { return signal_; }

private:
    int signal_;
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

    // A flag a signal handler sets to its signal's number: the run then ends with Interrupted at
    // the next frame of a record or second of virtual time. nullptr (the default): never.
    void SetStopFlag(const std::atomic<int>* flag) { stop_ = flag; }

    // The zelvik-render arguments that replay the run so far: sizes, seed, scale (unless 1) and
    // every step run, each a shell word. A PNG dump carries them in its "zelvik-render" text.
    const std::string& ReplayCommand() const { return replay_; }

    // Runs one step. Returns false once the window is closed: the remaining steps are skipped.
    // Throws RunError when the step fails, Interrupted when the stop flag is set.
    bool Run(const Step& step);

    // Writes the state to path ("-" = out). Throws RunError.
    void WriteState(const std::string& path, std::ostream& out);

    // Journals the run in memory from Start on; WriteJournal writes it to path as it stands (a
    // saved record ends it unless the window closed). Throws RunError.
    void OpenJournal();
    void WriteJournal(const std::string& path);

private:
    void Record(const Step& step);
    // host_->Wait(ms) a virtual second at a time, the stop flag looked at in between.
    void Advance(std::uint64_t milliseconds);
    void StopIfAsked() const;
    // The frame as files show it: enlarged by --scale. Throws std::runtime_error when too large.
    const Frame& Picture();

    Options options_;
    std::unique_ptr<VirtualHost> host_;
    std::ostream* progress_ = nullptr;
    const std::atomic<int>* stop_ = nullptr;
    std::string replay_;
    Frame scaled_;  // kept between the frames of a record: allocated once
};

// Throws RunError for the first output path (a dump or --state) that could not be written now.
void CheckOutputs(const Scenario& scenario);

// Writes a state object to path ("-" = out). Throws RunError.
void WriteState(const std::string& path, const std::string& json, std::ostream& out);

// The whole scenario: check outputs, start with options.seed (which must be set), run the steps
// until done or closed, then write --state. progress and stop: as SetProgressOutput and
// SetStopFlag. Throws RunError.
void RunScenario(const Scenario& scenario, std::ostream& stateOut, std::ostream* progress = nullptr,
                 const std::atomic<int>* stop = nullptr);

// The keyword of the PNG text that holds the replay command.
constexpr const char* kReplayKeyword = "zelvik-render";

}  // namespace zelvik::render
