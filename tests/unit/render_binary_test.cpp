// SPDX-License-Identifier: MIT
// The zelvik-render binary started the POSIX way: its files, its error lines and statuses, signals.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/worker_pool.h"
#include "headless/formats.h"
#include "render_files.h"

// These tests start the built program as a separate process and check what its caller sees: the
// exit status, the text on both output streams and the files left in a temporary folder. Render
// and Shell run it to the end and hand back a Result. The signal test calls posix_spawn itself,
// because it needs the process id while the child is still running, and passes environ on to it.
// Tests that need the encoders are skipped when HasEncoders() is false, and one test runs only
// then.
extern char** environ;

namespace zelvik::render {
namespace {

using testing::ReadAll;
using testing::Render;
using testing::Result;
using testing::Shell;
using testing::TempFolder;

// Runs a and b share a seed and must agree byte for byte in all three formats. Run c differs only
// in its seed, so the seed has to reach the picture.
TEST(RenderBinary, SameSeedSameBytesOtherSeedOtherPicture)
{
    if (!HasEncoders()) GTEST_SKIP() << "built without encoders: no PNG";
    TempFolder folder;
    // The same paths each time (a PNG names itself in its replay text), then kept under the tag.
    const auto run = [&](const std::string& seed, const std::string& tag) {
        // The resize sits between the two dumps, so the PPM shows the 77x41 frame while the PNG
        // and the state belong to the 31x17 one.
        const Result r = Render(folder, {"--seed", seed, "--size", "77x41", "wait", "700", "press", "3", "4", "drag",
                                         "70", "30", "wait", "300", "dump", folder / "out.ppm", "resize", "31", "17",
                                         "wait", "250", "dump", folder / "out.png", "--state", folder / "out.json"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // rename throws when its source is missing, so a run that skipped one of its files fails
        // here.
        for (const char* extension : {".ppm", ".png", ".json"})
            std::filesystem::rename(folder / ("out" + std::string(extension)), folder / (tag + extension));
    };
    run("4321", "a");
    run("4321", "b");
    run("4322", "c");
    for (const char* extension : {".ppm", ".png", ".json"}) {
        const std::string a = ReadAll(folder / ("a" + std::string(extension)));
        // Two empty files would compare equal, so emptiness is ruled out first.
        EXPECT_FALSE(a.empty()) << extension;
        EXPECT_EQ(a, ReadAll(folder / ("b" + std::string(extension)))) << extension;
    }
    // Only the PPM can prove this: a PNG carries the seed in its replay text and would differ even
    // with equal pixels.
    EXPECT_NE(ReadAll(folder / "a.ppm"), ReadAll(folder / "c.ppm"));
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(ReadAll(folder / "a.ppm").rfind("P6\n77 41\n255\n", 0), 0u);
    EXPECT_NE(ReadAll(folder / "a.json").find("\"FrameWidth\": 31,\n  \"FrameHeight\": 17,"), std::string::npos);
}

TEST(RenderBinary, FailsWithOneLineAndItsStatus)
{
    if (!HasEncoders()) GTEST_SKIP() << "built without encoders: no PNG";
    TempFolder folder;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Status 2 goes with words that cannot be parsed, status 1 with a run that cannot be carried
    // out. The whole error text is compared, so a second line would fail the case.
    const Case cases[] = {
        {{"wait", "10", "key", "Foo"}, 2, "zelvik-render: step 2 (key): unknown key 'Foo'\n"},
        {{"--size", "99999x1"}, 2, "zelvik-render: --size: width '99999' is out of range 0..32767\n"},
        {{"dump", folder / "no/such/a.png"}, 1,
         "zelvik-render: step 1 (dump): cannot write '" + folder / "no/such/a.png" + "': folder '" +
             folder / "no/such" + "' does not exist\n"},
        // The frame is empty by then: a PNG cannot hold it. The earlier dump stays, nothing else is left.
        {{"dump", folder / "kept.ppm", "resize", "160", "0", "dump", folder / "empty.png", "--state",
          folder / "state.json"},
         1,
         "zelvik-render: step 3 (dump): a PNG cannot hold an empty picture (the frame is 160x0)\n"},
    };
    for (const Case& c : cases) {
        const Result r = Render(folder, c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // All cases share the folder, so the single entry must be kept.ppm from the last one: no
    // empty.png, state.json or temporary file beside it.
    EXPECT_EQ(folder.Count(), 1u);
    EXPECT_FALSE(ReadAll(folder / "kept.ppm").empty());

    const Result help = Render(folder, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: zelvik-render", 0), 0u);
}

// A thread setting that is refused is said in one line; the run goes on with the default and
// gives the same picture.
TEST(RenderBinary, ARefusedThreadSettingIsOneLineAndTheRunGoesOn)
{
    TempFolder folder;
    const std::string render = std::string(ZELVIK_RENDER_PATH) + " --seed 5 --size 41x23 wait 500 dump ";
    const Result plain = Shell(folder, render + "'" + folder / "plain.ppm" + "'");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Result refused = Shell(folder, "ZELVIK_THREADS='4 ' " + render + "'" + folder / "refused.ppm" + "'");
    EXPECT_EQ(refused.status, 0);
    // The expected count is computed as for an unset variable, so the test holds on machines with
    // different numbers of processors.
    const std::string threads = std::to_string(PoolThreadCount(nullptr, AvailableThreads()));
    EXPECT_EQ(refused.err, "zelvik-render: ZELVIK_THREADS '4 ' is not a whole number; using " + threads +
                               (threads == "1" ? " thread\n" : " threads\n"));
    EXPECT_EQ(ReadAll(folder / "refused.ppm"), ReadAll(folder / "plain.ppm"));
}

// Without the encoders every format but PPM is refused before the run, with one line.
TEST(RenderBinary, WithoutEncodersOnlyPpmIsWritten)
{
    if (HasEncoders()) GTEST_SKIP() << "built with the encoders";
    TempFolder folder;
    // The step refused is always the second, after a PPM dump that would be fine alone. An empty
    // folder afterwards shows that the first step never ran.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"dump", folder / "a.ppm", "dump", folder / "a.png"},
             {"dump", folder / "a.ppm", "record", folder / "a.gif", "1", "10"},
             {"dump", folder / "a.ppm", "record", folder / "a.mp4", "1", "10"}}) {
        const Result r = Render(folder, args);
        EXPECT_EQ(r.status, 1);
        // args[2] is the word of the second step, "dump" or "record".
        EXPECT_EQ(r.err, "zelvik-render: step 2 (" + args[2] +
                             "): this zelvik-render was built without encoders and writes .ppm dumps only\n");
    }
    EXPECT_EQ(folder.Count(), 0u);
    const Result ppm = Render(folder, {"--size", "7x5", "dump", folder / "a.ppm"});
    EXPECT_EQ(ppm.status, 0) << ppm.err;
    // The header takes 11 bytes and the pixels 7 * 5 * 3 = 105, with no padding at the row ends:
    // 116 in all.
    EXPECT_EQ(ReadAll(folder / "a.ppm").size(), std::string("P6\n7 5\n255\n").size() + 7 * 5 * 3);
}

TEST(RenderBinary, AScaledPictureBeyondTheLimitIsRefused)
{
    TempFolder folder;
    // The frame itself needs only 36000000 bytes; scaling makes it 32000 * 24000 * 3 = 2304000000.
    // That number does not fit a signed 32-bit integer, so the message also checks the width of
    // the arithmetic.
    const Result r = Render(folder, {"--size", "4000x3000", "--scale", "8", "dump", folder / "a.ppm"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zelvik-render: step 1 (dump): at --scale 8 the 4000x3000 frame becomes a 32000x24000 picture "
                     "of 2304000000 bytes, more than the 1073741824 allowed\n");
    EXPECT_EQ(folder.Count(), 0u);
}

// A signal ends the run at the next virtual second or frame: the file under way goes, the status
// tells the signal.
TEST(RenderBinary, ASignalEndsTheRunAndLeavesNoFile)
{
    struct Case {
        std::vector<std::string> steps;
        int signal;
        std::size_t kept;  // files finished before the signal
    };
    TempFolder folder;
    // The error log has its own folder, otherwise it would be counted among the files of the run.
    TempFolder logs;
    const Case cases[] = {
        {{"record", folder / "long.gif", "3600", "1"}, SIGINT, 0},
        {{"dump", folder / "first.ppm", "wait", "86400000"}, SIGTERM, 1},
    };
    for (const Case& c : cases) {
        if (c.steps[0] == "record" && !HasEncoders()) continue;
        std::vector<std::string> words = {ZELVIK_RENDER_PATH, "--size", "1920x1080", "click", "Blur2"};
        words.insert(words.end(), c.steps.begin(), c.steps.end());
        // argv points into the strings of words, so words must not change or go away before the
        // spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string err = logs / "err";
        // Descriptor 2 of the child goes to the log, which is truncated so that the second case
        // does not read the first one's line.
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // Under way once a file shows: the record's temporary one, or the dump before the wait.
        for (int i = 0; i < 400 && folder.Count() == 0; ++i) usleep(25000);
        // The loop above gives up after 400 waits of 25 ms, about 10 s; the signal is then sent
        // even if no file has shown.
        kill(child, c.signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The program has to catch the signal and exit by itself; a child killed by the signal
        // would not count as exited.
        ASSERT_TRUE(WIFEXITED(status)) << c.steps[0];
        // This is the shell's convention: SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << c.steps[0];
        EXPECT_EQ(ReadAll(err), "zelvik-render: interrupted\n");
        EXPECT_EQ(folder.Count(), c.kept) << c.steps[0];
        // Empties the folder for a following case, whose wait loop takes any file as the sign of a
        // start. Removing a file that is not there is no error.
        std::filesystem::remove(folder / "first.ppm");
    }
}

TEST(RenderBinary, EscapeClosesAndTheStateIsStillWritten)
{
    MenuItem menu = BuildPopupMenu();
    ASSERT_NE(menu.Find("exit1"), nullptr) << "Esc closes the window as the shortcut of the item exit1";
    TempFolder folder;
    const Result r =
        Render(folder, {"--seed", "5", "wait", "100", "key", "Esc", "dump", folder / "a.ppm", "--state", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"Closed\": true,"), std::string::npos) << r.out;
    // The dump comes after Esc and must not run, although the state still goes to standard output.
    EXPECT_EQ(folder.Count(), 0u);
}

}  // namespace
}  // namespace zelvik::render
