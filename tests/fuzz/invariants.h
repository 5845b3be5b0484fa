// SPDX-License-Identifier: MIT
// invariants.h - what must hold between any two events, whatever the user did before.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "headless/script.h"
#include "headless/virtual_host.h"

namespace zelvik::fuzz {

struct Violation {
    std::string invariant;  // names the rule; a shrunk case must break the same one
    std::string detail;     // the values that broke it
};

class InvariantChecker {
public:
    explicit InvariantChecker(VirtualHost& host) : host_(host) {}

    // frameStepRan: Timer1 ticked since the last event that may place the pen anywhere, so the
    // pen's wrap must have brought it into 0..W x 0..H.
    std::optional<Violation> Check(bool frameStepRan);

private:
    VirtualHost& host_;
    std::size_t messagesSeen_ = 0;
};

// The window system's side of the left button, kept apart from the host's: a press over the
// client area reaches FormMouseDown (the pen goes there) and captures the mouse; a press
// outside reaches nothing; a drag moves the pen anywhere while captured, else only over the
// client area; a release ends the capture.
class MouseModel {
public:
    // Before a press, drag or release runs on the host (other steps are ignored).
    void Before(VirtualHost& host, const render::Step& step);
    // After it: what the host did differently from the model.
    std::optional<Violation> After(VirtualHost& host);

private:
    bool captured_ = false;
    bool pending_ = false;
    std::string what_;  // the rule the step is under
    std::int32_t penX_ = 0;
    std::int32_t penY_ = 0;
};

// R of the wipe: half the client height, an exact half going to the even neighbour.
int LastWipeRow(int clientHeight);

// A radio group is the radio items of one submenu with one GroupIndex. The first group at any
// depth below `root` that has not exactly one checked item, as "Black &Out, group 8: none2, Slow2
// checked"; nothing when every group has one.
std::optional<std::string> RadioGroupFault(const MenuItem& root);

}  // namespace zelvik::fuzz
