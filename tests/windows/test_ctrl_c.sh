#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Ctrl+C ends a zelvik-render.exe run at its next virtual second: status 130 as on Linux, one line,
# the dump finished before it kept, nothing else left (no temporary file, no --state). Wine hands a
# SIGINT sent to the program to its console handler as CTRL_C_EVENT, as a console's Ctrl+C would.
#   test_ctrl_c.sh ZELVIK_RENDER_EXE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
exe=$(realpath "$1")
wine_test_start
mkdir out
# A day of virtual time at 1920x1080 with the blur on: hours of work, stopped long before.
wine "$exe" --size 1920x1080 click Blur2 dump out/first.ppm wait 86400000 dump out/never.ppm \
    --state out/state.json 2>err.txt &
player=$!
for _ in $(seq 600); do
    [[ -e out/first.ppm ]] && break
    sleep 0.05
done
[[ -e out/first.ppm ]] || { kill -KILL "$player"; echo "FAIL: no first dump after 30 s" >&2; exit 1; }
sleep 0.5  # into the wait
kill -INT "$player"
status=0
wait "$player" || status=$?
failed=0
[[ $status -eq 130 ]] || { echo "FAIL: status $status, not 130" >&2; failed=1; }
[[ "$(cat err.txt)" == "zelvik-render: interrupted" ]] || { echo "FAIL: said: $(cat err.txt)" >&2; failed=1; }
left=$(ls -A out)
[[ "$left" == "first.ppm" ]] || { echo "FAIL: left behind: $left" >&2; failed=1; }
[[ $failed -eq 0 ]] && echo "Ctrl+C: status 130, 'interrupted', only the finished dump left"
exit "$failed"
