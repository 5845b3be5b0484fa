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

#include "menu/pixel_canvas.h"

class QPainter;

namespace zelvik {

QColor ToQColor(Colour colour);

class PainterCanvas final : public PixelCanvas {
public:
    // Starts with the font in regular weight, a solid black pen 1 pixel wide, a solid white brush
    // and black text. Saves the painter's state and restores it when done.
    PainterCanvas(QPainter& painter, const QFont& font);
    ~PainterCanvas() override;
    PainterCanvas(const PainterCanvas&) = delete;
    PainterCanvas& operator=(const PainterCanvas&) = delete;

    void Ellipse(const ItemRect& bounds) override;

    void SetFontColour(Colour colour) override { fontColour_ = ToQColor(colour); }
    void SetBold(bool bold) override { font_.setBold(bold); }
    int TextWidth(const std::string& text) override;
    void TextOut(int x, int y, const std::string& text, const ItemRect& clip) override;

private:
    void Fill(const ItemRect& area, Colour colour) override;

    QPainter& painter_;
    QFont font_;
    QColor fontColour_{0, 0, 0};
};

}  // namespace zelvik
