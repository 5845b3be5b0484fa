// SPDX-License-Identifier: MIT
// player.h - plays steps on a fresh form, checking the invariants after each event and each tick.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "headless/runner.h"
#include "invariants.h"

namespace zelvik::fuzz {

// How many frame steps ran with each feature on: what a fuzz run actually reached.
struct Coverage {
    static constexpr const char* kNames[] = {"wipe", "blur", "wet", "fade", "sharp", "clear", "sine", "mirror-off"};
    std::uint64_t counts[std::size(kNames)] = {};
};

// A check of the journal every this many ticks: often, so that a replay that goes another way is
// caught close to where it does.
constexpr std::uint32_t kFuzzCheckTicks = 8;

class Player {
public:
    // A window at zelvik-render's default sizes (or the given ones), started with this clock
    // reading, its session journaled in memory.
    explicit Player(std::uint32_t formSeed, const render::Options& options = {});

    VirtualHost& Host() { return runner_.Host(); }
    bool Closed() { return runner_.Host().Closed(); }

    // Runs one step as zelvik-render does; a wait goes from tick to tick with a check after each.
    std::optional<Violation> Play(const render::Step& step);

    // The journal of the run so far, played again on a fresh window: it must read back whole and
    // give the same frame and the same state at every check.
    std::optional<Violation> ReplayJournal();

    std::uint64_t Ticks() const { return ticks_; }
    std::uint64_t FrameSteps() const { return frameSteps_; }
    const Coverage& Reached() const { return coverage_; }

private:
    std::optional<Violation> Wait(std::uint64_t milliseconds);
    void Count();  // before a frame step: what it is about to run with

    struct Moment {  // the form at a check of the journal
        std::uint64_t ticks;
        std::uint64_t frame;
        std::string state;
    };

    render::Runner runner_;
    std::vector<Moment> moments_;
    std::vector<std::uint64_t> rowHashes_;
    InvariantChecker checker_;
    MouseModel mouse_;
    bool penPlaced_ = false;  // the mouse put the pen somewhere no frame step has wrapped yet
    std::uint64_t ticks_ = 0;
    std::uint64_t frameSteps_ = 0;
    Coverage coverage_;
};

}  // namespace zelvik::fuzz
