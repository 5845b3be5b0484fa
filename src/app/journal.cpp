// SPDX-License-Identifier: MIT
// journal.cpp - the records' words, writing a record as a line and reading it back, and the check
// of a whole journal.
#include "app/journal.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <vector>

#include "app/day_clock.h"
#include "app/form.h"
#include "app/key_names.h"
#include "menu/item_path.h"
#include "menu/menu_item.h"

namespace zelvik {

namespace {

// Turns journal records into lines of text and back, and checks a whole journal in one pass. This
// table gives each kind its word, its role and its argument list, and the parser counts words
// against that list, so the list is more than message text. FormatJournalRecord and
// ParseJournalRecord must handle the words of a kind in the same order. ReadJournal checks the
// header, then draws records through a JournalCursor while it tracks the start, the open brackets,
// the ticks and the time. Parsing errors carry no line number until the cursor turns them into a
// JournalError.
constexpr JournalRow kRows[] = {
    {"limit", JournalKind::Limit, JournalRole::Setup, "BYTES"},
    {"start", JournalKind::Start, JournalRole::Event, "SEED"},
    {"tick", JournalKind::Tick, JournalRole::Event, "MS TIMER [COUNT]"},
    {"key", JournalKind::Key, JournalRole::Event, "MS KEY SHIFT"},
    {"click", JournalKind::Click, JournalRole::Event, "MS ITEM"},
    {"down", JournalKind::Down, JournalRole::Event, "MS BUTTON SHIFT X Y"},
    {"move", JournalKind::Move, JournalRole::Event, "MS SHIFT X Y"},
    {"resize", JournalKind::Resize, JournalRole::Event, "MS W H"},
    {"paint", JournalKind::Paint, JournalRole::Event, "MS"},
    {"client", JournalKind::Client, JournalRole::Answer, "W H"},
    {"bounds", JournalKind::Bounds, JournalRole::Answer, "LEFT TOP WIDTH HEIGHT"},
    {"screen", JournalKind::Screen, JournalRole::Answer, "W H"},
    {"set-left", JournalKind::SetLeft, JournalRole::Opener, "LEFT"},
    {"set-top", JournalKind::SetTop, JournalRole::Opener, "TOP"},
    {"set-width", JournalKind::SetWidth, JournalRole::Opener, "WIDTH"},
    {"set-height", JournalKind::SetHeight, JournalRole::Opener, "HEIGHT"},
    {"done", JournalKind::Done, JournalRole::Closer, ""},
    {"box", JournalKind::Box, JournalRole::Opener, ""},
    {"error-box", JournalKind::ErrorBox, JournalRole::Opener, ""},
    {"ok", JournalKind::Ok, JournalRole::Closer, ""},
    {"color-dialog", JournalKind::ColorDialog, JournalRole::Opener, ""},
    {"color", JournalKind::Color, JournalRole::Closer, "R G B"},
    {"cancel", JournalKind::Cancel, JournalRole::Closer, ""},
    {"check", JournalKind::Check, JournalRole::Check, "TICKS FRAME STATE"},
    {"close", JournalKind::Close, JournalRole::End, "MS"},
    {"saved", JournalKind::Saved, JournalRole::End, "MS"},
};

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
// Both sides being at most this, a client area is at most 32767 * 32767 = 1073676289 pixels, so
// the product in ReadJournal cannot overflow.
constexpr std::int64_t kMaxClientSide = 32767;
constexpr std::int64_t kMaxMilliseconds = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t kMaxCount = 1000000;
// Well inside std::int64_t, so the bound itself and values up to it can be held in a record's
// numbers.
constexpr std::int64_t kMaxBig = std::int64_t{1} << 62;

// The index of a name is the value of its MouseButton; writing and parsing both cast between the
// two, so the order must follow that enumeration.
constexpr std::string_view kButtons[] = {"left", "right", "middle"};
// ShiftText writes names in this order, while ParseShift takes them in any order.
constexpr struct {
    ShiftState flag;
    std::string_view name;
} kShiftNames[] = {{ssShift, "Shift"}, {ssAlt, "Alt"},     {ssCtrl, "Ctrl"},    {ssLeft, "Left"},
                   {ssRight, "Right"}, {ssMiddle, "Middle"}, {ssDouble, "Double"}};

// A word of input as a message shows it: quoted, bytes outside printable ASCII as \xNN, cut short.
std::string Quoted(std::string_view word)
{
    // The limit counts input bytes, so forty control bytes still come out as 160 characters.
    constexpr std::size_t kShown = 40;
    std::string out = "'";
    for (std::size_t i = 0; i < word.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (word.size() > kShown) out += "...";
    return out + "'";
}

// Splits at runs of blanks and tabs, so no empty word comes out. The words are views into line and
// must not outlive its characters.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !blank(line[i])) ++i;
        // After trailing blanks i equals start, and no word is added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Reads a decimal number that must fill the whole word and lie in lo..hi, both ends included. A
// leading minus is read, but a plus sign, an empty word or "12x" is refused.
std::int64_t Number(std::string_view word, std::int64_t lo, std::int64_t hi, std::string_view name)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error == std::errc::invalid_argument || end != word.data() + word.size())
        throw std::invalid_argument(std::string(name) + " " + Quoted(word) + " is not a whole number");
    // Digits too many for 64 bits are consumed to the end of the word, so they pass the test above
    // and are reported here as out of range.
    if (error == std::errc::result_out_of_range || value < lo || value > hi)
        throw std::invalid_argument(std::string(name) + " " + Quoted(word) + " is out of range " + std::to_string(lo) +
                                    ".." + std::to_string(hi));
    return value;
}

// Takes exactly the form Hex64Text writes, so a value has one spelling: "ff" is too short, and
// upper-case digits, which from_chars would accept, are refused.
std::uint64_t Hex64(std::string_view word, std::string_view name)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    const bool lowerDigits = std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    if (word.size() != 16 || !lowerDigits || error != std::errc{} || end != word.data() + word.size())
        throw std::invalid_argument(std::string(name) + " " + Quoted(word) + " is not 16 hexadecimal digits");
    return value;
}

