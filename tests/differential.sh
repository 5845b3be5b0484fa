#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays every scenario through the native zelvik-render and through another player (the node one,
# the Windows one under Wine), each in a folder of its own, and demands the same exit status, the
# same output and byte-identical dumps and --state JSON; then both replay the native player's
# journal of each scenario, exactly and to the same pictures.
#   differential.sh [--ppm-only] NATIVE_ZELVIK_RENDER SCENARIO_DIR NAME PLAYER_COMMAND...
# NAME names the other player in the report; PLAYER_COMMAND runs it. --ppm-only: the other player
# is built without encoders, which it must say in one line when asked for a PNG.
# A scenario is a --script file; its line "# options: ..." gives the command line's options, its
# line "# status: N" the status it ends with (0 when it has none), so that a mistake in a scenario
# does not pass for the same in both players.
set -euo pipefail
ppm_only=0
if [[ "${1:-}" == --ppm-only ]]; then
    ppm_only=1
    shift
fi
[[ $# -ge 4 ]] || { echo "usage: differential.sh [--ppm-only] NATIVE SCENARIO_DIR NAME PLAYER_COMMAND..." >&2; exit 2; }
[[ -x "$1" ]] || { echo "FAIL: no native zelvik-render at $1 (scripts/run-tests.sh builds it)" >&2; exit 1; }
native=$(realpath "$1") scenarios=$(realpath "$2") other=$3
shift 3
player=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0

# compare NAME LABEL ARGS...: runs both players with ARGS in folders of their own under NAME and
# demands the same files there (dumps, state), output and exit status. LABEL names the run.
compare() {
    local name=$1 label=$2
    shift 2
    local side
    for side in native other; do
        mkdir -p "$work/$name/$side"
        (
            cd "$work/$name/$side"
            local -a run=("$native")
            [[ $side == other ]] && run=("${player[@]}")
            status=0
            "${run[@]}" "$@" >stdout.txt 2>stderr.txt || status=$?
            echo "$status" >status.txt
        )
    done
    if diff -r "$work/$name/native" "$work/$name/other" >"$work/$name.diff"; then
        local dumps
        dumps=$(find "$work/$name/native" -name '*.ppm' | wc -l)
        echo "same: $label ($dumps dumps, status $(cat "$work/$name/native/status.txt"))"
        passed=$((passed + 1))
    else
        echo "DIFFERENT ($other): $label" >&2
        head -n 20 "$work/$name.diff" >&2
        failed=$((failed + 1))
    fi
}

for scenario in "$scenarios"/*.txt; do
    name=$(basename "$scenario" .txt)
    options=()
    read -r -a options < <(sed -n 's/^# options: //p' "$scenario") || true  # none: the defaults
    compare "$name" "$name, with its state" "${options[@]}" --script "$scenario" --state state.json
    expected=$(sed -n 's/^# status: //p' "$scenario")
    if [[ "$(cat "$work/$name/native/status.txt")" != "${expected:-0}" ]]; then
        echo "WRONG STATUS: $name ended with $(cat "$work/$name/native/status.txt"), not ${expected:-0}:" \
            "$(head -c 300 "$work/$name/native/stderr.txt")" >&2
        failed=$((failed + 1))
    fi
done
# The journal the native player writes of each scenario, replayed by both: exact, the same pictures.
mkdir -p "$work/journals"
for scenario in "$scenarios"/*.txt; do
    name=$(basename "$scenario" .txt)
    options=()
    read -r -a options < <(sed -n 's/^# options: //p' "$scenario") || true
    (cd "$work/journals" && "$native" "${options[@]}" --script "$scenario" --journal "$name.zvj" >/dev/null 2>&1) || true
    [[ -s $work/journals/$name.zvj ]] || continue  # a scenario that fails before its run has none
    compare "$name-replay" "$name, its journal replayed" --replay "$work/journals/$name.zvj" wait end dump end.ppm \
        --state state.json
    grep -qx "replay exact" "$work/$name-replay/other/stdout.txt" || {
        echo "DIFFERENT ($other): $name's journal does not replay exactly" >&2
        failed=$((failed + 1))
    }
done
# Command lines without a script: the help text, usage errors, an empty frame's dump, a picture
# too large for its scale, the state on standard output.
lines=("--help" "--bogus" "--size 0x0 --seed 1 wait 100 dump empty.ppm" "--seed 1 key Shift+Esc dump never.ppm"
       "--size 4000x3000 --scale 8 dump big.ppm" "--size 33x17 --seed 2 --scale 3 wait 900 dump scaled.ppm --state -"
       "--seed 1 --script no-such-script.txt")
for i in "${!lines[@]}"; do
    read -r -a words <<<"${lines[i]}"
    compare "line$i" "zelvik-render ${lines[i]}" "${words[@]}"
done

if [[ $ppm_only -eq 1 ]]; then
    # A PNG dump or a video cannot be written there: one clear line, status 1, no file.
    for steps in "dump x.png" "record x.gif 1 10"; do
        read -r -a words <<<"$steps"
        status=0
        (cd "$work" && "${player[@]}" --size 8x8 wait 10 "${words[@]}" 2>"$work/refused.txt") || status=$?
        if [[ $status -eq 1 && $(wc -l <"$work/refused.txt") -eq 1 && ! -e "$work/${words[1]}" ]]; then
            echo "same: the $other player refuses $steps in one line: $(cat "$work/refused.txt")"
            passed=$((passed + 1))
        else
            echo "DIFFERENT: $steps under $other gave status $status: $(cat "$work/refused.txt")" >&2
            failed=$((failed + 1))
        fi
    done
fi
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
