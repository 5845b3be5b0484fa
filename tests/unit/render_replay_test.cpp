// SPDX-License-Identifier: MIT
// zelvik-render --journal and --replay: pictures at the journal's times, the verdict, truncated
// and changed journals, and bad input.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "headless/formats.h"
#include "render_files.h"

namespace zelvik::render {
namespace {

using testing::ReadAll;
using testing::Render;
using testing::Result;
using testing::TempFolder;

void WriteText(const std::string& path, const std::string& text)
{
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before zelvik-render is started on it. Binary mode keeps each line end a single byte.
    std::ofstream(path, std::ios::binary) << text;
}

// The state without what only the window knows: where it stands.
nlohmann::json FormState(const std::string& text)
{
    nlohmann::json state = nlohmann::json::parse(text);
    // Erasing a key that is absent does nothing, so this also works on a state without them.
    for (const char* key : {"Left", "Top", "Width", "Height"}) state.erase(key);
    return state;
}

// Plays a script while journaling it, then replays the journal with dumps at the matching times
// and compares the files byte for byte. The replay gives no input steps of its own; clicks and
// keys come from the journal.
TEST(RenderReplay, PicturesAtTheJournalsTimesAreTheScriptsOwn)
{
    TempFolder folder;
    const bool gif = HasEncoders();
    std::vector<std::string> script = {"--seed", "5", "--size", "121x90", "--journal", folder / "j.zvj", "click",
                                       "Crazy1", "click", "blur", "wait", "700", "dump", folder / "a.ppm", "hold",
                                       "300", "key", "F1", "key", "Shift+Up", "wait", "900", "dump", folder / "b.ppm"};
    // Recording moves the clock on as a wait does, so the script and the replay must both have
    // this step or both lack it. With it the last picture falls at 1900 + 1500 + 250 = 3650 ms,
    // without it at 2150 ms.
    if (gif) script.insert(script.end(), {"record", folder / "r.gif", "1.5", "10"});
    script.insert(script.end(), {"wait", "250", "dump", folder / "c.ppm", "--state", folder / "s.json", "key", "Esc"});
    const Result recorded = Render(folder, script);
    ASSERT_EQ(recorded.status, 0) << recorded.err;

    // The same times on the journal's clock: the About box held 300 ms of the second wait.
    std::vector<std::string> replay = {"--replay", folder / "j.zvj", "wait", "700", "dump", folder / "a2.ppm",
                                       "wait", "1200", "dump", folder / "b2.ppm"};
    if (gif) replay.insert(replay.end(), {"record", folder / "r2.gif", "1.5", "10"});
    replay.insert(replay.end(), {"wait", "end", "dump", folder / "c2.ppm", "--state", folder / "s2.json"});
    const Result replayed = Render(folder, replay);
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, "replay exact\n");
    EXPECT_EQ(replayed.err, "");
    // ReadAll gives an empty string for a file that can't be opened, so two missing pictures would
    // compare equal. The status checks above are what show that both runs got through their dumps.
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(ReadAll(folder / (std::string(name) + "2.ppm")), ReadAll(folder / (std::string(name) + ".ppm")))
            << name;
    if (gif) {
        EXPECT_EQ(ReadAll(folder / "r2.gif"), ReadAll(folder / "r.gif"));
    }
    // The states are compared as parsed values, so neither spacing nor the order of members
    // matters here.
    EXPECT_EQ(FormState(ReadAll(folder / "s2.json")), FormState(ReadAll(folder / "s.json")));
}

TEST(RenderReplay, ARecordPastTheEndStopsThereAndSaysHowLong)
{
    if (!HasEncoders()) GTEST_SKIP() << "built without encoders: no GIF";
    TempFolder folder;
    // The journal is 1500 ms long, and the times in the messages below follow from that.
    ASSERT_EQ(Render(folder, {"--seed", "8", "--journal", folder / "j.zvj", "wait", "1500", "key", "Esc"}).status, 0);
    // The first record starts at 1000 ms and asks for 5 s, but only 500 ms are left. It leaves the
    // clock at the journal's end, so the second has nothing to play and holds one picture.
    const Result r = Render(folder, {"--replay", folder / "j.zvj", "wait", "1000", "record", folder / "r.gif", "5",
                                     "10", "record", folder / "after.gif", "1", "10"});
    // A shortened recording is reported on stderr only: the status stays 0 and the verdict stays
    // exact.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "replay exact\n");
    EXPECT_EQ(r.err, "zelvik-render: step 2 (record): the journal ends 1.500 s into the session; the recording "
                     "stops there, 0.500 s long\n"
                     "zelvik-render: step 3 (record): the journal ends before the recording starts (1.500 s into "
                     "the session); the recording holds its last picture only\n");
    // Asking for just the half second that exists must give the same bytes as the recording that
    // was cut short.
    const Result gif = Render(folder, {"--replay", folder / "j.zvj", "wait", "1000", "record", folder / "r2.gif", "0.5",
                                       "10"});
    EXPECT_EQ(ReadAll(folder / "r.gif"), ReadAll(folder / "r2.gif")) << "five frames of 100 ms";
    EXPECT_FALSE(ReadAll(folder / "after.gif").empty());
}

// Status 1 stands for a journal that was read but didn't replay in full or as recorded; input that
// can't be used at all gives 2, as the next test shows.
TEST(RenderReplay, TruncatedAndChangedJournalsFailWithStatusOne)
{
    TempFolder folder;
    ASSERT_EQ(Render(folder, {"--seed", "3", "--journal", folder / "j.zvj", "click", "Crazy1", "wait", "10000", "key",
                              "Esc"})
                  .status,
              0);
    const std::string text = ReadAll(folder / "j.zvj");
    // Killed a third of the way: the last lines are gone and the one before is cut.
    const std::string cut = text.substr(0, text.size() / 3);
    WriteText(folder / "cut.zvj", cut);
    // Counting line ends counts complete lines only, so the partial line left by the cut isn't
    // included in the number the message must name.
    const std::size_t lines = static_cast<std::size_t>(std::count(cut.begin(), cut.end(), '\n'));
    const Result truncated = Render(folder, {"--replay", folder / "cut.zvj", "wait", "end", "dump", folder / "x.ppm"});
    EXPECT_EQ(truncated.status, 1);
    // The verdict covers the part that was played, so it is exact even though the status reports
    // the truncation.
    EXPECT_EQ(truncated.out, "replay exact\n");
    EXPECT_NE(truncated.err.find("' is truncated: it ends at line " + std::to_string(lines) + ", "), std::string::npos)
        << truncated.err;
    EXPECT_FALSE(ReadAll(folder / "x.ppm").empty()) << "the picture where it ends";
    // The same cut journal passes once truncation is allowed, so the status 1 above came from the
    // truncation alone.
    const Result allowed = Render(folder, {"--replay", folder / "cut.zvj", "--allow-truncated"});
    EXPECT_EQ(allowed.status, 0) << allowed.err;

    std::string changed = text;
    // The journal must hold the text "start 3", which comes from --seed 3: were it missing,
    // replace would throw on the position npos. The new text is as long as the old, so nothing
    // else in the journal moves.
    changed.replace(changed.find("start 3"), 7, "start 4");
    WriteText(folder / "changed.zvj", changed);
    const Result differs = Render(folder, {"--replay", folder / "changed.zvj"});
    EXPECT_EQ(differs.status, 1);
    EXPECT_EQ(differs.out, "replay differs from tick 100\n");  // the first check
}

TEST(RenderReplay, BadInputIsOneLineWithStatusTwoAndNoFile)
{
    TempFolder folder;
    ASSERT_EQ(Render(folder, {"--seed", "3", "--journal", folder / "good.zvj", "wait", "100"}).status, 0);
    // Kept to show at the end that none of the replays below wrote to the journal they read.
    const std::string good = ReadAll(folder / "good.zvj");
    const std::string header = "zelvik-journal 1 1.5.0 test\n";
    const struct {
        std::string journal;  // written to bad.zvj; empty: none written
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"zelvik-journal 7 2.0.0 qt\nstart 1\n", {}, "line 1: format version 7: this program reads version 1 only"},
        {header + "start 1\ntick 50 1\nshell 0 rm\n", {}, "line 4: unknown record 'shell'"},
        {header + "start 1\ntick 50 9\n", {}, "line 3: tick: TIMER '9' is out of range 1..4"},
        {header + "start 1\nkey 0 A " + std::string(300, '-') + "\n", {}, "line 3: longer than 256 bytes"},
        {"", {"--replay", folder / "missing.zvj"}, "--replay '" + folder / "missing.zvj" + "': No such file or directory"},
        {"", {"--replay", folder / "good.zvj", "key", "A"},
         "step 1 (key): --replay plays the journal's own input; only wait, dump and record steps go with it"},
        {"", {"--replay", folder / "good.zvj", "--size", "10x10"},
         "--size: not with --replay, which plays the journal's own window and input"},
        {"", {"wait", "end"}, "step 1 (wait): 'wait end' goes with --replay only"},
        {"", {"--allow-truncated"}, "--allow-truncated goes with --replay only"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        if (!c.journal.empty()) {
            WriteText(folder / "bad.zvj", c.journal);
            args = {"--replay", folder / "bad.zvj"};
        }
        // Both outputs are asked for in every case, so a run that began its work before finding
        // the fault would leave a file behind.
        args.insert(args.end(), {"dump", folder / "never.ppm", "--state", folder / "never.json"});
        const Result r = Render(folder, args);
        EXPECT_EQ(r.status, 2) << c.err;
        // Faults inside a journal are reported with the option and file name in front; the other
        // rows spell out their whole message.
        const std::string expected = c.journal.empty() ? c.err : "--replay '" + folder / "bad.zvj" + "': " + c.err;
        EXPECT_EQ(r.err, "zelvik-render: " + expected + "\n");
        EXPECT_EQ(r.out, "");
        // An absent file reads as empty, which is how this checks that neither was written.
        EXPECT_TRUE(ReadAll(folder / "never.ppm").empty() && ReadAll(folder / "never.json").empty()) << c.err;
    }
    EXPECT_EQ(good, ReadAll(folder / "good.zvj"));
}

}  // namespace
}  // namespace zelvik::render
