// SPDX-License-Identifier: MIT
// test_app.cpp - process-wide pieces of the Qt-layer test program.
#include "qt/leak_suppressions.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return zelvik::kSystemLeakSuppressions;
}
#endif
