// SPDX-License-Identifier: MIT
// script.cpp - parsing zelvik-render's options, steps and script files, with one clear message per fault.
#include "headless/script.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/ascii_case.h"
#include "app/form.h"
#include "app/key_names.h"
#include "headless/file_system.h"
#include "menu/item_path.h"

namespace zelvik::render {

namespace {

// Turns command-line words and script files into a Scenario: the options and an ordered list of
// steps, checked before anything runs. ParseCommandLine hands each word that is not an option to
// Parser::ParseStep, which finds its row in this table, takes as many words as the row's argument
// column names and lets Fill convert them. Scripts go through the same Parser after the command
// line, so numbering carries on. Faults are thrown as UsageError, with the outer functions putting
// the step or option before the message. The table also supplies the step list of Usage.
constexpr StepWord kSteps[] = {
    {"wait", StepKind::Wait, "MS", "advance the virtual clock by MS milliseconds (0..86400000), firing every due tick;\n"
                                   "with --replay, 'wait end' goes to the journal's end"},
    {"key", StepKind::Key, "COMBO", "one key press, menu shortcuts first: [Shift+][Ctrl+][Alt+]KEY, KEY one of A..Z,\n"
                                    "0..9, F1..F24, Esc, Tab, Enter, Space, BkSp, Ins, Del, PgUp, PgDn, Home, End,\n"
                                    "Left, Up, Right, Down, or #N (virtual-key code 0..255)"},
    {"click", StepKind::Click, "ITEM", "run a menu item's command; ITEM is its captions in lower case, '-' for\n"
                                       "blanks, '/' into a submenu (e.g. blur, refresh-rate/80-fps), or its\n"
                                       "component name (e.g. Blur2, N80fps1)"},
    {"press", StepKind::Press, "X Y", "left mouse button pressed at client point (X, Y) (-32768..32767); inside the\n"
                                      "client area it puts the pen there and the window keeps the mouse until the\n"
                                      "release, outside it (X or Y < 0, X >= width, Y >= height) it does nothing"},
    {"drag", StepKind::Drag, "X Y", "mouse moved to (X, Y) with the left button held: the pen follows anywhere while\n"
                                    "the window keeps the mouse, else only over the client area"},
    {"release", StepKind::Release, "X Y", "left mouse button released at (X, Y): the window lets the mouse go"},
    {"resize", StepKind::Resize, "W H", "the client area becomes W x H (0..32767; the same size changes nothing)"},
    {"color", StepKind::Color, "R G B", "the colour dialog, when next shown, is confirmed with this colour (0..255)"},
    {"cancel", StepKind::Cancel, "", "the colour dialog, when next shown, is cancelled"},
    {"hold", StepKind::Hold, "MS", "the next message box or colour dialog stays open for MS milliseconds\n"
                                   "(0..86400000): the ticks due meanwhile run while it is open"},
    {"dump", StepKind::Dump, "FILE", "write the frame as it is now: FILE ending in .ppm (binary PPM) or .png", true},
    {"record", StepKind::Record, "FILE SECONDS FPS",
     "advance the clock by SECONDS (0.001..3600, at most 3 decimals), writing FPS frames\n"
     "a second (1..100): FILE ending in .gif, .webp (lossless), .mp4 (H.264), .webm (VP9)\n"
     "or .mkv (FFV1, lossless); H.264 and VP9 need even sides, so an odd width or height\n"
     "gets one more column or row in the background colour", true},
};

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// The views point into text, which must outlive them. "FILE SECONDS FPS" gives three words, an
// empty text none.
std::vector<std::string_view> SplitBlanks(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        // Trailing blanks bring the loop here with start at the end of the text; without the test
        // they would add an empty word.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// A whole decimal number in lo..hi; `what` names it in the message.
std::int64_t ParseNumber(std::string_view word, std::int64_t lo, std::int64_t hi, std::string_view what)
{
    // An empty `what` suits the options, whose name the caller puts in front: "--seed: 'x' is not
    // a whole number".
    const std::string named = what.empty() ? Quoted(word) : std::string(what) + " " + Quoted(word);
    // from_chars takes a leading '-' but no '+' and no blanks, as the words here are written.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that does not fit, so "12ab" ends early and is
    // refused. An overflowing number still ends at the last digit and goes on to the range test.
    if (error == std::errc::invalid_argument || end != word.data() + word.size())
        throw UsageError(named + " is not a whole number");
    // On overflow from_chars leaves value at 0, which may lie inside lo..hi, so the error code has
    // to be tested as well.
    if (error == std::errc::result_out_of_range || value < lo || value > hi)
        throw UsageError(named + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    return value;
}

// A decimal number of seconds with at most three decimals, as milliseconds in 1..hi.
std::int64_t ParseSeconds(std::string_view word, std::int64_t hi, std::string_view what)
{
    const std::string named = std::string(what) + " " + Quoted(word);
    const std::string range = "0.001.." + std::to_string(hi / 1000);
    const std::size_t dot = word.find('.');
    const std::string_view whole = word.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : word.substr(dot + 1);
    // ".5" and "5" pass; "", "." and "5." are refused.
    if ((whole.empty() && fraction.empty()) || (dot != std::string_view::npos && fraction.empty()))
        throw UsageError(named + " is not a number of seconds");
    // Each part is digits only (an empty whole part reads as 0); unsigned from_chars refuses signs.
    std::uint64_t parts[2] = {0, 0};
    // Overflow is only noted here, so that a malformed second part is still reported as not a
    // number: "99999999999999999999.x" fails for its 'x', not for its size.
    bool tooLarge = false;
    for (int i = 0; i < 2; ++i) {
        const std::string_view part = i == 0 ? whole : fraction;
        if (part.empty()) continue;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), parts[i]);
        if (error == std::errc::invalid_argument || end != part.data() + part.size())
            throw UsageError(named + " is not a number of seconds");
        tooLarge = tooLarge || error == std::errc::result_out_of_range;
    }
    // Tested before the range, so a fraction long enough to overflow gets the message about
    // decimals. It counts digits, not value: "1.0000" is refused too. From here on the fraction is
    // at most 999.
    if (fraction.size() > 3) throw UsageError(named + " has more than 3 decimals");
    // Bounding the whole seconds first keeps the multiplication by 1000 below from overflowing.
    if (tooLarge || parts[0] > static_cast<std::uint64_t>(hi / 1000)) throw UsageError(named + " is out of range " + range);
    std::uint64_t thousandths = parts[1];
    // Missing decimals count as zeros: "1.5" has fraction 5, which becomes 50, then 500, giving
    // 1500 ms; "0.05" gives 50 ms.
    for (std::size_t i = fraction.size(); i < 3; ++i) thousandths *= 10;
    const auto ms = static_cast<std::int64_t>(parts[0] * 1000 + thousandths);
    // Catches what the whole seconds could not show: "0.000" is too short, and with hi = 3600000
    // "3600.001" is one millisecond too long.
    if (ms < 1 || ms > hi) throw UsageError(named + " is out of range " + range);
    return ms;
}

// ParseNumber bounds each side by itself; this bounds the memory the two need together. It serves
// --size, --screen and the resize step, so a frame that is too large is refused before the run
// starts.
void CheckFrameFits(int width, int height)
{
    const std::uint64_t bytes = Frame::BytesFor(width, height);
    if (bytes > kFrameByteLimit)
        throw UsageError("a " + std::to_string(width) + "x" + std::to_string(height) + " frame needs " +
                         std::to_string(bytes) + " bytes, more than the " + std::to_string(kFrameByteLimit) +
                         " allowed");
}

void ParseSize(std::string_view word, int& width, int& height)
{
    const std::size_t x = word.find_first_of("xX");
    // Both sides must be present: "x160" and "160x" stop here. The split is at the first x, so
    // "1x2x3" leaves "2x3" as the height, which ParseNumber refuses.
    if (x == std::string_view::npos || x == 0 || x + 1 == word.size())
        throw UsageError(Quoted(word) + " is not of the form WxH");
    width = static_cast<int>(ParseNumber(word.substr(0, x), 0, kMaxSide, "width"));
    height = static_cast<int>(ParseNumber(word.substr(x + 1), 0, kMaxSide, "height"));
    CheckFrameFits(width, height);
}

// The format by the file name's extension (any case). An unknown one is left for the run to
// refuse, with the files that cannot be written; a known one needs a name before it.
ImageFormat CheckOutputName(const std::string& path, OutputKind kind)
{
    // A word from a script can hold a NUL, since getline keeps it, but the system's file calls
    // take a name as ending there.
    if (path.find('\0') != std::string::npos) throw UsageError("a file name cannot hold a NUL byte");
    std::size_t stem = 0;
    const ImageFormat format = FormatOfPath(path, kind, &stem);
    // A bare extension such as ".png" or "out/.png" would leave nothing as the name proper.
    if (format != ImageFormat::Unknown && (stem == 0 || files::IsSeparator(path[stem - 1])))
        throw UsageError(Quoted(path) + " names no file");
    return format;
}

// One word of input with where it came from.
struct Word {
    std::string text;
    // "path:line" for a word from a script, empty for one from the command line; messages then
    // leave out the place.
    std::string origin;
};

// Appends steps to the scenario it was given, which must outlive it. One Parser serves the command
// line and the scripts in turn, so step positions run through and the menu is built at most once.
class Parser {
public:
    explicit Parser(Scenario& scenario) : scenario_(scenario) {}

