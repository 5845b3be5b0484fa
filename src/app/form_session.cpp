// SPDX-License-Identifier: MIT
// form_session.cpp - the entry calls, the answers written when they change, the brackets of the
// calls that run handlers inside, and the journal's ticks, checks and flushes.
#include "app/form_session.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "app/frame_checksum.h"

namespace zelvik {

namespace {

// Passes calls both ways between the host and the form and, while a journal is recording, writes
// them down in the order they happen. An event writes its record first and then runs the form's
// handler through the guard, so whatever the handler asks of the host is written after its cause.
// Equal ticks collect in pending_ and go out as one record ahead of the next record of another
// kind. Host calls that can run handlers inside are bracketed, with depth_ setting the indent.
// Records begin with Start and stop at Destroy or at the first failed write, which drops output_.
constexpr std::uint64_t kMaxElapsed = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t kMaxRun = 1000000;

JournalRecord Record(JournalKind kind)
{
    JournalRecord record;
    record.kind = kind;
    return record;
}

}  // namespace

FormSession::FormSession(Host& host) : host_(host), form_(*this) {}

// The header is written here, so a failure can already reach failure_; a handler set after this
// call would miss it.
void FormSession::OpenJournal(std::unique_ptr<JournalOutput> output, std::string_view programVersion,
                              std::string_view host, std::uint32_t checkEvery)
{
    assert(!started_ && "a journal is opened before Start: it begins with the start");
    output_ = std::move(output);
    checkEvery_ = std::max<std::uint32_t>(checkEvery, 1);
    // WriteLine and not WriteRecord, which writes nothing until Start has set started_.
    WriteLine(0, JournalHeader(programVersion, host));
}

// With lastEvent_ at 1000, a call at 1016 gives 16; one at 1010 after it gives 0 and leaves
// lastEvent_ at 1016. A gap beyond 32 bits is cut to kMaxElapsed, though lastEvent_ still moves
// the whole way.
std::uint64_t FormSession::Elapsed(std::uint64_t now)
{
    const std::uint64_t ms = now > lastEvent_ ? now - lastEvent_ : 0;
    lastEvent_ = std::max(lastEvent_, now);
    return std::min(ms, kMaxElapsed);
}

void FormSession::Fail() const
{
    // Built first, because it reads the output that is destroyed next.
    const std::string message = JournalWriteFailedMessage(output_->Name(), output_->Error());
    output_.reset();
    pending_.count = 0;
    if (failure_) failure_(message);
}

void FormSession::WriteLine(int depth, std::string_view text) const
{
    // Needed even after WriteRecord's own test: writing the pending ticks may have failed just
    // before and dropped the output.
    if (output_ == nullptr) return;
    line_.assign(2 * static_cast<std::size_t>(depth), ' ');
    line_ += text;
    line_ += '\n';
    if (!output_->Write(line_)) Fail();
}

void FormSession::WritePendingTicks() const
{
    if (pending_.count == 0) return;
    JournalRecord tick = Record(JournalKind::Tick);
    tick.ms = pending_.ms;
    tick.numbers[0] = pending_.timer;
    tick.numbers[1] = pending_.count;
    pending_.count = 0;
    // The run keeps the depth its ticks came at: a bracket left by an exception lowers depth_
    // without writing them.
    WriteLine(pending_.depth, FormatJournalRecord(tick));
}

void FormSession::WriteRecord(const JournalRecord& record) const
{
    if (!Recording()) return;
    WritePendingTicks();
    WriteLine(depth_, FormatJournalRecord(record));
}

// WriteRecord puts the pending ticks out first, so the check follows the ticks it counts.
void FormSession::WriteCheck()
{
    JournalRecord check = Record(JournalKind::Check);
    check.numbers[0] = static_cast<std::int64_t>(ticks_);
    check.frame = FrameChecksum(form_.State.FrameBitmap, form_.Workers, rowHashes_);
    check.state = StateChecksum(form_);
    WriteRecord(check);
    checkedTicks_ = ticks_;
    if (checkObserver_) checkObserver_(ticks_);
}

void FormSession::FlushIfDue(std::uint64_t now)
{
    if (!Recording() || now < lastFlush_ + kJournalFlushMilliseconds) return;
    lastFlush_ = now;
    // Without this a long run of equal ticks would be absent from the flushed output. It ends the
    // run, so the next equal tick begins a new one. The write may fail, hence the second look at
    // output_.
    WritePendingTicks();
    if (output_ != nullptr && !output_->Flush()) Fail();
}

// The handler runs with or without a journal; Recording() decides only about the record. The time
// is filled in here, so callers leave ms alone.
template <class Handler>
void FormSession::Event(JournalRecord record, std::uint64_t now, Handler&& handler)
{
    if (Recording()) {
        record.ms = Elapsed(now);
        WriteRecord(record);
    }
    form_.Guarded(handler);
    FlushIfDue(now);
}

void FormSession::Start(std::uint32_t millisecondsSinceMidnightUtc, std::uint64_t now)
{
    // Set before anything is written, because Recording() depends on it.
    started_ = true;
    lastEvent_ = lastFlush_ = now;
    if (Recording()) {
        const std::uint64_t limit = form_.State.FrameBitmap.ByteLimit();
        if (limit != Frame::kNoByteLimit) {
            JournalRecord record = Record(JournalKind::Limit);
            // The cap keeps the value positive when it becomes a signed number.
            record.numbers[0] = static_cast<std::int64_t>(std::min<std::uint64_t>(limit, std::uint64_t{1} << 62));
            WriteRecord(record);
        }
        JournalRecord start = Record(JournalKind::Start);
        start.numbers[0] = millisecondsSinceMidnightUtc;
        WriteRecord(start);
    }
    form_.Guarded([&] { form_.FormCreate(millisecondsSinceMidnightUtc); });
    // At once, so that a journal that cannot be written is told at the start.
    if (Recording() && !output_->Flush()) Fail();
}

void FormSession::Tick(TimerId id, std::uint64_t now)
{
    if (Recording()) {
        const std::uint64_t ms = Elapsed(now);
        const auto timer = static_cast<std::int64_t>(id);
        // Elapsed moves lastEvent_ at each tick, so a steady timer gives equal gaps: ticks at 16,
        // 32 and 48 after an event at 0 become one run of ms 16 and count 3. A tick at 65 has a
        // gap of 17 and starts a new run, as does another timer, another depth or a full run.
        if (pending_.count > 0 && pending_.timer == timer && pending_.ms == ms && pending_.depth == depth_ &&
            pending_.count < kMaxRun) {
            ++pending_.count;
        } else {
            WritePendingTicks();
            pending_ = {timer, ms, 1, depth_};
        }
        ++ticks_;  // before the handler: a tick inside a box it opens comes after it
    }
    form_.Guarded([&] { form_.TimerTick(id); });
    // Ticks can nest. With checkEvery_ 100, tick 100 may open a box in which tick 101 arrives:
    // that one writes the check and sets checkedTicks_ to 101, so the outer tick finds a distance
    // of 0 and writes none.
    if (Recording() && ticks_ - checkedTicks_ >= checkEvery_) WriteCheck();
    FlushIfDue(now);
}

bool FormSession::Key(std::uint16_t key, ShiftState shift, std::uint64_t now)
{
    JournalRecord record = Record(JournalKind::Key);
    record.key = key;
    record.shift = shift;
    // Event hands back no value, so the answer comes out by reference; it stays false unless
    // KeyPress finishes.
    bool consumed = false;
    Event(record, now, [&] { consumed = form_.KeyPress(key, shift); });
    return consumed;
}

void FormSession::MouseDown(MouseButton button, ShiftState shift, int x, int y, std::uint64_t now)
{
    JournalRecord record = Record(JournalKind::Down);
    record.button = button;
    record.shift = shift;
    record.numbers = {x, y};
    Event(record, now, [&] { form_.FormMouseDown(button, shift, x, y); });
}

void FormSession::MouseMove(ShiftState shift, int x, int y, std::uint64_t now)
{
    JournalRecord record = Record(JournalKind::Move);
    record.shift = shift;
    record.numbers = {x, y};
    Event(record, now, [&] { form_.FormMouseMove(shift, x, y); });
}

void FormSession::Click(MenuItem& item, std::uint64_t now)
{
    JournalRecord record = Record(JournalKind::Click);
    record.item = item.Name;
    Event(record, now, [&] { form_.Click(item); });
}

void FormSession::Resize(std::uint64_t now)
{
    JournalRecord record = Record(JournalKind::Resize);
    if (Recording()) {
        // Remembered as the last answer, so a handler that asks for this same size causes no extra
        // Client record.
        client_ = std::pair(host_.ClientWidth(), host_.ClientHeight());
        record.numbers = {client_->first, client_->second};
    }
    Event(record, now, [&] { form_.FormResize(); });
}

void FormSession::Paint(std::uint64_t now)
{
    Event(Record(JournalKind::Paint), now, [&] { form_.FormPaint(); });
}

void FormSession::Destroy(std::uint64_t now)
{
    if (Recording()) {
        WritePendingTicks();
        // Taken before FormDestroy runs, so it covers the form as the last event left it.
        WriteCheck();
        JournalRecord close = Record(JournalKind::Close);
        close.ms = Elapsed(now);
        WriteRecord(close);
        if (output_ != nullptr && !output_->Flush()) Fail();
        // From here nothing FormDestroy asks of the host is journaled. The output stays, so
        // JournalSnapshot can still return the text.
        ended_ = true;
    }
    form_.Guarded([&] { form_.FormDestroy(); });
}

std::string FormSession::JournalSnapshot(std::uint64_t now)
{
    const auto* memory = dynamic_cast<const JournalMemory*>(output_.get());
    if (memory == nullptr) return {};
    // Before Start or after Destroy the text is returned as it stands, with no check or saved
    // record added.
    if (!Recording()) return memory->Text();
    WritePendingTicks();
    JournalRecord check = Record(JournalKind::Check);
    check.numbers[0] = static_cast<std::int64_t>(ticks_);
    check.frame = FrameChecksum(form_.State.FrameBitmap, form_.Workers, rowHashes_);
    check.state = StateChecksum(form_);
    JournalRecord saved = Record(JournalKind::Saved);
    // Same sum as Elapsed, but lastEvent_ must stay put, or the next real event would be written
    // with too short a gap.
    saved.ms = std::min(now > lastEvent_ ? now - lastEvent_ : 0, kMaxElapsed);
    // These two lines go only into the returned copy. They carry no indent, which is right only
    // when no bracket is open.
    return memory->Text() + FormatJournalRecord(check) + "\n" + FormatJournalRecord(saved) + "\n";
}

int FormSession::ClientWidth() const
{
    if (!Recording()) return host_.ClientWidth();
    const std::pair<int, int> client(host_.ClientWidth(), host_.ClientHeight());
    // An empty client_ differs from any pair, so the first question is always written. Asking
    // twice at 800 by 600 writes one record.
    if (client_ != client) {
        client_ = client;
        JournalRecord record = Record(JournalKind::Client);
        record.numbers = {client.first, client.second};
        WriteRecord(record);
    }
    return client.first;
}

int FormSession::ClientHeight() const
{
    if (!Recording()) return host_.ClientHeight();
    ClientWidth();  // writes the pair when it changed
    // Filled by the call above even if its write failed, because client_ is assigned before the
    // record is written.
    return client_->second;
}

WindowBounds FormSession::Bounds() const
{
    const WindowBounds bounds = host_.Bounds();
    const auto same = [](const WindowBounds& a, const WindowBounds& b) {
        return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
    };
    // Compared with the last answer written, so only the first answer and real changes reach the
    // journal.
    if (Recording() && !(bounds_ && same(*bounds_, bounds))) {
        bounds_ = bounds;
        JournalRecord record = Record(JournalKind::Bounds);
        record.numbers = {bounds.left, bounds.top, bounds.width, bounds.height};
        WriteRecord(record);
    }
    return bounds;
}

ScreenSize FormSession::PrimaryScreen() const
{
    const ScreenSize screen = host_.PrimaryScreen();
    if (Recording() && !(screen_ && screen_->width == screen.width && screen_->height == screen.height)) {
        screen_ = screen;
        JournalRecord record = Record(JournalKind::Screen);
        record.numbers = {screen.width, screen.height};
        WriteRecord(record);
    }
    return screen;
}

// The call returns its closer because the kind may depend on the host's answer. Events that arrive
// during the call are written one level deeper. If the journal fails meanwhile, depth_ still comes
// back down and the closer is dropped.
template <class Call>
void FormSession::Bracket(JournalKind opener, std::int64_t value, Call&& call)
{
    if (!Recording()) {
        call();
        return;
    }
    JournalRecord open = Record(opener);
    open.numbers[0] = value;
    WriteRecord(open);
    ++depth_;
    JournalRecord closer;
    try {
        closer = call();
    } catch (...) {
        --depth_;  // no closer: a replay of it differs from here
        throw;
    }
    WritePendingTicks();
    --depth_;
    WriteRecord(closer);
}

// The setter is called on host_, not on this session, whose own setters lead back here.
void FormSession::SetBound(JournalKind opener, void (Host::*set)(int), int value)
{
    Bracket(opener, value, [&] {
        (host_.*set)(value);
        return Record(JournalKind::Done);
    });
}

void FormSession::ShowMessageBox(const std::string& caption, const std::string& text)
{
    Bracket(JournalKind::Box, 0, [&] {
        host_.ShowMessageBox(caption, text);
        return Record(JournalKind::Ok);
    });
}

void FormSession::ShowErrorBox(const std::string& message)
{
    Bracket(JournalKind::ErrorBox, 0, [&] {
        host_.ShowErrorBox(message);
        return Record(JournalKind::Ok);
    });
}

std::optional<Colour> FormSession::ExecuteColorDialog(Colour initial, const std::array<Colour, 15>& customColours)
{
    std::optional<Colour> answer;
    Bracket(JournalKind::ColorDialog, 0, [&] {
        answer = host_.ExecuteColorDialog(initial, customColours);
        // The closer carries the user's choice: red, green and blue for a picked colour, or Cancel
        // with no numbers. The initial and custom colours are not written.
        JournalRecord closer = Record(answer ? JournalKind::Color : JournalKind::Cancel);
        if (answer) closer.numbers = {RedOf(*answer), GreenOf(*answer), BlueOf(*answer)};
        return closer;
    });
    return answer;
}

}  // namespace zelvik
