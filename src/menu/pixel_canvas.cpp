// SPDX-License-Identifier: MIT
// pixel_canvas.cpp - lines and rectangles as whole-pixel fills.
#include "menu/pixel_canvas.h"

#include <cstdlib>

namespace zelvik {

void PixelCanvas::FillArea(int left, int top, int right, int bottom, Colour colour)
{
    if (right <= left || bottom <= top) return;
    Fill({left, top, right, bottom}, colour);
}

// A wide pen covers a square around the point, reaching (width - 1) / 2 up and left.
void PixelCanvas::PenDot(int x, int y)
{
    const int back = (penWidth_ - 1) / 2;
    FillArea(x - back, y - back, x - back + penWidth_, y - back + penWidth_, pen_);
}

void PixelCanvas::MoveTo(int x, int y)
{
    x_ = x;
    y_ = y;
}

void PixelCanvas::LineTo(int x, int y)
{
    int x0 = x_, y0 = y_;
    x_ = x;
    y_ = y;
    if (penWidth_ == 1 && (y0 == y || x0 == x)) {
        // The end point is the far edge of the run, so it stays unpainted.
        if (y0 == y) {
            if (x > x0) FillArea(x0, y, x, y + 1, pen_);
            else FillArea(x + 1, y, x0 + 1, y + 1, pen_);
        } else if (y > y0) {
            FillArea(x, y0, x + 1, y, pen_);
        } else {
            FillArea(x, y + 1, x + 1, y0 + 1, pen_);
        }
        return;
    }
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int error = dx + dy;
    while (x0 != x || y0 != y) {
        PenDot(x0, y0);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void PixelCanvas::Rectangle(const ItemRect& b)
{
    if (b.right <= b.left || b.bottom <= b.top) return;
    const int w = penWidth_;
    if (b.right - b.left <= 2 * w || b.bottom - b.top <= 2 * w) {  // all outline, no inside
        Fill(b, pen_);
        return;
    }
    if (BrushIsSolid()) Fill({b.left + w, b.top + w, b.right - w, b.bottom - w}, brush_);
    Fill({b.left, b.top, b.right, b.top + w}, pen_);
    Fill({b.left, b.bottom - w, b.right, b.bottom}, pen_);
    Fill({b.left, b.top + w, b.left + w, b.bottom - w}, pen_);
    Fill({b.right - w, b.top + w, b.right, b.bottom - w}, pen_);
}

void PixelCanvas::FillRect(const ItemRect& area)
{
    FillArea(area.left, area.top, area.right, area.bottom, brush_);
}

}  // namespace zelvik