    // Parses the steps in words[from..]; returns the index after the step.
    std::size_t ParseStep(const std::vector<Word>& words, std::size_t at)
    {
        Step step;
        // Counts from 1 over the command line and scripts together; the step is not in the list
        // yet.
        step.position = scenario_.steps.size() + 1;
        step.origin = words[at].origin;
        const std::string& word = words[at].text;
        const StepWord* row = nullptr;
        for (const StepWord& candidate : kStepWords)
            if (candidate.word == word) row = &candidate;
        // The label is put together by hand because StepLabel prints step.word, which is set only
        // once a row is found.
        if (row == nullptr) {
            std::string label = "step " + std::to_string(step.position);
            if (!step.origin.empty()) label += " at " + step.origin;
            throw UsageError(label + ": unknown step " + Quoted(word));
        }
        step.kind = row->kind;
        step.word = std::string(row->word);
        // The number of arguments is the number of blank-separated names in the row, "X Y" meaning
        // two. Changing that text in kSteps changes what is parsed, not just the help.
        const std::vector<std::string_view> names = SplitBlanks(row->arguments);
        std::vector<std::string_view> arguments;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Arguments are taken whatever they look like, so in "dump --help" the second word is
            // a file name and a negative coordinate is not mistaken for an option. Within a script
            // they may also stand on later lines.
            if (at + 1 + i >= words.size()) throw UsageError(StepLabel(step) + ": missing " + std::string(names[i]));
            arguments.push_back(words[at + 1 + i].text);
        }
        try {
            Fill(step, arguments);
        } catch (const UsageError& error) {
            // Fill's messages name only the argument; this adds the step, as in "step 2 (wait): MS
            // 'x' is not a whole number".
            throw UsageError(StepLabel(step) + ": " + error.what());
        }
        // Kept as written rather than as converted numbers, so that StepCommand can give the step
        // back in the user's own words.
        step.arguments.assign(arguments.begin(), arguments.end());
        // Reached only when the whole step has parsed, so the list holds no half-filled step.
        scenario_.steps.push_back(std::move(step));
        return at + 1 + names.size();
    }

private:
    // Converts the arguments by kind into the step's fields. ParseStep supplies exactly as many
    // args as the row in kSteps has names, so a case may index no further than that.
    void Fill(Step& step, const std::vector<std::string_view>& args)
    {
        switch (step.kind) {
        case StepKind::Wait:
            // The marker for 'end' shares numbers[0] with real waits. Whether it is allowed cannot
            // be decided here, as --replay may still follow on the command line; CheckReplayUse
            // does that at the end.
            step.numbers[0] = args[0] == "end" ? kWaitToEnd
                                               : ParseNumber(args[0], 0, static_cast<std::int64_t>(kMaxWait), "MS");
            return;
        case StepKind::Hold:
            step.numbers[0] = ParseNumber(args[0], 0, static_cast<std::int64_t>(kMaxWait), "MS");
            return;
        case StepKind::Key:
            ParseKeyCombo(args[0], step.key, step.shift);
            return;
        case StepKind::Click: {
            step.text = std::string(args[0]);
            const MenuItem* item = FindItemByNameOrPath(Menu(), step.text);
            // An item that exists but has no command is refused like an unknown one, since there
            // would be nothing to run.
            if (item == nullptr || item->OnClick == nullptr) throw UsageError(NoCommandMessage(Menu(), step.text));
            return;
        }
        case StepKind::Press:
        case StepKind::Drag:
        case StepKind::Release:
            step.numbers[0] = ParseNumber(args[0], -32768, 32767, "X");
            step.numbers[1] = ParseNumber(args[1], -32768, 32767, "Y");
            return;
        case StepKind::Resize: {
            const int width = static_cast<int>(ParseNumber(args[0], 0, kMaxSide, "W"));
            const int height = static_cast<int>(ParseNumber(args[1], 0, kMaxSide, "H"));
            CheckFrameFits(width, height);
            step.numbers[0] = width;
            step.numbers[1] = height;
            return;
        }
        case StepKind::Color:
            step.numbers[0] = ParseNumber(args[0], 0, 255, "R");
            step.numbers[1] = ParseNumber(args[1], 0, 255, "G");
            step.numbers[2] = ParseNumber(args[2], 0, 255, "B");
            return;
        // The row has no argument names, so args is empty here and must not be indexed.
        case StepKind::Cancel:
            return;
        case StepKind::Dump:
            step.text = std::string(args[0]);
            step.format = CheckOutputName(step.text, OutputKind::Picture);
            return;
        case StepKind::Record: {
            step.text = std::string(args[0]);
            step.format = CheckOutputName(step.text, OutputKind::Animation);
            const std::int64_t ms = ParseSeconds(args[1], kMaxRecordMilliseconds, "SECONDS");
            const std::int64_t fps = ParseNumber(args[2], 1, kMaxRecordFps, "FPS");
            // ms * fps / 1000 is the number of frames: 40 ms at 25 frames a second gives 1000,
            // exactly one frame, while 39 ms gives 975 and is refused.
            if (ms * fps < 1000)
                throw UsageError("SECONDS " + Quoted(args[1]) + " is shorter than one frame at " +
                                 std::to_string(fps) + " frames a second");
            step.numbers[0] = ms;
            step.numbers[1] = fps;
            return;
        }
        }
    }

