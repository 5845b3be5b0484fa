// SPDX-License-Identifier: MIT
// page_canvas.h - the menu item surface of the page: Canvas calls as whole-pixel fills and text.
//
// Every shape is turned into filled pixel rectangles here, exactly as the desktop's canvas fills
// them, so the painted items come out the same to the pixel; only text goes to the browser's font.
#pragma once

#include "menu/canvas.h"

namespace zelvik::web {

class PageCanvas final : public Canvas {
public:
    PageCanvas() = default;

    void SetPenColour(Colour colour) override { pen_ = colour; }
    void SetPenWidth(int width) override { penWidth_ = width < 1 ? 1 : width; }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void SetBrushColour(Colour colour) override { brush_ = colour; }
    void SetBrushStyle(BrushStyle style) override { brushStyle_ = style; }
    void Rectangle(const ItemRect& bounds) override;
    void Ellipse(const ItemRect& bounds) override;
    void FillRect(const ItemRect& area) override;
    void SetFontColour(Colour colour) override { fontColour_ = colour; }
    void SetBold(bool bold) override { bold_ = bold; }
    int TextWidth(const std::string& text) override;
    void TextOut(int x, int y, const std::string& text, const ItemRect& clip) override;

    static constexpr int kFontHeight = 14;  // the menu font's line height in pixels

private:
    void Fill(int left, int top, int right, int bottom, Colour colour);
    void PenDot(int x, int y);

    Colour pen_ = 0;
    int penWidth_ = 1;
    int x_ = 0;
    int y_ = 0;
    Colour brush_ = 0xFFFFFF;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    Colour fontColour_ = 0;
    bool bold_ = false;
};

}  // namespace zelvik::web
