// SPDX-License-Identifier: MIT
// menu_fonts.h - the system's menu font, regular and bold, at a window's DPI.
#pragma once

#include <windows.h>

#include "win32/handles.h"

namespace zelvik::win32 {

struct MenuFonts {
    OwnedFont regular;
    OwnedFont bold;
    int height = 0;          // the font's cell height in pixels (tmHeight)
    int averageWidth = 0;    // the average width of a letter, as the menu spaces its columns

    HFONT Font(bool isBold) const { return isBold ? bold.get() : regular.get(); }
};

// SPI_GETNONCLIENTMETRICS's menu font for `dpi`; the system's default GUI font if that fails.
MenuFonts LoadMenuFonts(UINT dpi);

}  // namespace zelvik::win32