    // The menu as it stands at start, to check item names before anything runs.
    MenuItem& Menu()
    {
        // Built at the first click step, so a scenario without one does not pay for it. The
        // parents are linked once the tree sits in menu_, where it stays for later lookups.
        if (!menuBuilt_) {
            menu_ = BuildPopupMenu();
            LinkMenuParents(menu_);
            menuBuilt_ = true;
        }
        return menu_;
    }

    Scenario& scenario_;
    MenuItem menu_;
    bool menuBuilt_ = false;
};

// Cuts the file into words, each with the line it came from. Line ends only separate words and end
// comments, so a step may span lines. Quotes have no special meaning, hence no word can contain a
// blank.
std::vector<Word> ReadScript(const std::string& path)
{
    const std::string label = "--script " + Quoted(path);
    std::istringstream in(ReadInputFile(label, path, kMaxScriptBytes));
    std::vector<Word> words;
    std::string line;
    std::size_t lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::string origin = path + ":" + std::to_string(lineNumber);
        std::size_t i = 0;
        // '\r' counts as a blank so that files with CR LF line ends give the same words.
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
        while (i < line.size() && blank(line[i])) ++i;
        // Tested only at the first non-blank character: "key #65" keeps its key code, and a '#'
        // after a step is read as a word.
        if (i < line.size() && line[i] == '#') continue;
        while (i < line.size()) {
            const std::size_t start = i;
            while (i < line.size() && !blank(line[i])) ++i;
            words.push_back({line.substr(start, i - start), origin});
            while (i < line.size() && blank(line[i])) ++i;
        }
    }
    return words;
}

