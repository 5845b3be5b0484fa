#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows programs need no DLL beside the system's: every DLL they import is one that Wine's
# system32 holds (MinGW's libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll would not be).
#   test_system_dlls.sh OBJDUMP PROGRAM.exe...
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
wine_prefix_start
objdump=$1
shift
system32="$WINEPREFIX/drive_c/windows/system32"
failed=0
for program in "$@"; do
    mapfile -t dlls < <("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
    [[ ${#dlls[@]} -gt 0 ]] || { echo "FAIL: $program imports nothing: not a Windows program?" >&2; failed=1; }
    for dll in "${dlls[@]}"; do
        if [[ -z $(find "$system32" -maxdepth 1 -iname "$dll" -print -quit) ]]; then
            echo "FAIL: $(basename "$program") needs $dll, which Windows does not bring" >&2
            failed=1
        fi
    done
    echo "$(basename "$program"): ${dlls[*]}"
done
exit "$failed"
