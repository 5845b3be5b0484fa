// SPDX-License-Identifier: MIT
// The one key-name table: every name reads back as its key, in any letter case, and the names
// the menu shows are the ones a script may write.
#include <gtest/gtest.h>

#include "app/key_names.h"
#include "app/shift_state.h"
#include "headless/script.h"
#include "menu/shortcut_text.h"
#include "menu/menu_item.h"

namespace zelvik {
namespace {

TEST(KeyNames, EveryNamedKeyReadsBack)
{
    int named = 0;
    for (std::uint16_t key = 0; key < 256; ++key) {
        const std::string name = KeyName(key);
        if (name.empty()) continue;
        ++named;
        EXPECT_EQ(KeyOfName(name), key) << name;
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        EXPECT_EQ(KeyOfName(lower), key) << lower;
        // A shortcut on this key shows the same name a key step is written with.
        EXPECT_EQ(ShortCutToText(static_cast<std::uint16_t>(scCtrl | key)), "Ctrl+" + name);
        EXPECT_EQ(render::KeyComboText(key, ssCtrl), "Ctrl+" + name);
    }
    EXPECT_EQ(named, 26 + 10 + 24 + 15);
}

TEST(KeyNames, NamesAndRefusals)
{
    const std::pair<std::uint16_t, const char*> names[] = {
        {'A', "A"}, {'7', "7"}, {vk::F1, "F1"}, {vk::F1 + 23, "F24"}, {vk::Escape, "Esc"}, {9, "Tab"},
        {13, "Enter"}, {32, "Space"}, {8, "BkSp"}, {33, "PgUp"}, {34, "PgDn"}, {45, "Ins"}, {46, "Del"},
        {vk::Left, "Left"}, {vk::Down, "Down"}, {vk::Home, "Home"}, {vk::End, "End"},
    };
    for (const auto& [key, name] : names) EXPECT_EQ(KeyName(key), name) << key;

    // The layout keys are named by the host, never by the table.
    for (std::uint16_t key : {vk::Oem3, vk::OemMinus, vk::OemPlus, std::uint16_t{0}, std::uint16_t{255}})
        EXPECT_EQ(KeyName(key), "") << key;
    for (const char* name : {"", "F0", "F01", "F25", "F1x", "`", "-", "AB", "Escape", "Left "})
        EXPECT_FALSE(KeyOfName(name)) << "'" << name << "'";
}

}  // namespace
}  // namespace zelvik
