#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's shared-memory images leave nothing behind when the app is killed at any moment,
# attaches and resizes included: many runs, each resized fast and killed (SIGKILL) after a random
# time, then no segment that one of them created is left. Only this test's app processes count
# (the creator PID in `ipcs -m -p`): other programs on the machine have segments of their own.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

runs=${SHM_KILL_RUNS:-30}
# A big screen: the server copies a big window's picture for a while, and an attach's round trip
# waits behind that copy, which is where a kill used to leave a segment.
E2E_SCREEN=3840x2160x24 start_x
pids=()
for ((run = 0; run < runs; run++)); do
    "$E2E_APP" >"$E2E_TMP/app.log" 2>&1 &
    APP_PID=$!
    pids+=("$APP_PID")
    WIN=$(timeout 20 xdotool search --sync --onlyvisible --pid "$APP_PID" --name 'Zelvik' | head -n1) ||
        fail "run $run: no app window"
    # Sizes far apart in turns, each long enough for the app to show it: every new size
    # attaches a new pair of segments, and the kill lands somewhere among them.
    (
        while :; do
            xdotool windowsize "$WIN" 3600 2000 2>/dev/null || exit 0
            sleep 0.03
            xdotool windowsize "$WIN" 160 120 2>/dev/null || exit 0
            sleep 0.03
        done
    ) &
    resizer=$!
    sleep "0.$((100 + RANDOM % 800))"
    kill -KILL "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    kill "$resizer" 2>/dev/null || true
    wait "$resizer" 2>/dev/null || true
done

# The server lets go of a dead client's segments once it has seen the connection close.
sleep 0.5
xdpyinfo >/dev/null
left=$(ipcs -m -p | awk -v list=" ${pids[*]} " 'NR > 3 && NF >= 3 && index(list, " " $3 " ") { print $1 }')
if [[ -n $left ]]; then
    count=$(wc -w <<<"$left")
    for id in $left; do ipcrm -m "$id" 2>/dev/null || true; done  # do not leave them on the machine
    fail "$count shared-memory segments of the killed app were left after $runs runs"
fi
echo "PASS: $runs runs killed, no segment of theirs left"
