// SPDX-License-Identifier: MIT
// popup_menu.h - the native popup menu, built from the form's one menu table.
//
// Every level of the item tree becomes a popup menu of owner-drawn items whose item data is the
// form's item, so that WM_MEASUREITEM and WM_DRAWITEM find it; check marks, radio groups and the
// default items are read from the tree each time a level opens, so the tree stays the only state.
// Owner-drawn items get no access keys from the system: each level gets its automatic access keys
// when it opens, and WM_MENUCHAR answers from them.
#pragma once

#include <windows.h>

#include <vector>

#include "menu/menu_item.h"
#include "win32/handles.h"

namespace zelvik::win32 {

class PopupMenu {
public:
    explicit PopupMenu(MenuItem& root);
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    HMENU Handle() const { return root_.get(); }

    // Opens the menu at a screen point for `owner` and returns the chosen item once it closed (null:
    // none). The owner gets the menu's messages meanwhile.
    MenuItem* Track(HWND owner, POINT at);

    // WM_INITMENUPOPUP: one of this menu's levels opens. Unknown menus are left alone.
    void LevelOpening(HMENU menu);
    // WM_MENUCHAR: the item of the level whose access key was typed, or MNC_IGNORE.
    LRESULT MenuChar(HMENU menu, wchar_t character) const;

    // The form's item whose Items a menu of this tree shows; null for another menu.
    MenuItem* LevelOf(HMENU menu) const;
    // Every menu of the tree, the top level first.
    std::vector<HMENU> Menus() const;

private:
    struct Level {
        HMENU menu;
        MenuItem* parent;  // the item whose Items this level shows
    };

    HMENU BuildLevel(MenuItem& parent);

    OwnedMenu root_;
    std::vector<Level> levels_;
    std::vector<MenuItem*> commands_;  // the item of command id i + 1
};

}  // namespace zelvik::win32
