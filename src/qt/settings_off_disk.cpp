// SPDX-License-Identifier: MIT
// settings_off_disk.cpp - Zelvik reads and writes no file: not even Qt's settings file.
#include "qt/settings_off_disk.h"

#include <QSettings>

namespace zelvik {

void KeepSettingsOffDisk()
{
    // Nothing can be created below a character device.
    const QString nowhere = QStringLiteral("/dev/null/zelvik");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
}

}  // namespace zelvik
