// SPDX-License-Identifier: MIT
// command_line_test.cpp - zelvik's options apart from Qt's: what reaches Qt, what is ours, what is refused.
#include <gtest/gtest.h>

#include "qt/command_line.h"

namespace zelvik {
namespace {

std::vector<std::string> Words(std::initializer_list<const char*> words)
{
    // The program name comes first, as in argv, so even Words({}) yields one argument.
    std::vector<std::string> args = {"zelvik"};
    args.insert(args.end(), words.begin(), words.end());
    return args;
}

TEST(CommandLine, QtOptionsPassThroughAndOursStayHere)
{
    // Covers both spellings of --seed, Qt options with one or two dashes, and values that follow
    // their option. The last "seed" is the value of -name and must not be taken for an option or a
    // stray argument.
    const AppOptions options = ParseAppCommandLine(
        Words({"-platform", "xcb", "--seed", "4242", "--display", ":3", "-reverse", "-style=Fusion", "--stats",
               "-qwindowgeometry", "300x200+5+5", "-qmljsdebugger=port:1234", "--seed=7", "-name", "seed"}));
    EXPECT_EQ(options.seed, 7u) << "the last --seed counts";
    EXPECT_TRUE(options.stats);
    EXPECT_FALSE(options.help);
    EXPECT_FALSE(options.version);
    // Order is kept, the program name stays in front, and 4242 disappears together with its
    // --seed.
    EXPECT_EQ(options.qtArguments,
              (std::vector<std::string>{"zelvik", "-platform", "xcb", "--display", ":3", "-reverse", "-style=Fusion",
                                        "-qwindowgeometry", "300x200+5+5", "-qmljsdebugger=port:1234", "-name", "seed"}));

    EXPECT_TRUE(ParseAppCommandLine(Words({"-platform", "offscreen", "--help"})).help);
    EXPECT_TRUE(ParseAppCommandLine(Words({"-v"})).version);
    const AppOptions none = ParseAppCommandLine(Words({}));
    // An absent seed is distinct from a seed of 0, which is in range.
    EXPECT_FALSE(none.seed);
    EXPECT_EQ(none.qtArguments, std::vector<std::string>{"zelvik"});
}

TEST(CommandLine, AnythingElseIsRefusedWithOneMessage)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Dashes and joined values matter: -seed is refused though --seed is ours, and -platform=xcb
    // is refused though -style=Fusion passes. In "--seed -1" the -1 is taken as the value, so the
    // complaint is about the number, not a missing value. 86400000 is one past the limit, and the
    // 23-digit number, too big for 64 bits, must still be called out of range. "--seed=" has a
    // value, an empty one, so it is not reported as missing.
    const Case cases[] = {
        {Words({"--bogus"}), "unknown option '--bogus' (see --help)"},
        {Words({"-seed", "5"}), "unknown option '-seed' (see --help)"},
        {Words({"-platform=xcb"}), "unknown option '-platform=xcb' (see --help)"},
        {Words({"-style="}), "unknown option '-style=' (see --help)"},
        {Words({"file.txt"}), "unexpected argument 'file.txt' (see --help)"},
        {Words({"--seed"}), "--seed: missing value"},
        {Words({"--seed", "-1"}), "--seed: '-1' is not a whole number"},
        {Words({"--seed", "86400000"}), "--seed: '86400000' is out of range 0..86399999"},
        {Words({"--seed", "99999999999999999999999"}), "--seed: '99999999999999999999999' is out of range 0..86399999"},
        {Words({"--seed="}), "--seed: '' is not a whole number"},
        {Words({"-display"}), "-display: missing value"},
    };
    for (const Case& c : cases) {
        // Stays in place if nothing is thrown, so a wrongly accepted line shows up as a message
        // mismatch. An exception of another type is not caught here and fails the test.
        std::string message = "(accepted)";
        try {
            ParseAppCommandLine(c.args);
        } catch (const CommandLineError& error) {
            message = error.what();
        }
        EXPECT_EQ(message, c.message);
    }
}

}  // namespace
}  // namespace zelvik
