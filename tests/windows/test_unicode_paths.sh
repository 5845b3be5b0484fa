#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zelvik-render.exe with letters beyond ASCII in its paths: on the command line and in a script,
# in the script's own name, in the dumps and the state it writes, with '/' and '\', and in the
# error line for a folder that does not exist. The pictures are those of plain ASCII paths.
#   test_unicode_paths.sh ZELVIK_RENDER_EXE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
exe=$(realpath "$1")
wine_test_start
mkdir -p plain "Ärger/ünïcødé"
folder="$WINE_WORK/Ärger/ünïcødé"
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}
render() {
    wine "$exe" --size 50x40 --seed 77 "$@"
}

render wait 700 dump plain/a.ppm wait 300 dump plain/b.ppm --state plain/state.json
render wait 700 dump "Ärger/ünïcødé/bild-ß.ppm" wait 300 dump 'Ärger\ünïcødé\rück-€.ppm' --state "$folder/zustand-é.json"
printf 'wait 700\ndump %s\nwait 300\ndump %s\n' "$folder/skript-ñ.ppm" 'Ärger\ünïcødé\skript-ø.ppm' >"$folder/szenario-ö.txt"
render --script "Ärger/ünïcødé/szenario-ö.txt" --state "Ärger\\ünïcødé\\skript-zustand-ü.json"

for pair in "a bild-ß" "b rück-€" "a skript-ñ" "b skript-ø"; do
    read -r ascii unicode <<<"$pair"
    cmp -s "plain/$ascii.ppm" "$folder/$unicode.ppm" || fail "$unicode.ppm differs from $ascii.ppm (or is missing)"
done
for state in zustand-é skript-zustand-ü; do
    cmp -s plain/state.json "$folder/$state.json" || fail "$state.json differs from the ASCII run's state"
done
# Those and the script, no temporary file left.
expected=$(printf '%s\n' bild-ß.ppm rück-€.ppm skript-zustand-ü.json skript-ñ.ppm skript-ø.ppm szenario-ö.txt \
    zustand-é.json | sort)
actual=$(ls -A "$folder" | sort)
[[ "$actual" == "$expected" ]] || fail "the folder holds other files:"$'\n'"$actual"

# The error line names the path as given, in UTF-8, byte for byte.
for path in "Ärger/fehlt-ç/x.ppm" 'Ärger\fehlt-ç\x.ppm'; do
    status=0
    render dump "$path" 2>err.txt || status=$?
    missing=${path%[/\\]x.ppm}
    line="zelvik-render: step 1 (dump): cannot write '$path': folder '$missing' does not exist"
    [[ $status -eq 1 && "$(cat err.txt)" == "$line" ]] || fail "status $status, $(cat err.txt), not: $line"
done
status=0
render --script "Ärger/kein-skript-ä.txt" 2>err.txt || status=$?
line="zelvik-render: --script 'Ärger/kein-skript-ä.txt': No such file or directory"
[[ $status -eq 2 && "$(cat err.txt)" == "$line" ]] || fail "status $status, $(cat err.txt), not: $line"

[[ $failed -eq 0 ]] && echo "every path with letters beyond ASCII was read and written"
exit "$failed"
