// SPDX-License-Identifier: MIT
// item_path.h - an item's readable path: its caption's slug under its submenus', and the lookup of
// an item by that path or by its component name.
//
// A slug is the caption with '&', "..." and "(!)" removed, trimmed, in lower case, with each blank
// as '-': "&80 fps (!)" is "80-fps", "&Background color..." is "background-color". The path joins
// the slugs from the top level down with '/': "refresh-rate/80-fps". Every item of the menu has a
// path of its own (the menu table test holds it to that).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_item.h"

namespace zelvik {

std::string CaptionSlug(std::string_view caption);

// The item's path, for an item below `root` whose Parent links are set.
std::string ItemPath(const MenuItem& item, const MenuItem& root);

// The item below `root` that `text` names: first a component name (exactly), then a path (in any
// letter case). Null when neither matches.
MenuItem* FindItemByNameOrPath(MenuItem& root, std::string_view text);

// For a message about text that names no command: the up to `count` items with a command whose
// path, last path step or component name is nearest to `text` in edits, nearest first (ties in
// menu order). Each is given as its path, or its component name when that is the nearer.
std::vector<std::string> NearestCommandNames(const MenuItem& root, std::string_view text, std::size_t count = 3);

// What to say when `text` names no item with a command: "no menu item named 'blurr' (nearest:
// blur, ...)" or, for a submenu or a separator, "menu item 'moving-speed' has no command (...)".
std::string NoCommandMessage(MenuItem& root, std::string_view text);

}  // namespace zelvik
