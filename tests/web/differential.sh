#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays every scenario through the native zelvik-render and through SITE_DIR/zelvik-render.js
# under node, each in a folder of its own, and demands the same exit status, the same output and
# byte-identical dumps and --state JSON; then both replay the native player's journal of it.
#   differential.sh NATIVE_ZELVIK_RENDER SITE_DIR SCENARIO_DIR
# A scenario is a --script file; its line "# options: ..." gives the command line's options.
set -euo pipefail
native=$(realpath "$1") site=$(realpath "$2") scenarios=$(realpath "$3")
[[ -f "$site/zelvik-render.js" ]] || { echo "FAIL: no $site/zelvik-render.js (run scripts/build-web.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0

# compare NAME LABEL ARGS...: runs both players with ARGS in folders of their own under NAME and
# demands the same files there (dumps, state), output and exit status. LABEL names the run.
compare() {
    local name=$1 label=$2
    shift 2
    local player
    for player in native node; do
        mkdir -p "$work/$name/$player"
        (
            cd "$work/$name/$player"
            local -a run=("$native")
            [[ $player == node ]] && run=(node "$site/zelvik-render.js")
            status=0
            "${run[@]}" "$@" >stdout.txt 2>stderr.txt || status=$?
            echo "$status" >status.txt
        )
    done
    if diff -r "$work/$name/native" "$work/$name/node" >"$work/$name.diff"; then
        local dumps
        dumps=$(find "$work/$name/native" -name '*.ppm' | wc -l)
        echo "same: $label ($dumps dumps, status $(cat "$work/$name/native/status.txt"))"
        passed=$((passed + 1))
    else
        echo "DIFFERENT: $label" >&2
        head -n 20 "$work/$name.diff" >&2
        failed=$((failed + 1))
    fi
}

for scenario in "$scenarios"/*.txt; do
    name=$(basename "$scenario" .txt)
    read -r -a options < <(sed -n 's/^# options: //p' "$scenario")
    compare "$name" "$name, with its state" "${options[@]}" --script "$scenario" --state state.json
done
# The journal the native player writes of each scenario, replayed by both: exact, the same pictures.
mkdir -p "$work/journals"
for scenario in "$scenarios"/*.txt; do
    name=$(basename "$scenario" .txt)
    read -r -a options < <(sed -n 's/^# options: //p' "$scenario")
    (cd "$work/journals" && "$native" "${options[@]}" --script "$scenario" --journal "$name.zvj" >/dev/null 2>&1) || true
    [[ -s $work/journals/$name.zvj ]] || continue  # a scenario that fails before its run has none
    compare "$name-replay" "$name, its journal replayed" --replay "$work/journals/$name.zvj" wait end dump end.ppm \
        --state state.json
    grep -qx "replay exact" "$work/$name-replay/node/stdout.txt" || {
        echo "DIFFERENT: $name's journal does not replay exactly under node" >&2
        failed=$((failed + 1))
    }
done
# Command lines without a script: the help text, a usage error, an empty frame's dump.
lines=("--help" "--bogus" "--size 0x0 --seed 1 wait 100 dump empty.ppm" "--seed 1 key Shift+Esc dump never.ppm")
for i in "${!lines[@]}"; do
    read -r -a words <<<"${lines[i]}"
    compare "line$i" "zelvik-render ${lines[i]}" "${words[@]}"
done

# A PNG dump cannot be written under node: one clear line and status 1.
status=0
node "$site/zelvik-render.js" --size 8x8 wait 10 dump "$work/x.png" 2>"$work/png.txt" || status=$?
if [[ $status -eq 1 && $(wc -l <"$work/png.txt") -eq 1 && ! -e "$work/x.png" ]]; then
    echo "same: the node player refuses .png in one line: $(cat "$work/png.txt")"
    passed=$((passed + 1))
else
    echo "DIFFERENT: .png under node gave status $status: $(cat "$work/png.txt")" >&2
    failed=$((failed + 1))
fi
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