// A replay takes its window, seed and input from the journal: the steps only look at it.
void CheckReplayUse(const Scenario& scenario, const std::vector<std::string>& given)
{
    const Options& options = scenario.options;
    if (!options.replayPath) {
        // The flag changes nothing without a journal to replay, so giving it alone is reported
        // rather than ignored.
        if (options.allowTruncated) throw UsageError("--allow-truncated goes with --replay only");
        for (const Step& step : scenario.steps)
            if (step.kind == StepKind::Wait && step.numbers[0] == kWaitToEnd)
                throw UsageError(StepLabel(step) + ": 'wait end' goes with --replay only");
        return;
    }
    // Looks at the names given rather than at the option values, because a --size equal to the
    // default could not be told from none. --scale, --script and --state stay allowed.
    for (const char* option : {"--size", "--screen", "--seed", "--journal"})
        if (std::find(given.begin(), given.end(), option) != given.end())
            throw UsageError(std::string(option) + ": not with --replay, which plays the journal's own window and input");
    for (const Step& step : scenario.steps)
        if (step.kind != StepKind::Wait && step.kind != StepKind::Dump && step.kind != StepKind::Record)
            throw UsageError(StepLabel(step) + ": --replay plays the journal's own input; only wait, dump and record "
                                               "steps go with it");
}

}  // namespace

