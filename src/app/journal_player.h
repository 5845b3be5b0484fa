// SPDX-License-Identifier: MIT
// journal_player.h - plays a journal again: a host whose events, clock and answers all come from
// the journal, so that the form does again, bit for bit, what it did in the session.
//
// The player walks the records in order. An event runs its handler; while it runs, the form's
// questions take the answers that follow it in the journal, and a call that was a bracket (a move,
// a message box, the colour dialog) plays the records inside the bracket before it returns. Check
// records are compared with the frame and the state now. Where the form asks for something the
// journal does not hold there, or the checksums differ, the replay differs from that tick on; it
// still plays to the end, answering from the last values it had.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/host.h"
#include "app/journal.h"

namespace zelvik {

class JournalPlayer final : public Host {
public:
    // Moments of the journal's time at which the caller wants to look (zelvik-render's dumps and
    // records). Actions run when the journal's time passes them, also in the middle of a handler
    // that waits in a box, and those left at the end run there.
    class Timeline {
    public:
        virtual std::optional<std::uint64_t> NextAction() = 0;  // ms of journal time, or none left
        // Runs the next action, which then is done; the form is in its state at that time (at the
        // end: at the journal's end). What it throws stops the replay and comes out of Play.
        virtual void RunAction(bool atEnd) = 0;
        virtual bool KeepGoing() { return true; }  // asked before each event: false stops the replay

    protected:
        ~Timeline() = default;
    };

    explicit JournalPlayer(Journal journal, int threads = 1);
    JournalPlayer(const JournalPlayer&) = delete;
    JournalPlayer& operator=(const JournalPlayer&) = delete;

    TForm1& Form() { return form_; }
    const Journal& Played() const { return journal_; }

    // Told after each check record, with the ticks so far and whether frame and state matched.
    void SetCheckObserver(std::function<void(std::uint64_t ticks, bool same)> observer) { checkObserver_ = std::move(observer); }

    // Plays the journal to its end (or to where a truncated one stops). Once the form has
    // returned, rethrows what an action threw.
    void Play(Timeline* timeline = nullptr);
    // Plays the records up to journal time `time` (the start first) and returns true while there
    // are more: for a host that shows a replay at its recorded speed, a call a frame. Between
    // calls the player rests between two events; what runs inside a box or dialog is played
    // whole in the call that reaches the box. At the end as Play.
    bool PlayUntil(std::uint64_t time, Timeline* timeline = nullptr);

    std::uint64_t Now() const { return now_; }  // ms of journal time of the last event played
    std::uint64_t Ticks() const { return ticks_; }
    std::optional<std::uint64_t> DifferenceTick() const { return difference_; }  // the tick it first differed at
    bool Interrupted() const { return interrupted_; }
    bool Ended() const { return ended_; }
    // The picture: before the end, the frame now; at the end, the frame the window showed last.
    const Frame& Picture() const { return ended_ && shownValid_ ? shown_ : form_.State.FrameBitmap; }

    const std::string& WindowCaption() const { return caption_; }
    std::pair<int, int> LastClient() const { return client_; }
    const WindowBounds& LastBounds() const { return bounds_; }
    const std::vector<RecordedMessage>& Messages() const { return messages_; }
    std::uint64_t PresentCount() const { return presents_; }

    // Host: the form's calls, answered from the journal.
    int ClientWidth() const override;
    int ClientHeight() const override;
    WindowBounds Bounds() const override;
    void SetLeft(int left) override { Bracketed(JournalKind::SetLeft, left); }
    void SetTop(int top) override { Bracketed(JournalKind::SetTop, top); }
    void SetWidth(int width) override { Bracketed(JournalKind::SetWidth, width); }
    void SetHeight(int height) override { Bracketed(JournalKind::SetHeight, height); }
    ScreenSize PrimaryScreen() const override;
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    void PresentFrame(const Frame& frame) override;
    void Close() override {}
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    void ShowErrorBox(const std::string& message) override;
    std::optional<Colour> ExecuteColorDialog(Colour initial, const std::array<Colour, 15>& customColours) override;
    void TimerChanged(TimerId) override {}

private:
    const JournalRecord* Peek() const;  // the next record, or null at the end (or once stopped)
    void Consume() const;
    bool Fetch(std::size_t count) const;  // at least count records ahead, if the journal has them
    // An answer of this kind among the answers that come next, in any order: the session's
    // compiler may have asked its questions in another order than this one's.
    void TakeAnswer(JournalKind kind) const;
    void Apply(const JournalRecord& answer) const;
    void Differs() const;
    // Until a closer, the end record or the end of the text (true), or until an event after
    // `until` (false: more to come). Only the top level stops at a time.
    bool PlayLevel(std::optional<std::uint64_t> until = std::nullopt);
    bool PlayEvent(std::optional<std::uint64_t> until);  // false: it waits for a later call
    void Verify(const JournalRecord& check);
    void RunActionsBefore(std::uint64_t time);
    void RunActionsAtEnd();
    // The bracket the form opened: its records played, its closer returned (none: it differed).
    std::optional<JournalRecord> Bracketed(JournalKind opener, std::optional<std::int64_t> value = std::nullopt);

    const Journal journal_;
    MenuItem names_;  // the items click records may name, for the cursor's checks
    mutable JournalCursor cursor_;
    mutable std::deque<std::pair<JournalRecord, std::size_t>> ahead_;  // read, not yet played; with their lines
    mutable std::size_t line_ = 0;  // the line of the record consumed last
    mutable std::pair<int, int> client_{160, 160};
    mutable WindowBounds bounds_{213, 107, 168, 187};
    mutable ScreenSize screen_{1024, 768};
    mutable std::optional<std::uint64_t> difference_;
    Timeline* timeline_ = nullptr;
    std::exception_ptr failure_;
    bool begun_ = false;
    bool stopped_ = false;  // an action failed or a stop was asked: the records end here
    bool interrupted_ = false;
    bool ended_ = false;
    std::uint64_t now_ = 0;
    std::uint64_t ticks_ = 0;
    std::uint64_t presents_ = 0;
    std::string caption_;
    std::vector<RecordedMessage> messages_;
    Frame shown_;
    bool shownValid_ = false;
    std::vector<std::uint64_t> rowHashes_;
    std::function<void(std::uint64_t, bool)> checkObserver_;
    TForm1 form_;  // last: built on the player above and destroyed before it
};

}  // namespace zelvik
