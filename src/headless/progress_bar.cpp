// SPDX-License-Identifier: MIT
// progress_bar.cpp - the progress line: redrawn in place with a carriage return, throttled by the real clock.
#include "headless/progress_bar.h"

#include <cstdio>
#include <utility>

namespace zelvik::render {

namespace {

// Builds a one-line text bar and redraws it over itself on a stream. The clock starts at
// construction; Update draws through the static Line at a limited rate, while Finish draws the
// full bar without that limit and ends the line. The flags those two set tell the destructor
// whether a partial line is left to wipe.
std::string SecondsText(double seconds)
{
    char text[32];
    if (seconds < 60) std::snprintf(text, sizeof text, "%.1f s", seconds);
    else std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::ostream& out, std::string label, std::uint64_t total, std::string unit)
    : out_(out), label_(std::move(label)), total_(total), unit_(std::move(unit)), start_(Clock::now()), lastDraw_(start_)
{
}

ProgressBar::~ProgressBar()
{
    if (drawn_ && !finished_) out_ << "\r\033[K" << std::flush;
}

std::string ProgressBar::Line(const std::string& label, std::uint64_t done, std::uint64_t total,
                              Clock::duration elapsed, bool finished, const std::string& unit)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // Rounds down: 50 of 120 fills 12 of the 30 cells. done must not exceed total, or the unsigned
    // kBarWidth - filled below would wrap.
    const std::uint64_t filled = total == 0 ? kBarWidth : done * kBarWidth / total;
    std::string line = label + " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] ";
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3d%%", total == 0 ? 100 : static_cast<int>(done * 100 / total));
    line += percent;
    line += "  " + std::to_string(done) + "/" + std::to_string(total) + " " + unit + "  ";
    if (finished) line += "done in " + SecondsText(seconds);
    else if (done == 0 || seconds < 0.2) line += "time left: ...";  // too early to tell
    else line += SecondsText(seconds / static_cast<double>(done) * static_cast<double>(total - done)) + " left";
    return line;
}

void ProgressBar::Update(std::uint64_t done)
{
    const Clock::time_point now = Clock::now();
    // The first call draws whatever the time; later ones need 100 ms since the last drawing, and a
    // skipped call leaves lastDraw_ alone.
    if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(1000 / kRedrawsPerSecond)) return;
    lastDraw_ = now;
    drawn_ = true;
    out_ << "\r" << Line(label_, done, total_, now - start_, false, unit_) << "\033[K" << std::flush;
}

void ProgressBar::Finish()
{
    finished_ = true;
    out_ << "\r" << Line(label_, total_, total_, Clock::now() - start_, true, unit_) << "\033[K\n" << std::flush;
}

}  // namespace zelvik::render
