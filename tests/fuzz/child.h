// SPDX-License-Identifier: MIT
// child.h - runs a piece of the fuzzer in a forked process, so that a crash, a sanitizer report or
// a hang is a result the parent can shrink, not the end of the fuzzer.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zelvik::fuzz {

// What the child tells the parent, one line per call, through a pipe.
class ChildChannel {
public:
    explicit ChildChannel(int fd) : fd_(fd) {}
    void Send(char tag, const std::string& text);

private:
    int fd_;
};

struct ChildOutcome {
    bool passed = false;
    std::string failure;                    // what identifies the failure; equal for a shrunk case
    std::string detail;                     // the values or the report behind it
    std::vector<std::string> steps;         // 'S' lines: the steps the child began, in order
    std::vector<std::string> lines;         // every other line, tag first
};

// Child exit codes besides 0 (passed).
constexpr int kExitViolation = 3;
constexpr int kExitException = 4;

// Runs body in a child process with a time limit. The child's standard error is shown only when
// echoErrors is set; a sanitizer's SUMMARY line becomes the failure either way.
ChildOutcome RunInChild(const std::function<int(ChildChannel&)>& body, bool echoErrors, unsigned timeoutSeconds);

}  // namespace zelvik::fuzz
