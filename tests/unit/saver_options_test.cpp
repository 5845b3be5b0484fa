// SPDX-License-Identifier: MIT
// zelvik-saver's number words: window ids and seeds, read whole or refused with the option named.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "saver/saver_options.h"

namespace zelvik {
namespace {

// Feeds number words to the saver's parsers and checks that a word is taken whole or not at all: a
// bad window id gives no value, a bad seed throws an invalid_argument whose message quotes the
// word.
TEST(SaverOptions, WindowIdsAreDecimalOrHexAndNothingElse)
{
    struct Case {
        const char* text;
        std::optional<unsigned long> id;
    };
    // Zero is no window id, and a leading zero is refused, so 012 is read neither as 12 nor as
    // octal 10.
    const Case cases[] = {
        {"12345", 12345},     {"0x1f", 31},    {"0X7FFFFFF0", 0x7ffffff0}, {"0", std::nullopt},
        {"", std::nullopt},   {"012", std::nullopt}, {"0x", std::nullopt},   {"0x-5", std::nullopt},
        {"-5", std::nullopt}, {"+5", std::nullopt},  {" 5", std::nullopt},   {"12abc", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseWindowId(c.text), c.id) << c.text;
}

TEST(SaverOptions, SeedsLieInADayOfMilliseconds)
{
    // Turns both outcomes into text, so one comparison covers a value and an error message.
    const auto seed = [](const std::string& text) -> std::string {
        try {
            const SaverOptions options = ParseSaverOptions({"--seed", text}, nullptr);
            return std::to_string(options.seed.value_or(0));
        } catch (const std::invalid_argument& error) {
            return error.what();
        }
    };
    EXPECT_EQ(seed("0"), "0");
    EXPECT_EQ(seed("86399999"), "86399999");
    // The first is one past the last millisecond of a day; the last is 2^64 + 1, which would wrap
    // to 1 in 64 bits.
    for (const char* bad : {"86400000", "-1", "+1", " 1", "1x", "", "18446744073709551617"})
        EXPECT_EQ(seed(bad), "--seed wants milliseconds since midnight, 0..86399999, not '" + std::string(bad) + "'")
            << bad;
}

}  // namespace
}  // namespace zelvik
