// SPDX-License-Identifier: MIT
// Automatic access keys on the menu's own levels and on small made-up ones.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "menu/access_keys.h"

namespace zelvik {
namespace {

// Leaves every field but Caption at its default and keeps the order, so item i can be compared
// with captions[i] after AssignAccessKeys has changed the level in place.
std::vector<MenuItem> Level(const std::vector<std::string>& captions)
{
    std::vector<MenuItem> level(captions.size());
    for (std::size_t i = 0; i < captions.size(); ++i) level[i].Caption = captions[i];
    return level;
}

// Reduces a caption to the text a reader sees: a lone & disappears and && becomes one &. "&&&Tom"
// gives "&Tom": the first two collapse, the third is dropped as the marker of T.
std::string Shown(const std::string& caption)
{
    std::string shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // A & at the very end marks nothing and is dropped too, so "x&" shows as "x".
            if (i + 1 == caption.size() || caption[i + 1] != '&') continue;
            ++i;
        }
        shown += caption[i];
    }
    return shown;
}

// The first lone & decides and the letter keeps its case. Pairs are skipped as a unit, so in
// "a&&&b" the third & marks b; 0 means no key.
TEST(AccessKeys, AccessKeyOf)
{
    struct Case {
        const char* caption;
        char key;
    } cases[] = {{"5&0 fps", '0'}, {"&&x", 0}, {"a&&&b", 'b'}, {"x&", 0}, {"", 0}, {"&", 0}, {"plain", 0},
                 {"&Clear no&w", 'C'}};
    for (const Case& c : cases) EXPECT_EQ(AccessKeyOf(c.caption), c.key) << c.caption;
}

TEST(AccessKeys, EveryLevelOfTheMenuEndsWithDistinctKeysAndKeepsItsUniqueOnes)
{
    const std::vector<std::vector<std::string>> levels = {
        {"M&irror", "Shar&p color", "Ran&dom background", "&Background color...", "Bl&ur", "-", "Black &Out",
         "C&lear screen", "&Moving speed", "&Color speed", "&Refresh rate", "&Wet effect", "Brus&h style", "-",
         "&About...", "&Exit"},
        {"&none", "&Slow", "&Normal", "&Fast", "&Very fast", "Clea&r allways"},
        {"none", "10 sec", "30 sec", "1 min", "1.5 min", "5 min", "Clea&r allways", "-", "&Clear no&w"},
        {"&None", "&Minimum", "M&edium", "M&aximum", "&Ultra", "&Super", "&Flash", "&Crazy", "&Nonsense",
         "Experimental1", "Experimental2", "Experimental3"},
        {"No c&hange", "&Very slow", "&Slow", "&Normal", "&Fast", "V&ery fast", "&Ultra", "S&uper", "&Chaos"},
        {"&1 fps", "&5 fps", "&10 fps", "&20 fps", "&30 fps", "&40 fps", "5&0 fps", "&80 fps (!)"},
        {"&none", "&low", "&high"},
        {"&dot", "&cross", "&asteric", "&bar"},
    };
    for (const std::vector<std::string>& captions : levels) {
        SCOPED_TRACE(captions.front());
        std::vector<MenuItem> level = Level(captions);
        AssignAccessKeys(level);
        std::set<int> keysBefore, keys;
        for (std::size_t i = 0; i < level.size(); ++i) {
            const std::string& before = captions[i];
            const std::string& after = level[i].Caption;
            // Separators take no key and stay out of both sets.
            if (before == "-") {
                EXPECT_EQ(after, "-");
                continue;
            }
            EXPECT_EQ(Shown(after), Shown(before)) << after;
            const char key = AccessKeyOf(after);
            ASSERT_NE(key, 0) << after;
            // Keys are compared without case, since "&A" and "&a" answer to the same key press.
            EXPECT_TRUE(keys.insert(std::tolower(key)).second) << "key of " << after << " taken twice";
            const char original = AccessKeyOf(before);
            // The insert succeeds just for the first item that came with a key, and that item must
            // keep its whole caption. Of "&none" and "&Normal", the second may be given another
            // letter.
            if (original != 0 && keysBefore.insert(std::tolower(original)).second) {
                EXPECT_EQ(after, before);
            }
        }
        // A second run over finished captions must change nothing.
        std::vector<MenuItem> again = level;
        AssignAccessKeys(again);
        for (std::size_t i = 0; i < level.size(); ++i) EXPECT_EQ(again[i].Caption, level[i].Caption);
    }
}

TEST(AccessKeys, AssignedKeys)
{
    struct Case {
        // In the first case "&10 fps" loses 1 to the item before it, 0 is reserved by "5&0 fps"
        // and the space is passed over, leaving f. A moved key also drops leftover markers, as in
        // "C&lear now".
        std::vector<std::string> before, after;
    } cases[] = {
        // A later item's own unique key is not handed to an earlier item.
        {{"&1 fps", "&10 fps", "5&0 fps"}, {"&1 fps", "10 &fps", "5&0 fps"}},
        {{"&Apple", "&apple"}, {"&Apple", "a&pple"}},
        {{"&&Tom"}, {"&&&Tom"}},
        {{"&Cat", "&Clear no&w"}, {"&Cat", "C&lear now"}},
        {{"&ab", "-", "ab", "b"}, {"&ab", "-", "a&b", "b"}},  // no free character: left as it is
        {{"(!)", "Rock && roll"}, {"(!)", "&Rock && roll"}},
    };
    for (const Case& c : cases) {
        std::vector<MenuItem> level = Level(c.before);
        AssignAccessKeys(level);
        // Indexing by the level needs before and after lists of equal length in each case.
        for (std::size_t i = 0; i < level.size(); ++i) EXPECT_EQ(level[i].Caption, c.after[i]) << c.before[i];
    }
}

}  // namespace
}  // namespace zelvik
