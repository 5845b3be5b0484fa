// SPDX-License-Identifier: MIT
// command_line_test.cpp - zelvik.exe's options and the UTF-8/UTF-16 conversions at the system's calls.
#include <gtest/gtest.h>

#include "win32/command_line.h"
#include "headless/utf16_win32.h"

namespace zelvik::win32 {
namespace {

// Checks the two places where text enters or leaves the program: the option parser, which returns
// a filled AppOptions or throws CommandLineError with an exact message, and the UTF-8/UTF-16
// conversions, which must round-trip valid text and survive invalid bytes.
TEST(ProgramOptions, AreTheLinuxProgramsWithoutToolkitOptions)
{
    const AppOptions seeded = ParseProgramOptions({"zelvik", "--seed", "86399999", "--stats"});
    EXPECT_EQ(seeded.seed, 86399999u);
    EXPECT_TRUE(seeded.stats);
    EXPECT_TRUE(ParseProgramOptions({"zelvik", "/?"}).help);
    EXPECT_TRUE(ParseProgramOptions({"zelvik", "-h"}).help);
    EXPECT_TRUE(ParseProgramOptions({"zelvik", "--version"}).version);
    EXPECT_EQ(ParseProgramOptions({"zelvik", "--seed=0"}).seed, 0u);

    // The word after --seed is taken as its value even when it starts with a dash, so -1 is a bad
    // number and not an unknown option. A slash introduces no option beyond the help form: /seed
    // is a plain argument.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } errors[] = {
        {{"zelvik", "-style", "fusion"}, "unknown option '-style' (see --help)"},
        {{"zelvik", "--reverse"}, "unknown option '--reverse' (see --help)"},
        {{"zelvik", "--seed"}, "--seed: missing value"},
        {{"zelvik", "--seed", "-1"}, "--seed: '-1' is not a whole number"},
        {{"zelvik", "/seed"}, "unexpected argument '/seed' (see --help)"},
    };
    for (const auto& error : errors) {
        try {
            ParseProgramOptions(error.args);
            ADD_FAILURE() << "accepted " << error.args[1];
        } catch (const CommandLineError& e) {
            EXPECT_STREQ(e.what(), error.message);
        }
    }
}

TEST(WideText, RoundTripsAndReplacesWhatIsNotUtf8)
{
    const std::string text = "Zählung größer \xE2\x9C\x93 \xF0\x9F\x98\x80";  // a check mark, an emoji
    const std::wstring wide = render::Utf16FromUtf8(text);
    EXPECT_EQ(wide.substr(0, 7), L"Z\u00E4hlung");
    // U+1F600 becomes the pair D83D DE00, so the last unit is only half a character.
    EXPECT_EQ(wide.back(), L'\xDE00');  // the emoji's low surrogate
    EXPECT_EQ(render::Utf8FromUtf16(wide), text);
    // The literal is split because \xFFb would be read as one hex escape. The single bad byte
    // becomes one U+FFFD and the text after it is kept.
    EXPECT_EQ(render::Utf16FromUtf8("a\xFF" "b"), L"a\uFFFDb");
    EXPECT_EQ(render::Utf16FromUtf8(""), L"");
    EXPECT_EQ(render::Utf8FromUtf16(L""), "");
}

}  // namespace
}  // namespace zelvik::win32
