// SPDX-License-Identifier: MIT
// layout_keys.cpp - a key's name from its scan code, or its unshifted character.
#include "win32/layout_keys.h"

#include <windows.h>

#include "app/shift_state.h"
#include "headless/utf16_win32.h"

namespace zelvik::win32 {

namespace {

void NameKey(UINT key, std::string& name)
{
    const UINT scanCode = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    wchar_t text[32] = {};
    if (scanCode != 0 && GetKeyNameTextW(static_cast<LONG>(scanCode << 16), text, 32) > 0) {
        name = render::Utf8FromUtf16(text);
        return;
    }
    // The top bit marks a dead key; the character is the one it puts on the next letter.
    const UINT character = MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) & 0x7FFFu;
    if (character != 0) name = render::Utf8FromUtf16(std::wstring(1, static_cast<wchar_t>(character)));
}

}  // namespace

OemKeyNames LayoutKeyNames()
{
    OemKeyNames names;
    NameKey(vk::Oem3, names.oem3);
    NameKey(vk::OemMinus, names.oemMinus);
    NameKey(vk::OemPlus, names.oemPlus);
    return names;
}

}  // namespace zelvik::win32
