// SPDX-License-Identifier: MIT
// page_canvas.h - the menu item surface of the page: Canvas calls as whole-pixel fills and text.
//
// Every shape is turned into filled pixel rectangles here, exactly as the desktop's canvas fills
// them, so the painted items come out the same to the pixel; only text goes to the browser's font.
// On a screen of more device pixels to the pixel the desktop fills rectangles and lines in whole
// pixels but fills curved paths at the device's resolution: so does this canvas.
#pragma once

#include "menu/pixel_canvas.h"

namespace zelvik::web {

class PageCanvas final : public PixelCanvas {
public:
    explicit PageCanvas(double ratio) : ratio_(ratio > 0 ? ratio : 1.0) {}

    void Ellipse(const ItemRect& bounds) override;
    void SetFontColour(Colour colour) override { fontColour_ = colour; }
    void SetBold(bool bold) override { bold_ = bold; }
    int TextWidth(const std::string& text) override;
    void TextOut(int x, int y, const std::string& text, const ItemRect& clip) override;

    static constexpr int kFontHeight = 14;  // the menu font's line height in pixels

private:
    void Fill(const ItemRect& area, Colour colour) override;

    double ratio_;  // device pixels to one pixel
    Colour fontColour_ = 0;
    bool bold_ = false;
};

}  // namespace zelvik::web
