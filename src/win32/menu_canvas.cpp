// SPDX-License-Identifier: MIT
// menu_canvas.cpp - fills in the DIB's pixels, ellipses and text through GDI.
#include "win32/menu_canvas.h"

#include <algorithm>

#include "win32/menu_fonts.h"
#include "headless/utf16_win32.h"

namespace zelvik::win32 {

// Keeps a growing DIB section and paints menu items into it, partly by writing pixels and partly
// through GDI on the same memory. Reserve must succeed before a MenuCanvas is built, and must not
// replace the DC while one is alive, because the canvas keeps its font selected there. The canvas
// puts the earlier font back when it ends.
bool MenuSurface::Reserve(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (bits_ != nullptr && width <= width_ && height <= height_) return true;
    // Neither side ever shrinks: 200 by 20 followed by a request for 100 by 40 gives 200 by 40, so
    // both sizes then fit without a new bitmap.
    width = std::max(width, width_);
    height = std::max(height, height_);
    // The DC goes first because GDI does not delete a bitmap that is still selected. With the
    // fields cleared as well, a failed attempt leaves an empty surface and the next call tries
    // again.
    dc_.reset();
    bitmap_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    // Rows of 32-bit pixels need no padding, which lets Row step by exactly the width.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    dc_.reset(CreateCompatibleDC(nullptr));
    if (!bitmap_ || !dc_ || bits == nullptr) {
        dc_.reset();
        bitmap_.reset();
        return false;
    }
    SelectObject(dc_.get(), bitmap_.get());
    SetBkMode(dc_.get(), TRANSPARENT);
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

MenuCanvas::MenuCanvas(MenuSurface& surface, const MenuFonts& fonts)
    : surface_(surface), fonts_(fonts), previousFont_(SelectObject(surface.Dc(), fonts.Font(false)))
{
}

MenuCanvas::~MenuCanvas()
{
    SelectObject(surface_.Dc(), previousFont_);
}

void MenuCanvas::Fill(const ItemRect& area, Colour colour)
{
    // Row checks no bounds, so the area is cut to the surface here; a left edge of -3 becomes 0.
    // Right and bottom are exclusive.
    const int left = std::max(area.left, 0), right = std::min(area.right, surface_.Width());
    const int top = std::max(area.top, 0), bottom = std::min(area.bottom, surface_.Height());
    if (right <= left || bottom <= top) return;
    // Red and blue change places: 0x000000FF becomes 0x00FF0000.
    const std::uint32_t pixel = DibPixel(colour);
    for (int y = top; y < bottom; ++y) std::fill(surface_.Row(y) + left, surface_.Row(y) + right, pixel);
}

void MenuCanvas::Ellipse(const ItemRect& bounds)
{
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return;
    // An inside-frame pen keeps the outline within the bounds, as the rectangles' is.
    const OwnedPen pen(CreatePen(PS_INSIDEFRAME, PenWidth(), PenColour()));
    const OwnedBrush solid(BrushIsSolid() ? CreateSolidBrush(BrushColour()) : nullptr);
    HDC dc = surface_.Dc();
    // Declared after the pen and brush, so the selections are undone before those objects are
    // deleted.
    const Selection penScope(dc, pen.get());
    const Selection brushScope(dc, solid ? static_cast<HGDIOBJ>(solid.get()) : GetStockObject(NULL_BRUSH));
    ::Ellipse(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    GdiFlush();
}

void MenuCanvas::SetBold(bool bold)
{
    bold_ = bold;
    // The font replaced here need not be kept, since the destructor restores the one from before
    // the canvas.
    SelectObject(surface_.Dc(), fonts_.Font(bold));
}

int MenuCanvas::TextWidth(const std::string& text)
{
    const std::wstring wide = render::Utf16FromUtf8(text);
    SIZE size{};
    GetTextExtentPoint32W(surface_.Dc(), wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx;
}

void MenuCanvas::TextOut(int x, int y, const std::string& text, const ItemRect& clip)
{
    if (clip.right <= clip.left || clip.bottom <= clip.top || text.empty()) return;
    if (BrushIsSolid()) {
        // Text is drawn with a transparent background, so a solid brush's colour is laid down
        // first, cut to the clip. Text 50 wide at x 10 with a clip ending at 40 fills 10 to 40.
        FillArea(std::max(x, clip.left), std::max(y, clip.top), std::min(x + TextWidth(text), clip.right),
                 std::min(y + fonts_.height, clip.bottom), BrushColour());
    }
    const std::wstring wide = render::Utf16FromUtf8(text);
    const RECT area{clip.left, clip.top, clip.right, clip.bottom};
    SetTextColor(surface_.Dc(), fontColour_);
    ExtTextOutW(surface_.Dc(), x, y, ETO_CLIPPED, &area, wide.c_str(), static_cast<UINT>(wide.size()), nullptr);
    GdiFlush();
}

}  // namespace zelvik::win32
