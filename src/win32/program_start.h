// SPDX-License-Identifier: MIT
// program_start.h - what the Windows programs start their forms with: the seed from the system's
// clock and the threads of the form's pool.
#pragma once

#include <cstdint>

namespace zelvik::win32 {

// The system's clock in milliseconds since midnight, universal time: FormCreate's seed.
std::uint32_t MillisecondsSinceMidnightUtc();

// ZELVIK_THREADS when it is set, else the cores the program may run on, at most four; a refused
// value is one line on standard error, its first word `program`.
int WindowsPoolThreads(const char* program);

}  // namespace zelvik::win32
