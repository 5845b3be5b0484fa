// SPDX-License-Identifier: MIT
// shortcut_text.h - how a ShortCut value reads beside its item, and which key press it stands for.
#pragma once

#include <cstdint>
#include <string>

#include "app/shift_state.h"

namespace zelvik {

struct MenuItem;

// The names of the three layout-dependent keys (virtual-key codes 192, 189 and 187). A host that
// knows the current keyboard layout passes its own; the default is the US layout.
struct OemKeyNames {
    std::string oem3 = "`";
    std::string oemMinus = "-";
    std::string oemPlus = "=";
};

// "Shift+", "Ctrl+", "Alt+" in this order, then the key's name: a letter or digit, "F1".."F24",
// "Esc", a few editing and cursor keys, or the layout's names above. Empty for 0 and for keys
// without a name.
std::string ShortCutToText(std::uint16_t shortCut, const OemKeyNames& names = {});

// The ShortCut value of a key press: the key code with the Shift, Ctrl and Alt bits of `shift`.
// 0 (no shortcut) for a code that does not fit the low byte.
std::uint16_t ShortCutOfKey(std::uint16_t key, ShiftState shift);
// The other way round: the Shift, Ctrl and Alt a ShortCut value asks for (its key is the low byte).
ShiftState ShiftOfShortCut(std::uint16_t shortCut);

// The first item, in menu order at any depth below `root`, whose shortcut is this key press.
MenuItem* FindShortCutItem(MenuItem& root, std::uint16_t key, ShiftState shift);

}  // namespace zelvik
