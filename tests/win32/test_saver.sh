#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zelvik.scr under Wine, on two monitors of different sizes side by side (two_monitors.c):
#  - /s draws a mirrored trail on each monitor at its size and goes on under a still mouse (after
#    the mouse message Windows sends at the start, and a move of two pixels), ends on a move, a
#    key and a button, with status 0; a second /s while one runs ends at once;
#  - /p HWND makes a child of the given window at its size, and ends when that window goes;
#  - /c stores the settings the dialog shows, and the next /s draws with them (the "bar" brush of
#    a pen that does not move: a 3 x 3 block at each centre); no argument opens it too, and its
#    Cancel stores nothing; a stored value of the wrong type or an unknown word is the default.
#   test_saver.sh BUILD_DIR ZELVIK.exe ZELVIK.scr PREVIEW-PARENT.exe
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2"
SCR=$(realpath "${3:?usage: $0 BUILD_DIR ZELVIK.exe ZELVIK.scr PREVIEW-PARENT.exe}")
PARENT=$(realpath "${4:?usage: $0 BUILD_DIR ZELVIK.exe ZELVIK.scr PREVIEW-PARENT.exe}")
KEY='HKCU\Software\Zelvik\Screensaver'

# The monitors, for Wine and the window manager alike; then a prefix whose Wine asks Xinerama.
mkdir -p "$E2E_TMP/lib"
"${CC:-cc}" -shared -fPIC -O2 -o "$E2E_TMP/lib/libXinerama.so.1" "$(dirname "${BASH_SOURCE[0]}")/two_monitors.c" ||
    fail "could not build the two monitors"
export LD_LIBRARY_PATH="$E2E_TMP/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
start_wine
wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f >/dev/null || fail "reg add"
wineserver -k
wineserver -w
MONITORS=("0 0 640 480" "640 0 384 288")

SAVER_PID=""
start_saver() {
    wine "$SCR" "$@" >"$E2E_TMP/saver.log" 2>&1 &
    SAVER_PID=$!
    E2E_PIDS+=("$SAVER_PID")
}
running() { kill -0 "$SAVER_PID" 2>/dev/null; }
# Waits until the saver has ended, and for status 0.
expect_saver_end() {
    local end=$((SECONDS + 10)) status=0
    while running; do
        ((SECONDS < end)) || fail "zelvik.scr did not end ($1)"
        sleep 0.05
    done
    wait "$SAVER_PID" || status=$?
    ((status == 0)) || fail "zelvik.scr ended with status $status ($1)"
}
# A window of the saver on each monitor, at its place and size, with the size caption.
wait_screens() {
    local monitor x y w h id
    for monitor in "${MONITORS[@]}"; do
        read -r x y w h <<<"$monitor"
        id=$(timeout 20 xdotool search --sync --onlyvisible --name "^\(n\) Zelvik  \{ size = ${w}x${h} \}$" |
            head -n1) || fail "no screen window of ${w}x${h}"
        WIN=$id
        read_geometry
        [[ "$CX $CY $CW $CH" == "$x $y $w $h" ]] || fail "the ${w}x${h} window is at $CX $CY ${CW}x${CH}"
    done
}
# Screenshots until every monitor shows at least $1 coloured pixels; the last one is $2.
wait_trails() {
    local end=$((SECONDS + 20)) monitor ok
    while :; do
        screenshot "$2"
        ok=1
        for monitor in "${MONITORS[@]}"; do
            # shellcheck disable=SC2086  # (the monitor is four numbers)
            (($(analyse count "$2" $monitor) >= $1)) || ok=0
        done
        ((ok)) && return 0
        ((SECONDS < end)) || fail "the trail did not grow to $1 pixels on every monitor"
        sleep 0.2
    done
}
# The coloured pixels within 10 pixels of each monitor's centre, the most seen in ten screenshots.
centre_blocks() {
    local monitor x y w h i n most
    for monitor in "${MONITORS[@]}"; do
        read -r x y w h <<<"$monitor"
        most=0
        for i in $(seq 10); do
            screenshot "$E2E_TMP/centre.png"
            n=$(analyse count "$E2E_TMP/centre.png" $((x + w / 2 - 10)) $((y + h / 2 - 10)) 21 21)
            ((n > most)) && most=$n
            sleep 0.1
        done
        echo -n "$most "
    done
}

# /s with the settings the form starts with: a mirrored trail on each monitor.
xdotool mousemove 300 200
start_saver /s
wait_screens
wait_trails 100 "$E2E_TMP/windows-screensaver.png"
for monitor in "${MONITORS[@]}"; do
    # shellcheck disable=SC2086
    analyse mirrored "$E2E_TMP/windows-screensaver.png" $monitor || fail "no mirrored trail on the monitor $monitor"
done
# A still mouse, then a move of two pixels: it goes on. A move of 30 pixels ends it.
sleep 1.5
running || fail "zelvik.scr ended under a still mouse"
xdotool mousemove_relative 2 2
sleep 1
running || fail "zelvik.scr ended on a move of two pixels"
xdotool mousemove_relative 30 0
expect_saver_end "a move"

