#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zelvik.exe's window under Wine: the start caption and centring, key codes in the caption, the
# window keys on the outer bounds, the mirrored trail, dragging the pen, and Escape.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_wine
start_zelvik

# Ctrl+Left and Ctrl+Up put the outer left and top edges at 0: there the client area shows the
# frame the program reckons with (the specified start size: 168 x 187 outside for 160 x 160).
read_geometry
start="$CX $CY $CW $CH"
xdotool key ctrl+Left ctrl+Up
wait_title "38 (n) Zelvik"
snapped() { read_geometry && ((CX == FRAME_SIDE && CY == FRAME_TOP)); }
wait_for 10 "the snap to the top-left corner" snapped
wait_bounds "0 0 168 187"
# Centred at the start: max(0, (desktop - window) div 2) with the window's outer size.
[[ "$start" == "$((FRAME_SIDE + (1024 - 168) / 2)) $((FRAME_TOP + (768 - 187) / 2)) 160 160" ]] ||
    fail "client area at the start is '$start'"

# Every key reaches the caption with its virtual-key code, modifiers and Alt alone included; after
# Alt and F10 (which would enter the window menu's keyboard mode) the keys are still the window's.
for case in "a 65" "shift 16" "ctrl 17" "alt 18" "F10 121" "Tab 9" "BackSpace 8" "KP_Add 107" "Return 13"; do
    read -r key code <<<"$case"
    xdotool key "$key"
    wait_title "$code (n) Zelvik"
done

# Moves of 5 pixels; Shift resizes about the centre by 4 on each side; the caption follows a resize.
xdotool key Right Down
wait_title "40 (n) Zelvik"
wait_bounds "5 5 168 187"
xdotool key shift+Left
wait_title "(n) Zelvik  { size = 168x160 }"
wait_bounds "1 5 176 187"
xdotool key shift+Down
wait_title "(n) Zelvik  { size = 168x168 }"
wait_bounds "1 1 176 195"
xdotool key shift+Right shift+Up
wait_title "(n) Zelvik  { size = 160x160 }"
wait_bounds "5 5 168 187"
# Ctrl+Right and Ctrl+Down stop one pixel short of the screen's right and bottom edges.
xdotool key ctrl+Right ctrl+Down
wait_bounds "$((1024 - 168 - 1)) $((768 - 187 - 1)) 168 187"
# End and Home centre with each half taken separately.
xdotool key End
wait_bounds "$((512 - 84)) $((384 - 93)) 168 187"
# Alt and Shift+Ctrl with an arrow: only the caption changes.
xdotool key ctrl+a alt+Left shift+ctrl+Left
wait_title "37 (n) Zelvik"
sleep 0.3
wait_bounds "$((512 - 84)) $((384 - 93)) 168 187"
# Shift+Home covers the primary screen, not maximised. (openbox's own frame is a pixel deeper
# below the client area than the one Wine reckons with, and openbox lifts it back onto the screen.)
# The X window follows Wine's a moment after the caption, later on a busy machine.
xdotool key shift+Home
wait_title "(n) Zelvik  { size = $((1024 - 2 * FRAME_SIDE))x$((768 - FRAME_TOP - FRAME_SIDE)) }"
covering() { read_bounds && [[ "$BL $BW $BH" == "0 1024 768" ]] && ((BT == 0 || BT == -1)); }
covering || wait_for 10 "Shift+Home to cover the screen (the bounds are '$BL $BT $BW $BH')" covering
# Ctrl+End: 104 x 104, or the smallest size the system lets a window have, then centred.
xdotool key ctrl+End
wait_for 10 "the small size" bash -c "! xdotool getwindowname $WIN | grep -q '1016x'"
small() { read_bounds && ((BW <= 168 && BH <= 168)); }
wait_for 10 "the window's small size" small
sleep 0.3
read_bounds
echo "after Ctrl+End: outer $BL,$BT ${BW}x${BH}, caption '$(title)'"
((BW >= 104 && BH >= 104 && BW <= 168 && BH <= 168)) || fail "Ctrl+End made ${BW}x${BH}"
wait_title "(n) Zelvik  { size = $((BW - 2 * FRAME_SIDE))x$((BH - FRAME_TOP - FRAME_SIDE)) }"
wait_bounds "$((512 - BW / 2)) $((384 - BH / 2)) $BW $BH"

# Resized by the window manager: the caption follows; then a fresh mirrored trail in the four quadrants.
xdotool windowsize "$WIN" 160 160
wait_title "(n) Zelvik  { size = 160x160 }"
read_geometry
wait_trail 200 "$E2E_TMP/trail.png"
analyse mirrored "$E2E_TMP/trail.png" "$CX" "$CY" "$CW" "$CH" || fail "no mirrored trail in the four quadrants"

# A menu shortcut is consumed: "1" (no motion) and F2 (mirror off, the picture restarts) leave the
# caption alone, then the size caption of the restart.
xdotool key a
wait_title "65 (n) Zelvik"
xdotool key 1
sleep 0.3
title_is "65 (n) Zelvik" || fail "the shortcut 1 reached the caption: '$(title)'"
xdotool key F2
wait_title "(n) Zelvik  { size = 160x160 }"

# The left button leads the pen; with no motion and no mirror the trail is where the drag ended,
# also after the pointer left the client area while the button was held (the mouse is captured).
read_geometry
near() { analyse count "$1" $((CX + $2 - 5)) $((CY + $3 - 5)) 11 11; }
xdotool mousemove $((CX + 30)) $((CY + 30)) mousedown 1 mousemove $((CX + 80)) $((CY + 40)) \
    mousemove $((CX + 130)) $((CY + 120))
trail_at() {
    screenshot "$E2E_TMP/dragged.png"
    (($(near "$E2E_TMP/dragged.png" "$1" "$2") > 0))
}
wait_for 10 "the trail at the drag's end (130, 120)" trail_at 130 120
xdotool mousemove $((CX + 200)) $((CY + 60)) mousemove $((CX + 150)) $((CY + 20))
xdotool mouseup 1
wait_for 10 "the trail where the drag came back (150, 20)" trail_at 150 20
screenshot "$E2E_TMP/dragged.png"
(($(near "$E2E_TMP/dragged.png" 10 10) == 0)) || fail "the trail is where the pointer never went"

# Shift+Escape shows its code and closes the window; the program ends with status 0.
xdotool key shift+Escape
expect_exit_zero
expect_nothing_stored
echo "PASS"
