// SPDX-License-Identifier: MIT
// painter_canvas.h - the menu item surface over a QPainter: exact pixels, no antialiasing.
//
// Rectangles and ellipses are bounded by left, top, right, bottom with the far edges exclusive;
// the pen's outline lies inside the bounds whatever its width. Lines are drawn pixel by pixel
// without their end point. Text sits with its top-left corner at the given point (the font's
// ascent below it) and is drawn as it stands: an ampersand is a plain character.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>

#include "menu/canvas.h"

class QPainter;
class QRect;

namespace zelvik {

QColor ToQColor(Colour colour);

class PainterCanvas final : public Canvas {
public:
    // Starts with the font in regular weight, a solid black pen 1 pixel wide, a solid white brush
    // and black text. Saves the painter's state and restores it when done.
    PainterCanvas(QPainter& painter, const QFont& font);
    ~PainterCanvas() override;
    PainterCanvas(const PainterCanvas&) = delete;
    PainterCanvas& operator=(const PainterCanvas&) = delete;

    void SetPenColour(Colour colour) override { pen_ = ToQColor(colour); }
    void SetPenWidth(int width) override { penWidth_ = width < 1 ? 1 : width; }
    void MoveTo(int x, int y) override { position_ = QPoint(x, y); }
    void LineTo(int x, int y) override;

    void SetBrushColour(Colour colour) override { brush_ = ToQColor(colour); }
    void SetBrushStyle(BrushStyle style) override { brushStyle_ = style; }
    void Rectangle(const ItemRect& bounds) override;
    void Ellipse(const ItemRect& bounds) override;
    void FillRect(const ItemRect& area) override;

    void SetFontColour(Colour colour) override { fontColour_ = ToQColor(colour); }
    void SetBold(bool bold) override { font_.setBold(bold); }
    int TextWidth(const std::string& text) override;
    void TextOut(int x, int y, const std::string& text, const ItemRect& clip) override;

private:
    void Fill(const QRect& area, const QColor& colour);
    void PenDot(int x, int y);  // one pixel of a line, widened to a square for wider pens

    QPainter& painter_;
    QFont font_;
    QColor pen_{0, 0, 0};
    int penWidth_ = 1;
    QColor brush_{255, 255, 255};
    BrushStyle brushStyle_ = BrushStyle::Solid;
    QColor fontColour_{0, 0, 0};
    QPoint position_;
};

}  // namespace zelvik
