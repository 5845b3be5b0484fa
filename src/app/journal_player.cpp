// SPDX-License-Identifier: MIT
// journal_player.cpp - the records played in order: events into the form, answers out of the
// journal, brackets played where the form opens them, checks compared.
#include "app/journal_player.h"

#include <algorithm>
#include <limits>

#include "app/frame_checksum.h"
#include "menu/item_path.h"

namespace zelvik {

// The cursor keeps a view of journal_.text and a reference to names_, so both must be declared
// before it and stay where they are; this is also why the player cannot be copied.
JournalPlayer::JournalPlayer(Journal journal, int threads)
    : journal_(std::move(journal)), names_(BuildPopupMenu()), cursor_(journal_.text, names_), form_(*this)
{
    LinkMenuParents(names_);
    // Never more than the virtual host allows: a journal is outside input.
    form_.State.FrameBitmap.SetByteLimit(std::min(journal_.frameByteLimit.value_or(kFrameByteLimit), kFrameByteLimit));
    form_.Workers.SetThreadCount(threads);
    caption_ = form_.Caption();
}

// Reads no further than asked. On false, ahead_ still holds the records that were found, fewer
// than count. It is const over mutable members because the form's questions arrive through const
// Host methods.
bool JournalPlayer::Fetch(std::size_t count) const
{
    while (ahead_.size() < count) {
        JournalRecord record;
        try {
            if (!cursor_.Next(record)) return false;
        } catch (const JournalError&) {
            return false;  // a checked journal always reads; an unchecked one ends here
        }
        ahead_.emplace_back(std::move(record), cursor_.Line());
    }
    return true;
}

// The pointer goes into ahead_ and dies with the next Consume. Once stopped_ is set this returns
// null, so every open level and bracket unwinds as it would at the end of the text.
const JournalRecord* JournalPlayer::Peek() const
{
    if (stopped_ || !Fetch(1)) return nullptr;
    return &ahead_.front().first;
}

// Needs a record in ahead_, so it follows a Peek that was not null. Callers copy what they still
// need beforehand.
void JournalPlayer::Consume() const
{
    line_ = ahead_.front().second;
    ahead_.pop_front();
}

// Only the first difference is kept; ticks_ already counts the tick whose handler is running.
void JournalPlayer::Differs() const
{
    if (!difference_) difference_ = ticks_;
}

void JournalPlayer::Apply(const JournalRecord& answer) const
{
    const auto n = [&](int i) { return static_cast<int>(answer.numbers[static_cast<std::size_t>(i)]); };
    switch (answer.kind) {
    case JournalKind::Client: client_ = {n(0), n(1)}; break;
    case JournalKind::Bounds: bounds_ = {n(0), n(1), n(2), n(3)}; break;
    case JournalKind::Screen: screen_ = {n(0), n(1)}; break;
    default: break;
    }
}

// Searches only the unbroken run of answers in front. With client, bounds, screen ahead, a
// question for the screen takes the third and leaves the other two in order. Without a match the
// last value stands and no difference is noted here; an answer nobody takes is noted by PlayLevel.
void JournalPlayer::TakeAnswer(JournalKind kind) const
{
    if (stopped_) return;
    for (std::size_t i = 0; Fetch(i + 1) && RoleOf(ahead_[i].first.kind) == JournalRole::Answer; ++i) {
        if (ahead_[i].first.kind != kind) continue;
        Apply(ahead_[i].first);
        ahead_.erase(ahead_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

int JournalPlayer::ClientWidth() const
{
    TakeAnswer(JournalKind::Client);
    return client_.first;
}

int JournalPlayer::ClientHeight() const
{
    TakeAnswer(JournalKind::Client);
    return client_.second;
}

WindowBounds JournalPlayer::Bounds() const
{
    TakeAnswer(JournalKind::Bounds);
    return bounds_;
}

ScreenSize JournalPlayer::PrimaryScreen() const
{
    TakeAnswer(JournalKind::Screen);
    return screen_;
}

void JournalPlayer::PresentFrame(const Frame& frame)
{
    ++presents_;
    // Only near the end: what the window showed when it closed, at the cost of one copy a present.
    if (journal_.lastPresentLine != 0 && line_ >= journal_.lastPresentLine) {
        shown_ = frame;
        shownValid_ = true;
    }
}

// On a missing opener nothing is consumed and the form's call returns at once; the records stay
// for PlayLevel. A differing value, say 430 where the journal has 426, is noted but the bracket is
// still played, which keeps form and journal in step. PlayLevel leaves the closer in front for
// this method to take.
std::optional<JournalRecord> JournalPlayer::Bracketed(JournalKind opener, std::optional<std::int64_t> value)
{
    const JournalRecord* next = Peek();
    if (next == nullptr || next->kind != opener) {
        Differs();
        return std::nullopt;
    }
    if (value && next->numbers[0] != *value) Differs();
    Consume();
    PlayLevel();
    next = Peek();
    if (next == nullptr || RoleOf(next->kind) != JournalRole::Closer) return std::nullopt;  // it ends inside
    const JournalRecord closer = *next;
    Consume();
    return closer;
}

void JournalPlayer::ShowMessageBox(const std::string& caption, const std::string& text)
{
    messages_.push_back({caption, text});
    Bracketed(JournalKind::Box);
}

void JournalPlayer::ShowErrorBox(const std::string& message)
{
    messages_.push_back({"Zelvik", message});
    Bracketed(JournalKind::ErrorBox);
}

std::optional<Colour> JournalPlayer::ExecuteColorDialog(Colour, const std::array<Colour, 15>&)
{
    const std::optional<JournalRecord> closer = Bracketed(JournalKind::ColorDialog);
    // A cancel, a missing bracket and a journal that ends inside the dialog all give the form no
    // colour.
    if (!closer || closer->kind != JournalKind::Color) return std::nullopt;
    return MakeColour(static_cast<int>(closer->numbers[0]), static_cast<int>(closer->numbers[1]),
                      static_cast<int>(closer->numbers[2]));
}

void JournalPlayer::Verify(const JournalRecord& check)
{
    // The state is compared only when the frame matched; either mismatch counts as a difference.
    const bool same = FrameChecksum(form_.State.FrameBitmap, form_.Workers, rowHashes_) == check.frame &&
                      StateChecksum(form_) == check.state;
    if (!same) Differs();
    if (checkObserver_) checkObserver_(ticks_, same);
}

void JournalPlayer::RunActionsBefore(std::uint64_t time)
{
    while (timeline_ != nullptr && !stopped_) {
        const std::optional<std::uint64_t> next = timeline_->NextAction();
        // An action due exactly at an event's time waits until the events of that time are done:
        // with events at 100 and 150, an action for 100 runs just before the one at 150.
        if (!next || *next >= time) return;
        try {
            timeline_->RunAction(false);
        } catch (...) {
            // A handler of the form may be waiting further up the stack, so the exception is kept
            // here and PlayUntil rethrows it after the form has returned.
            failure_ = std::current_exception();
            stopped_ = true;
        }
    }
}

void JournalPlayer::RunActionsAtEnd()
{
    while (timeline_ != nullptr && failure_ == nullptr && !interrupted_ && timeline_->NextAction()) {
        try {
            timeline_->RunAction(true);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }
}

// Returns true once the front record is used up, false when it must wait or the replay stopped.
// For "tick 50 1 7" from time 0 with until 120, the ticks at 50 and 100 run, the count drops to 5,
// and the one at 150 waits in the same record for a later call.
bool JournalPlayer::PlayEvent(std::optional<std::uint64_t> until)
{
    const std::size_t line = ahead_.front().second;
    while (true) {
        JournalRecord& front = ahead_.front().first;
        const std::uint64_t time = now_ + front.ms;
        if (until && time > *until) return false;  // for a later call
        RunActionsBefore(time);
        // Asked after the due actions, since one of them may already have stopped the replay.
        // interrupted_ also keeps RunActionsAtEnd from running the rest.
        if (timeline_ != nullptr && !stopped_ && !timeline_->KeepGoing()) stopped_ = interrupted_ = true;
        if (stopped_) return false;
        // A run of ticks stays first until its last tick: the answers after it belong to that one.
        const JournalRecord event = front;
        const bool last = event.kind != JournalKind::Tick || event.numbers[1] <= 1;
        // The record leaves the queue before its handler runs, so that its answers and brackets
        // are then in front. An earlier tick of a run only sets line_, which PresentFrame
        // compares.
        if (last) Consume();
        else --front.numbers[1], line_ = line;
        // Set before the handler, because events inside a bracket it opens count their
        // milliseconds from this one.
        now_ = time;
        const auto n = [&](int index) { return static_cast<int>(event.numbers[static_cast<std::size_t>(index)]); };
        switch (event.kind) {
        case JournalKind::Tick: {
            ++ticks_;
            const auto id = static_cast<TimerId>(event.numbers[0]);
            form_.Guarded([&] { form_.TimerTick(id); });
            break;
        }
        case JournalKind::Key: form_.Guarded([&] { form_.KeyPress(event.key, event.shift); }); break;
        case JournalKind::Click:
            // The journal's name was checked against names_; the click needs the item in the
            // form's own menu.
            if (MenuItem* item = FindItemByNameOrPath(form_.PopupMenu1, event.item))
                form_.Guarded([&] { form_.Click(*item); });
            break;
        case JournalKind::Down:
            form_.Guarded([&] { form_.FormMouseDown(event.button, event.shift, n(0), n(1)); });
            break;
        case JournalKind::Move: form_.Guarded([&] { form_.FormMouseMove(event.shift, n(0), n(1)); }); break;
        case JournalKind::Resize:
            // Stored first, so that FormResize reads the new size even when no client answer
            // follows.
            client_ = {n(0), n(1)};
            form_.Guarded([&] { form_.FormResize(); });
            break;
        case JournalKind::Paint: form_.Guarded([&] { form_.FormPaint(); }); break;
        default: break;
        }
        if (last) return true;
    }
}

// Stops in front of a closer or end record and leaves it to the caller. Brackets call it without a
// time, so they play whole; false then means only that the replay stopped.
bool JournalPlayer::PlayLevel(std::optional<std::uint64_t> until)
{
    while (const JournalRecord* next = Peek()) {
        switch (RoleOf(next->kind)) {
        case JournalRole::Closer:
        case JournalRole::End: return true;
        case JournalRole::Event:
            if (!PlayEvent(until)) return false;
            break;
        case JournalRole::Answer:  // the form did not ask where the session's form did
            Differs();
            Apply(*next);
            Consume();
            break;
        case JournalRole::Opener:  // a call the session's form made and this one did not
            Differs();
            Consume();
            // The events inside still reach the form, though it made no such call, so later
            // records meet a form that has had the same input.
            PlayLevel();
            if ((next = Peek()) != nullptr && RoleOf(next->kind) == JournalRole::Closer) Consume();
            break;
        case JournalRole::Check: {
            const JournalRecord check = *next;
            Consume();
            Verify(check);
            break;
        }
        case JournalRole::Setup: Consume(); break;
        }
    }
    return true;
}

bool JournalPlayer::PlayUntil(std::uint64_t time, Timeline* timeline)
{
    timeline_ = timeline;
    if (ended_) return false;
    if (!begun_) {
        begun_ = true;
        const JournalRecord* next = Peek();
        // The constructor has already applied the limit, so these records are only skipped.
        while (next != nullptr && next->kind == JournalKind::Limit) {
            Consume();
            next = Peek();
        }
        if (next != nullptr && next->kind == JournalKind::Start) {
            const auto seed = static_cast<std::uint32_t>(next->numbers[0]);
            Consume();
            form_.Guarded([&] { form_.FormCreate(seed); });
        }
    }
    // Also true after a stop inside the level; the next call finds Peek null and goes on to the
    // end below.
    if (!PlayLevel(time)) return true;
    bool closed = false;
    if (const JournalRecord* end = Peek(); end != nullptr && RoleOf(end->kind) == JournalRole::End) {
        now_ += end->ms;
        closed = end->kind == JournalKind::Close;
        Consume();
    }
    // Set before the last actions, so that Picture() gives them the frame the window showed last,
    // if one was kept.
    ended_ = true;
    if (!stopped_) RunActionsAtEnd();
    if (closed) form_.Guarded([&] { form_.FormDestroy(); });  // after the pictures: the window kept its last one
    if (failure_ != nullptr) std::rethrow_exception(failure_);
    return false;
}

void JournalPlayer::Play(Timeline* timeline)
{
    // No event lies beyond the largest time, so a second round comes only after a stop, to finish
    // the replay and rethrow a kept exception.
    while (PlayUntil(std::numeric_limits<std::uint64_t>::max(), timeline)) {
    }
}

}  // namespace zelvik
