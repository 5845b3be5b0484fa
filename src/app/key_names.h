// SPDX-License-Identifier: MIT
// key_names.h - the names keys go by: in the menu's shortcut texts and in scripted key presses.
//
// One table for every place that writes or reads a key's name: "A".."Z", "0".."9", "F1".."F24",
// "BkSp", "Tab", "Enter", "Esc", "Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right",
// "Down", "Ins", "Del". The three keys whose symbol depends on the keyboard layout (virtual-key
// codes 192, 189 and 187) have no fixed name here; the host names them (OemKeyNames).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvik {

// The key's name, or empty for a code without one.
std::string KeyName(std::uint16_t key);

// The key a name stands for, in any letter case: the other way round of KeyName. F-keys are
// written without a leading zero ("F1", not "F01").
std::optional<std::uint16_t> KeyOfName(std::string_view name);

}  // namespace zelvik
