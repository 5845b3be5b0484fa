// SPDX-License-Identifier: MIT
// page_menu.h - the popup menu as the page shows it: a level's items described for the script,
// and the owner-drawn items painted and measured by the form's own handlers.
#pragma once

#include <string>

#include "app/form.h"

namespace zelvik::web {

// Run when a level opens: the level's items get their access keys, then its description as JSON,
// one object per item: id, caption (with '&'), shortcut text, and its kind and marks.
std::string OpenMenuLevel(TForm1& form, MenuItem& level);

// POPUPAdvancedDrawItem on the page's canvas of `ratio` device pixels a pixel; state holds the
// owner-draw bits.
void PaintMenuItem(TForm1& form, MenuItem& item, const ItemRect& rect, unsigned state, double ratio);

// exit1MeasureItem over the width the standard look gives the item.
int MeasureMenuItem(TForm1& form, MenuItem& item, int width, int height);

}  // namespace zelvik::web
