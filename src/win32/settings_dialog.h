// SPDX-License-Identifier: MIT
// settings_dialog.h - zelvik.scr's settings dialog (zelvik.scr /c).
//
// One list for each setting with a value and one check box for each on/off setting, in the
// screensaver's table, each captioned as the menu captions its items. It opens with the stored
// settings (those not stored as the form starts) and, on OK, stores every setting it shows.
#pragma once

#include <windows.h>

namespace zelvik::win32 {

// The dialog, modal to `owner` (null: a window of its own); returns once it is closed. False
// when the dialog could not be shown or the settings could not be stored (a box has said so).
bool RunSettingsDialog(HWND owner);

}  // namespace zelvik::win32
