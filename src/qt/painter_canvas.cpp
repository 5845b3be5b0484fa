// SPDX-License-Identifier: MIT
// painter_canvas.cpp - Canvas calls mapped onto whole pixels of a QPainter.
#include "qt/painter_canvas.h"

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

void PainterCanvas::Fill(const ItemRect& area, Colour colour)
{
    painter_.fillRect(Area(area.left, area.top, area.right, area.bottom), ToQColor(colour));
}

void PainterCanvas::Ellipse(const ItemRect& bounds)
{
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return;
    // An aliased fill covers the pixels whose centres lie inside the path, so an ellipse through
    // the rectangle's outer edges stays within columns left..right - 1 and rows top..bottom - 1.
    const int w = PenWidth();
    QPainterPath outer;
    outer.addEllipse(QRectF(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top));
    QPainterPath inner;
    const double innerWidth = bounds.right - bounds.left - 2.0 * w;
    const double innerHeight = bounds.bottom - bounds.top - 2.0 * w;
    if (innerWidth > 0 && innerHeight > 0)
        inner.addEllipse(QRectF(bounds.left + w, bounds.top + w, innerWidth, innerHeight));
    if (BrushIsSolid()) painter_.fillPath(inner, ToQColor(BrushColour()));
    painter_.fillPath(outer.subtracted(inner), ToQColor(PenColour()));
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
    if (BrushIsSolid())
        FillArea(x, y, x + metrics.horizontalAdvance(shown), y + metrics.height(), BrushColour());
    painter_.setFont(font_);
    painter_.setPen(fontColour_);
    painter_.drawText(QPoint(x, y + metrics.ascent()), shown);
    painter_.restore();
}

}  // namespace zelvik
