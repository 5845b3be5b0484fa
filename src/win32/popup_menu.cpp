// SPDX-License-Identifier: MIT
// popup_menu.cpp - one loop over a level: separators, submenus and command items, all owner-drawn.
#include "win32/popup_menu.h"

#include "app/ascii_case.h"
#include "menu/access_keys.h"

namespace zelvik::win32 {

// Mirrors the item tree as native menus, then translates what Windows reports (a menu handle, a
// command id, a typed character) back into the tree's items. The constructor runs BuildLevel down
// the whole tree once, filling one table that pairs menu handles with parent items and another
// that lists command items in id order. Track looks up the second table; LevelOpening and MenuChar
// start from the first. These tables and the menus' item data hold plain pointers into the tree,
// so it must outlive this object and keep its items in place and in order.
PopupMenu::PopupMenu(MenuItem& root)
{
    root_.reset(BuildLevel(root));
}

HMENU PopupMenu::BuildLevel(MenuItem& parent)
{
    const HMENU menu = CreatePopupMenu();
    // Recorded before the loop recurses, so a parent level precedes its submenus in levels_.
    levels_.push_back({menu, &parent});
    for (MenuItem& item : parent.Items) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID;
        info.fType = MFT_OWNERDRAW;
        info.dwItemData = reinterpret_cast<ULONG_PTR>(&item);
        if (item.IsSeparator()) {
            info.fType |= MFT_SEPARATOR;
        } else if (!item.Items.empty()) {
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = BuildLevel(item);  // owned by this menu from here on
        } else {
            commands_.push_back(&item);
            // Ids start at 1 because TrackPopupMenuEx returns 0 when nothing is chosen: the third
            // command gets id 3 and Track finds it at commands_[2].
            info.wID = static_cast<UINT>(commands_.size());
        }
        if (item.RadioItem) info.fType |= MFT_RADIOCHECK;
        // Appending keeps an item's menu position equal to its index in Items, which LevelOpening
        // and MenuChar rely on.
        InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &info);
    }
    return menu;
}

MenuItem* PopupMenu::LevelOf(HMENU menu) const
{
    for (const Level& level : levels_)
        if (level.menu == menu) return level.parent;
    return nullptr;
}

std::vector<HMENU> PopupMenu::Menus() const
{
    std::vector<HMENU> menus;
    for (const Level& level : levels_) menus.push_back(level.menu);
    return menus;
}

MenuItem* PopupMenu::Track(HWND owner, POINT at)
{
    // Without the foreground a popup menu does not close when the user clicks elsewhere.
    SetForegroundWindow(owner);
    const BOOL chosen = TrackPopupMenuEx(root_.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                                         at.x, at.y, owner, nullptr);
    if (chosen <= 0 || static_cast<std::size_t>(chosen) > commands_.size()) return nullptr;
    return commands_[static_cast<std::size_t>(chosen) - 1];
}

void PopupMenu::LevelOpening(HMENU menu)
{
    MenuItem* parent = LevelOf(menu);
    if (parent == nullptr) return;
    AssignAccessKeys(parent->Items);
    for (std::size_t i = 0; i < parent->Items.size(); ++i) {
        const MenuItem& item = parent->Items[i];
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE;
        info.fState = (item.Checked ? MFS_CHECKED : MFS_UNCHECKED) | (item.Default ? MFS_DEFAULT : 0);
        SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    }
}

LRESULT PopupMenu::MenuChar(HMENU menu, wchar_t character) const
{
    const MenuItem* parent = LevelOf(menu);
    // Access keys are compared as ASCII, so a character past 0x7F is refused before the narrowing
    // cast below could change it.
    if (parent == nullptr || character == 0 || character > 0x7F) return MAKELRESULT(0, MNC_IGNORE);
    const char typed = LowerAscii(static_cast<char>(character));
    for (std::size_t i = 0; i < parent->Items.size(); ++i) {
        const MenuItem& item = parent->Items[i];
        if (!item.IsSeparator() && LowerAscii(AccessKeyOf(item.Caption)) == typed)
            return MAKELRESULT(i, MNC_EXECUTE);  // a submenu's item opens it
    }
    return MAKELRESULT(0, MNC_IGNORE);
}

}  // namespace zelvik::win32
