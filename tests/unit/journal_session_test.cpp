// SPDX-License-Identifier: MIT
// A session journaled at the form's boundary on the virtual host and played again: every kind of
// call, nested boxes and resizes, runs of ticks, snapshots, differences, flushes and failures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_checksum.h"
#include "app/journal_player.h"
#include "headless/virtual_host.h"
#include "render_files.h"

namespace zelvik {
namespace {

using render::testing::RgbOf;

// The form's state at a check, as the session and the player see it.
struct Moment {
    std::uint64_t ticks;
    std::uint64_t state;
    render::testing::Rgb picture;
};

// A virtual window that journals into memory, with a check every few ticks.
struct JournaledHost {
    explicit JournaledHost(std::uint32_t checkEvery = 5, VirtualHostOptions options = {}) : host(options)
    {
        auto output = std::make_unique<JournalMemory>();
        memory = output.get();
        host.Session().OpenJournal(std::move(output), "1.5.0", "test", checkEvery);
        host.Session().SetCheckObserver([this](std::uint64_t ticks) {
            moments.push_back({ticks, StateChecksum(host.Form()), RgbOf(host.Form().State.FrameBitmap)});
        });
    }
    std::string Snapshot() { return host.Session().JournalSnapshot(host.Now()); }

    VirtualHost host;
    JournalMemory* memory = nullptr;
    std::vector<Moment> moments;
};

// Every kind of call: commands, shortcuts, window keys that move and resize (a FormResize inside
// the form's own call), a drag, resizes, a repaint, the About box and the colour dialog held open
// while ticks run, at several refresh rates.
void PlayEverything(VirtualHost& host)
{
    host.Start(4242);
    host.Click("Blur2");
    host.Key('8', 0);             // crazy motion
    host.Key(vk::Left, ssShift);  // wider: set-left, then set-width with its resize
    host.Wait(730);
    host.MousePress(20, 30);
    host.MouseDrag(200, -40);  // captured: the pen goes outside
    host.MouseRelease(200, -40);
    host.Key('4', ssCtrl);  // fast fade
    host.ResizeClient(301, 117);
    host.Paint();
    host.Wait(1200);
    host.HoldNextBox(420);
    host.Key(vk::F1, 0);  // the About box, ticks inside
    host.Click("refresh-rate/80-fps");
    host.AnswerColorDialog(0x336699);
    host.HoldNextBox(150);
    host.Click("backgroundcolor1");
    host.Key(vk::Home, ssCtrl);  // 104 x 104, centred
    host.Key(vk::Down, ssCtrl);
    host.Click("high1");
    host.Wait(2500);
}

// Plays text; every check must match the moment the session had there.
void ExpectReplaysExactly(const std::string& text, const std::vector<Moment>& moments)
{
    const Journal journal = ReadJournal(text);
    EXPECT_FALSE(journal.truncated);
    JournalPlayer player(journal);
    std::size_t checks = 0;
    player.SetCheckObserver([&](std::uint64_t ticks, bool same) {
        EXPECT_TRUE(same) << "check " << checks << " at tick " << ticks;
        if (checks < moments.size()) {
            EXPECT_EQ(ticks, moments[checks].ticks);
            EXPECT_EQ(StateChecksum(player.Form()), moments[checks].state) << "check " << checks;
            EXPECT_EQ(RgbOf(player.Form().State.FrameBitmap), moments[checks].picture) << "check " << checks;
        }
        ++checks;
    });
    player.Play();
    EXPECT_FALSE(player.DifferenceTick()) << "differs from tick " << player.DifferenceTick().value_or(0);
    EXPECT_GE(checks, moments.size());
    EXPECT_EQ(player.Ticks(), journal.ticks);
}

TEST(JournalSession, EveryKindOfCallReplaysExactly)
{
    JournaledHost journaled;
    PlayEverything(journaled.host);
    const std::string text = journaled.Snapshot();
    ASSERT_GT(journaled.moments.size(), 20u);
    for (const char* nested : {"box\n  tick", "color-dialog\n  tick", "set-width 176\n  resize 0 168 160\ndone"})
        EXPECT_NE(text.find(nested), std::string::npos) << nested << " in\n" << text;
    ExpectReplaysExactly(text, journaled.moments);

    // The player's window ends as the session's did.
    JournalPlayer player(ReadJournal(text));
    player.Play();
    VirtualHost& host = journaled.host;
    EXPECT_EQ(StateChecksum(player.Form()), StateChecksum(host.Form()));
    EXPECT_EQ(RgbOf(player.Picture()), RgbOf(host.Form().State.FrameBitmap));
    EXPECT_EQ(player.WindowCaption(), host.WindowCaption());
    ASSERT_EQ(player.Messages().size(), host.Messages().size());
    EXPECT_EQ(player.Messages()[0].text, host.Messages()[0].text);
    EXPECT_EQ(player.Now(), host.Now());
}

// A page plays a journal at its recorded speed, a piece at each frame it shows.
TEST(JournalSession, PlayedPieceByPieceItIsTheSameReplay)
{
    JournaledHost journaled;
    PlayEverything(journaled.host);
    const Journal journal = ReadJournal(journaled.Snapshot());
    JournalPlayer whole(journal), pieces(journal);
    whole.Play();
    std::uint64_t calls = 0, ahead = 0;
    for (std::uint64_t time = 0; pieces.PlayUntil(time); time += 16, ++calls) {
        // Only a box goes further: what ran while it was open plays whole.
        if (pieces.Now() > time) ahead = std::max(ahead, pieces.Now() - time);
        EXPECT_FALSE(pieces.Ended());
    }
    EXPECT_LE(ahead, 420u) << "the About box was held 420 ms";
    EXPECT_GT(calls, journal.duration / 16 - 1);
    EXPECT_TRUE(pieces.Ended());
    EXPECT_FALSE(pieces.DifferenceTick());
    EXPECT_EQ(pieces.Ticks(), whole.Ticks());
    EXPECT_EQ(StateChecksum(pieces.Form()), StateChecksum(whole.Form()));
    EXPECT_EQ(RgbOf(pieces.Picture()), RgbOf(whole.Picture()));
}

TEST(JournalSession, ClosingEndsTheJournalWithTheLastCheck)
{
    JournaledHost journaled;
    journaled.host.Start(9);
    journaled.host.Wait(333);
    journaled.host.Key(vk::Escape, 0);
    ASSERT_TRUE(journaled.host.Closed());
    const std::string& text = journaled.memory->Text();
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "close 0");
    EXPECT_EQ(lines[lines.size() - 2].rfind("check 6 ", 0), 0u) << lines[lines.size() - 2];
    EXPECT_EQ(lines[lines.size() - 3], "key 33 Esc -");
    ExpectReplaysExactly(text, journaled.moments);
    EXPECT_TRUE(ReadJournal(text).closed);
}

TEST(JournalSession, TicksOfOneTimerAreRunsAndAnHourAtTheTopRateStaysSmall)
{
    JournaledHost journaled(kJournalCheckTicks);
    VirtualHost& host = journaled.host;
    host.Start(1);
    for (const char* item : {"N80fps1", "Blur2", "high1", "Veryfast2", "N10sec1", "Sharpcolor1", "Crazy1", "Randombackground1"})
        host.Click(item);
    host.ResizeClient(64, 48);  // the picture does not change what is written, only how fast
    host.Wait(60000);
    const std::string text = journaled.Snapshot();
    // The virtual clock never runs late, so ticks come in runs of up to a flush period.
    EXPECT_LT(text.size() * 60, 10u << 20) << "bytes in a minute: " << text.size();
    ExpectReplaysExactly(text, journaled.moments);
}

TEST(JournalSession, ASnapshotIsAWholeJournalAndTheSessionGoesOn)
{
    JournaledHost journaled;
    VirtualHost& host = journaled.host;
    host.Start(77);
    host.Click("Crazy1");
    host.Wait(1234);
    const std::string first = journaled.Snapshot();
    EXPECT_EQ(first.substr(first.size() - 9), "saved 34\n");  // ticks at 1200, the snapshot at 1234
    host.Key(vk::Right, ssShift);
    host.Wait(2000);
    const std::string second = journaled.Snapshot();
    EXPECT_EQ(second.compare(0, first.rfind("check"), first, 0, first.rfind("check")), 0)
        << "the second snapshot goes on from the first";
    EXPECT_EQ(journaled.memory->Text().find("saved"), std::string::npos);
    for (const std::string* text : {&first, &second}) {
        JournalPlayer player(ReadJournal(*text));
        player.Play();
        EXPECT_FALSE(player.DifferenceTick());
    }
}

// A journal changed after the session: the replay differs from the tick where its form first
// went another way, and still plays on to the end.
TEST(JournalSession, AChangedJournalDiffersFromTheTickItFirstWentAnotherWay)
{
    JournaledHost journaled;
    PlayEverything(journaled.host);
    const std::string text = journaled.Snapshot();
    // The tick count of the first check at or after pos.
    const auto checkAfter = [&](std::size_t pos) {
        const std::size_t check = text.find("check ", pos);
        return std::stoull(text.substr(check + 6));
    };
    const auto ticksBefore = [&](std::size_t pos) {
        const Journal head = ReadJournal(text.substr(0, pos));
        return head.ticks;
    };
    const std::size_t colour = text.find("color 153 102 51");  // 0x336699: red in the low byte
    const std::size_t setLeft = text.find("set-left");
    const std::size_t moved = text.find("bounds", text.find("bounds") + 1);
    const struct {
        std::string from, to;
        std::uint64_t tick;
    } cases[] = {
        {"start 4242", "start 4243", checkAfter(0)},  // the same calls, other pictures
        {"color 153 102 51", "color 153 102 52", checkAfter(colour)},
        {text.substr(setLeft, text.find("done", setLeft) + 5 - setLeft), "", ticksBefore(setLeft)},  // a call not there
        {text.substr(moved, text.find('\n', moved) - moved), "bounds 0 0 100 187", ticksBefore(moved)},
    };
    for (const auto& c : cases) {
        std::string changed = text;
        const std::size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        changed.replace(at, c.from.size(), c.to);
        const Journal journal = ReadJournal(changed);
        JournalPlayer player(journal);
        player.Play();
        EXPECT_EQ(player.DifferenceTick(), std::optional<std::uint64_t>(c.tick)) << c.from << " -> " << c.to;
        EXPECT_EQ(player.Ticks(), journal.ticks) << "played to the end";
    }
}

// Compilers evaluate the arguments of one call in orders of their own (Ctrl+Right asks for the
// screen and the bounds in one expression): the answers given together may come in any order.
TEST(JournalSession, AnswersGivenTogetherMayComeInAnyOrder)
{
    JournaledHost journaled;
    journaled.host.Start(5);
    journaled.host.Key(vk::Right, ssCtrl);
    journaled.host.Key(vk::Down, ssCtrl);
    journaled.host.Wait(500);
    const std::string text = journaled.Snapshot();
    const std::size_t screen = text.find("screen ");
    ASSERT_NE(screen, std::string::npos);
    const std::size_t bounds = text.rfind("bounds ", screen);
    ASSERT_EQ(text.find('\n', bounds) + 1, screen) << text;
    const std::size_t end = text.find('\n', screen) + 1;
    std::string swapped = text;
    swapped.replace(bounds, end - bounds, text.substr(screen, end - screen) + text.substr(bounds, screen - bounds));
    ASSERT_NE(swapped, text);
    JournalPlayer player(ReadJournal(swapped));
    player.Play();
    EXPECT_FALSE(player.DifferenceTick());
}

// An output that takes bytes into `written` until a budget is spent, then fails as a full disk
// does (the session lets go of it then).
class FullDisk final : public JournalOutput {
public:
    FullDisk(std::size_t budget, std::string& written) : budget_(budget), written_(written) {}
    bool Write(std::string_view bytes) override
    {
        if (bytes.size() > budget_) return false;
        budget_ -= bytes.size();
        written_ += bytes;
        return true;
    }
    bool Flush() override { return true; }
    std::string Error() const override { return "No space left on device"; }
    const std::string& Name() const override { return name_; }

private:
    std::size_t budget_;
    std::string& written_;
    std::string name_ = "/full/disk.zvj";
};

TEST(JournalSession, AJournalThatCannotBeWrittenStopsOnceAndTheSessionGoesOn)
{
    VirtualHost journaled, plain;
    std::string written;
    journaled.Session().OpenJournal(std::make_unique<FullDisk>(900, written), "1.5.0", "test", 5);
    std::vector<std::string> told;
    journaled.Session().SetJournalFailureHandler([&](const std::string& message) { told.push_back(message); });
    PlayEverything(journaled);
    PlayEverything(plain);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "the journal '/full/disk.zvj' could not be written (No space left on device); it ends here and "
                       "Zelvik goes on without a journal");
    EXPECT_FALSE(journaled.Session().Journaling());
    EXPECT_EQ(StateChecksum(journaled.Form()), StateChecksum(plain.Form()));
    EXPECT_EQ(RgbOf(journaled.Form().State.FrameBitmap), RgbOf(plain.Form().State.FrameBitmap));
    // What was written is a truncated journal that replays as far as it goes.
    const Journal journal = ReadJournal(written);
    EXPECT_TRUE(journal.truncated);
    JournalPlayer player(journal);
    player.Play();
    EXPECT_FALSE(player.DifferenceTick());
}

