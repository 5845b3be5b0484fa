// player.h - plays steps on a fresh form, checking the invariants after each event and each tick.
#pragma once

#include <cstdint>
#include <optional>

#include "headless/runner.h"
#include "invariants.h"

namespace zelvik::fuzz {

class Player {
public:
    // A window at zelvik-render's default sizes, started with this clock reading.
    explicit Player(std::uint32_t formSeed);

    VirtualHost& Host() { return runner_.Host(); }
    bool Closed() { return runner_.Host().Closed(); }

    // Runs one step as zelvik-render does; a wait goes from tick to tick with a check after each.
    std::optional<Violation> Play(const render::Step& step);

    std::uint64_t Ticks() const { return ticks_; }
    std::uint64_t FrameSteps() const { return frameSteps_; }

private:
    std::optional<Violation> Wait(std::uint64_t milliseconds);

    render::Runner runner_;
    InvariantChecker checker_;
    bool penPlaced_ = false;  // the mouse put the pen somewhere no frame step has wrapped yet
    std::uint64_t ticks_ = 0;
    std::uint64_t frameSteps_ = 0;
};

}  // namespace zelvik::fuzz
