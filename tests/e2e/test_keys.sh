#!/usr/bin/env bash
# Keys and mouse on the real window: shortcuts, window keys, the popup menu, dragging the pen, Escape.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_x
start_app
SIZE160="(n) Zelvik  { size = 160x160 }"
wait_title "$SIZE160"
wait_framed
xdotool windowactivate --sync "$WIN"

# Every title the window shows from now on, in order.
xprop -id "$WIN" -spy _NET_WM_NAME >"$E2E_TMP/titles" &
E2E_PIDS+=($!)
titles_since() { sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p' "$E2E_TMP/titles" | sed -n "$1,\$p"; }
title_count() { titles_since 1 | wc -l; }
wait_for 10 "the title spy" test -s "$E2E_TMP/titles"

# F2 switches mirroring off and restarts the picture: the size caption replaces the key caption.
xdotool key a
wait_title "65 (n) Zelvik"
xdotool key F2
wait_title "$SIZE160"
sleep 1
read_geometry
screenshot "$E2E_TMP/unmirrored.png"
if analyse mirrored "$E2E_TMP/unmirrored.png" "$CX" "$CY" "$CW" "$CH" >/dev/null; then
    fail "the picture is still mirrored after F2"
fi

# Shortcuts are consumed: between two plain letters only the Shift presses themselves show a code.
xdotool key a
wait_title "65 (n) Zelvik"
mark=$(title_count)
xdotool key shift+1 minus equal 1 b
wait_title "66 (n) Zelvik"
unexpected=$(titles_since $((mark + 1)) | grep -v -x -e "16 (n) Zelvik" -e "66 (n) Zelvik" || true)
[[ -z "$unexpected" ]] || fail "a shortcut key reached the window: $unexpected"

# The grave key is "Clear now": the picture restarts, and with no motion (key 1) the pen stays put.
xdotool key grave
wait_title "$SIZE160"
sleep 0.5
screenshot "$E2E_TMP/still.png"
count=$(analyse count "$E2E_TMP/still.png" "$CX" "$CY" "$CW" "$CH")
((count > 0 && count <= 12)) || fail "$count coloured pixels with the pen standing still"

# Window keys.
read_geometry
left=$OX top=$OY width=$OW height=$OH
xdotool key Left
wait_title "37 (n) Zelvik"
wait_outer "$((left - 5)) $top $width $height"
xdotool key shift+Left
wait_title "(n) Zelvik  { size = 168x160 }"
wait_outer "$((left - 9)) $top $((width + 8)) $height"
xdotool key ctrl+Home
wait_for 10 "the smallest size" bash -c "xdotool getwindowname $WIN | grep -q '^(n) Zelvik  { size = 102x79 }$'"
read_geometry
echo "after Ctrl+Home: outer $OX,$OY ${OW}x${OH}, client ${CW}x${CH}"
wait_outer "$((512 - OW / 2)) $((384 - OH / 2)) $OW $OH"

# A right click opens the popup menu at the pointer; it has the keyboard, so Escape only closes it.
read_geometry
xdotool mousemove $((CX + 10)) $((CY + 10))
screenshot "$E2E_TMP/before_menu.png"
before=$(analyse light "$E2E_TMP/before_menu.png" $((CX + 10)) $((CY + 10)) 150 200)
xdotool click 3
sleep 0.5
screenshot "$E2E_TMP/menu.png"
after=$(analyse light "$E2E_TMP/menu.png" $((CX + 10)) $((CY + 10)) 150 200)
((after > before + 10000)) || fail "no menu appeared ($before -> $after light pixels)"
mark=$(title_count)
xdotool key Escape
sleep 0.3
kill -0 "$APP_PID" 2>/dev/null || fail "Escape in the open menu closed the app"
[[ -z "$(titles_since $((mark + 1)))" ]] || fail "a key reached the window while the menu was open"

# Dragging with the left button leads the pen; without motion it stays where the drag ended.
xdotool key grave
wait_title "(n) Zelvik  { size = 102x79 }"
sleep 0.3
screenshot "$E2E_TMP/undragged.png"
near_end() { analyse count "$1" $((CX + 15)) $((CY + 10)) 11 11; }
[[ $(near_end "$E2E_TMP/undragged.png") -eq 0 ]] || fail "the trail is at the drag's end before the drag"
xdotool mousemove $((CX + 60)) $((CY + 50)) mousedown 1 mousemove $((CX + 40)) $((CY + 30)) \
    mousemove $((CX + 20)) $((CY + 15)) mouseup 1
sleep 0.5
screenshot "$E2E_TMP/dragged.png"
[[ $(near_end "$E2E_TMP/dragged.png") -gt 0 ]] || fail "the trail did not follow the drag to (20, 15)"

xdotool key Escape
expect_exit_zero
expect_no_files_written
echo "PASS"
