// SPDX-License-Identifier: MIT
// menu_fonts.cpp - the menu font from the non-client metrics and its measures.
#include "win32/menu_fonts.h"

namespace zelvik::win32 {

namespace {

constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

MenuFonts LoadMenuFonts(UINT dpi)
{
    MenuFonts fonts;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW face{};
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        face = metrics.lfMenuFont;
    else
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
    fonts.regular.reset(CreateFontIndirectW(&face));
    face.lfWeight = FW_BOLD;
    fonts.bold.reset(CreateFontIndirectW(&face));

    const MemoryDc dc(CreateCompatibleDC(nullptr));
    const Selection font(dc.get(), fonts.regular.get());
    TEXTMETRICW text{};
    GetTextMetricsW(dc.get(), &text);
    fonts.height = text.tmHeight;
    // The average over the 52 letters, rounded, as the system measures a dialog's or a menu's font.
    SIZE letters{};
    GetTextExtentPoint32W(dc.get(), kLetters, 52, &letters);
    fonts.averageWidth = (letters.cx / 26 + 1) / 2;
    return fonts;
}

}  // namespace zelvik::win32