std::string Hex64Text(std::uint64_t value)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right, one hexadecimal digit for each four bits; 0x1f becomes fourteen zeros
    // and then "1f".
    for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kHex[value & 15];
    return text;
}

// Reads the names joined by '+' one at a time, so "Shift+Ctrl" gives ssShift | ssCtrl. A lone "-"
// stands for no flags.
ShiftState ParseShift(std::string_view word)
{
    if (word == "-") return 0;
    ShiftState shift = 0;
    std::string_view rest = word;
    while (true) {
        const std::size_t plus = rest.find('+');
        // Without a further '+', plus is npos and the part is all that is left.
        const std::string_view part = rest.substr(0, plus);
        ShiftState flag = 0;
        for (const auto& entry : kShiftNames)
            if (part == entry.name) flag = entry.flag;
        // The flag stays 0 for an unknown name and for an empty part, as in "Shift+", and the
        // second test refuses a name given twice.
        if (flag == 0 || (shift & flag))
            throw std::invalid_argument("SHIFT " + Quoted(word) +
                                        " is not '-' or Shift, Alt, Ctrl, Left, Right, Middle, Double joined by '+'");
        shift |= flag;
        if (plus == std::string_view::npos) return shift;
        rest = rest.substr(plus + 1);
    }
}

// Uses the name only if KeyOfName maps it back to the same code. Otherwise, for no name or one
// that leads to another key, it writes the number, such as "#65", so that ParseKey gets the same
// key back.
std::string KeyText(std::uint16_t key)
{
    const std::string name = KeyName(key);
    if (!name.empty() && KeyOfName(name) == key) return name;
    return "#" + std::to_string(key);
}

std::uint16_t ParseKey(std::string_view word)
{
    // A lone "#" leaves an empty word, which Number refuses.
    if (!word.empty() && word[0] == '#')
        return static_cast<std::uint16_t>(Number(word.substr(1), 0, 65535, "KEY code"));
    if (const std::optional<std::uint16_t> key = KeyOfName(word)) return *key;
    throw std::invalid_argument("KEY " + Quoted(word) + " is no key name and no #CODE");
}

}  // namespace

// A view of the static table above, not a copy.
const std::span<const JournalRow> kJournalRows{kRows};

const JournalRow& JournalRowOf(JournalKind kind)
{
    for (const JournalRow& row : kJournalRows)
        if (row.kind == kind) return row;
    // With assertions compiled out, a kind lacking a row gets the first row instead of undefined
    // behaviour, so a new kind needs its row in kRows.
    assert(false && "every record kind has a row in kRows");
    return kJournalRows.front();
}

