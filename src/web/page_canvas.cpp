// SPDX-License-Identifier: MIT
// page_canvas.cpp - lines, rectangles and ellipses as pixel fills; text through the page's font.
#include "web/page_canvas.h"

#include <cmath>
#include <cstdlib>

#include "web/page_bridge.h"

namespace zelvik::web {

void PageCanvas::Fill(int left, int top, int right, int bottom, Colour colour)
{
    if (right <= left || bottom <= top) return;
    PageMenuFill(left, top, right, bottom, colour);
}

// A wide pen covers a square around the point, reaching (width - 1) / 2 up and left.
void PageCanvas::PenDot(int x, int y)
{
    const int back = (penWidth_ - 1) / 2;
    Fill(x - back, y - back, x - back + penWidth_, y - back + penWidth_, pen_);
}

void PageCanvas::MoveTo(int x, int y)
{
    x_ = x;
    y_ = y;
}

void PageCanvas::LineTo(int x, int y)
{
    int x0 = x_, y0 = y_;
    x_ = x;
    y_ = y;
    if (penWidth_ == 1 && (y0 == y || x0 == x)) {
        // Straight runs in one fill; the end point is not painted.
        if (y0 == y) {
            if (x > x0) Fill(x0, y, x, y + 1, pen_);
            else Fill(x + 1, y, x0 + 1, y + 1, pen_);
        } else if (y > y0) {
            Fill(x, y0, x + 1, y, pen_);
        } else {
            Fill(x, y + 1, x + 1, y0 + 1, pen_);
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

void PageCanvas::Rectangle(const ItemRect& b)
{
    if (b.right <= b.left || b.bottom <= b.top) return;
    const int w = penWidth_;
    const bool hollow = b.right - b.left > 2 * w && b.bottom - b.top > 2 * w;
    if (!hollow) {
        Fill(b.left, b.top, b.right, b.bottom, pen_);
        return;
    }
    if (brushStyle_ == BrushStyle::Solid) Fill(b.left + w, b.top + w, b.right - w, b.bottom - w, brush_);
    Fill(b.left, b.top, b.right, b.top + w, pen_);
    Fill(b.left, b.bottom - w, b.right, b.bottom, pen_);
    Fill(b.left, b.top + w, b.left + w, b.bottom - w, pen_);
    Fill(b.right - w, b.top + w, b.right, b.bottom - w, pen_);
}

namespace {

// Where a pixel's centre lies against the ellipse inscribed in a rectangle: below 1 inside.
double EllipseValue(double left, double top, double width, double height, int x, int y)
{
    if (width <= 0 || height <= 0) return 2.0;
    const double a = width / 2, b = height / 2;
    const double dx = (x + 0.5 - left - a) / a, dy = (y + 0.5 - top - b) / b;
    return dx * dx + dy * dy;
}

// The desktop fills the inside of a curved outline a little short of the curve (it fills a
// polygon inscribed in it) while the outline itself ends at the curve, so pixels close inside
// the inner curve belong to neither: they keep what lies below. Measured on the desktop's check
// boxes: filled up to 0.899, left alone at 0.979.
constexpr double kInsideFillLimit = 0.94;

enum class EllipsePart { None, Pen, Brush };

}  // namespace

void PageCanvas::Ellipse(const ItemRect& b)
{
    if (b.right <= b.left || b.bottom <= b.top) return;
    const int w = penWidth_;
    const double width = b.right - b.left, height = b.bottom - b.top;
    const auto partAt = [&](int x, int y) {
        if (EllipseValue(b.left, b.top, width, height, x, y) >= 1.0) return EllipsePart::None;
        const double inner = EllipseValue(b.left + w, b.top + w, width - 2.0 * w, height - 2.0 * w, x, y);
        if (inner >= 1.0) return EllipsePart::Pen;
        return inner < kInsideFillLimit && brushStyle_ == BrushStyle::Solid ? EllipsePart::Brush : EllipsePart::None;
    };
    for (int y = b.top; y < b.bottom; ++y) {
        int x = b.left;
        while (x < b.right) {
            const EllipsePart part = partAt(x, y);
            int end = x + 1;
            while (end < b.right && partAt(end, y) == part) ++end;
            if (part != EllipsePart::None) Fill(x, y, end, y + 1, part == EllipsePart::Pen ? pen_ : brush_);
            x = end;
        }
    }
}

void PageCanvas::FillRect(const ItemRect& area)
{
    Fill(area.left, area.top, area.right, area.bottom, brush_);
}

int PageCanvas::TextWidth(const std::string& text)
{
    return text.empty() ? 0 : PageMenuTextWidth(text.c_str(), bold_ ? 1 : 0);
}

void PageCanvas::TextOut(int x, int y, const std::string& text, const ItemRect& clip)
{
    if (clip.right <= clip.left || clip.bottom <= clip.top || text.empty()) return;
    if (brushStyle_ == BrushStyle::Solid) {
        const int right = x + TextWidth(text), bottom = y + kFontHeight;
        const int l = x > clip.left ? x : clip.left, t = y > clip.top ? y : clip.top;
        const int r = right < clip.right ? right : clip.right, b = bottom < clip.bottom ? bottom : clip.bottom;
        Fill(l, t, r, b, brush_);
    }
    PageMenuText(x, y, text.c_str(), bold_ ? 1 : 0, fontColour_, clip.left, clip.top, clip.right, clip.bottom);
}

}  // namespace zelvik::web
