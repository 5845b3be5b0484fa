// SPDX-License-Identifier: MIT
// dialogs.h - the system's message box and colour chooser, modal to the window.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "app/colour.h"

namespace zelvik::win32 {

enum class BoxIcon { None, Warning, Error };

// MessageBoxW with an OK button; returns once it is closed.
void ShowTextBox(HWND owner, const std::string& caption, const std::string& text, BoxIcon icon);

// ChooseColorW opened at `initial`, fully open with the button that opens it disabled, the custom
// colours in its first fifteen slots (the sixteenth stays white); the colour, or nothing if cancelled.
std::optional<Colour> ChooseColour(HWND owner, Colour initial, const std::array<Colour, 15>& customColours);

}  // namespace zelvik::win32
