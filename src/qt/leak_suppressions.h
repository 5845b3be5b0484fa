// SPDX-License-Identifier: MIT
// leak_suppressions.h - leaks of system libraries under Qt that LeakSanitizer should not report.
//
// fontconfig and D-Bus keep caches for the life of the process and never free them; a sanitized
// build defines __lsan_default_suppressions() once per program (main.cpp, the Qt-layer tests).
#pragma once

namespace zelvik {

inline constexpr char kSystemLeakSuppressions[] = "leak:libfontconfig.so\nleak:libdbus-1.so\n";

}  // namespace zelvik
