#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The programs' command lines: --help and --version print and exit 0 without a display, bad usage
# is one line on standard error and status 2, every --version names the project's version, and
# Qt's own options still reach Qt (the window shows with -platform and -name given).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$E2E_BUILD
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || fail "no project version in $build/CMakeCache.txt"

# Runs a program with no display at all; sets out, err and status.
run_bare() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
  out=$(cat "$E2E_TMP/out")
  err=$(cat "$E2E_TMP/err")
}

for program in zelvik zelvik-render zelvik-saver; do
  [[ -x $build/src/$program ]] || continue
  run_bare "$build/src/$program" --version
  [[ $status -eq 0 && $out == "$program $version" && -z $err ]] ||
    fail "$program --version: status $status, out '$out', err '$err'"
  run_bare "$build/src/$program" --help
  [[ $status -eq 0 && ( $out == Usage:* || $out == usage:* ) ]] || fail "$program --help: status $status, out '$out'"
  [[ -z $err ]] || fail "$program --help wrote to standard error: $err"
done

app=$build/src/zelvik
run_bare "$app" -h
[[ $status -eq 0 && $out == "Usage: zelvik "* ]] || fail "zelvik -h: status $status"
grep -q -- '--seed N' <<<"$out" && grep -q -- '--stats' <<<"$out" || fail "zelvik --help lacks --seed or --stats"

# Bad usage: one line, status 2, before any display is looked for.
while IFS='|' read -r args message; do
  read -ra words <<<"$args"
  run_bare "$app" "${words[@]}"
  [[ $status -eq 2 && $err == "$message" && -z $out ]] ||
    fail "zelvik $args: status $status, err '$err', expected '$message'"
done <<'CASES'
--bogus|zelvik: unknown option '--bogus' (see --help)
-platform xcb -frobnicate|zelvik: unknown option '-frobnicate' (see --help)
picture.png|zelvik: unexpected argument 'picture.png' (see --help)
--seed|zelvik: --seed: missing value
--seed 86400000|zelvik: --seed: '86400000' is out of range 0..86399999
--seed=12ab|zelvik: --seed: '12ab' is not a whole number
-platform|zelvik: -platform: missing value
CASES

# Qt's options and --seed together: the window shows as usual.
start_x
E2E_APP_ARGS=(-platform xcb --seed 1234 -name zelvik-test)
start_app
wait_title "$SIZE160"
xprop -id "$WIN" WM_CLASS | grep -q '"zelvik-test"' || fail "-name did not reach Qt: $(xprop -id "$WIN" WM_CLASS)"
echo "PASS: --help, --version and bad usage without a display; Qt's options reach Qt"