// Tells whether closer may end the bracket that opener began. A colour dialog has two possible
// ends, a chosen colour or a cancel; a kind that opens nothing is closed by nothing.
bool Closes(JournalKind closer, JournalKind opener)
{
    switch (opener) {
    case JournalKind::SetLeft:
    case JournalKind::SetTop:
    case JournalKind::SetWidth:
    case JournalKind::SetHeight: return closer == JournalKind::Done;
    case JournalKind::Box:
    case JournalKind::ErrorBox: return closer == JournalKind::Ok;
    case JournalKind::ColorDialog: return closer == JournalKind::Color || closer == JournalKind::Cancel;
    default: return false;
    }
}

// The number is put in the message and also kept apart, so a caller can use it without parsing the
// text.
JournalError::JournalError(std::size_t line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line)
{
}

// ReadJournal demands exactly four words here, so neither programVersion nor host may be empty or
// contain a blank or tab.
std::string JournalHeader(std::string_view programVersion, std::string_view host)
{
    return std::string(kJournalMagic) + " " + std::to_string(kJournalFormatVersion) + " " + std::string(programVersion) +
           " " + std::string(host);
}

// No flags give "-" rather than an empty text, which keeps the number of words in a record fixed.
// ssLeft | ssShift gives "Shift+Left", in table order.
std::string ShiftText(ShiftState shift)
{
    std::string text;
    for (const auto& entry : kShiftNames)
        if (shift & entry.flag) text += (text.empty() ? "" : "+") + std::string(entry.name);
    return text.empty() ? "-" : text;
}

// Builds the line without its newline, which the reader needs to accept the record as complete.
// Nothing is checked for range here; a value outside the parser's limits is written and then
// refused on reading.
std::string FormatJournalRecord(const JournalRecord& r)
{
    std::string line(JournalRowOf(r.kind).word);
    const auto add = [&line](const std::string& word) {
        line += ' ';
        line += word;
    };
    const auto number = [&](int i) { add(std::to_string(r.numbers[static_cast<std::size_t>(i)])); };
    switch (JournalRowOf(r.kind).role) {
    case JournalRole::Event:
    case JournalRole::End:
        // The start record carries no MS, since time is counted from it.
        if (r.kind != JournalKind::Start) add(std::to_string(r.ms));
        break;
    default: break;
    }
    switch (r.kind) {
    case JournalKind::Limit:
    case JournalKind::Start:
    case JournalKind::SetLeft:
    case JournalKind::SetTop:
    case JournalKind::SetWidth:
    case JournalKind::SetHeight: number(0); break;
    case JournalKind::Tick:
        // Timers are numbered from 0 in a record and from 1 in the text. A count of 1 is left out:
        // timer 0 after 40 ms is "tick 40 1", and 25 such ticks are "tick 40 1 25".
        add(std::to_string(r.numbers[0] + 1));
        if (r.numbers[1] > 1) number(1);
        break;
    case JournalKind::Key:
        add(KeyText(r.key));
        add(ShiftText(r.shift));
        break;
    // The item is written as it stands, so it must be a single word to be read back.
    case JournalKind::Click: add(r.item); break;
    case JournalKind::Down:
        add(std::string(kButtons[static_cast<std::size_t>(r.button)]));
        add(ShiftText(r.shift));
        number(0);
        number(1);
        break;
    case JournalKind::Move:
        add(ShiftText(r.shift));
        number(0);
        number(1);
        break;
    case JournalKind::Resize:
    case JournalKind::Client:
    case JournalKind::Screen:
        number(0);
        number(1);
        break;
    case JournalKind::Bounds:
        for (int i = 0; i < 4; ++i) number(i);
        break;
    case JournalKind::Color:
        for (int i = 0; i < 3; ++i) number(i);
        break;
    case JournalKind::Check:
        number(0);
        add(Hex64Text(r.frame));
        add(Hex64Text(r.state));
        break;
    default: break;
    }
    return line;
}

