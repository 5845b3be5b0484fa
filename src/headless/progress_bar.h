// SPDX-License-Identifier: MIT
// progress_bar.h - one line on a terminal that shows how far a long step is and how long it has left.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace zelvik::render {

class ProgressBar {
public:
    using Clock = std::chrono::steady_clock;

    // The callers draw on a terminal only; label names the work ("record demo.gif"), unit what
    // is counted.
    ProgressBar(std::ostream& out, std::string label, std::uint64_t total, std::string unit = "frames");
    ~ProgressBar();  // unfinished: clears the line, so a message that follows starts at its start
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // done of total finished; redraws at most kRedrawsPerSecond times a second.
    void Update(std::uint64_t done);
    // The full bar, the time taken and the end of the line.
    void Finish();

    // The line for done of total after elapsed, without the carriage return; open for tests.
    static std::string Line(const std::string& label, std::uint64_t done, std::uint64_t total, Clock::duration elapsed,
                            bool finished, const std::string& unit = "frames");

    static constexpr int kRedrawsPerSecond = 10;
    static constexpr int kBarWidth = 30;

private:
    std::ostream& out_;
    std::string label_;
    std::uint64_t total_;
    std::string unit_;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
    bool drawn_ = false;
    bool finished_ = false;
};

}  // namespace zelvik::render
