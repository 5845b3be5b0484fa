// SPDX-License-Identifier: MIT
// settings_off_disk.h - keeps Qt's own settings (the colour dialog's custom colours) off the disk.
#pragma once

namespace zelvik {

// Points every QSettings location at a path that cannot exist, so nothing is read or written.
// Call before anything creates a QSettings, i.e. before the first dialog.
void KeepSettingsOffDisk();

}  // namespace zelvik
