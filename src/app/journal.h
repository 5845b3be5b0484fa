// SPDX-License-Identifier: MIT
// journal.h - the journal of a session: its text format, one record a line, and its reader.
//
// A journal holds every call across the boundary between the form and its host (form_session.h):
// the host's calls into the form ("events", each with the milliseconds since the event before it)
// and the host's answers to the form's questions. Calls that run other handlers before they return
// (a move or resize of the window, a message box, the colour dialog) are brackets: an opening
// record, the events that ran inside, and a closing record with the answer. Every few ticks, and at
// the end, a check record carries checksums of the frame and of the state, so that a replay can
// say where it first differs.
//
//   zelvik-journal 1 1.5.0 qt           the header: format version, program version, host
//   start 41567345                      FormCreate with this clock reading
//   client 160 160                      an answer: the client size the form read
//   tick 50 1                           Timer1 ticked 50 ms after the event before
//   tick 50 1 7                         ... seven times in a row, 50 ms apart
//   key 230 Left Shift                  a key press with its shift state
//   set-left 426                        the form moved the window ...
//   done                                ... and nothing ran inside
//   check 100 1f0e...  8a3c...          after 100 ticks: frame and state checksums
//   close 12                            the window closed: the last record
//
// A journal is data: no record names a file or a command, and reading one runs nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/shift_state.h"

namespace zelvik {

struct MenuItem;

inline constexpr std::string_view kJournalMagic = "zelvik-journal";
inline constexpr int kJournalFormatVersion = 1;
inline constexpr std::size_t kMaxJournalLine = 256;       // bytes, the newline not counted
inline constexpr int kMaxJournalDepth = 16;               // brackets open at once
inline constexpr std::uint32_t kJournalCheckTicks = 100;  // a check after every this many ticks
// How often a journal file goes to the system: a crash or a kill loses at most this much.
inline constexpr std::uint64_t kJournalFlushMilliseconds = 500;

enum class JournalKind : std::uint8_t {
    Limit, Start, Tick, Key, Click, Down, Move, Resize, Paint,  // setup and events
    Client, Bounds, Screen,                                     // answers
    SetLeft, SetTop, SetWidth, SetHeight, Done,                 // window changes and their end
    Box, ErrorBox, Ok, ColorDialog, Color, Cancel,              // modal boxes and their answers
    Check, Close, Saved,
};

enum class JournalRole : std::uint8_t {
    Setup,   // limit: before the start
    Event,   // start, tick, key, click, down, move, resize, paint: the host called the form
    Answer,  // client, bounds, screen: what the host answered from now on
    Opener,  // set-left ... color-dialog: the form called the host, and handlers may run inside
    Closer,  // done, ok, color, cancel: the call returned, with its answer
    Check,
    End,     // close, saved: the last record
};

struct JournalRecord {
    JournalKind kind = JournalKind::Start;
    std::uint64_t ms = 0;                   // events but start, and the end: after the event before
    // limit: bytes; start: seed; tick: timer index 0..3, count; resize, client, screen: W, H;
    // bounds: left, top, width, height; down, move: X, Y; set-*: the value; color: R, G, B;
    // check: ticks.
    std::array<std::int64_t, 4> numbers{};
    std::uint16_t key = 0;
    ShiftState shift = 0;
    MouseButton button = MouseButton::Left;
    std::string item;                       // click: the item's component name
    std::uint64_t frame = 0;                // check: the frame's checksum
    std::uint64_t state = 0;                // check: the state's checksum
};

struct JournalRow {
    std::string_view word;
    JournalKind kind;
    JournalRole role;
    std::string_view arguments;  // names, blank-separated; in brackets: may be left out
};
extern const std::span<const JournalRow> kJournalRows;
const JournalRow& JournalRowOf(JournalKind kind);
inline JournalRole RoleOf(JournalKind kind) { return JournalRowOf(kind).role; }
// The closer that ends an opener's bracket: done, ok, or (the colour dialog) color or cancel.
bool Closes(JournalKind closer, JournalKind opener);

// Bad journal input; the message begins "line N: ".
class JournalError : public std::runtime_error {
public:
    JournalError(std::size_t line, const std::string& message);
    std::size_t Line() const { return line_; }

private:
    std::size_t line_;
};

// The header line, without its newline.
std::string JournalHeader(std::string_view programVersion, std::string_view host);
// One record as a line, without indentation or newline; ParseJournalRecord reads it back.
std::string FormatJournalRecord(const JournalRecord& record);
// Reads one record's words; `menu` holds the items a click may name. Throws std::invalid_argument
// with what is wrong (no line number).
JournalRecord ParseJournalRecord(std::string_view line, MenuItem& menu);

// "-" for none, else the flags joined by '+': Shift, Alt, Ctrl, Left, Right, Middle, Double.
std::string ShiftText(ShiftState shift);

// A checked journal, with what its replay needs to know before it starts.
struct Journal {
    std::string text;
    std::string programVersion;
    std::string host;
    std::uint32_t seed = 0;
    std::optional<std::uint64_t> frameByteLimit;
    std::uint64_t ticks = 0;      // timer ticks in it
    std::uint64_t duration = 0;   // ms from the start to the end record (truncated: to the last event)
    bool truncated = false;       // no end record: the program was stopped before it could write it
    bool closed = false;          // it ends with close (else with saved, or truncated)
    std::size_t lastLine = 0;     // the line of its last record
    // The line of the last record that can show the frame (a Timer1 tick or a paint): from there
    // on a replay keeps what the window showed.
    std::size_t lastPresentLine = 0;
    std::uint64_t largestClient = 0;  // pixels of the largest client area it gives
};

// Reads and checks a whole journal: the header, every record and the nesting. Throws JournalError
// for the first fault. A journal without its end record, or whose last line lacks its newline (it
// was cut short), is truncated, not faulty.
Journal ReadJournal(std::string text);

// Walks a checked journal's records, the header line skipped.
class JournalCursor {
public:
    JournalCursor(std::string_view text, MenuItem& menu);

    // The next record; false at the end of the text or at a last line without its newline.
    // Throws JournalError for a line that does not read (never for a checked journal).
    bool Next(JournalRecord& record);
    std::size_t Line() const { return line_; }      // of the record Next gave last
    bool CutShort() const { return cutShort_; }     // the text ended in a line without its newline

private:
    std::string_view text_;
    MenuItem& menu_;
    std::size_t offset_ = 0;
    std::size_t line_ = 0;
    bool cutShort_ = false;
};

}  // namespace zelvik
