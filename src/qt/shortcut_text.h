// shortcut_text.h - the text a menu item shows for its shortcut: "Shift+", "Ctrl+", "Alt+", then the key.
#pragma once

#include <cstdint>
#include <string>

namespace zelvik {

std::string ShortCutText(std::uint16_t shortCut);  // "" for no shortcut

}  // namespace zelvik
