// SPDX-License-Identifier: MIT
// popup_menu_test.cpp - the native popup menu of zelvik.exe's window, opened for real: every level
// laid out as the system lays out the same items as text items, the widened ones 15 pixels wider;
// access keys answered through WM_MENUCHAR; check marks and default items from the item tree.
#include <gtest/gtest.h>

#include <windows.h>

#include "menu/access_keys.h"
#include "menu/item_path.h"
#include "menu_probe.h"
#include "win32/app_window.h"

namespace zelvik::win32 {
namespace {

// Compares the window's native menus with the item tree they are built from. Each test walks the
// menu handles and uses LevelOf to get from a handle to its tree level, where an item's index is
// also its position in the menu. The layout test opens the menus through MenuProbe, while the
// other two call LevelOpening and then query the menu directly.
class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app_.Create(1, SW_SHOWNORMAL));
        app_.Drawing().UseDpi(GetDpiForWindow(app_.Window()));
    }
    std::string PathOf(const MenuItem& level) { return ItemPath(level, app_.Form().PopupMenu1); }

    AppWindow app_;
};

TEST_F(PopupMenuTest, EveryLevelIsTheSystemsLayoutOfItsItemsTheWidenedOnes15PixelsWider)
{
    // The application window is passed as owner, so it answers the measure and draw messages that
    // reach the probe's window.
    MenuProbe probe(&app_);
    ASSERT_NE(probe.Window(), nullptr);
    for (HMENU menu : app_.Menu().Menus()) {
        const MenuItem& level = *app_.Menu().LevelOf(menu);
        SCOPED_TRACE(&level == &app_.Form().PopupMenu1 ? "the top level" : PathOf(level));
        const std::vector<RECT> laidOut = probe.Open(menu);
        const std::vector<SIZE> twins = probe.TwinSizes(level, app_.Form().KeyNames);
        // Fatal, because the loop below uses one index for rectangles, twins and items.
        ASSERT_EQ(laidOut.size(), level.Items.size());
        const int width = ExpectedLevelWidth(level, twins);
        for (std::size_t i = 0; i < laidOut.size(); ++i) {
            SCOPED_TRACE(level.Items[i].Name);
            EXPECT_EQ(laidOut[i].bottom - laidOut[i].top, twins[i].cy);
            if (!level.Items[i].IsSeparator()) {
                EXPECT_EQ(laidOut[i].right - laidOut[i].left, width);
            }
        }
    }
}

TEST_F(PopupMenuTest, TypedAccessKeysChooseTheirItems)
{
    PopupMenu& menu = app_.Menu();
    for (HMENU level : menu.Menus()) {
        // Must come before the captions are read, since opening a level can give them access keys.
        menu.LevelOpening(level);
        const MenuItem& parent = *menu.LevelOf(level);
        for (std::size_t i = 0; i < parent.Items.size(); ++i) {
            const char key = AccessKeyOf(parent.Items[i].Caption);
            if (key == 0) continue;
            SCOPED_TRACE(parent.Items[i].Caption);
            // The low word is the item's position and the high word the action, so item 2 is
            // expected as 0x00020002.
            const LRESULT chosen = MAKELRESULT(i, MNC_EXECUTE);
            EXPECT_EQ(menu.MenuChar(level, static_cast<wchar_t>(key)), chosen);
            // Lower-case letters are also tried as capitals, 'n' (110) as 'N' (78); other keys are
            // sent again unchanged.
            EXPECT_EQ(menu.MenuChar(level, static_cast<wchar_t>(key >= 'a' && key <= 'z' ? key - 32 : key)), chosen);
        }
        EXPECT_EQ(HIWORD(menu.MenuChar(level, L'#')), MNC_IGNORE);
        EXPECT_EQ(HIWORD(menu.MenuChar(level, L'\u00E4')), MNC_IGNORE);
    }
    // The captions without an ampersand got keys of their own when their level opened.
    EXPECT_NE(AccessKeyOf(app_.Form().PopupMenu1.Find("N10sec1")->Caption), 0);
}

TEST_F(PopupMenuTest, ChecksAndDefaultItemsAreTheTreesWhenALevelOpens)
{
    PopupMenu& menu = app_.Menu();
    // Finds the item by address, not by caption, then opens its level before reading the flags, so
    // they reflect the tree at that moment.
    const auto state = [&](const char* name) {
        const MenuItem* item = app_.Form().PopupMenu1.Find(name);
        for (HMENU level : menu.Menus()) {
            const MenuItem* parent = menu.LevelOf(level);
            for (std::size_t i = 0; i < parent->Items.size(); ++i)
                if (&parent->Items[i] == item) {
                    menu.LevelOpening(level);
                    MENUITEMINFOW info{};
                    info.cbSize = sizeof info;
                    info.fMask = MIIM_STATE;
                    GetMenuItemInfoW(level, static_cast<UINT>(i), TRUE, &info);
                    return info.fState;
                }
        }
        return ~0u;
    };
    EXPECT_TRUE(state("Mirror1") & MFS_CHECKED);
    EXPECT_FALSE(state("Blur2") & MFS_CHECKED);
    EXPECT_TRUE(state("N80fps1") & MFS_DEFAULT);
    EXPECT_FALSE(state("N20fps1") & MFS_DEFAULT);
    // Changes just the tree; the native flag follows because state opens the level again.
    app_.Form().PopupMenu1.Find("Mirror1")->Checked = false;
    EXPECT_FALSE(state("Mirror1") & MFS_CHECKED);
}

}  // namespace
}  // namespace zelvik::win32
