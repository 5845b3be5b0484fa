// SPDX-License-Identifier: MIT
// color_dialog.cpp - QColorDialog in its non-native form, so it looks the same everywhere.
#include "qt/color_dialog.h"

#include <QColorDialog>

namespace zelvik {

namespace {

QColor ToQColor(Colour colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

}  // namespace

std::optional<Colour> RunColorDialog(QWidget* parent, Colour initial, const std::array<Colour, 15>& customColours)
{
    for (int i = 0; i < static_cast<int>(customColours.size()); ++i)
        QColorDialog::setCustomColor(i, ToQColor(customColours[static_cast<std::size_t>(i)]));
    QColorDialog dialog(parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(ToQColor(initial));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QColor chosen = dialog.currentColor();
    return MakeColour(chosen.red(), chosen.green(), chosen.blue());
}

}  // namespace zelvik
