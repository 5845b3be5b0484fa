// SPDX-License-Identifier: MIT
// pixel_canvas.h - the part of a Canvas that comes down to filled pixel rectangles.
//
// Pen and brush, lines, rectangles and plain fills are the same on every host: each is painted as
// whole-pixel rectangles through Fill, so the desktop's menu and the page's come out alike to the
// pixel. A host's canvas adds Fill itself, ellipses and text.
#pragma once

#include "menu/canvas.h"

namespace zelvik {

class PixelCanvas : public Canvas {
public:
    void SetPenColour(Colour colour) override { pen_ = colour; }
    void SetPenWidth(int width) override { penWidth_ = width < 1 ? 1 : width; }
    void MoveTo(int x, int y) override;
    // One fill for a straight 1-pixel line, otherwise a Bresenham walk of pen dots; the end point
    // is never painted.
    void LineTo(int x, int y) override;
    void SetBrushColour(Colour colour) override { brush_ = colour; }
    void SetBrushStyle(BrushStyle style) override { brushStyle_ = style; }
    // The pen's outline lies inside the bounds whatever its width.
    void Rectangle(const ItemRect& bounds) override;
    void FillRect(const ItemRect& area) override;

protected:
    // Paints columns left..right - 1 and rows top..bottom - 1; never called with an empty area.
    virtual void Fill(const ItemRect& area, Colour colour) = 0;

    Colour PenColour() const { return pen_; }
    int PenWidth() const { return penWidth_; }
    Colour BrushColour() const { return brush_; }
    bool BrushIsSolid() const { return brushStyle_ == BrushStyle::Solid; }
    // Fill, but nothing for an area whose far edges are not beyond its near ones.
    void FillArea(int left, int top, int right, int bottom, Colour colour);

private:
    void PenDot(int x, int y);  // one pixel of a line, widened to a square for wider pens

    // The set-up each item starts from: a solid black pen 1 pixel wide and a solid white brush.
    Colour pen_ = 0x000000;
    int penWidth_ = 1;
    Colour brush_ = 0xFFFFFF;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    int x_ = 0;
    int y_ = 0;
};

}  // namespace zelvik
