// SPDX-License-Identifier: MIT
// player.cpp - one step at a time, with the invariants checked between every two handler calls.
#include "player.h"

#include "app/frame_checksum.h"
#include "app/journal_player.h"
#include "headless/state_json.h"

namespace zelvik::fuzz {

namespace {

// The form's own state, without what its host knows.
std::string FormState(const TForm1& form)
{
    // Only the form goes in, so the form of the run and the form of the replay can be compared as
    // plain strings.
    return render::StateJson(form, {});
}

// The first line where two state objects differ, for the failure's detail.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    // One offset serves both texts: each line passed so far was equal, hence equally long, so the
    // next line starts at the same place in a and b.
    std::size_t start = 0;
    while (true) {
        const std::size_t endA = a.find('\n', start), endB = b.find('\n', start);
        // For a last line with no newline the count is huge, and substr cuts it at the end of the
        // text.
        const std::string lineA = a.substr(start, endA - start), lineB = b.substr(start, endB - start);
        if (lineA != lineB) return "run: " + lineA + ", replay: " + lineB;
        // No line differs, so what the caller saw must lie in the frame checksum, the one value it
        // compares that is not in the state text.
        if (endA == std::string::npos || endB == std::string::npos) return "the frame's pixels";
        start = endA + 1;
    }
}

}  // namespace

Player::Player(std::uint32_t formSeed, const render::Options& options)
    : runner_(options), checker_(runner_.Host())
{
    FormSession& session = runner_.Host().Session();
    // The journal and its observer are in place before Start, so the checks made from the start of
    // the form on each leave a Moment. The lambda keeps `this` and checker_ a reference into
    // runner_, so a Player must stay where it was built.
    session.OpenJournal(std::make_unique<JournalMemory>(), "fuzz", "virtual", kFuzzCheckTicks);
    session.SetCheckObserver([this](std::uint64_t ticks) {
        TForm1& form = Host().Form();
        moments_.push_back({ticks, FrameChecksum(form.State.FrameBitmap, form.Workers, rowHashes_), FormState(form)});
    });
    runner_.Start(formSeed);
}

std::optional<Violation> Player::ReplayJournal()
{
    const std::string text = Host().Session().JournalSnapshot(Host().Now());
    std::optional<Journal> journal;
    try {
        journal = ReadJournal(text);
    } catch (const JournalError& error) {
        return Violation{"the journal reads back", error.what()};
    }
    if (journal->truncated) return Violation{"the journal reads back", "it is truncated"};
    if (!journal->closed) {  // the snapshot's own check: the form as it is now
        TForm1& form = Host().Form();
        moments_.push_back({journal->ticks, FrameChecksum(form.State.FrameBitmap, form.Workers, rowHashes_), FormState(form)});
    }
    // The journal is moved out here, so its ticks, truncated and closed fields have to be read
    // above.
    JournalPlayer player(std::move(*journal));
    std::optional<Violation> violation;
    std::size_t index = 0;
    // Checks are matched to moments_ by position. The first mismatch is kept and later ones are
    // passed over, as they may only follow from it.
    player.SetCheckObserver([&](std::uint64_t ticks, bool same) {
        if (violation) return;
        const std::string where = "check " + std::to_string(index) + " at tick " + std::to_string(ticks) + ": ";
        if (index >= moments_.size()) {
            violation = Violation{"the journal replays exactly", where + "the run had no such check"};
            return;
        }
        // `where` was built before this increment, so the first check is reported as check 0.
        const Moment& moment = moments_[index++];
        TForm1& form = player.Form();
        const std::string state = FormState(form);
        // Ticks and state come first, and the frame is hashed only when both agree. If the hash
        // alone differs, FirstDifference finds equal texts and names the pixels.
        if (ticks != moment.ticks || state != moment.state ||
            FrameChecksum(form.State.FrameBitmap, form.Workers, rowHashes_) != moment.frame)
            violation = Violation{"the journal replays exactly",
                                  where + (ticks != moment.ticks ? "the run was at tick " + std::to_string(moment.ticks)
                                                                 : FirstDifference(moment.state, state))};
        else if (!same)
            violation = Violation{"the journal replays exactly", where + "the checksums differ from the journal's"};
    });
    player.Play();
    // The observer's violation goes first because it names the check and the differing line;
    // DifferenceTick gives just a tick.
    if (violation) return violation;
    if (player.DifferenceTick())
        return Violation{"the journal replays exactly",
                         "the replay differs from tick " + std::to_string(*player.DifferenceTick())};
    // index grows only while it is below the size, so the subtraction cannot wrap: 5 moments with
    // index 3 give "2 checks not replayed". A surplus check was already caught in the observer.
    if (index != moments_.size())
        return Violation{"the journal replays exactly", std::to_string(moments_.size() - index) + " checks not replayed"};
    return std::nullopt;
}

std::optional<Violation> Player::Play(const render::Step& step)
{
    if (Closed()) return std::nullopt;
    if (step.kind == render::StepKind::Wait) return Wait(static_cast<std::uint64_t>(step.numbers[0]));
    // Set before the step runs and cleared only by a frame step in Wait, so until then Check is
    // told not to demand a wrapped pen.
    if (step.kind == render::StepKind::Press || step.kind == render::StepKind::Drag) penPlaced_ = true;
    // The model has to see the host as it was before the step; After then compares the outcome,
    // and its violation is returned ahead of the general invariants.
    mouse_.Before(Host(), step);
    runner_.Run(step);
    if (std::optional<Violation> violation = mouse_.After(Host())) return violation;
    return checker_.Check(!penPlaced_);
}

void Player::Count()
{
    const TForm1& form = Host().Form();
    const DrawState& s = form.State;
    // The order must be that of Coverage::kNames, and the length may not exceed it: entry 6,
    // MoveStep < 0, is counted as "sine", entry 7 as "mirror-off".
    const bool on[] = {form.Timer4.Enabled(), s.BlurOn,       s.WetOn,           form.Timer2.Enabled(),
                       s.SharpColor,          s.ClearAlways,  s.MoveStep < 0,    !s.MirrorOn};
    for (std::size_t i = 0; i < std::size(on); ++i) coverage_.counts[i] += on[i];
}

std::optional<Violation> Player::Wait(std::uint64_t milliseconds)
{
    VirtualHost& host = Host();
    // Time goes from one due moment to the next instead of in one jump, so that Check runs in
    // between. With now 100, a wait of 50 and timers due at 120 and 170, the first jump is 20 ms;
    // if nothing else falls due by 150, the last 30 ms pass after the loop.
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
        // Counted before host.Wait, which moves the due times on. next holds a value here, so a
        // timer with no due time never compares equal.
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
    // No timer is due up to `end` any more; this only brings the clock there. A form closed by a
    // tick is left alone.
    if (!host.Closed() && host.Now() < end) host.Wait(end - host.Now());
    return checker_.Check(!penPlaced_);
}

}  // namespace zelvik::fuzz
