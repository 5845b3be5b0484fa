// SPDX-License-Identifier: MIT
// script.h - zelvik-render's command line and script files, turned into a checked list of steps.
//
// Everything is parsed before anything runs, so bad input fails with one message and no side
// effects. The step words live in one table (kStepWords); a new step kind is a new row there and
// a new case in the runner.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/day_clock.h"
#include "app/frame.h"
#include "app/printable.h"
#include "app/shift_state.h"
#include "headless/formats.h"

namespace zelvik::render {

// Bad command-line or script input; the message names the option or the step. The input it quotes
// may hold any byte: its control characters are shown escaped (Printable), so the message is one
// whole line.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(Printable(message)) {}
};

constexpr int kMaxSide = 32767;                            // per side, for --size, --screen and resize
constexpr std::uint64_t kMaxWait = kMillisecondsPerDay;    // per wait step
constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

enum class StepKind { Wait, Key, Click, Press, Drag, Release, Resize, Color, Cancel, Hold, Dump, Record };

// A wait step's MS for "wait end": to the end of the journal being replayed.
constexpr std::int64_t kWaitToEnd = -1;

constexpr std::int64_t kMaxRecordMilliseconds = 3600000;  // per record step
constexpr std::int64_t kMaxRecordFps = 100;
constexpr int kMaxScale = 8;  // --scale

struct Step {
    StepKind kind = StepKind::Wait;
    std::string word;              // as the table spells it
    std::size_t position = 0;      // 1-based over the whole list, command line first
    std::string origin;            // "FILE:LINE" for a script step, empty for the command line
    std::array<std::int64_t, 3> numbers{};  // wait, hold: ms (wait: or kWaitToEnd); press/drag/release/
                                            // resize: x y; color: r g b; record: ms, frames a second
    std::string text;              // click: item name; dump, record: path
    std::vector<std::string> arguments;  // the argument words as written, to replay the step
    std::uint16_t key = 0;
    ShiftState shift = 0;
    ImageFormat format = ImageFormat::Unknown;  // dump, record: by FILE's extension; Unknown is refused at run time
};

// "step 3 (key)" or "step 3 (key) at demo.txt:4": how messages name a step.
std::string StepLabel(const Step& step);

// The step as shell words that parse back to it: "key Ctrl+B", "dump 'my picture.png'".
std::string StepCommand(const Step& step);

// word itself when the shell leaves it alone, else in single quotes.
std::string ShellQuoted(std::string_view word);

struct StepWord {
    std::string_view word;
    StepKind kind;
    std::string_view arguments;  // names, blank-separated; their count is the step's arity
    std::string_view help;
    bool writesFile = false;     // its text is an output path, checked before the run
};
extern const std::span<const StepWord> kStepWords;
const StepWord& StepWordOf(StepKind kind);

struct Options {
    int clientWidth = 160;
    int clientHeight = 160;
    int screenWidth = 1024;
    int screenHeight = 768;
    std::optional<std::uint32_t> seed;  // unset: the caller reads the real clock
    int scale = 1;                      // dumps and records enlarged this many times
    std::vector<std::string> scripts;
    std::optional<std::string> statePath;  // "-" is standard output
    std::optional<std::string> journalPath;  // the run's journal, written when it ends
    std::optional<std::string> replayPath;   // the journal to play in place of the steps' input
    bool allowTruncated = false;             // a truncated journal is no failure
    int threads = 1;  // the pool's threads; the program sets it from ZELVIK_THREADS or the machine
};

struct Scenario {
    bool help = false;     // --help: print Usage() and do nothing else
    bool version = false;  // --version: print the version and do nothing else
    Options options;
    std::vector<Step> steps;
};

// args excludes the program name. Script files named by --script are read here.
Scenario ParseCommandLine(std::span<const std::string> args);

// The whole of a regular file of at most maxBytes; throws UsageError, its message beginning with
// label, for one that is missing, a folder, larger or unreadable.
std::string ReadInputFile(const std::string& label, const std::string& path, std::uintmax_t maxBytes);
std::string Usage();

// Pieces the parser is built from, open for tests and later step kinds.
void ParseKeyCombo(std::string_view combo, std::uint16_t& key, ShiftState& shift);  // throws UsageError (no label)
// The other way round: "Shift+Ctrl+F2", "Esc", "#192"; ParseKeyCombo reads it back.
std::string KeyComboText(std::uint16_t key, ShiftState shift);

}  // namespace zelvik::render
