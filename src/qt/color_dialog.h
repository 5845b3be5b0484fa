// SPDX-License-Identifier: MIT
// color_dialog.h - the colour chooser: Qt's own dialog with the form's custom colours.
#pragma once

#include <array>
#include <optional>

#include "app/colour.h"

class QWidget;

namespace zelvik {

// Runs the dialog modally, opened at `initial`; the chosen colour if confirmed, else nothing.
std::optional<Colour> RunColorDialog(QWidget* parent, Colour initial, const std::array<Colour, 15>& customColours);

}  // namespace zelvik