// Returns the whole file as a string, empty for an empty file. label opens each message, so
// callers pass the option and path in the form the user should see.
std::string ReadInputFile(const std::string& label, const std::string& path, std::uintmax_t maxBytes)
{
    const files::PathInfo info = files::Inspect(path);
    if (!info.problem.empty()) throw UsageError(label + ": " + info.problem);
    // A folder is not a regular file either; testing it first gives the more exact message.
    if (info.folder) throw UsageError(label + ": is a directory");
    if (!info.regularFile) throw UsageError(label + ": is not a regular file");
    // Uses the size found by Inspect, so a file over the limit is refused before it is opened or
    // loaded.
    if (info.size > maxBytes) throw UsageError(label + ": larger than " + std::to_string(maxBytes) + " bytes");
    // Binary mode hands over the bytes unchanged; text mode on Windows would translate line ends.
    std::ifstream in(files::NativePath(path), std::ios::binary);
    if (!in) throw UsageError(label + ": " + std::strerror(errno));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw UsageError(label + ": read failed");
    return text;
}

// The table itself is local to this file; this view of it stands outside the unnamed namespace.
const std::span<const StepWord> kStepWords{kSteps};

const StepWord& StepWordOf(StepKind kind)
{
    for (const StepWord& row : kStepWords)
        if (row.kind == kind) return row;
    // Reached only by a kind without a row. With asserts compiled out the first row is returned,
    // so a new StepKind needs its row in kSteps.
    assert(false && "every step kind has a row in kSteps");
    return kStepWords.front();
}

// For example "step 3 (key) at demo.txt:7". It needs position, word and origin, which ParseStep
// fills in before its first call.
std::string StepLabel(const Step& step)
{
    std::string label = "step " + std::to_string(step.position) + " (" + step.word + ")";
    if (!step.origin.empty()) label += " at " + step.origin;
    return label;
}

std::string ShellQuoted(std::string_view word)
{
    // A word made up of these characters goes out bare. Others, such as '~', '=', '$' or a blank,
    // put the word in quotes, as does an empty word, which would otherwise vanish from the
    // command.
    const auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("_@%+:,./-#").find(c) != std::string_view::npos;
    };
    // '#' starts a comment only at the start of a shell word.
    if (!word.empty() && word[0] != '#' && std::all_of(word.begin(), word.end(), plain)) return std::string(word);
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped one and
    // opens them again: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The step word needs no quoting, as it comes from kSteps and is plain letters. The arguments are
// the stored originals, so "record a.gif 1.50 25" comes back with its "1.50".
std::string StepCommand(const Step& step)
{
    std::string command = step.word;
    for (const std::string& argument : step.arguments) command += " " + ShellQuoted(argument);
    return command;
}

// Counterpart of ParseKeyCombo. Modifiers come out in a fixed order whatever order was typed, and
// a key without a name is written as #N, which ParseKeyCombo reads back for codes up to 255.
std::string KeyComboText(std::uint16_t key, ShiftState shift)
{
    std::string combo;
    if (shift & ssShift) combo += "Shift+";
    if (shift & ssCtrl) combo += "Ctrl+";
    if (shift & ssAlt) combo += "Alt+";
    const std::string name = KeyName(key);
    return combo + (name.empty() ? "#" + std::to_string(key) : name);
}

