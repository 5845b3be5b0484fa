// SPDX-License-Identifier: MIT
// menu_drawing.cpp - measuring and drawing one item: the form's painter or the standard look.
#include "win32/menu_drawing.h"

#include <algorithm>

#include "menu/item_painter.h"
#include "menu/shortcut_text.h"
#include "win32/form_calls.h"
#include "win32/standard_look.h"

namespace zelvik::win32 {

void MenuDrawing::UseDpi(UINT dpi)
{
    if (dpi == dpi_ && fonts_.regular) return;
    dpi_ = dpi;
    fonts_ = LoadMenuFonts(dpi);
}

std::string MenuDrawing::ShortCutTextOf(const MenuItem& item) const
{
    return ShortCutToText(item.ShortCut, calls_.Form().KeyNames);
}

SIZE MenuDrawing::MeasuredSize(MenuItem& item)
{
    if (!fonts_.regular) UseDpi(USER_DEFAULT_SCREEN_DPI);
    if (!surface_.Reserve(1, 1)) return SIZE{0, 0};
    const SIZE standard = StandardItemSize(surface_.Dc(), item, ShortCutTextOf(item), fonts_);
    int width = standard.cx;
    int height = standard.cy;
    if (item.Widened) {
        MenuCanvas canvas(surface_, fonts_);  // a surface the measure handler may measure on
        calls_.MeasureMenuItem(item, canvas, width, height);
    }
    return SIZE{std::max(width, 0), std::max(height, 0)};
}

void MenuDrawing::Measure(MEASUREITEMSTRUCT& measure)
{
    auto* item = reinterpret_cast<MenuItem*>(measure.itemData);
    if (measure.CtlType != ODT_MENU || item == nullptr) return;
    const SIZE size = MeasuredSize(*item);
    measure.itemWidth = static_cast<UINT>(size.cx);
    measure.itemHeight = static_cast<UINT>(size.cy);
}

void MenuDrawing::Draw(const DRAWITEMSTRUCT& draw)
{
    auto* item = reinterpret_cast<MenuItem*>(draw.itemData);
    if (draw.CtlType != ODT_MENU || item == nullptr) return;
    const RECT& r = draw.rcItem;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // One row more than the item: the painter paints the row just below it as well.
    if (width <= 0 || height <= 0 || !fonts_.regular || !surface_.Reserve(width, height + 1)) return;
    // Check marks and the default item come from the tree, the only state of the menu (not every
    // system reports ODS_DEFAULT to owner-drawn items); the highlight and the cues from the system.
    UINT state = draw.itemState & ~static_cast<UINT>(ODS_CHECKED | ODS_DEFAULT);
    if (item->Checked) state |= ODS_CHECKED;
    if (item->Default) state |= ODS_DEFAULT;
    HDC surface = surface_.Dc();
    BitBlt(surface, 0, 0, width, height, draw.hDC, r.left, r.top, SRCCOPY);
    GdiFlush();  // the canvas writes pixels by hand next
    if (item->OwnerDrawn) {
        MenuCanvas canvas(surface_, fonts_);
        calls_.DrawMenuItem(*item, canvas, ItemRect{0, 0, width, height}, state);
    } else {
        DrawStandardItem(surface, RECT{0, 0, width, height}, *item, ShortCutTextOf(*item), state, fonts_);
        GdiFlush();
    }
    BitBlt(draw.hDC, r.left, r.top, width, height, surface, 0, 0, SRCCOPY);
}

}  // namespace zelvik::win32
