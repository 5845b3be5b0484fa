// SPDX-License-Identifier: MIT
// menu_drawing.h - WM_MEASUREITEM and WM_DRAWITEM of the popup menu's items.
//
// Items the form paints go to POPUPAdvancedDrawItem on a MenuCanvas: the item's pixels are read
// from the menu into a DIB (the painter leaves what it does not paint as the surface held it),
// painted there and copied back to the item's rectangle; the row just below the item that the
// painter also paints is left to the next item. Every other item gets the standard look. Items
// the form widens get exit1MeasureItem on top of the standard size.
#pragma once

#include <windows.h>

#include "win32/menu_canvas.h"
#include "win32/menu_fonts.h"

namespace zelvik {
struct MenuItem;
}

namespace zelvik::win32 {

class FormCalls;

class MenuDrawing {
public:
    explicit MenuDrawing(FormCalls& calls) : calls_(calls) {}

    // The menu font at the DPI of the window the menu opens for; call before the menu opens.
    void UseDpi(UINT dpi);

    void Measure(MEASUREITEMSTRUCT& measure);
    void Draw(const DRAWITEMSTRUCT& draw);

    // The size an item is measured at, the +15 included.
    SIZE MeasuredSize(MenuItem& item);
    const MenuFonts& Fonts() const { return fonts_; }

private:
    std::string ShortCutTextOf(const MenuItem& item) const;

    FormCalls& calls_;
    UINT dpi_ = 0;
    MenuFonts fonts_;
    MenuSurface surface_;
};

}  // namespace zelvik::win32
