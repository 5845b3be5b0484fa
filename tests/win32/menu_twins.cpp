// SPDX-License-Identifier: MIT
// menu_twins.cpp - menu-twins.exe: prints how the system lays out each level of the form's menu as
// plain text items, so that a screenshot of zelvik.exe's menu can be held to it.
//
// One line a level: its path ("-" for the top level), the width its items must have (the widest
// twin, the widened items 15 pixels wider), then each item as LOOK:HEIGHT, LOOK being P1 or P2 for
// the painter's first or second look and S for the standard look.
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/form.h"
#include "menu/item_path.h"
#include "menu_probe.h"
#include "win32/layout_keys.h"

namespace {

void PrintLevel(zelvik::win32::MenuProbe& probe, const zelvik::MenuItem& level, const zelvik::MenuItem& root,
                const zelvik::OemKeyNames& names)
{
    const std::vector<SIZE> twins = probe.TwinSizes(level, names);
    const std::string path = &level == &root ? "-" : zelvik::ItemPath(level, root);
    std::printf("%s %d", path.c_str(), zelvik::win32::ExpectedLevelWidth(level, twins));
    for (std::size_t i = 0; i < level.Items.size(); ++i) {
        const zelvik::MenuItem& item = level.Items[i];
        const char* look = !item.OwnerDrawn ? "S" : item.Tag == zelvik::kTagBlueLook ? "P2" : "P1";
        std::printf(" %s:%ld", look, twins[i].cy);
    }
    std::printf("\n");
    for (const zelvik::MenuItem& item : level.Items)
        if (!item.Items.empty()) PrintLevel(probe, item, root, names);
}

}  // namespace

int main()
{
    zelvik::MenuItem root = zelvik::BuildPopupMenu();
    zelvik::LinkMenuParents(root);
    zelvik::win32::MenuProbe probe;
    if (probe.Window() == nullptr) return 1;
    PrintLevel(probe, root, root, zelvik::win32::LayoutKeyNames());
    std::fflush(stdout);
    return 0;
}
