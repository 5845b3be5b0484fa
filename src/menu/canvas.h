// SPDX-License-Identifier: MIT
// canvas.h - the surface one menu item is painted on: pen, brush, font, lines, shapes and text.
//
// Coordinates are integer pixels; every rectangle has its right and bottom edge exclusive. A host
// backs this with its own painter (for Qt, a QPainter on the menu) and sets it up afresh for each
// item: the menu font in regular weight, a solid black pen 1 pixel wide.
#pragma once

#include <string>

#include "app/colour.h"

namespace zelvik {

// An item's rectangle: columns left to right - 1, rows top to bottom - 1.
struct ItemRect {
    int left;
    int top;
    int right;
    int bottom;
};

enum class BrushStyle { Solid, Clear };

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void SetPenColour(Colour colour) = 0;
    virtual void SetPenWidth(int width) = 0;
    // Lines run from the current position to (x, y); the end point itself is not painted and becomes
    // the new current position.
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;

    virtual void SetBrushColour(Colour colour) = 0;
    virtual void SetBrushStyle(BrushStyle style) = 0;
    // Outlined with the pen, filled with the brush (no fill with a clear brush).
    virtual void Rectangle(const ItemRect& bounds) = 0;
    virtual void Ellipse(const ItemRect& bounds) = 0;
    // Fills with the brush colour, no outline.
    virtual void FillRect(const ItemRect& area) = 0;

    virtual void SetFontColour(Colour colour) = 0;
    virtual void SetBold(bool bold) = 0;
    // Width in pixels of text in the current font.
    virtual int TextWidth(const std::string& text) = 0;
    // Draws text with its top-left corner at (x, y), clipped to clip. Ampersands are plain
    // characters here. With a solid brush the text cell is filled with the brush first; with a
    // clear brush the background is left as it is.
    virtual void TextOut(int x, int y, const std::string& text, const ItemRect& clip) = 0;
};

}  // namespace zelvik
