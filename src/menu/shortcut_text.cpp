// SPDX-License-Identifier: MIT
// shortcut_text.cpp - shortcut display text and matching key presses to shortcuts.
#include "menu/shortcut_text.h"

#include "app/key_names.h"
#include "menu/menu_item.h"

namespace zelvik {
namespace {

// These three keys carry different characters on different keyboard layouts, so their names come
// from the caller.
std::string ShortCutKeyName(std::uint8_t key, const OemKeyNames& names)
{
    switch (key) {
    case vk::Oem3: return names.oem3;
    case vk::OemMinus: return names.oemMinus;
    case vk::OemPlus: return names.oemPlus;
    default: return KeyName(key);
    }
}

}  // namespace

std::string ShortCutToText(std::uint16_t shortCut, const OemKeyNames& names)
{
    const std::string name = ShortCutKeyName(static_cast<std::uint8_t>(shortCut & 0xFF), names);
    // A key without a name empties the whole text, so a bare "Ctrl+" is never shown.
    if (name.empty()) return {};
    std::string text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + name;
}

std::uint16_t ShortCutOfKey(std::uint16_t key, ShiftState shift)
{
    // A larger code would spill into the modifier bits: 0x2000 is scShift itself.
    if (key == 0 || key > 0xFF) return 0;
    std::uint16_t shortCut = key;
    if (shift & ssShift) shortCut |= scShift;
    if (shift & ssCtrl) shortCut |= scCtrl;
    if (shift & ssAlt) shortCut |= scAlt;
    return shortCut;
}

ShiftState ShiftOfShortCut(std::uint16_t shortCut)
{
    // Bits other than the three modifiers are dropped: 16433, which is Ctrl+1, gives ssCtrl alone.
    ShiftState shift = 0;
    if (shortCut & scShift) shift |= ssShift;
    if (shortCut & scCtrl) shift |= ssCtrl;
    if (shortCut & scAlt) shift |= ssAlt;
    return shift;
}

MenuItem* FindShortCutItem(MenuItem& root, std::uint16_t key, ShiftState shift)
{
    const std::uint16_t shortCut = ShortCutOfKey(key, shift);
    // Items without a shortcut hold 0, so searching for 0 would return the first of them.
    if (shortCut == 0) return nullptr;
    for (MenuItem& item : root.Items) {
        // The modifiers must match exactly: Ctrl+Shift+1 doesn't trigger Ctrl+1. An item is tested
        // before its submenu, which keeps menu order.
        if (item.ShortCut == shortCut) return &item;
        if (MenuItem* found = FindShortCutItem(item, key, shift)) return found;
    }
    return nullptr;
}

}  // namespace zelvik