// A kill loses at most the last second: at every flush the journal holds everything up to half
// a second (and a tick) before it.
TEST(JournalSession, FlushesOftenEnoughThatAKillLosesLessThanASecond)
{
    class Flushes final : public JournalOutput {
    public:
        explicit Flushes(const VirtualHost& host) : host_(host) {}
        bool Write(std::string_view bytes) override
        {
            text_ += bytes;
            return true;
        }
        bool Flush() override
        {
            flushes.push_back({host_.Now(), text_});
            return true;
        }
        std::string Error() const override { return {}; }
        const std::string& Name() const override { return name_; }
        std::vector<std::pair<std::uint64_t, std::string>> flushes;

    private:
        const VirtualHost& host_;
        std::string text_;
        std::string name_ = "flushes";
    };
    VirtualHost host;
    auto output = std::make_unique<Flushes>(host);
    Flushes* flushes = output.get();
    host.Session().OpenJournal(std::move(output), "1.5.0", "test");
    host.Start(3);
    host.Click("N10fps1");
    host.Wait(5000);
    host.Click("N80fps1");
    host.Wait(5000);
    ASSERT_GE(flushes->flushes.size(), 15u);
    std::uint64_t previous = 0;
    for (const auto& [now, text] : flushes->flushes) {
        EXPECT_LE(now - previous, kJournalFlushMilliseconds + 100) << "flushed at " << now;
        EXPECT_GE(ReadJournal(text).duration + kJournalFlushMilliseconds, now) << "flushed at " << now;
        previous = now;
    }
}

}  // namespace
}  // namespace zelvik
