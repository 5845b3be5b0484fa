// SPDX-License-Identifier: MIT
// The journal's text: checksums, records written and read back, and every kind of bad journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form.h"
#include "app/frame_checksum.h"
#include "app/journal.h"
#include "app/worker_pool.h"
#include "headless/virtual_host.h"

namespace zelvik {
namespace {

// Checks the hash and the checksums of frames and forms first, then the text of a journal in both
// directions. A single line is parsed into a record and formatted back to the same text; a whole
// journal goes through ReadJournal, which either returns its totals or throws a JournalError
// carrying the line at fault. The two outcomes must stay apart: a journal that simply stops, even
// in the middle of its last line, is accepted as truncated, while a wrong record is refused.
TEST(Xxh64, MatchesTheReferenceValues)
{
    // The lengths reach different parts of the hash: 0, 9 and 17 bytes stay below the 32-byte
    // loop, 39 bytes leave a tail of 4 + 3 after it, and 32 bytes leave none. The same nine digits
    // appear with seeds 0 and 1 to show that the seed counts.
    const struct {
        std::string text;
        std::uint64_t seed;
        std::uint64_t hash;
    } cases[] = {
        {"", 0, 0xef46db3751d8e999ull},
        {"123456789", 0, 0x8cb841db40e6ae83ull},
        {"123456789", 1, 0x1a4cc2c9e8079790ull},
        {"123456789ABCDEF12", 0, 0x880a293145b975a0ull},  // two words and a byte
        {"123456789ABCDEF123456789ABCDEF123456789", 0, 0xc42d1e348e671d65ull},  // the 32-byte loop, 4 bytes, 3
        {"123456789ABCDEF123456789ABCDEF12", 0x7fffffff, 0x92b54be29186551bull},
    };
    for (const auto& c : cases) EXPECT_EQ(Xxh64(c.text.data(), c.text.size(), c.seed), c.hash) << c.text;
}

// A frame with a pattern in every byte of its pixels.
Frame Patterned(int width, int height)
{
    Frame frame;
    frame.SetSize(width, height);
    // The mask keeps the colour within 24 bits, since a set top bit would write black instead.
    // Pixel (1, 1), for example, gets 7919 + 104729 = 112648, which is 0x01B808.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) frame.WritePixel(x, y, static_cast<Colour>((x * 7919u + y * 104729u) & 0xFFFFFFu));
    return frame;
}

TEST(FrameChecksum, IsTheSameOnEveryPoolAndSeesEveryPixelByteButNoPadding)
{
    for (const auto& [width, height] : {std::pair{1, 1}, {3, 5}, {7, 2}, {641, 479}, {1283, 1000}}) {
        Frame frame = Patterned(width, height);
        // Reused by the calls below with different thread counts, so what an earlier call left in
        // it must not change a result.
        std::vector<std::uint64_t> scratch;
        WorkerPool one(1);
        // One thread gives the reference. How the work is shared out among threads must not show
        // in the checksum, or values taken with different thread counts could not be compared.
        const std::uint64_t reference = FrameChecksum(frame, one, scratch);
        for (int threads : {2, 3, 8}) {
            WorkerPool pool(threads);
            EXPECT_EQ(FrameChecksum(frame, pool, scratch), reference) << width << "x" << height << " on " << threads;
        }
        // Padding bytes belong to no pixel: odd widths have some after each row.
        auto* bytes = const_cast<std::uint8_t*>(frame.Bytes());
        if (frame.Stride() > 3 * width) {
            // This byte stays flipped while the checksum is still the reference, so the difference
            // found after the next change comes from the pixel byte alone.
            bytes[3 * width] ^= 0xFF;
            EXPECT_EQ(FrameChecksum(frame, one, scratch), reference) << "padding of " << width << "x" << height;
        }
        bytes[frame.Stride() * (height - 1) + 3 * width - 1] ^= 1;  // the last pixel byte
        EXPECT_NE(FrameChecksum(frame, one, scratch), reference) << width << "x" << height;
    }
    // The size counts: an empty frame of another shape is another frame.
    Frame wide, tall;
    // Neither frame has a pixel byte, so only the width and height can tell the two apart.
    wide.SetSize(4, 0);
    tall.SetSize(0, 4);
    std::vector<std::uint64_t> scratch;
    WorkerPool one(1);
    EXPECT_NE(FrameChecksum(wide, one, scratch), FrameChecksum(tall, one, scratch));
}

TEST(StateChecksum, SeesTheStateTheTimersTheMarksAndTheCaption)
{
    // Starts two hosts with the same seed and changes only the second, so a difference in the
    // checksums comes from that change.
    const auto changed = [](void (*change)(TForm1&)) {
        VirtualHost a, b;
        a.Start(7);
        b.Start(7);
        change(b.Form());
        return StateChecksum(a.Form()) != StateChecksum(b.Form());
    };
    // The control: if two equal hosts gave different checksums, the expectations below would pass
    // without proving anything.
    EXPECT_FALSE(changed([](TForm1&) {}));
    EXPECT_TRUE(changed([](TForm1& f) { f.State.PenX += 1; }));
    EXPECT_TRUE(changed([](TForm1& f) { f.State.SharpColor = true; }));
    // The number drawn is thrown away; what differs is the state of the random generator, on which
    // later draws depend.
    EXPECT_TRUE(changed([](TForm1& f) { f.RandomInt(5); }));
    EXPECT_TRUE(changed([](TForm1& f) { f.Timer2.SetEnabled(true); }));
    EXPECT_TRUE(changed([](TForm1& f) { f.PopupMenu1.Find("Blur2")->Toggle(); }));
    EXPECT_TRUE(changed([](TForm1& f) { f.SetCaption("65 (n) Zelvik"); }));
    EXPECT_TRUE(changed([](TForm1& f) { f.ColorDialog1.Color = 0x102030; }));
}

TEST(JournalRecords, ReadBackAsWritten)
{
    MenuItem menu = BuildPopupMenu();
    LinkMenuParents(menu);
    // The text has to come back unchanged, so each line is in the exact form the writer uses: a
    // COUNT of 1 is left out, a dash stands for no shift keys, and a key can be written as # and
    // its code. The coordinates reach both ends of the signed 32-bit range.
    const char* lines[] = {
        "limit 1073741824", "start 86399999", "tick 12 1", "tick 50 4 17", "key 230 Left Shift+Ctrl", "key 0 #192 -",
        "key 3 F24 Alt+Left+Double", "click 0 N80fps1", "down 9 right Right -5 2147483647", "move 0 - -2147483648 7",
        "resize 0 32767 0", "paint 4294967295", "client 301 200", "bounds -4 -20 168 187", "screen 3840 2160",
        "set-left -2147483648", "set-top 5", "set-width 176", "set-height 0", "done", "box", "error-box", "ok",
        "color-dialog", "color 0 128 255", "cancel", "check 100 0123456789abcdef fedcba9876543210", "close 12",
        "saved 0",
    };
    for (const char* line : lines) {
        const JournalRecord record = ParseJournalRecord(line, menu);
        EXPECT_EQ(FormatJournalRecord(record), line);
    }
    // Item paths read as their component names do.
    EXPECT_EQ(ParseJournalRecord("click 5 refresh-rate/80-fps", menu).item, "refresh-rate/80-fps");
    EXPECT_EQ(ShiftText(ssShift | ssAlt | ssCtrl | ssLeft | ssRight | ssMiddle | ssDouble),
              "Shift+Alt+Ctrl+Left+Right+Middle+Double");
}

const std::string kHeader = "zelvik-journal 1 1.5.0 test\n";

TEST(ReadJournal, RefusesABadJournalWithOneLineNamingItsLine)
{
    // 8 + 300 = 308 bytes before the line break, beyond the limit of 256.
    const std::string longLine = "click 0 " + std::string(300, 'x') + "\n";
    const struct {
        std::string text;
        std::size_t line;
        std::string says;
    } cases[] = {
        {"", 1, "not a Zelvik journal: the file is empty"},
        {"#!/bin/sh\nrm -rf /\n", 1, "not a Zelvik journal"},
        {"zelvik-journal 2 9.0.0 qt\nstart 1\n", 1, "format version 2: this program reads version 1 only"},
        {"zelvik-journal one 1.5.0 qt\n", 1, "format version 'one' is not a number"},
        {"zelvik-journal 1 1.5.0\n", 1, "the header is"},
        {kHeader + "start 1\ntick 12 1\nwipe 0 disk\n", 4, "unknown record 'wipe'"},
        {kHeader + "start 1\ndump 0 picture.png\n", 3, "unknown record 'dump'"},
        {kHeader + "start 1\nrecord x.gif 1 10\n", 3, "unknown record 'record'"},
        {kHeader + "start 1\ntick 12 5\n", 3, "tick: TIMER '5' is out of range 1..4"},
        {kHeader + "start 1\ntick -1 1\n", 3, "tick: MS '-1' is out of range 0..4294967295"},
        {kHeader + "start 1\ntick 12 1 0\n", 3, "COUNT '0' is out of range 1..1000000"},
        {kHeader + "start 86400000\n", 2, "SEED '86400000' is out of range 0..86399999"},
        {kHeader + "start 1\nresize 0 40000 10\n", 3, "W '40000' is out of range 0..32767"},
        {kHeader + "start 1\ncolor-dialog\ncolor 0 0 256\n", 4, "B '256' is out of range 0..255"},
        {kHeader + "start 1\nbounds 1 2 3 x4\n", 3, "HEIGHT 'x4' is not a whole number"},
        {kHeader + "start 1\n" + longLine, 3, "longer than 256 bytes"},
        {kHeader + "start 1\ntick 12\n", 3, "'tick' takes MS TIMER [COUNT], not 1 word"},
        {kHeader + "start 1\nok 3\n", 3, "'ok' takes nothing, not 1 word"},
        {kHeader + "start 1\nkey 0 Lft -\n", 3, "KEY 'Lft' is no key name"},
        {kHeader + "start 1\nkey 0 #65536 -\n", 3, "KEY code '65536' is out of range"},
        {kHeader + "start 1\nmove 0 Shift+Shift 1 1\n", 3, "SHIFT 'Shift+Shift'"},
        {kHeader + "start 1\ndown 0 fourth - 1 1\n", 3, "BUTTON 'fourth' is not left, right or middle"},
        {kHeader + "start 1\nclick 0 About1\n", 3, "ITEM 'About1' names no menu command"},  // a submenu
        {kHeader + "start 1\ncheck 0 0123 0123456789abcdef\n", 3, "FRAME '0123' is not 16 hexadecimal digits"},
        {kHeader + "client 160 160\nstart 1\n", 2, "'client' before the start record"},
        {kHeader + "start 1\nlimit 100\n", 3, "'limit' must come before the start record"},
        {kHeader + "start 1\nstart 2\n", 3, "a second start record (the first is at line 2)"},
        {kHeader + "start 1\nset-left 5\nok\n", 4, "'ok' does not close 'set-left' (line 3)"},
        {kHeader + "start 1\ndone\n", 3, "'done' closes nothing"},
        {kHeader + "start 1\nbox\nclose 0\n", 4, "'close' inside 'box' (line 3)"},
        {kHeader + "start 1\nclose 0\ntick 12 1\n", 4, "a record after the journal's end at line 3"},
        {kHeader + "start 1\nclose 0\ntick 1", 4, "a record after the journal's end at line 3"},
        {kHeader + "start 1\ntick 12 1 3\ncheck 4 0123456789abcdef 0123456789abcdef\n", 4,
         "the check counts 4 ticks, but 3 came before it"},
        {kHeader + "start 1\n" + [] {
             std::string boxes;
             for (int i = 0; i < 17; ++i) boxes += "box\n";
             return boxes;
         }(), 19, "more than 16 brackets open"},
        {kHeader + "# nothing but a comment\n", 3, "the journal ends before its start record"},
    };
    for (const auto& c : cases) {
        try {
            ReadJournal(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const JournalError& error) {
            EXPECT_EQ(error.Line(), c.line) << c.text;
            const std::string what = error.what();
            // A search backwards from position 0 can match only at the very start, so this tests
            // the prefix.
            EXPECT_EQ(what.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what << "\nwanted: " << c.says;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

TEST(ReadJournal, AJournalCutShortIsTruncatedNotBad)
{
    // The duration adds MS once for each repeat, plus that of the end record: tick 12 1 3 and
    // close 4 give 3 * 12 + 4 = 40. A close or saved record ends a journal; without one it is
    // truncated. A last line cut before its line break counts for nothing, so the trailing "tick
    // 1" leaves 3 ticks and 36.
    const struct {
        std::string text;
        bool truncated;
        std::uint64_t ticks;
        std::uint64_t duration;
    } cases[] = {
        {kHeader + "start 1\ntick 12 1 3\nclose 4\n", false, 3, 40},
        {kHeader + "start 1\n  # a comment, indented records and Windows line ends\r\n  tick 12 1\r\nsaved 1\r\n", false,
         1, 13},
        {kHeader + "start 1\ntick 12 1 3\n", true, 3, 36},
        {kHeader + "start 1\ntick 12 1 3\ntick 1", true, 3, 36},        // the last line cut in the middle
        {kHeader + "start 1\nbox\n  tick 50 1\n", true, 1, 50},          // killed with a box open
        {kHeader + "start 1\ntick 12 1\nclose 3\n# notes\n", false, 1, 15},  // comments may follow the end
    };
    for (const auto& c : cases) {
        const Journal journal = ReadJournal(c.text);
        EXPECT_EQ(journal.truncated, c.truncated) << c.text;
        EXPECT_EQ(journal.ticks, c.ticks) << c.text;
        EXPECT_EQ(journal.duration, c.duration) << c.text;
        EXPECT_EQ(journal.seed, 1u);
    }
}

}  // namespace
}  // namespace zelvik
