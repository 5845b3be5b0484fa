// SPDX-License-Identifier: MIT
// player.h - plays steps on a fresh form, checking the invariants after each event and each tick.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>

#include "headless/runner.h"
#include "invariants.h"

namespace zelvik::fuzz {

// How many frame steps ran with each feature on: what a fuzz run actually reached.
struct Coverage {
    static constexpr const char* kNames[] = {"wipe", "blur", "wet", "fade", "sharp", "clear", "sine", "mirror-off"};
    std::uint64_t counts[std::size(kNames)] = {};
};

class Player {
public:
    // A window at zelvik-render's default sizes (or the given ones), started with this clock reading.
    explicit Player(std::uint32_t formSeed, const render::Options& options = {});

    VirtualHost& Host() { return runner_.Host(); }
    bool Closed() { return runner_.Host().Closed(); }

    // Runs one step as zelvik-render does; a wait goes from tick to tick with a check after each.
    std::optional<Violation> Play(const render::Step& step);

    std::uint64_t Ticks() const { return ticks_; }
    std::uint64_t FrameSteps() const { return frameSteps_; }
    const Coverage& Reached() const { return coverage_; }

private:
    std::optional<Violation> Wait(std::uint64_t milliseconds);
    void Count();  // before a frame step: what it is about to run with

    render::Runner runner_;
    InvariantChecker checker_;
    MouseModel mouse_;
    bool penPlaced_ = false;  // the mouse put the pen somewhere no frame step has wrapped yet
    std::uint64_t ticks_ = 0;
    std::uint64_t frameSteps_ = 0;
    Coverage coverage_;
};

}  // namespace zelvik::fuzz
