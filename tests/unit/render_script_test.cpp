// SPDX-License-Identifier: MIT
// zelvik-render's command line and scripts: what is accepted, and the one message for each fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "headless/script.h"

namespace zelvik::render {
namespace {

// Splits at spaces only and drops empty words, so runs of spaces don't matter. An argument that is
// empty or holds a space can't be written this way; such tests pass a vector to ParseCommandLine
// or ParseError directly.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no space after it to push it.
    if (!word.empty()) words.push_back(word);
    return words;
}

// Gives the message of a UsageError, or "(accepted)" so that a wrongly accepted line shows up in
// the comparison. Another type of exception isn't caught and fails the test.
std::string ParseError(const std::vector<std::string>& args)
{
    try {
        ParseCommandLine(args);
    } catch (const UsageError& error) {
        return error.what();
    }
    return "(accepted)";
}

// Mixes four options, in both the "--name value" and "--name=value" forms, with thirteen steps. A
// step takes the words after it as its arguments, which is why -5 and -32768 aren't mistaken for
// options.
TEST(RenderScript, AcceptsOptionsAndStepsAnywhere)
{
    const Scenario s = ParseCommandLine(Words(
        "--size 301x200 wait 1000 --screen=800x600 key Shift+Ctrl+Left key alt+#192 press -5 32767 "
        "drag 0 -32768 release 1 2 resize 0 0 color 255 0 7 cancel dump out/A.PNG --seed 86399999 --state - "
        "key f24 key Esc key z"));
    EXPECT_FALSE(s.help);
    EXPECT_EQ(s.options.clientWidth, 301);
    EXPECT_EQ(s.options.clientHeight, 200);
    EXPECT_EQ(s.options.screenWidth, 800);
    EXPECT_EQ(s.options.screenHeight, 600);
    EXPECT_EQ(s.options.seed, 86399999u);
    EXPECT_EQ(s.options.statePath, "-");
    ASSERT_EQ(s.steps.size(), 13u);
    EXPECT_EQ(s.steps[0].kind, StepKind::Wait);
    EXPECT_EQ(s.steps[0].numbers[0], 1000);
    // Key names are turned into virtual-key codes: 37 is the left arrow. Modifiers are gathered as
    // flags in shift, in any letter case, as "alt" shows.
    EXPECT_EQ(s.steps[1].key, 37);
    EXPECT_EQ(s.steps[1].shift, ssShift | ssCtrl);
    // The #N form gives the code directly.
    EXPECT_EQ(s.steps[2].key, 192);
    EXPECT_EQ(s.steps[2].shift, ssAlt);
    EXPECT_EQ(s.steps[3].numbers[0], -5);
    EXPECT_EQ(s.steps[4].numbers[1], -32768);
    EXPECT_EQ(s.steps[6].kind, StepKind::Resize);
    EXPECT_EQ(s.steps[7].numbers[2], 7);
    EXPECT_EQ(s.steps[8].kind, StepKind::Cancel);
    // The format follows from the file's extension regardless of case, while the name itself is
    // kept as typed.
    EXPECT_EQ(s.steps[9].format, ImageFormat::Png);
    EXPECT_EQ(s.steps[9].text, "out/A.PNG");
    // Positions count from 1 and count steps only, so steps[9] is step 10 although options stand
    // before it.
    EXPECT_EQ(s.steps[9].position, 10u);
    // F1 is 112, so F24 is 112 + 23 = 135.
    EXPECT_EQ(s.steps[10].key, 135);
    EXPECT_EQ(s.steps[11].key, 27);
    // Letters are stored as capitals, whose virtual-key code is the same as the character.
    EXPECT_EQ(s.steps[12].key, 'Z');

    // Help wins even over a fault later on the line: "wait x" would be rejected without it.
    EXPECT_TRUE(ParseCommandLine(Words("wait 5 --help wait x")).help);
    const Scenario defaults = ParseCommandLine({});
    EXPECT_EQ(defaults.options.clientWidth, 160);
    EXPECT_EQ(defaults.options.screenHeight, 768);
    // The seed is left unset, not zero, when no --seed is given, since 0 is a valid seed.
    EXPECT_FALSE(defaults.options.seed);
    EXPECT_TRUE(defaults.steps.empty());
}

TEST(RenderScript, RejectsBadInputWithOneMessage)
{
    struct Case {
        const char* line;
        const char* message;
    };
    // Steps are named by position and word, options by their name. The wait of
    // 184467440737095516160 is ten times 2^64: arithmetic that wrapped would make it 0 and let it
    // through, so it must be reported as out of range. Frame sizes count rows padded to 4 bytes:
    // 32767 pixels take 98301 bytes, padded to 98304, and 32767 such rows give 3221127168. A size
    // is split at its first x, so 1024x768x1 has the height "768x1".
    const Case cases[] = {
        {"frobnicate", "step 1: unknown step 'frobnicate'"},
        {"wait 10 wait", "step 2 (wait): missing MS"},
        {"wait 10ms", "step 1 (wait): MS '10ms' is not a whole number"},
        {"wait -1", "step 1 (wait): MS '-1' is out of range 0..86400000"},
        {"wait 86400001", "step 1 (wait): MS '86400001' is out of range 0..86400000"},
        {"wait 184467440737095516160", "step 1 (wait): MS '184467440737095516160' is out of range 0..86400000"},
        {"wait -", "step 1 (wait): MS '-' is not a whole number"},
        {"cancel key Foo", "step 2 (key): unknown key 'Foo'"},
        {"key F25", "step 1 (key): unknown key 'F25'"},
        {"key F01", "step 1 (key): unknown key 'F01'"},
        {"key Shift+", "step 1 (key): no key in 'Shift+'"},
        {"key Shift+Shift+A", "step 1 (key): modifier 'Shift' twice in 'Shift+Shift+A'"},
        {"key Win+A", "step 1 (key): unknown modifier 'Win' in 'Win+A' (Shift, Ctrl or Alt)"},
        {"key #256", "step 1 (key): virtual-key code '256' is out of range 0..255"},
        {"key #", "step 1 (key): virtual-key code '' is not a whole number"},
        {"click NoSuchItem1", "step 1 (click): no menu item named 'NoSuchItem1' (nearest: Nochange1, none1, "
                              "nomove1)"},
        {"click PopupMenu1", "step 1 (click): no menu item named 'PopupMenu1' (nearest: Super1, none1, N1min1)"},
        {"click moving-speed/flashh", "step 1 (click): no menu item named 'moving-speed/flashh' (nearest: "
                                      "moving-speed/flash, moving-speed/ultra, moving-speed/crazy)"},
        {"click wet-effect", "step 1 (click): menu item 'wet-effect' has no command (nearest: wet-effect/low, "
                             "wet-effect/none, wet-effect/high)"},
        {"press 1", "step 1 (press): missing Y"},
        {"drag 32768 0", "step 1 (drag): X '32768' is out of range -32768..32767"},
        {"resize 32768 1", "step 1 (resize): W '32768' is out of range 0..32767"},
        {"resize 20000 20000",
         "step 1 (resize): a 20000x20000 frame needs 1200000000 bytes, more than the 1073741824 allowed"},
        {"color 1 2", "step 1 (color): missing B"},
        {"color 0 256 0", "step 1 (color): G '256' is out of range 0..255"},
        {"dump out/.png", "step 1 (dump): 'out/.png' names no file"},
        {"dump", "step 1 (dump): missing FILE"},
        {"--frobnicate 1", "unknown option '--frobnicate' (see --help)"},
        {"--size", "--size: missing value"},
        {"--size 160", "--size: '160' is not of the form WxH"},
        {"--size x160", "--size: 'x160' is not of the form WxH"},
        {"--size 160x-1", "--size: height '-1' is out of range 0..32767"},
        {"--size 32768x1", "--size: width '32768' is out of range 0..32767"},
        {"--size 32767x32767",
         "--size: a 32767x32767 frame needs 3221127168 bytes, more than the 1073741824 allowed"},
        {"--screen 1024x768x1", "--screen: height '768x1' is not a whole number"},
        {"--seed 86400000", "--seed: '86400000' is out of range 0..86399999"},
        {"--seed -1", "--seed: '-1' is out of range 0..86399999"},
        {"--seed=", "--seed: '' is not a whole number"},
        {"--seed +5", "--seed: '+5' is not a whole number"},
        {"--scale 0", "--scale: '0' is out of range 1..8"},
        {"--scale 9", "--scale: '9' is out of range 1..8"},
        {"--state=", "--state: empty file name"},
        {"--script /nonexistent/steps.txt", "--script '/nonexistent/steps.txt': No such file or directory"},
        {"--script /", "--script '/': is a directory"},
        {"--script /dev/null", "--script '/dev/null': is not a regular file"},
    };
    // The whole message is compared, so rewording one in the parser means changing its row here
    // too.
    for (const Case& c : cases) EXPECT_EQ(ParseError(Words(c.line)), c.message) << c.line;

    // Control characters in what is quoted are shown escaped: the message is one whole line.
    using namespace std::string_literals;
    // The s suffix keeps the text's full length; as a plain literal it would end at the NUL and
    // read as a valid "10".
    EXPECT_EQ(ParseError({"wait", "10\0ms"s}), "step 1 (wait): MS '10\\x00ms' is not a whole number");
    EXPECT_EQ(ParseError({"key", "A\x1B[2J"}), "step 1 (key): unknown key 'A\\x1B[2J'");
    EXPECT_EQ(ParseError({"click", "blur\n"}), "step 1 (click): no menu item named 'blur\\n' (nearest: blur, "
                                                 "moving-speed/ultra, color-speed/ultra)");
}

// Step numbers run on from the command line into the script, while the origin names the script's
// own line.
TEST(RenderScript, ScriptStepsFollowTheCommandLineAndCarryTheirLine)
{
    const std::string path = ::testing::TempDir() + "render_script_test_steps.txt";
    {
        // The inner block closes the stream, so the script is complete on disk before it is
        // parsed. The blocks below do the same and replace its content.
        std::ofstream out(path);
        out << "# a comment line\n"
               "   # another, indented\n"
               "wait\t250 key\r\n"
               "A\n"
               "\n"
               "resize 10 20\n";
    }
    const Scenario s = ParseCommandLine(std::vector<std::string>{"key", "B", "--script", path});
    // One step comes from the command line and three from the script. An ASSERT, since the checks
    // below index into the list.
    ASSERT_EQ(s.steps.size(), 4u);
    EXPECT_EQ(s.steps[0].key, 'B');
    EXPECT_EQ(s.steps[1].numbers[0], 250);
    EXPECT_EQ(s.steps[1].origin, path + ":3");
    EXPECT_EQ(s.steps[2].key, 'A');
    EXPECT_EQ(s.steps[3].position, 4u);
    EXPECT_EQ(s.steps[3].numbers[1], 20);

    {
        std::ofstream out(path);
        out << "wait 1\n# wait x\nkey Foo\n";
    }
    EXPECT_EQ(ParseError({"cancel", "--script", path}), "step 3 (key) at " + path + ":3: unknown key 'Foo'");
    {
        std::ofstream out(path);
        out << "wait 1 --size 10x10\n";
    }
    // A script holds steps only: a word that would be an option on the command line is an unknown
    // step here.
    EXPECT_EQ(ParseError({"--script", path}), "step 2 at " + path + ":1: unknown step '--size'");
    {
        std::ofstream out(path, std::ios::binary);
        // The explicit length carries the text past the NUL. NUL doesn't separate words, so it
        // stays part of the number up to the next space and is shown escaped in the message.
        out << std::string("wait 10\0 x\n", 12);
    }
    EXPECT_EQ(ParseError({"--script", path}), "step 1 (wait) at " + path + ":1: MS '10\\x00' is not a whole number");
    std::remove(path.c_str());
}

TEST(RenderScript, UsageListsEveryStep)
{
    const std::string usage = Usage();
    // Searching backwards from position 0 can match only there, so this tests how the text begins.
    EXPECT_EQ(usage.rfind("Usage: zelvik-render [options] [step ...]\n", 0), 0u);
    // Goes through the table of step words, so a step added there without a line in the usage text
    // fails here. The line break, indentation and space around the word keep it from matching
    // inside other text.
    for (const StepWord& row : kStepWords)
        EXPECT_NE(usage.find("\n  " + std::string(row.word) + " "), std::string::npos) << row.word;
}

}  // namespace
}  // namespace zelvik::render
