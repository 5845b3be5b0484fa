#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays every scenario through the native zelvik-render and through build/web/zelvik-render.js
# under node, each in a folder of its own, and demands the same exit status, the same output and
# byte-identical dumps and --state JSON.
#   differential.sh NATIVE_ZELVIK_RENDER SITE_DIR SCENARIO_DIR
# A scenario is a --script file; its line "# options: ..." gives the command line's options.
set -euo pipefail
native=$(realpath "$1") site=$(realpath "$2") scenarios=$(realpath "$3")
[[ -f "$site/zelvik-render.js" ]] || { echo "FAIL: no $site/zelvik-render.js (run scripts/build-web.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0
for scenario in "$scenarios"/*.txt; do
    name=$(basename "$scenario" .txt)
    read -r -a options < <(sed -n 's/^# options: //p' "$scenario")
    for player in native node; do
        mkdir -p "$work/$name/$player"
        (
            cd "$work/$name/$player"
            status=0
            if [[ $player == native ]]; then
                "$native" "${options[@]}" --script "$scenario" --state state.json >stdout.txt 2>stderr.txt || status=$?
            else
                node "$site/zelvik-render.js" "${options[@]}" --script "$scenario" --state state.json >stdout.txt 2>stderr.txt || status=$?
            fi
            echo "$status" >status.txt
        )
    done
    if diff -r "$work/$name/native" "$work/$name/node" >"$work/$name.diff"; then
        dumps=$(find "$work/$name/native" -name '*.ppm' | wc -l)
        echo "same: $name ($dumps dumps, state, status $(cat "$work/$name/native/status.txt"))"
        passed=$((passed + 1))
    else
        echo "DIFFERENT: $name" >&2
        head -n 20 "$work/$name.diff" >&2
        failed=$((failed + 1))
    fi
done
# Command lines without a script: the help text, a usage error, an empty frame's dump.
lines=("--help" "--bogus" "--size 0x0 --seed 1 wait 100 dump empty.ppm" "--seed 1 key Shift+Esc dump never.ppm")
for line in "${lines[@]}"; do
    read -r -a words <<<"$line"
    rm -rf "$work/line"
    for player in native node; do
        mkdir -p "$work/line/$player"
        (
            cd "$work/line/$player"
            status=0
            if [[ $player == native ]]; then "$native" "${words[@]}" >stdout.txt 2>stderr.txt || status=$?
            else node "$site/zelvik-render.js" "${words[@]}" >stdout.txt 2>stderr.txt || status=$?; fi
            echo "$status" >status.txt
        )
    done
    if diff -r "$work/line/native" "$work/line/node" >"$work/line.diff"; then
        echo "same: zelvik-render $line (status $(cat "$work/line/native/status.txt"))"
        passed=$((passed + 1))
    else
        echo "DIFFERENT: zelvik-render $line" >&2
        head -n 20 "$work/line.diff" >&2
        failed=$((failed + 1))
    fi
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
