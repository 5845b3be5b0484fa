// SPDX-License-Identifier: MIT
// dialogs.cpp - MessageBoxW and ChooseColorW with UTF-8 texts and the form's colours.
#include "win32/dialogs.h"

#include <commdlg.h>

#include "headless/utf16_win32.h"

namespace zelvik::win32 {

// Shows the system's modal message box and colour chooser for an owner window, converting texts to
// UTF-16 and colours to COLORREF on the way in and back.
void ShowTextBox(HWND owner, const std::string& caption, const std::string& text, BoxIcon icon)
{
    const UINT style = MB_OK | (icon == BoxIcon::Error ? MB_ICONERROR : icon == BoxIcon::Warning ? MB_ICONWARNING : 0);
    MessageBoxW(owner, render::Utf16FromUtf8(text).c_str(), render::Utf16FromUtf8(caption).c_str(), style);
}

std::optional<Colour> ChooseColour(HWND owner, Colour initial, const std::array<Colour, 15>& customColours)
{
    // COLORREF is 0x00BBGGRR, the form's colour layout.
    COLORREF slots[16];
    // The mask clears the top byte, which a COLORREF keeps zero. The dialog writes edited custom
    // colours back into this local array, so they are gone on return.
    for (std::size_t i = 0; i < customColours.size(); ++i) slots[i] = customColours[i] & 0xFFFFFFu;
    slots[15] = RGB(255, 255, 255);
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.rgbResult = initial & 0xFFFFFFu;
    dialog.lpCustColors = slots;
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN | CC_PREVENTFULLOPEN;
    // Zero means cancelled or failed; both give no colour.
    if (!ChooseColorW(&dialog)) return std::nullopt;
    return static_cast<Colour>(dialog.rgbResult & 0xFFFFFFu);
}

}  // namespace zelvik::win32
