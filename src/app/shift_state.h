// SPDX-License-Identifier: MIT
// shift_state.h - the modifier and button flags that come with key and mouse events.
#pragma once

#include <cstdint>

namespace zelvik {

using ShiftState = std::uint8_t;

constexpr ShiftState ssShift = 1 << 0;
constexpr ShiftState ssAlt = 1 << 1;
constexpr ShiftState ssCtrl = 1 << 2;
constexpr ShiftState ssLeft = 1 << 3;
constexpr ShiftState ssRight = 1 << 4;
constexpr ShiftState ssMiddle = 1 << 5;
constexpr ShiftState ssDouble = 1 << 6;

enum class MouseButton { Left, Right, Middle };

// Windows virtual-key codes the form acts on or that hosts translate to.
namespace vk {
constexpr std::uint16_t Shift = 16, Control = 17, Menu = 18, Escape = 27;
constexpr std::uint16_t End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40;
constexpr std::uint16_t Apps = 93;  // the context-menu key
constexpr std::uint16_t F1 = 112, F10 = 121;  // F1..F24 are 112..135
constexpr std::uint16_t OemPlus = 187, OemMinus = 189, Oem3 = 192;
}  // namespace vk

}  // namespace zelvik
