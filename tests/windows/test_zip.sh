#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zelvik-<version>-windows-x64.zip holds exactly the three programs, README.txt and LICENSE.txt in
# one folder, and they run from wherever it is unpacked, here a folder with letters beyond ASCII:
# zelvik.exe --version, zelvik-render.exe on a scenario like the build's own, zelvik.scr.
#   test_zip.sh ZIP ZELVIK-RENDER.exe SCENARIO VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
zip=$(realpath "$1") render=$(realpath "$2") scenario=$(realpath "$3") version=$4
wine_test_start
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
top="zelvik-$version-windows-x64"
listing=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")
expected=$(printf "$top/%s\n" "" LICENSE.txt README.txt zelvik-render.exe zelvik.exe zelvik.scr | sort)
[[ $listing == "$expected" ]] || fail "the zip holds:"$'\n'"$listing"
place="$WINE_WORK/Spiele für Ünïcødé 日本"
mkdir -p "$place"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$place"
cmp -s "$place/$top/LICENSE.txt" "$(dirname "${BASH_SOURCE[0]}")/../../LICENSE" || fail "LICENSE.txt is not the licence"
cd "$place/$top"
[[ $(wine ./zelvik.exe --version | tr -d '\r') == "zelvik $version" ]] || fail "zelvik.exe --version"
read -r -a options < <(sed -n 's/^# options: //p' "$scenario")
mkdir built unpacked
(cd built && wine "$render" "${options[@]}" --script "$scenario" --state state.json >out.txt)
(cd unpacked && wine ../zelvik-render.exe "${options[@]}" --script "$scenario" --state state.json >out.txt) ||
    fail "the unpacked zelvik-render.exe failed on $(basename "$scenario")"
diff -r built unpacked >/dev/null || fail "the unpacked player's pictures differ from the build's"
[[ -n $(ls unpacked/*.ppm 2>/dev/null) ]] || fail "the scenario dumped nothing"
wine ./zelvik.scr /a || fail "the unpacked screensaver does not run"
echo "the zip's programs run from '$place'"
