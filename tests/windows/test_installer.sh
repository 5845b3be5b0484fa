#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zelvik-<version>-setup.exe in a throwaway Wine prefix of its own: it installs silently (/S), the
# programs run from where it put them (zelvik.exe --version, zelvik-render.exe on a scenario like
# the build's own, the screensaver from the system folder), the list of installed apps has its
# entry; the uninstaller, silent too, leaves no file, shortcut or registry key of Zelvik's, the
# screensaver's settings included, and no screensaver chosen that is gone. (It runs from a copy of
# itself in the temporary folder, as every NSIS uninstaller does, which Windows removes at its next
# start: so the files are compared after a restart of the prefix.)
#   test_installer.sh SETUP.exe ZELVIK-RENDER.exe SCENARIO VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
setup=$(realpath "$1") render=$(realpath "$2") scenario=$(realpath "$3") version=$4
unset ZELVIK_WINE_PREFIX
wine_test_start
# Wine turns Start-menu shortcuts into desktop files of the Linux desktop; not here.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" HOME="$WINE_WORK/home"
mkdir -p "$HOME"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
drive="$WINEPREFIX/drive_c"
folder="$drive/Program Files/Zelvik"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Zelvik.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvik'
# Everything of Zelvik's on the drive and in the registry, one line each.
leftovers() {
    wineserver -w
    find "$drive" -iname '*zelvik*' 2>/dev/null || true
    grep -il zelvik "$WINEPREFIX"/*.reg 2>/dev/null | sed 's/^/registry: /' || true
}
[[ -z $(leftovers) ]] || fail "the fresh prefix already holds: $(leftovers)"
files() { find "$drive" -type f | sort; }
files >files-before.txt

status=0
wine "$setup" /S || status=$?
wineserver -w
((status == 0)) || fail "the silent install ended with status $status"
installed=$(cd "$folder" && ls | sort | tr '\n' ' ')
[[ $installed == "LICENSE.txt README.txt uninstall.exe zelvik-render.exe zelvik.exe " ]] ||
    fail "installed: $installed"
[[ -f "$drive/windows/system32/zelvik.scr" ]] || fail "no zelvik.scr in the 64-bit system folder"
[[ ! -e "$drive/windows/syswow64/zelvik.scr" ]] || fail "zelvik.scr went to the 32-bit system folder"
[[ -f $shortcut ]] || fail "no Start-menu shortcut"
grep -aq 'zelvik\.exe' "$shortcut" || fail "the shortcut does not lead to zelvik.exe"

# The entry in the list of installed apps.
wine reg query "$key" | tr -d '\r' >entry.txt || fail "no uninstall entry"
cat entry.txt
for value in "DisplayName REG_SZ Zelvik" "DisplayVersion REG_SZ $version" \
    "Publisher REG_SZ the Zelvik developers" 'DisplayIcon REG_SZ C:\\Program Files\\Zelvik\\zelvik\.exe,0' \
    'UninstallString REG_SZ "C:\\Program Files\\Zelvik\\uninstall\.exe"' \
    'QuietUninstallString REG_SZ "C:\\Program Files\\Zelvik\\uninstall\.exe" /S'; do
    read -r name type data <<<"$value"
    grep -Eq "^ +$name +$type +$data\$" entry.txt || fail "the uninstall entry has no '$value'"
done
size=$(($(awk '$1 == "EstimatedSize" { print $3 }' entry.txt)))
actual=$(du -sk --apparent-size "$folder" "$drive/windows/system32/zelvik.scr" | awk '{ s += $1 } END { print s }')
((size > 0 && size >= actual - 16 && size <= actual + 16)) || fail "EstimatedSize $size KiB, the files take $actual"

# The installed programs run from where they are.
[[ $(wine 'C:\Program Files\Zelvik\zelvik.exe' --version | tr -d '\r') == "zelvik $version" ]] ||
    fail "the installed zelvik.exe --version"
read -r -a options < <(sed -n 's/^# options: //p' "$scenario")
mkdir built installed
(cd built && wine "$render" "${options[@]}" --script "$scenario" --state state.json >out.txt)
(cd installed && wine 'C:\Program Files\Zelvik\zelvik-render.exe' "${options[@]}" --script "$scenario" \
    --state state.json >out.txt) || fail "the installed zelvik-render.exe failed on $(basename "$scenario")"
diff -r built installed >/dev/null || fail "the installed player's pictures differ from the build's"
[[ -n $(ls installed/*.ppm 2>/dev/null) ]] || fail "the scenario dumped nothing"
wine 'C:\windows\system32\zelvik.scr' /a || fail "the installed screensaver does not run"

# Settings of the screensaver, and it chosen as the screensaver; then the silent uninstall.
wine reg add 'HKCU\Software\Zelvik\Screensaver' /v brush /d bar /f >/dev/null
wine reg add 'HKCU\Control Panel\Desktop' /v SCRNSAVE.EXE /d 'C:\windows\system32\zelvik.scr' /f >/dev/null
[[ $(leftovers | grep -c '^registry: ') -eq 2 ]] || fail "not both registry files hold something of Zelvik's"
status=0
wine 'C:\Program Files\Zelvik\uninstall.exe' /S || status=$?
((status == 0)) || fail "the silent uninstall ended with status $status"
left=$(leftovers)
[[ -z $left ]] || fail "left after the uninstall: $left"
[[ ! -e "$drive/Program Files/Zelvik" ]] || fail "the program folder is still there"
wineboot -r
wineserver -w
files | diff files-before.txt - || fail "the files after the uninstall and a restart are not those before the install"
echo "installed, run and uninstalled without a trace"
