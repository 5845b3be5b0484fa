// SPDX-License-Identifier: MIT
// layout_keys.h - the names the current keyboard layout gives the three keys its symbols decide.
#pragma once

#include "menu/shortcut_text.h"

namespace zelvik::win32 {

// VK_OEM_3, VK_OEM_MINUS and VK_OEM_PLUS as the thread's keyboard layout names them
// (GetKeyNameTextW of their scan codes, else the character MapVirtualKeyW gives); the US names
// where the layout has none.
OemKeyNames LayoutKeyNames();

}  // namespace zelvik::win32
