// SPDX-License-Identifier: MIT
// fuzz_steps.h - random scenario steps for the virtual host, written in zelvik-render's step words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "headless/script.h"
#include "headless/virtual_host.h"

namespace zelvik::fuzz {

// splitmix64: small, fast and fully determined by its seed.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : Next() % n; }
    std::int64_t Between(std::int64_t lo, std::int64_t hi)  // both ends included
    {
        return lo + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(hi - lo) + 1));
    }
    bool OneIn(std::uint64_t n) { return Below(n) == 0; }

private:
    std::uint64_t state_;
};

// The step as zelvik-render reads it back: "wait 50", "key Shift+F2", "press -3 70".
std::string StepText(const render::Step& step);

render::Step WaitStep(std::uint64_t milliseconds);
render::Step KeyStep(std::uint16_t key, ShiftState shift);
render::Step ClickStep(const std::string& itemName);
render::Step PointStep(render::StepKind kind, int x, int y);  // press, drag or release
render::Step ResizeStep(int width, int height);
render::Step ColorAnswerStep(int red, int green, int blue);
render::Step CancelAnswerStep();
render::Step HoldStep(std::uint64_t milliseconds);

// A rough count of byte operations per millisecond of virtual time in the form's present state:
// what a wait costs to run. Long waits on big frames with whole-frame passes are cut to a budget.
double WorkPerMillisecond(VirtualHost& host);

// Draws steps of every kind, weighted towards the interesting ones. It looks at the running form:
// the menu's commands and shortcuts come from PopupMenu1's tree, coordinates from the client size.
class StepGenerator {
public:
    StepGenerator(std::uint64_t seed, VirtualHost& host);
    render::Step Next();

private:
    render::Step Wait();
    render::Step OtherKey();
    render::Step Point(render::StepKind kind);
    render::Step Resize();
    render::Step Hold();  // and, mostly, a box to hold open next
    int Coordinate(int extent);

    Rng rng_;
    VirtualHost& host_;
    std::vector<std::string> commands_;   // every item with a command, at any depth
    std::vector<std::uint16_t> shortcuts_;  // every non-zero ShortCut value
    std::vector<std::uint16_t> keys_;       // keys worth drawing more often than the rest of 0..255
    std::vector<render::Step> next_;        // steps already drawn, to come before any other
};

// Work budget of one wait step, in the units of WorkPerMillisecond.
constexpr double kWaitWorkBudget = 4e7;

}  // namespace zelvik::fuzz
