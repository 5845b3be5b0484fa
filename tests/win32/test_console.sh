#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zelvik.exe's command line under Wine: --version, --help and /?, bad usage (status 2 and one line,
# UTF-8 arguments included), the --stats lines of a running window, and Alt+F4.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_wine

# Only the program's own lines: Wine may add notes of its own on standard error.
ours() { grep '^zelvik' "$1" || true; }
[[ "$(wine "$WIN_EXE" --version)" == "zelvik 1.5.0" ]] || fail "--version"
wine "$WIN_EXE" --help >"$E2E_TMP/help.txt"
grep -q '^Usage: zelvik \[options\]$' "$E2E_TMP/help.txt" || fail "--help: $(head -n1 "$E2E_TMP/help.txt")"
for option in --stats --journal; do
    grep -q -- "$option" "$E2E_TMP/help.txt" || fail "--help does not list $option"
done
wine "$WIN_EXE" '/?' | cmp -s - "$E2E_TMP/help.txt" || fail "/? differs from --help"

for case in "--seed|86400000|zelvik: --seed: '86400000' is out of range 0..86399999" \
    "--seed|Zählung|zelvik: --seed: 'Zählung' is not a whole number" \
    "-platform|xcb|zelvik: unknown option '-platform' (see --help)" \
    "--seed||zelvik: --seed: '' is not a whole number" \
    "Fenster|größer|zelvik: unexpected argument 'Fenster' (see --help)"; do
    IFS='|' read -r option value expected <<<"$case"
    status=0
    wine "$WIN_EXE" "$option" "$value" >"$E2E_TMP/out.txt" 2>"$E2E_TMP/err.txt" || status=$?
    [[ $status -eq 2 ]] || fail "$option '$value': status $status"
    [[ "$(ours "$E2E_TMP/err.txt")" == "$expected" ]] || fail "$option '$value': '$(cat "$E2E_TMP/err.txt")'"
    [[ ! -s "$E2E_TMP/out.txt" ]] || fail "$option '$value' wrote to standard output"
done

# A line a second on standard error while the window runs, a given seed accepted.
start_zelvik --stats --seed 12345
wait_for 10 "two --stats lines" bash -c "[[ \$(grep -c '^zelvik: ' '$E2E_TMP/app.log') -ge 2 ]]"
line=$(grep '^zelvik: ' "$E2E_TMP/app.log" | tail -n1)
echo "$line"
pattern='^zelvik: ([0-9]+\.[0-9]) ticks/s  tick p50 [0-9]+\.[0-9] ms  p99 [0-9]+\.[0-9] ms  cpu [0-9]+%$'
[[ "$line" =~ $pattern ]] ||
    fail "--stats line '$line'"
# "&20 fps": about 20 frame steps a second.
rate=${BASH_REMATCH[1]%.*}
((rate >= 10 && rate <= 25)) || fail "--stats counts $rate frame steps a second at 20 fps"
# Alt+F4 is the system's: its code reaches the caption, then the window closes, status 0.
xdotool key alt+F4
expect_exit_zero
expect_nothing_stored
echo "PASS"