void ParseKeyCombo(std::string_view combo, std::uint16_t& key, ShiftState& shift)
{
    shift = 0;
    std::string_view rest = combo;
    for (;;) {
        // Each '+' ends a modifier and what remains is the key: "Ctrl+Shift+F5" sets two flags and
        // leaves "F5". "Ctrl+" leaves nothing and is refused below, while "+A" fails on an empty
        // modifier.
        const std::size_t plus = rest.find('+');
        if (plus == std::string_view::npos) break;
        const std::string_view part = rest.substr(0, plus);
        ShiftState flag = 0;
        if (EqualsIgnoringCase(part, "Shift")) flag = ssShift;
        else if (EqualsIgnoringCase(part, "Ctrl")) flag = ssCtrl;
        else if (EqualsIgnoringCase(part, "Alt")) flag = ssAlt;
        else throw UsageError("unknown modifier " + Quoted(part) + " in " + Quoted(combo) + " (Shift, Ctrl or Alt)");
        // Must come before the flag is merged in, after which a repeated modifier could no longer
        // be seen.
        if (shift & flag) throw UsageError("modifier " + Quoted(part) + " twice in " + Quoted(combo));
        shift |= flag;
        rest = rest.substr(plus + 1);
    }
    if (rest.empty()) throw UsageError("no key in " + Quoted(combo));
    // Codes are handled before names. A lone "#" passes an empty word to ParseNumber, which
    // refuses it, and the limit of 255 makes the cast exact.
    if (rest[0] == '#') {
        key = static_cast<std::uint16_t>(ParseNumber(rest.substr(1), 0, 255, "virtual-key code"));
        return;
    }
    const std::optional<std::uint16_t> named = KeyOfName(rest);
    if (!named) throw UsageError("unknown key " + Quoted(rest));
    key = *named;
}

Scenario ParseCommandLine(std::span<const std::string> args)
{
    Scenario scenario;
    Options& options = scenario.options;
    Parser parser(scenario);

    std::vector<Word> words;
    for (const std::string& arg : args) words.push_back({arg, ""});

    std::vector<std::string> given;  // the options named, for the checks at the end
    std::size_t i = 0;
    while (i < words.size()) {
        const std::string& word = words[i].text;
        // Options and steps may be mixed freely. A surplus argument also ends up here as a step
        // word: "wait 10 20" fails with unknown step '20'.
        if (!word.starts_with("--") && word != "-h") {
            i = parser.ParseStep(words, i);
            continue;
        }
        if (word == "--help" || word == "-h") {
            // Returns at once: later words are not looked at, scripts are not read and the replay
            // rules are not checked. A fault in an earlier word has already thrown.
            scenario.help = true;
            return scenario;
        }
        if (word == "--version") {
            scenario.version = true;
            return scenario;
        }
        // Compared as a whole word because it takes no value; "--allow-truncated=1" falls through
        // and is refused as an unknown option.
        if (word == "--allow-truncated") {
            options.allowTruncated = true;
            ++i;
            continue;
        }
        std::string name = word;
        std::optional<std::string> value;
        // Only the first '=' splits, so "--state=a=b.json" names the file a=b.json. "--state="
        // gives an empty value, which is not a missing one and does not swallow the next word.
        if (const std::size_t equals = word.find('='); equals != std::string::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
        }
        static constexpr std::string_view kValued[] = {"--size",  "--screen", "--seed",   "--scale",
                                                       "--script", "--state", "--journal", "--replay"};
        bool known = false;
        for (std::string_view option : kValued) known = known || name == option;
        if (!known) throw UsageError("unknown option " + Quoted(name) + " (see --help)");
        given.push_back(name);
        ++i;
        if (!value) {
            if (i >= words.size()) throw UsageError(name + ": missing value");
            // The next word is the value even if it starts with "--".
            value = words[i].text;
            ++i;
        }
        try {
            // Giving an option again replaces its earlier value, except --script, which adds a
            // file to the list.
            if (name == "--size") ParseSize(*value, options.clientWidth, options.clientHeight);
            else if (name == "--screen") ParseSize(*value, options.screenWidth, options.screenHeight);
            else if (name == "--seed")
                options.seed = static_cast<std::uint32_t>(ParseNumber(*value, 0, kMillisecondsPerDay - 1, ""));
            else if (name == "--scale")
                options.scale = static_cast<int>(ParseNumber(*value, 1, kMaxScale, ""));
            else if (name == "--script") {
                if (value->empty()) throw UsageError("empty file name");
                options.scripts.push_back(*value);
            } else if (name == "--state") {
                if (value->empty()) throw UsageError("empty file name");
                options.statePath = *value;
            } else if (name == "--journal" || name == "--replay") {
                if (value->empty()) throw UsageError("empty file name");
                if (value->find('\0') != std::string::npos) throw UsageError("a file name cannot hold a NUL byte");
                (name == "--journal" ? options.journalPath : options.replayPath) = *value;
            }
        } catch (const UsageError& error) {
            throw UsageError(name + ": " + error.what());
        }
    }

    // Waits for the end of the command line, so script steps follow the steps there even when
    // --script comes first. Files go in the order given, and each is parsed by itself: a step
    // cannot begin in one and take its arguments from the next.
    for (const std::string& path : options.scripts) {
        const std::vector<Word> scriptWords = ReadScript(path);
        std::size_t at = 0;
        while (at < scriptWords.size()) at = parser.ParseStep(scriptWords, at);
    }
    // Has to be last, since it judges the options against the steps from the command line and from
    // the scripts.
    CheckReplayUse(scenario, given);
    return scenario;
}

