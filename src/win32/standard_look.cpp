// SPDX-License-Identifier: MIT
// standard_look.cpp - separators, text items, check marks and the brush pictures in the system's look.
#include "win32/standard_look.h"

#include <algorithm>

#include "menu/brush_pictures.h"
#include "win32/handles.h"
#include "win32/menu_fonts.h"
#include "headless/utf16_win32.h"

namespace zelvik::win32 {

namespace {

// The gap between the check column and the caption, and the room after the caption, in pixels.
constexpr int kCaptionGap = 4;
constexpr int kCaptionEnd = 2;
constexpr int kPictureGap = 2;   // after a picture
constexpr int kTextPadding = 4;  // above and below the caption

int TextWidth(HDC dc, HFONT font, const std::wstring& text, UINT format)
{
    if (text.empty()) return 0;
    const Selection selected(dc, font);
    RECT area{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format | DT_SINGLELINE | DT_CALCRECT);
    return area.right - area.left;
}

int CheckWidth()
{
    return GetSystemMetrics(SM_CXMENUCHECK);
}

// The pictures of a level share one column, as wide as the widest, so that the captions line up.
int PictureColumn(const MenuItem& item)
{
    int width = item.Bitmap != nullptr ? item.Bitmap->width : 0;
    if (item.Parent != nullptr)
        for (const MenuItem& sibling : item.Parent->Items)
            if (sibling.Bitmap != nullptr) width = std::max(width, sibling.Bitmap->width);
    return width;
}

// A check mark, or a radio item's bullet, in the current text colour, centred in the check column.
void DrawCheckMark(HDC dc, const RECT& column, bool radio)
{
    const COLORREF colour = GetTextColor(dc);
    const int middleX = (column.left + column.right) / 2;
    const int middleY = (column.top + column.bottom) / 2;
    if (radio) {
        const int radius = std::max<int>((column.right - column.left) / 5, 2);
        const OwnedBrush fill(CreateSolidBrush(colour));
        const OwnedPen pen(CreatePen(PS_SOLID, 1, colour));
        const Selection brushScope(dc, fill.get());
        const Selection penScope(dc, pen.get());
        Ellipse(dc, middleX - radius, middleY - radius, middleX + radius + 1, middleY + radius + 1);
        return;
    }
    const int size = std::max<int>((column.right - column.left) / 3, 3);
    const OwnedPen pen(CreatePen(PS_SOLID, 2, colour));
    const Selection penScope(dc, pen.get());
    const POINT stroke[] = {{middleX - size, middleY}, {middleX - size / 3, middleY + size * 2 / 3},
                            {middleX + size, middleY - size * 2 / 3}};
    Polyline(dc, stroke, 3);
}

// The picture at (left, top), its transparent colour left out.
void DrawPicture(HDC dc, const BrushPicture& picture, int left, int top)
{
    const Colour transparent = picture.TransparentColour();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.Pixel(x, y) != transparent) SetPixelV(dc, left + x, top + y, picture.Pixel(x, y));
}

}  // namespace

int OwnerDrawMargin(const MenuFonts& fonts)
{
    return 2 * fonts.averageWidth;
}

SIZE StandardItemSize(HDC dc, const MenuItem& item, const std::string& shortCutText, const MenuFonts& fonts)
{
    if (item.IsSeparator()) return SIZE{0, GetSystemMetrics(SM_CYMENUSIZE) / 2};
    const HFONT font = fonts.Font(item.Default);
    // The system lays a text item out as a margin, the check column, the caption and the arrow
    // column; the margin and the arrow column are what it adds to an owner-drawn item.
    int width = CheckWidth() + kCaptionGap + kCaptionEnd;
    int height = fonts.height + kTextPadding;
    if (const int column = PictureColumn(item); column > 0) width += column + kPictureGap;
    if (item.Bitmap != nullptr) height = std::max(height, item.Bitmap->height + kPictureGap);
    width += TextWidth(dc, font, render::Utf16FromUtf8(item.Caption), 0);
    if (!shortCutText.empty())
        width += fonts.averageWidth + TextWidth(dc, font, render::Utf16FromUtf8(shortCutText), DT_NOPREFIX);
    return SIZE{width, height};
}

void DrawStandardItem(HDC dc, const RECT& rect, const MenuItem& item, const std::string& shortCutText, UINT state,
                      const MenuFonts& fonts)
{
    BOOL flat = FALSE;
    SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0);
    const bool selected = (state & ODS_SELECTED) != 0 && !item.IsSeparator();
    const int background = selected ? (flat ? COLOR_MENUHILIGHT : COLOR_HIGHLIGHT) : COLOR_MENU;
    FillRect(dc, &rect, GetSysColorBrush(background));
    if (item.IsSeparator()) {
        RECT line = rect;
        line.top = (rect.top + rect.bottom) / 2 - 1;
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    const int disabledColour = (state & (ODS_DISABLED | ODS_GRAYED)) != 0 ? COLOR_GRAYTEXT : COLOR_MENUTEXT;
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : disabledColour));
    SetBkMode(dc, TRANSPARENT);

    int x = rect.left + fonts.averageWidth;
    const RECT checkColumn{x, rect.top, x + CheckWidth(), rect.bottom};
    if ((state & ODS_CHECKED) != 0) DrawCheckMark(dc, checkColumn, item.RadioItem);
    x = checkColumn.right + kCaptionGap;
    if (const int column = PictureColumn(item); column > 0) {
        if (item.Bitmap != nullptr)
            DrawPicture(dc, *item.Bitmap, x + (column - item.Bitmap->width) / 2,
                        rect.top + (rect.bottom - rect.top - item.Bitmap->height) / 2);
        x += column + kPictureGap;
    }

    const Selection font(dc, fonts.Font(item.Default));
    // Without keyboard cues the access key is not underlined; the key still works.
    const UINT prefix = (state & ODS_NOACCEL) != 0 ? DT_HIDEPREFIX : 0;
    RECT text{x, rect.top, rect.right, rect.bottom};
    const std::wstring caption = render::Utf16FromUtf8(item.Caption);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | prefix);
    if (!shortCutText.empty()) {
        const std::wstring shortCut = render::Utf16FromUtf8(shortCutText);
        RECT right{x, rect.top, rect.right - fonts.averageWidth - kCaptionEnd, rect.bottom};
        DrawTextW(dc, shortCut.c_str(), static_cast<int>(shortCut.size()), &right,
                  DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

}  // namespace zelvik::win32
