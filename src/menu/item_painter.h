// SPDX-License-Identifier: MIT
// item_painter.h - the owner-drawn look of the popup menu's items.
#pragma once

#include <cstdint>
#include <string>

#include "menu/canvas.h"
#include "menu/menu_item.h"

namespace zelvik {

// Owner-draw state bits handed to the painter; other bits are ignored.
constexpr unsigned odsSelected = 1;
constexpr unsigned odsDisabled = 4;
constexpr unsigned odsChecked = 8;
constexpr unsigned odsDefault = 32;

// Paints one item: gradient, highlight frame, check box, caption with its access-key box, and
// shortCutText at the right (empty: none). A Tag of kTagBlueLook gives the blue look.
// Nothing is cleared first, and row rect.bottom (just below the item) is painted as well.
// Leaves the font regular and the pen 1 pixel wide.
void PaintMenuItem(const MenuItem& item, Canvas& canvas, const ItemRect& rect, unsigned state,
                   const std::string& shortCutText);

}  // namespace zelvik