// Reads one record and throws std::invalid_argument, without a line number, if any word is wrong.
// The menu is used to check click items; the record keeps the item's text, not a pointer into the
// menu.
JournalRecord ParseJournalRecord(std::string_view line, MenuItem& menu)
{
    const std::vector<std::string_view> words = Words(line);
    const JournalRow* row = nullptr;
    for (const JournalRow& candidate : kJournalRows)
        if (!words.empty() && candidate.word == words[0]) row = &candidate;
    if (row == nullptr) throw std::invalid_argument("unknown record " + Quoted(words.empty() ? line : words[0]));

    const std::vector<std::string_view> names = Words(row->arguments);
    // Names in square brackets are optional. For tick there are three names with one optional, so
    // two or three words may follow the record's word.
    const auto optional = static_cast<std::size_t>(std::count_if(
        names.begin(), names.end(), [](std::string_view name) { return name.front() == '['; }));
    const std::size_t given = words.size() - 1;
    // Adding the optional names on the left avoids an unsigned subtraction. Once this passes, the
    // required words can be read below without testing for the end.
    if (given > names.size() || given + optional < names.size())
        throw std::invalid_argument("'" + std::string(row->word) + "' takes " +
                                    (names.empty() ? std::string("nothing") : std::string(row->arguments)) + ", not " +
                                    std::to_string(given) + (given == 1 ? " word" : " words"));

    JournalRecord r;
    r.kind = row->kind;
    std::size_t next = 1;
    // Each call moves on to the next word, so the reads below must stay in the order of the row's
    // argument list.
    const auto word = [&]() { return words[next++]; };
    const auto number = [&](int i, std::int64_t lo, std::int64_t hi, std::string_view name) {
        r.numbers[static_cast<std::size_t>(i)] = Number(word(), lo, hi, name);
    };
    try {
        if ((row->role == JournalRole::Event || row->role == JournalRole::End) && r.kind != JournalKind::Start)
            r.ms = static_cast<std::uint64_t>(Number(word(), 0, kMaxMilliseconds, "MS"));
        switch (r.kind) {
        case JournalKind::Limit: number(0, 1, kMaxBig, "BYTES"); break;
        case JournalKind::Start: number(0, 0, kMillisecondsPerDay - 1, "SEED"); break;
        case JournalKind::Tick:
            // The text's 1..4 becomes 0..3, the reverse of what FormatJournalRecord does.
            r.numbers[0] = Number(word(), 1, 4, "TIMER") - 1;
            // COUNT is the one optional word, so it alone needs a test for the end; without it the
            // record stands for one tick.
            r.numbers[1] = next < words.size() ? Number(word(), 1, kMaxCount, "COUNT") : 1;
            break;
        case JournalKind::Key:
            r.key = ParseKey(word());
            r.shift = ParseShift(word());
            break;
        case JournalKind::Click: {
            r.item = std::string(word());
            const MenuItem* item = FindItemByNameOrPath(menu, r.item);
            // An item that exists but has no handler, such as a plain submenu heading, is refused
            // too, since a click on it would run nothing.
            if (item == nullptr || item->OnClick == nullptr)
                throw std::invalid_argument("ITEM " + Quoted(r.item) + " names no menu command");
            break;
        }
        case JournalKind::Down: {
            const std::string_view button = word();
            const auto found = std::find(std::begin(kButtons), std::end(kButtons), button);
            if (found == std::end(kButtons))
                throw std::invalid_argument("BUTTON " + Quoted(button) + " is not left, right or middle");
            r.button = static_cast<MouseButton>(found - std::begin(kButtons));
            r.shift = ParseShift(word());
            number(0, kInt32Min, kInt32Max, "X");
            number(1, kInt32Min, kInt32Max, "Y");
            break;
        }
        case JournalKind::Move:
            r.shift = ParseShift(word());
            number(0, kInt32Min, kInt32Max, "X");
            number(1, kInt32Min, kInt32Max, "Y");
            break;
        case JournalKind::Resize:
        case JournalKind::Client:
            number(0, 0, kMaxClientSide, "W");
            number(1, 0, kMaxClientSide, "H");
            break;
        case JournalKind::Screen:
            number(0, 0, kInt32Max, "W");
            number(1, 0, kInt32Max, "H");
            break;
        // All four take any 32-bit value; a window partly off the screen has a negative left or
        // top.
        case JournalKind::Bounds:
            number(0, kInt32Min, kInt32Max, "LEFT");
            number(1, kInt32Min, kInt32Max, "TOP");
            number(2, kInt32Min, kInt32Max, "WIDTH");
            number(3, kInt32Min, kInt32Max, "HEIGHT");
            break;
        case JournalKind::SetLeft:
        case JournalKind::SetTop:
        case JournalKind::SetWidth:
        // These rows have a single argument, so the argument list itself serves as the name in the
        // message.
        case JournalKind::SetHeight: number(0, kInt32Min, kInt32Max, row->arguments); break;
        case JournalKind::Color:
            number(0, 0, 255, "R");
            number(1, 0, 255, "G");
            number(2, 0, 255, "B");
            break;
        case JournalKind::Check:
            number(0, 0, kMaxBig, "TICKS");
            r.frame = Hex64(word(), "FRAME");
            r.state = Hex64(word(), "STATE");
            break;
        default: break;
        }
    } catch (const std::invalid_argument& error) {
        // Puts the record's word in front, so a bad timer reads "tick: TIMER '7' is out of range
        // 1..4".
        throw std::invalid_argument(std::string(row->word) + ": " + error.what());
    }
    return r;
}

