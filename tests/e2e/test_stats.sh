#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zelvik --stats: once a second a line on standard error with the frame steps of that second (about
# 20 at the start's 20 fps), the step's time and the CPU share.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

start_x
"$E2E_APP" --stats >"$E2E_TMP/app.out" 2>"$E2E_TMP/app.log" &
APP_PID=$!
E2E_PIDS+=("$APP_PID")
WIN=$(timeout 20 xdotool search --sync --onlyvisible --name 'Zelvik' | head -n1) || fail "no app window"
wait_for 20 "three stats lines" bash -c "(( \$(grep -c '^zelvik: ' '$E2E_TMP/app.log') >= 3 ))"
pattern='^zelvik: [0-9]+\.[0-9] ticks/s  tick p50 [0-9]+\.[0-9] ms  p99 [0-9]+\.[0-9] ms  cpu [0-9]+%$'
grep '^zelvik: ' "$E2E_TMP/app.log" | grep -qvE "$pattern" && fail "a stats line is not in the expected form"
# The last full second runs at the start's refresh rate: 20 steps a second.
rate=$(grep '^zelvik: ' "$E2E_TMP/app.log" | tail -n1 | awk '{print $2}')
awk -v r="$rate" 'BEGIN { exit !(r >= 15 && r <= 21) }' || fail "stats report $rate ticks/s at 20 fps"
[[ -s "$E2E_TMP/app.out" ]] && fail "stats went to standard output"
echo "stats lines: $(grep -c '^zelvik: ' "$E2E_TMP/app.log"), last: $(tail -n1 "$E2E_TMP/app.log")"
