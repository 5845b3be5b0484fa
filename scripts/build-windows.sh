#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the Windows programs with MinGW-w64 into build/windows (Release), where they stand
# side by side (zelvik.exe, zelvik.scr, zelvik-render.exe) with their packages (the installer
# zelvik-<version>-setup.exe and zelvik-<version>-windows-x64.zip), and the tests that run them
# under Wine (`ctest --test-dir build/windows -L windows`).
# Extra arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/windows"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build" -j "${ZELVIK_BUILD_JOBS:-$(nproc)}"
echo "build-windows: the programs and packages are in $build:" $(cd "$build" && echo *.exe *.scr *.zip)