std::string Usage()
{
    std::ostringstream out;
    out << "Usage: zelvik-render [options] [step ...]\n"
           "Plays a scenario on Zelvik's window without a display, on a virtual clock, and writes\n"
           "pictures of the frame and the program state.\n"
           "\n"
           "Options\n"
           "  --size WxH      client size of the main window when it is created (default 160x160)\n"
           "  --screen WxH    size of the primary screen and of the desktop (default 1024x768)\n"
           "  --seed N        the clock reading, in ms since midnight (UTC), that seeds the random\n"
           "                  generator (0..86399999; default: the real clock)\n"
           "  --scale N       every dump and record enlarged N times (1..8, default 1), each pixel\n"
           "                  an N x N block: sharp dots in videos and scaled-up players\n"
           "  --script FILE   more steps from FILE, words as on the command line; a line whose first\n"
           "                  non-blank character is '#' is a comment; they run after the command-line steps\n"
           "  --state FILE    after the last step write the program state as one JSON object to FILE\n"
           "                  ('-' = standard output)\n"
           "  --journal FILE  write the run's journal to FILE when it ends (see --replay)\n"
           "  --replay FILE   play the journal FILE (of zelvik, zelvik-saver or --journal) again: its own\n"
           "                  window, seed, events and answers; the steps may only wait, dump and\n"
           "                  record, at the journal's times. Prints 'replay exact' when every checksum\n"
           "                  matched, else 'replay differs from tick K' (status 1)\n"
           "  --allow-truncated  a journal cut short (its program was killed) is no failure\n"
           "  --help          print this text\n"
           "  --version       print the version\n"
           "\n"
           "Steps (a word, then its arguments as separate words)\n";
    // The list comes from the same table as the parser, so a new row shows up here without further
    // work.
    for (const StepWord& row : kStepWords) {
        std::string head = "  " + std::string(row.word);
        if (!row.arguments.empty()) head += " " + std::string(row.arguments);
        // Pads to the help column at 18 but keeps at least one blank: "  wait MS" grows from 9 to
        // 18 characters, while "  record FILE SECONDS FPS", already 25, becomes 26 and pushes its
        // first help line right.
        head.resize(std::max<std::size_t>(head.size() + 1, 18), ' ');
        std::string_view help = row.help;
        bool first = true;
        // The head goes out with the first help line and later lines are indented by 18 blanks. A
        // row with empty help would print nothing, not even its word.
        while (!help.empty()) {
            const std::size_t newline = help.find('\n');
            out << (first ? head : std::string(18, ' ')) << help.substr(0, newline) << "\n";
            help = newline == std::string_view::npos ? std::string_view{} : help.substr(newline + 1);
            first = false;
        }
    }
    out << "\n"
           "Time 0 is the moment the window is shown. Message boxes are recorded and closed at once\n"
           "(unless a hold step keeps the next one open).\n"
           "Closing the window skips the remaining steps; --state is still written.\n"
           "Exit status: 0 done, 1 run-time failure (such as a file that cannot be written, a replay that\n"
           "differs or a truncated journal), 2 bad usage or a bad journal, 128+N ended by signal N (the file\n"
           "under way is removed).\n";
    return out.str();
}

}  // namespace zelvik::render
