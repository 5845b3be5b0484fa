// SPDX-License-Identifier: MIT
// keeper.cpp - waits until it is ended. While it runs in a Wine prefix, Wine's own services stay up
// there, and every other program in the prefix starts in a tenth of a second instead of a second.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int main()
{
    Sleep(INFINITE);
}
