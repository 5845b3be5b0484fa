// SPDX-License-Identifier: MIT
// page_canvas.cpp - ellipses as whole-pixel fills, text through the page's font.
#include "web/page_canvas.h"

#include <cmath>

#include "web/page_bridge.h"

namespace zelvik::web {

void PageCanvas::Fill(const ItemRect& area, Colour colour)
{
    PageMenuFill(area.left, area.top, area.right, area.bottom, colour);
}

namespace {

// Where a point lies against the ellipse inscribed in a rectangle: below 1 inside.
double EllipseValue(double left, double top, double width, double height, double x, double y)
{
    if (width <= 0 || height <= 0) return 2.0;
    const double a = width / 2, b = height / 2;
    const double dx = (x - left - a) / a, dy = (y - top - b) / b;
    return dx * dx + dy * dy;
}

// The desktop fills the inside of a curved outline a little short of the curve (it fills a
// polygon inscribed in it) while the outline itself ends at the curve, so pixels close inside
// the inner curve belong to neither: they keep what lies below. Measured on the desktop's check
// boxes: filled up to 0.899, left alone at 0.979.
constexpr double kInsideFillLimit = 0.94;

enum class EllipsePart { None, Pen, Brush };

}  // namespace

// Device pixel by device pixel, each by where its centre lies.
void PageCanvas::Ellipse(const ItemRect& b)
{
    if (b.right <= b.left || b.bottom <= b.top) return;
    const int w = PenWidth();
    const double width = b.right - b.left, height = b.bottom - b.top;
    const auto partAt = [&](int x, int y) {
        const double cx = (x + 0.5) / ratio_, cy = (y + 0.5) / ratio_;
        if (EllipseValue(b.left, b.top, width, height, cx, cy) >= 1.0) return EllipsePart::None;
        const double inner = EllipseValue(b.left + w, b.top + w, width - 2.0 * w, height - 2.0 * w, cx, cy);
        if (inner >= 1.0) return EllipsePart::Pen;
        return inner < kInsideFillLimit && BrushIsSolid() ? EllipsePart::Brush : EllipsePart::None;
    };
    const auto device = [&](int v) { return static_cast<int>(std::lround(v * ratio_)); };
    for (int y = device(b.top); y < device(b.bottom); ++y) {
        int x = device(b.left);
        while (x < device(b.right)) {
            const EllipsePart part = partAt(x, y);
            int end = x + 1;
            while (end < device(b.right) && partAt(end, y) == part) ++end;
            if (part != EllipsePart::None)
                PageMenuFillDevice(x, y, end, y + 1, part == EllipsePart::Pen ? PenColour() : BrushColour());
            x = end;
        }
    }
}

int PageCanvas::TextWidth(const std::string& text)
{
    return text.empty() ? 0 : PageMenuTextWidth(text.c_str(), bold_ ? 1 : 0);
}

void PageCanvas::TextOut(int x, int y, const std::string& text, const ItemRect& clip)
{
    if (clip.right <= clip.left || clip.bottom <= clip.top || text.empty()) return;
    if (BrushIsSolid()) {
        const int right = x + TextWidth(text), bottom = y + kFontHeight;
        const int l = x > clip.left ? x : clip.left, t = y > clip.top ? y : clip.top;
        const int r = right < clip.right ? right : clip.right, b = bottom < clip.bottom ? bottom : clip.bottom;
        FillArea(l, t, r, b, BrushColour());
    }
    PageMenuText(x, y, text.c_str(), bold_ ? 1 : 0, fontColour_, clip.left, clip.top, clip.right, clip.bottom);
}

}  // namespace zelvik::web
