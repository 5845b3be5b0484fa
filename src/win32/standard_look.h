// SPDX-License-Identifier: MIT
// standard_look.h - the menu items the form does not paint, in the system's own look.
//
// Every item of the popup menu is owner-drawn at the system's level, so that each can be measured:
// the items the form paints and widens, and the separators, submenu headers, "&Clear no&w" and the
// Brush style items, which keep the standard look. This draws and measures those the way the
// system draws a text item: a check column, the picture beside the caption, the caption with its
// access key underlined (unless the system hides keyboard cues, ODS_NOACCEL), the shortcut text
// at the right; the system draws a submenu's arrow itself.
#pragma once

#include <windows.h>

#include <string>

#include "menu/menu_item.h"

namespace zelvik::win32 {

struct MenuFonts;

// The item's size as the system lays out the same item in text form, less what the system adds
// to every owner-drawn item (OwnerDrawMargin). `dc` is any device context to measure text on.
SIZE StandardItemSize(HDC dc, const MenuItem& item, const std::string& shortCutText, const MenuFonts& fonts);

// What the system adds to an owner-drawn item's measured width: a margin at the left and the
// arrow column at the right, each the font's average letter width.
int OwnerDrawMargin(const MenuFonts& fonts);

// Draws the item over the whole of `rect` on `dc`; `state` has the owner-draw state bits.
void DrawStandardItem(HDC dc, const RECT& rect, const MenuItem& item, const std::string& shortCutText, UINT state,
                      const MenuFonts& fonts);

}  // namespace zelvik::win32