# A key ends it, and a second one started meanwhile ends at once, leaving the first.
start_saver /s
wait_screens
first=$SAVER_PID
start_saver /s
expect_saver_end "a second instance"
SAVER_PID=$first
running || fail "the second instance ended the first"
sleep 0.5
xdotool key a
expect_saver_end "a key"
# A button ends it.
start_saver /s
wait_screens
sleep 0.5
xdotool click 1
expect_saver_end "a button"

# /p HWND: a child at the size of a window of another program's, gone with that window. (Wine 8
# shows nothing a window draws into another program's window, so the pictures of the preview are
# looked at in the host's own tests, saver_window_test.cpp.)
screenshot "$E2E_TMP/before-preview.png"
wine "$PARENT" 5000 "$E2E_TMP/gone" >"$E2E_TMP/parent.txt" 2>/dev/null &
parent_pid=$!
E2E_PIDS+=("$parent_pid")
wait_for 10 "the preview's parent" test -s "$E2E_TMP/parent.txt"
WIN=$(timeout 10 xdotool search --sync --onlyvisible --name "^Zelvik preview parent$" | head -n1) ||
    fail "no preview parent window"
read_geometry
[[ "$CW $CH" == "152 112" ]] || fail "the preview parent's client area is ${CW}x${CH}"
start_saver /p "$(head -n1 "$E2E_TMP/parent.txt" | tr -d '\r')"
expect_saver_end "the preview's window destroyed"
kill -0 "$parent_pid" 2>/dev/null || fail "the preview outlived its parent's window only because the parent ended"
tr -d '\r' <"$E2E_TMP/parent.txt" | tail -n +2 >"$E2E_TMP/children.txt"
[[ $(cat "$E2E_TMP/children.txt") == "(n) Zelvik  { size = 152x112 }|0 0 152 112" ]] ||
    fail "the preview's children: $(cat "$E2E_TMP/children.txt")"
touch "$E2E_TMP/gone"
wait "$parent_pid" || true
screenshot "$E2E_TMP/after-preview.png"
differ=$(/usr/bin/compare -metric AE "$E2E_TMP/before-preview.png" "$E2E_TMP/after-preview.png" null: 2>&1) ||
    fail "the preview left $differ pixels changed on the screen"
echo "the preview: a child of 152 x 112, its picture's size, ended with its parent's window"

# /c: the dialog's Brus&h style list to its last item (bar), &Moving speed to its first (None), OK.
start_saver /c
wait_box "Zelvik screensaver settings"
xdotool windowactivate --sync "$BOX"
sleep 0.5
screenshot "$E2E_TMP/dialog.png"
WIN=$BOX
read_geometry
/usr/bin/convert "$E2E_TMP/dialog.png" -crop "${OW}x${OH}+${OX}+${OY}" +repage "$E2E_TMP/windows-saver-settings.png"
xdotool key alt+h End alt+m Home Return
wait_box_gone "Zelvik screensaver settings"
expect_saver_end "the settings' OK"
wine reg query "$KEY" >"$E2E_TMP/stored.txt" 2>/dev/null || fail "nothing stored under $KEY"
tr -d '\r' <"$E2E_TMP/stored.txt" >"$E2E_TMP/stored-unix.txt"
cat "$E2E_TMP/stored-unix.txt"
for value in "brush REG_SZ bar" "moving-speed REG_SZ none" "fps REG_SZ 20" "clear REG_SZ 1.5min" \
    "mirror REG_DWORD 0x1" "blur REG_DWORD 0x0"; do
    read -r name type data <<<"$value"
    grep -Eq "^ +$name +$type +$data\$" "$E2E_TMP/stored-unix.txt" || fail "stored: no '$value'"
done
[[ $(grep -c 'REG_' "$E2E_TMP/stored-unix.txt") -eq 10 ]] || fail "not ten settings stored"
# No argument opens the same dialog; Cancel (Escape) stores nothing.
start_saver
wait_box "Zelvik screensaver settings"
xdotool windowactivate --sync "$BOX"
xdotool key alt+h Home Escape
expect_saver_end "the settings' Cancel"
wine reg query "$KEY" 2>/dev/null | tr -d '\r' | cmp -s - "$E2E_TMP/stored-unix.txt" || fail "Cancel changed the settings"

# The next /s draws with them: a pen that stays at the centre stamps the bar's 3 x 3 block there,
# mirrored into 4 x 4; a value of the wrong type or not a word of the brush is the dot (2 x 2).
for case in "stored|REG_SZ|bar|9" "a number|REG_DWORD|3|0" "an unknown word|REG_SZ|star|0"; do
    IFS='|' read -r what type data least <<<"$case"
    wine reg add "$KEY" /v brush /t "$type" /d "$data" /f >/dev/null || fail "reg add $type $data"
    start_saver /s
    wait_screens
    read -r -a counts <<<"$(centre_blocks)"
    echo "brush $what ($type $data): ${counts[*]} coloured pixels at the centres"
    for n in "${counts[@]}"; do
        if ((least > 0)); then
            ((n >= least && n <= 16)) || fail "the brush $what draws $n pixels at a centre, not a block"
        else
            ((n >= 1 && n <= 4)) || fail "the brush $what draws $n pixels at a centre, not a dot"
        fi
    done
    xdotool key a
    expect_saver_end "a key"
done
echo "PASS"