// Steps over the header line without checking it; ReadJournal does that first. The cursor views
// text and refers to menu, so both must outlive it. If there is no newline at all, the first Next
// finds nothing.
JournalCursor::JournalCursor(std::string_view text, MenuItem& menu) : text_(text), menu_(menu)
{
    const std::size_t newline = text_.find('\n');
    offset_ = newline == std::string_view::npos ? text_.size() : newline + 1;
    line_ = 1;
}

// Gives the next record, passing over blank lines and those starting with '#'. Returns false at
// the end and leaves record as it was; a bad line throws JournalError.
bool JournalCursor::Next(JournalRecord& record)
{
    while (offset_ < text_.size()) {
        const std::size_t newline = text_.find('\n', offset_);
        std::string_view line = text_.substr(offset_, newline == std::string_view::npos ? std::string_view::npos
                                                                                          : newline - offset_);
        // The position and the line number move on before the line is examined, so Line() names
        // this line in errors and after a successful return.
        offset_ = newline == std::string_view::npos ? text_.size() : newline + 1;
        ++line_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t first = line.find_first_not_of(" \t");
        const bool blank = first == std::string_view::npos || line[first] == '#';
        // Such a line is not parsed even if it looks whole, because "move 10 - 5 1" may be the
        // start of "move 10 - 5 120". This comes before the length test, so an unfinished long
        // line ends the reading without an error.
        if (newline == std::string_view::npos) {
            // The last line lacks its newline: the writer was stopped in the middle of it.
            cutShort_ = !blank;
            return false;
        }
        // Tested before blank lines are skipped, so the limit holds for comments as well.
        if (line.size() > kMaxJournalLine)
            throw JournalError(line_, "longer than " + std::to_string(kMaxJournalLine) + " bytes");
        if (blank) continue;
        try {
            record = ParseJournalRecord(line.substr(first), menu_);
        } catch (const std::invalid_argument& error) {
            throw JournalError(line_, error.what());
        }
        return true;
    }
    return false;
}

