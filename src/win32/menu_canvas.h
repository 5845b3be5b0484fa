// SPDX-License-Identifier: MIT
// menu_canvas.h - the surface one menu item is painted on: a 32-bit DIB section with GDI text.
//
// Lines, rectangles and fills are whole-pixel fills written straight into the DIB's pixels
// (menu/pixel_canvas), so the painted items are the same to the pixel on every host; ellipses and
// text are GDI's, in the system's menu font. GDI may batch its drawing, so it is flushed after
// each call before pixels are written by hand.
#pragma once

#include <windows.h>

#include <cstdint>

#include "menu/pixel_canvas.h"
#include "win32/handles.h"

namespace zelvik::win32 {

struct MenuFonts;

// The DIB section items are painted in, reused from item to item; it grows as items need.
class MenuSurface {
public:
    // At least width x height pixels (both at least 1); false when no DIB section can be had.
    bool Reserve(int width, int height);
    HDC Dc() const { return dc_.get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t* Row(int y) const { return bits_ + static_cast<std::ptrdiff_t>(y) * width_; }

private:
    OwnedBitmap bitmap_;  // declared first: the DC that holds it selected is released before it
    MemoryDc dc_;
    std::uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// One item's painting: a fresh canvas per item starts from the set-up every item gets (the menu
// font in regular weight, a solid black pen 1 pixel wide).
class MenuCanvas final : public PixelCanvas {
public:
    MenuCanvas(MenuSurface& surface, const MenuFonts& fonts);
    ~MenuCanvas() override;
    MenuCanvas(const MenuCanvas&) = delete;
    MenuCanvas& operator=(const MenuCanvas&) = delete;

    void Ellipse(const ItemRect& bounds) override;
    void SetFontColour(Colour colour) override { fontColour_ = colour; }
    void SetBold(bool bold) override;
    int TextWidth(const std::string& text) override;
    void TextOut(int x, int y, const std::string& text, const ItemRect& clip) override;

private:
    void Fill(const ItemRect& area, Colour colour) override;

    MenuSurface& surface_;
    const MenuFonts& fonts_;
    HGDIOBJ previousFont_;
    Colour fontColour_ = 0;
    bool bold_ = false;
};

// A colour of the form (0x00BBGGRR) as a 32-bit DIB's pixel (0x00RRGGBB).
constexpr std::uint32_t DibPixel(Colour colour)
{
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

}  // namespace zelvik::win32
