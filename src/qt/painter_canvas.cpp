// SPDX-License-Identifier: MIT
// painter_canvas.cpp - Canvas calls mapped onto whole pixels of a QPainter.
#include "qt/painter_canvas.h"

#include <cstdlib>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRect>

#include "app/colour.h"

namespace zelvik {

QColor ToQColor(Colour colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

namespace {

// Columns left..right - 1 and rows top..bottom - 1; empty when a far edge is not beyond its near one.
QRect Area(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top) return QRect();
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter, const QFont& font) : painter_(painter), font_(font)
{
    font_.setBold(false);
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

PainterCanvas::~PainterCanvas()
{
    painter_.restore();
}

void PainterCanvas::Fill(const QRect& area, const QColor& colour)
{
    if (!area.isEmpty()) painter_.fillRect(area, colour);
}

void PainterCanvas::PenDot(int x, int y)
{
    const int back = (penWidth_ - 1) / 2;
    Fill(QRect(x - back, y - back, penWidth_, penWidth_), pen_);
}

void PainterCanvas::LineTo(int x, int y)
{
    const QPoint from = position_;
    position_ = QPoint(x, y);
    int x0 = from.x(), y0 = from.y();
    if (penWidth_ == 1 && (y0 == y || x0 == x)) {
        // Straight runs in one fill: the end point is the far edge of the run, so it stays unpainted.
        if (y0 == y) Fill(x > x0 ? Area(x0, y, x, y + 1) : Area(x + 1, y, x0 + 1, y + 1), pen_);
        else Fill(y > y0 ? Area(x, y0, x + 1, y) : Area(x, y + 1, x + 1, y0 + 1), pen_);
        return;
    }
    // Bresenham, stopping before the end point.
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

void PainterCanvas::Rectangle(const ItemRect& bounds)
{
    const QRect outer = Area(bounds.left, bounds.top, bounds.right, bounds.bottom);
    if (outer.isEmpty()) return;
    const int w = penWidth_;
    const QRect inner = Area(bounds.left + w, bounds.top + w, bounds.right - w, bounds.bottom - w);
    if (brushStyle_ == BrushStyle::Solid) Fill(inner, brush_);
    if (inner.isEmpty()) {
        Fill(outer, pen_);
        return;
    }
    Fill(Area(bounds.left, bounds.top, bounds.right, bounds.top + w), pen_);
    Fill(Area(bounds.left, bounds.bottom - w, bounds.right, bounds.bottom), pen_);
    Fill(Area(bounds.left, bounds.top + w, bounds.left + w, bounds.bottom - w), pen_);
    Fill(Area(bounds.right - w, bounds.top + w, bounds.right, bounds.bottom - w), pen_);
}

void PainterCanvas::Ellipse(const ItemRect& bounds)
{
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return;
    // An aliased fill covers the pixels whose centres lie inside the path, so an ellipse through
    // the rectangle's outer edges stays within columns left..right - 1 and rows top..bottom - 1.
    const int w = penWidth_;
    QPainterPath outer;
    outer.addEllipse(QRectF(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top));
    QPainterPath inner;
    const double innerWidth = bounds.right - bounds.left - 2.0 * w;
    const double innerHeight = bounds.bottom - bounds.top - 2.0 * w;
    if (innerWidth > 0 && innerHeight > 0)
        inner.addEllipse(QRectF(bounds.left + w, bounds.top + w, innerWidth, innerHeight));
    if (brushStyle_ == BrushStyle::Solid) painter_.fillPath(inner, brush_);
    painter_.fillPath(outer.subtracted(inner), pen_);
}

void PainterCanvas::FillRect(const ItemRect& area)
{
    Fill(Area(area.left, area.top, area.right, area.bottom), brush_);
}

int PainterCanvas::TextWidth(const std::string& text)
{
    return QFontMetrics(font_, painter_.device()).horizontalAdvance(QString::fromStdString(text));
}

void PainterCanvas::TextOut(int x, int y, const std::string& text, const ItemRect& clip)
{
    const QRect clipArea = Area(clip.left, clip.top, clip.right, clip.bottom);
    if (clipArea.isEmpty() || text.empty()) return;
    const QString shown = QString::fromStdString(text);
    const QFontMetrics metrics(font_, painter_.device());
    painter_.save();
    painter_.setClipRect(clipArea, Qt::IntersectClip);
    if (brushStyle_ == BrushStyle::Solid)
        Fill(QRect(x, y, metrics.horizontalAdvance(shown), metrics.height()), brush_);
    painter_.setFont(font_);
    painter_.setPen(fontColour_);
    painter_.drawText(QPoint(x, y + metrics.ascent()), shown);
    painter_.restore();
}

}  // namespace zelvik
