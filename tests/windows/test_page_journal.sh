#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A journal the web page wrote replays exactly on zelvik-render.exe, and ends with the picture the
# native player ends with: a session of one host replays on another.
#   test_page_journal.sh ZELVIK_RENDER_EXE NATIVE_ZELVIK_RENDER JOURNAL
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
exe=$(realpath "$1")
native=$(realpath "$2")
journal=$(realpath "$3")
wine_test_start
status=0
out=$(wine "$exe" --replay "$journal" wait end dump windows.ppm | tr -d '\r') || status=$?
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[[ $status -eq 0 && $out == "replay exact" ]] || fail "zelvik-render.exe says '$out' (status $status)"
"$native" --replay "$journal" wait end dump native.ppm >/dev/null
cmp -s windows.ppm native.ppm || fail "zelvik-render.exe's last picture is not the native player's"
echo "PASS: $(basename "$journal") replays exactly under Wine"
