// SPDX-License-Identifier: MIT
// shortcut_text.cpp - shortcut display text and matching key presses to shortcuts.
#include "menu/shortcut_text.h"

#include "menu/menu_item.h"

namespace zelvik {
namespace {

std::string KeyName(std::uint8_t key, const OemKeyNames& names)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    if (key >= vk::F1 && key < vk::F1 + 24) return "F" + std::to_string(key - vk::F1 + 1);
    switch (key) {
    case 8: return "BkSp";
    case 9: return "Tab";
    case 13: return "Enter";
    case vk::Escape: return "Esc";
    case 32: return "Space";
    case 33: return "PgUp";
    case 34: return "PgDn";
    case vk::End: return "End";
    case vk::Home: return "Home";
    case vk::Left: return "Left";
    case vk::Up: return "Up";
    case vk::Right: return "Right";
    case vk::Down: return "Down";
    case 45: return "Ins";
    case 46: return "Del";
    case vk::Oem3: return names.oem3;
    case vk::OemMinus: return names.oemMinus;
    case vk::OemPlus: return names.oemPlus;
    default: return {};
    }
}

}  // namespace

std::string ShortCutToText(std::uint16_t shortCut, const OemKeyNames& names)
{
    const std::string name = KeyName(static_cast<std::uint8_t>(shortCut & 0xFF), names);
    if (name.empty()) return {};
    std::string text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + name;
}

std::uint16_t ShortCutOfKey(std::uint16_t key, ShiftState shift)
{
    if (key == 0 || key > 0xFF) return 0;
    std::uint16_t shortCut = key;
    if (shift & ssShift) shortCut |= scShift;
    if (shift & ssCtrl) shortCut |= scCtrl;
    if (shift & ssAlt) shortCut |= scAlt;
    return shortCut;
}

MenuItem* FindShortCutItem(MenuItem& root, std::uint16_t key, ShiftState shift)
{
    const std::uint16_t shortCut = ShortCutOfKey(key, shift);
    if (shortCut == 0) return nullptr;
    for (MenuItem& item : root.Items) {
        if (item.ShortCut == shortCut) return &item;
        if (MenuItem* found = FindShortCutItem(item, key, shift)) return found;
    }
    return nullptr;
}

}  // namespace zelvik
