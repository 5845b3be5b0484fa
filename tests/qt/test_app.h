// SPDX-License-Identifier: MIT
// test_app.h - the one QApplication of a Qt-layer test process (offscreen platform, set by CTest).
#pragma once

#include <QApplication>

namespace zelvik {

inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "zelvik-qt-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down among the other static objects at exit crashes.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace zelvik
