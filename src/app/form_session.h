// SPDX-License-Identifier: MIT
// form_session.h - the boundary between the form and its host: the one way in for the host's
// calls, the form's host in its place, and the journal of the session written there.
//
// How to journal a host (the Qt window, the screensaver, the virtual host do it so):
//  1. Own a FormSession built on the host, in place of a TForm1, as the last member, and keep a
//     reference to its form for everything else:
//         FormSession session_{*this};
//         TForm1& form_ = session_.Form();
//     The form's host is then the session: it passes every call on to the real host and writes
//     down what the form's logic depends on (sizes, bounds, the screen, the dialogs' answers).
//  2. Call the form's handlers only through the session, each call with the host's clock in
//     milliseconds (any clock that does not run backwards; only differences are written):
//         Start(seed, now)                       FormCreate, once, before anything else
//         Tick(id, now)                          a timer tick
//         Key(key, shift, now)                   a key press: menu shortcuts first, then FormKeyDown
//         MouseDown(button, shift, x, y, now)    FormMouseDown
//         MouseMove(shift, x, y, now)            FormMouseMove
//         Click(item, now)                       a command chosen in the open menu
//         Resize(now)                            the host's size handling runs FormResize
//         Paint(now)                             the window system asks for a repaint: FormPaint
//         Destroy(now)                           FormDestroy, once, last
//     Each goes through the form's guard. What only reads the form (the item painter, the menu's
//     marks) or sets it up for the host (Workers, KeyNames, the frame's byte limit) stays direct.
//     Calls made while a box or dialog of the host is open (the ticks and repaints of its modal
//     loop) go through the session too: the journal keeps them inside that box.
//  3. To journal, OpenJournal before Start. If the journal cannot be written, the session stops
//     writing it, tells the failure handler once, and the program goes on.
// Without a journal the session only passes calls on; the program behaves as without it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/form.h"
#include "app/host.h"
#include "app/journal.h"
#include "app/journal_output.h"

namespace zelvik {

class FormSession final : public Host {
public:
    explicit FormSession(Host& host);
    FormSession(const FormSession&) = delete;
    FormSession& operator=(const FormSession&) = delete;

    TForm1& Form() { return form_; }

    // --- the journal
    // Starts the journal with its header; from Start on every call is written to `output`, with a
    // check after every `checkEvery` ticks. `host` names the host in the header ("qt", "saver").
    void OpenJournal(std::unique_ptr<JournalOutput> output, std::string_view programVersion, std::string_view host,
                     std::uint32_t checkEvery = kJournalCheckTicks);
    bool Journaling() const { return Recording(); }
    // Told once, with a message for the user, when the journal could not be written and stopped.
    // It may be called in the middle of a handler: it must not call into the form.
    void SetJournalFailureHandler(std::function<void(const std::string& message)> handler) { failure_ = std::move(handler); }
    // Told after each check record, with the ticks so far (tests compare the form's state there).
    void SetCheckObserver(std::function<void(std::uint64_t ticks)> observer) { checkObserver_ = std::move(observer); }
    // A journal kept in memory (JournalMemory) as a whole journal of the session so far: what was
    // written, a check of the frame now and a saved record. The session goes on being written.
    // Between events only. Empty for a journal that goes to a file.
    std::string JournalSnapshot(std::uint64_t now);

    // --- the host's calls into the form
    void Start(std::uint32_t millisecondsSinceMidnightUtc, std::uint64_t now);
    void Tick(TimerId id, std::uint64_t now);
    bool Key(std::uint16_t key, ShiftState shift, std::uint64_t now);  // true: a shortcut took it
    void MouseDown(MouseButton button, ShiftState shift, int x, int y, std::uint64_t now);
    void MouseMove(ShiftState shift, int x, int y, std::uint64_t now);
    void Click(MenuItem& item, std::uint64_t now);
    void Resize(std::uint64_t now);
    void Paint(std::uint64_t now);
    void Destroy(std::uint64_t now);

    // Host: the form's calls, passed on to the real host and journaled.
    int ClientWidth() const override;
    int ClientHeight() const override;
    WindowBounds Bounds() const override;
    void SetLeft(int left) override { SetBound(JournalKind::SetLeft, &Host::SetLeft, left); }
    void SetTop(int top) override { SetBound(JournalKind::SetTop, &Host::SetTop, top); }
    void SetWidth(int width) override { SetBound(JournalKind::SetWidth, &Host::SetWidth, width); }
    void SetHeight(int height) override { SetBound(JournalKind::SetHeight, &Host::SetHeight, height); }
    ScreenSize PrimaryScreen() const override;
    void SetCaption(const std::string& caption) override { host_.SetCaption(caption); }
    void PresentFrame(const Frame& frame) override { host_.PresentFrame(frame); }
    FrameRowSink* RowSinkFor(const Frame& frame) override { return host_.RowSinkFor(frame); }
    void Close() override { host_.Close(); }
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    void ShowErrorBox(const std::string& message) override;
    std::optional<Colour> ExecuteColorDialog(Colour initial, const std::array<Colour, 15>& customColours) override;
    void TimerChanged(TimerId id) override { host_.TimerChanged(id); }

private:
    struct PendingTicks {  // ticks of one timer, each ms after the one before, not yet written
        std::int64_t timer = 0;
        std::uint64_t ms = 0;
        std::int64_t count = 0;
        int depth = 0;
    };

    bool Recording() const { return output_ != nullptr && started_ && !ended_; }
    std::uint64_t Elapsed(std::uint64_t now);  // ms since the event before; now becomes the last event's time
    template <class Handler>
    void Event(JournalRecord record, std::uint64_t now, Handler&& handler);
    void WriteRecord(const JournalRecord& record) const;
    void WriteLine(int depth, std::string_view text) const;
    void WritePendingTicks() const;
    void WriteCheck();
    void FlushIfDue(std::uint64_t now);
    void Fail() const;
    // Writes opener, runs call (the real host's call) one level deeper, then the closer it returns.
    template <class Call>
    void Bracket(JournalKind opener, std::int64_t value, Call&& call);
    void SetBound(JournalKind opener, void (Host::*set)(int), int value);  // a move or resize of the window

    Host& host_;
    mutable std::unique_ptr<JournalOutput> output_;
    mutable std::string line_;  // the line being written, kept to save allocations
    mutable PendingTicks pending_;
    mutable int depth_ = 0;     // brackets open now
    mutable std::optional<std::pair<int, int>> client_;  // the answers last written
    mutable std::optional<WindowBounds> bounds_;
    mutable std::optional<ScreenSize> screen_;
    std::uint32_t checkEvery_ = kJournalCheckTicks;
    std::uint64_t ticks_ = 0;
    std::uint64_t checkedTicks_ = 0;  // ticks_ at the last check
    std::uint64_t lastEvent_ = 0;
    std::uint64_t lastFlush_ = 0;
    bool started_ = false;
    bool ended_ = false;
    std::vector<std::uint64_t> rowHashes_;
    std::function<void(const std::string&)> failure_;
    std::function<void(std::uint64_t)> checkObserver_;
    TForm1 form_;  // last: built on the session above and destroyed before it
};

}  // namespace zelvik
