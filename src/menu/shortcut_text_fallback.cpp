// shortcut_text_fallback.cpp - a stand-in display text for ShortCut values, weak so that the menu's
// own ShortCutText replaces it wherever both are linked.
#include <cstdint>
#include <string>

#include "menu/item_painter.h"

namespace zelvik {

__attribute__((weak)) std::string ShortCutText(std::uint16_t shortCut)
{
    const int key = shortCut & 0xFF;
    std::string name;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name = std::string(1, static_cast<char>(key));
    else if (key >= 112 && key <= 135)
        name = "F" + std::to_string(key - 111);
    else if (key == 27)
        name = "Esc";
    else if (key == 192)
        name = "`";
    else if (key == 189)
        name = "-";
    else if (key == 187)
        name = "=";
    if (name.empty()) return name;
    std::string prefix;
    if ((shortCut & scShift) != 0) prefix += "Shift+";
    if ((shortCut & scCtrl) != 0) prefix += "Ctrl+";
    if ((shortCut & scAlt) != 0) prefix += "Alt+";
    return prefix + name;
}

}  // namespace zelvik
