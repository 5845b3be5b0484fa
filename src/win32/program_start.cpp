// SPDX-License-Identifier: MIT
// program_start.cpp - GetSystemTime and the pool's default size.
#include "win32/program_start.h"

#include <windows.h>

#include <algorithm>

#include "app/worker_pool.h"

namespace zelvik::win32 {

namespace {

// Beyond four threads the passes gain little at any screen size, while every further thread is
// one more that a pass may have to wake or wait for: under Wine each of those goes through the
// server, and eight threads there lost frame steps to waits of up to 100 ms on a busy machine.
constexpr int kThreadCap = 4;

}  // namespace

std::uint32_t MillisecondsSinceMidnightUtc()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    return ((now.wHour * 60u + now.wMinute) * 60u + now.wSecond) * 1000u + now.wMilliseconds;
}

int WindowsPoolThreads(const char* program)
{
    return DefaultPoolThreads(program, std::min(AvailableThreads(), kThreadCap));
}

}  // namespace zelvik::win32
