// SPDX-License-Identifier: MIT
// player.cpp - one step at a time, with the invariants checked between every two handler calls.
#include "player.h"

namespace zelvik::fuzz {

Player::Player(std::uint32_t formSeed, const render::Options& options)
    : runner_(options), checker_(runner_.Host())
{
    runner_.Start(formSeed);
}

std::optional<Violation> Player::Play(const render::Step& step)
{
    if (Closed()) return std::nullopt;
    if (step.kind == render::StepKind::Wait) return Wait(static_cast<std::uint64_t>(step.numbers[0]));
    if (step.kind == render::StepKind::Press || step.kind == render::StepKind::Drag) penPlaced_ = true;
    mouse_.Before(Host(), step);
    runner_.Run(step);
    if (std::optional<Violation> violation = mouse_.After(Host())) return violation;
    return checker_.Check(!penPlaced_);
}

void Player::Count()
{
    const TForm1& form = Host().Form();
    const DrawState& s = form.State;
    const bool on[] = {form.Timer4.Enabled(), s.BlurOn,       s.WetOn,           form.Timer2.Enabled(),
                       s.SharpColor,          s.ClearAlways,  s.MoveStep < 0,    !s.MirrorOn};
    for (std::size_t i = 0; i < std::size(on); ++i) coverage_.counts[i] += on[i];
}

std::optional<Violation> Player::Wait(std::uint64_t milliseconds)
{
    VirtualHost& host = Host();
    const std::uint64_t end = host.Now() + milliseconds;
    while (!host.Closed()) {
        std::optional<std::uint64_t> next;
        for (int i = 0; i < kTimerCount; ++i) {
            const std::optional<std::uint64_t> due = host.NextDue(static_cast<TimerId>(i));
            if (due && *due <= end && (!next || *due < *next)) next = due;
        }
        if (!next) break;
        // Every timer due at that moment fires in this one call, Timer1 first.
        int firing = 0;
        for (int i = 0; i < kTimerCount; ++i) firing += host.NextDue(static_cast<TimerId>(i)) == next;
        const bool frameStep = host.NextDue(TimerId::Timer1) == next;
        if (frameStep) Count();
        host.Wait(*next - host.Now());
        ticks_ += static_cast<std::uint64_t>(firing);
        if (frameStep) {
            ++frameSteps_;
            penPlaced_ = false;
        }
        if (std::optional<Violation> violation = checker_.Check(!penPlaced_)) return violation;
    }
    if (!host.Closed() && host.Now() < end) host.Wait(end - host.Now());
    return checker_.Check(!penPlaced_);
}

}  // namespace zelvik::fuzz