// Checks the whole text and gathers its totals, so that a journal returned from here has a valid
// header, one start record and properly nested brackets. A journal that stops early is accepted
// and marked truncated; other faults throw JournalError.
Journal ReadJournal(std::string text)
{
    Journal journal;
    const std::size_t newline = text.find('\n');
    std::string_view header = std::string_view(text).substr(0, newline);
    if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
    if (header.size() > kMaxJournalLine) throw JournalError(1, "longer than " + std::to_string(kMaxJournalLine) + " bytes");
    const std::vector<std::string_view> words = Words(header);
    if (words.empty() || words[0] != kJournalMagic)
        throw JournalError(1, text.empty() ? "not a Zelvik journal: the file is empty"
                                           : "not a Zelvik journal: it does not start with '" +
                                                 std::string(kJournalMagic) + "'");
    if (words.size() != 4)
        throw JournalError(1, "the header is '" + std::string(kJournalMagic) + " VERSION PROGRAM-VERSION HOST'");
    const std::string_view version = words[1];
    int number = 0;
    const auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), number);
    // A version too large for int also ends here, since from_chars reports it as an error.
    if (error != std::errc{} || end != version.data() + version.size())
        throw JournalError(1, "format version " + Quoted(version) + " is not a number");
    if (number != kJournalFormatVersion)
        throw JournalError(1, "format version " + std::string(version) + ": this program reads version " +
                                  std::to_string(kJournalFormatVersion) + " only");
    journal.programVersion = std::string(words[2]);
    journal.host = std::string(words[3]);

    // Click records are checked against a menu built for this call, so no form is needed to read a
    // journal.
    MenuItem menu = BuildPopupMenu();
    LinkMenuParents(menu);
    JournalCursor cursor(text, menu);
    JournalRecord r;
    std::size_t startLine = 0, endLine = 0;
    std::vector<std::pair<JournalKind, std::size_t>> open;  // brackets open now, with their lines
    std::uint64_t time = 0;
    while (cursor.Next(r)) {
        const std::size_t line = cursor.Line();
        const JournalRow& row = JournalRowOf(r.kind);
        const std::string word = "'" + std::string(row.word) + "'";
        // Comments and blank lines may still follow the end, as the cursor does not return them.
        if (endLine != 0)
            throw JournalError(line, "a record after the journal's end at line " + std::to_string(endLine));
        if (row.role == JournalRole::Setup) {
            if (startLine != 0) throw JournalError(line, word + " must come before the start record");
            // Several limit records are allowed before the start, and the last one counts.
            journal.frameByteLimit = static_cast<std::uint64_t>(r.numbers[0]);
            continue;
        }
        if (r.kind == JournalKind::Start) {
            if (startLine != 0)
                throw JournalError(line, "a second start record (the first is at line " + std::to_string(startLine) + ")");
            startLine = line;
            journal.seed = static_cast<std::uint32_t>(r.numbers[0]);
            continue;
        }
        if (startLine == 0) throw JournalError(line, word + " before the start record");
        time += r.ms;
        switch (row.role) {
        case JournalRole::Event:
            if (r.kind == JournalKind::Tick) {
                journal.ticks += static_cast<std::uint64_t>(r.numbers[1]);
                // Each tick of a counted record takes MS, and the first is already added above.
                // "tick 40 1 25" adds 40 and then 40 * 24 = 960, making 1000 ms.
                time += r.ms * static_cast<std::uint64_t>(r.numbers[1] - 1);
                // Index 0 is the timer written as 1; its ticks count as presenting the frame, as
                // paint records do.
                if (r.numbers[0] == 0) journal.lastPresentLine = line;
            }
            if (r.kind == JournalKind::Paint) journal.lastPresentLine = line;
            if (r.kind == JournalKind::Resize)
                journal.largestClient = std::max<std::uint64_t>(journal.largestClient,
                                                                static_cast<std::uint64_t>(r.numbers[0] * r.numbers[1]));
            journal.duration = time;
            break;
        case JournalRole::Answer:
            if (r.kind == JournalKind::Client)
                journal.largestClient = std::max<std::uint64_t>(journal.largestClient,
                                                                static_cast<std::uint64_t>(r.numbers[0] * r.numbers[1]));
            break;
        case JournalRole::Opener:
            // Tested before the push, so the stack holds at most kMaxJournalDepth brackets.
            if (open.size() >= static_cast<std::size_t>(kMaxJournalDepth))
                throw JournalError(line, "more than " + std::to_string(kMaxJournalDepth) + " brackets open");
            open.emplace_back(r.kind, line);
            break;
        case JournalRole::Closer:
            if (open.empty()) throw JournalError(line, word + " closes nothing");
            // Only the innermost bracket can be closed: after "set-width 300" and then "box", a
            // "done" is an error until "ok" has closed the box.
            if (!Closes(r.kind, open.back().first))
                throw JournalError(line, word + " does not close '" + std::string(JournalRowOf(open.back().first).word) +
                                             "' (line " + std::to_string(open.back().second) + ")");
            open.pop_back();
            break;
        case JournalRole::Check:
            // A counted tick adds its full COUNT to the total, so a check after a lost or repeated
            // tick line is noticed here.
            if (static_cast<std::uint64_t>(r.numbers[0]) != journal.ticks)
                throw JournalError(line, "the check counts " + std::to_string(r.numbers[0]) + " ticks, but " +
                                             std::to_string(journal.ticks) + " came before it");
            break;
        case JournalRole::End:
            // The end may not fall inside a box or a setter that has not returned.
            if (!open.empty())
                throw JournalError(line, word + " inside '" + std::string(JournalRowOf(open.back().first).word) +
                                             "' (line " + std::to_string(open.back().second) + ")");
            endLine = line;
            // The other end record, saved, leaves this false.
            journal.closed = r.kind == JournalKind::Close;
            journal.duration = time;
            break;
        default: break;
        }
        journal.lastLine = line;
    }
    // The cursor reports an unfinished last line by returning false, so the rule against records
    // after the end has to be applied to it here.
    if (cursor.CutShort() && endLine != 0)
        throw JournalError(cursor.Line(), "a record after the journal's end at line " + std::to_string(endLine));
    if (startLine == 0) throw JournalError(cursor.Line() + 1, "the journal ends before its start record");
    // Brackets still open are accepted in this case, since the writer may have stopped inside one.
    journal.truncated = endLine == 0;
    // Moved last, because the cursor and the header's words are views into text; the strings kept
    // in journal were copied earlier.
    journal.text = std::move(text);
    return journal;
}

}  // namespace zelvik
