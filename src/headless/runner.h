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

    // Runs one step. Returns false once the window is closed: the remaining steps are skipped.
    // Throws RunError when the step fails.
    bool Run(const Step& step);

    // Writes the state to path ("-" = out). Throws RunError.
    void WriteState(const std::string& path, std::ostream& out);

private:
    std::unique_ptr<VirtualHost> host_;
};

// Throws RunError for the first output path (a dump or --state) that could not be written now.
void CheckOutputs(const Scenario& scenario);

// The whole scenario: check outputs, start with options.seed (which must be set), run the steps
// until done or closed, then write --state. Throws RunError.
void RunScenario(const Scenario& scenario, std::ostream& stateOut);

}  // namespace zelvik::render
