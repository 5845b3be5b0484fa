#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Keys and mouse on the real window: shortcuts, window keys, the popup menu, dragging the pen, Escape.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_x
start_app_ready

# Every title the window shows from now on, in order.
xprop -id "$WIN" -spy _NET_WM_NAME >"$E2E_TMP/titles" &
E2E_PIDS+=($!)
titles_since() { sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p' "$E2E_TMP/titles" | sed -n "$1,\$p"; }
title_count() { titles_since 1 | wc -l; }
wait_for 10 "the title spy" test -s "$E2E_TMP/titles"

# F2 switches mirroring off and restarts the picture: the size caption replaces the key caption.
# (Key 6 first: the fastest random walk spreads the trail, so that symmetry cannot be chance.)
xdotool key 6 a
wait_title "65 (n) Zelvik"
xdotool key F2
wait_title "$SIZE160"
# (the window shows the old picture until the next frame step draws the new one)
read_geometry
new_picture_unmirrored() {
    screenshot "$E2E_TMP/unmirrored.png"
    (($(analyse count "$E2E_TMP/unmirrored.png" "$CX" "$CY" "$CW" "$CH") >= 100)) &&
        ! analyse mirrored "$E2E_TMP/unmirrored.png" "$CX" "$CY" "$CW" "$CH" >/dev/null
}
wait_for 20 "an unmirrored trail after F2" new_picture_unmirrored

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
few_pixels() {
    screenshot "$E2E_TMP/still.png"
    count=$(analyse count "$E2E_TMP/still.png" "$CX" "$CY" "$CW" "$CH")
    ((count > 0 && count <= 12))
}
wait_for 20 "the restarted picture" few_pixels
sleep 1
few_pixels || fail "$count coloured pixels with the pen standing still"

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
wait_title "(n) Zelvik  { size = 102x79 }"
read_geometry
echo "after Ctrl+Home: outer $OX,$OY ${OW}x${OH}, client ${CW}x${CH}"
wait_outer "$((512 - OW / 2)) $((384 - OH / 2)) $OW $OH"

# A right click opens the popup menu at the pointer; it has the keyboard, so Escape only closes it.
read_geometry
xdotool mousemove $((CX + 10)) $((CY + 10))
screenshot "$E2E_TMP/before_menu.png"
before=$(analyse light "$E2E_TMP/before_menu.png" $((CX + 10)) $((CY + 10)) 150 200)
menu_shown() {
    screenshot "$E2E_TMP/menu.png"
    local light
    light=$(analyse light "$E2E_TMP/menu.png" $((CX + 10)) $((CY + 10)) 150 200)
    ((light > before + 10000))
}
xdotool click 3
wait_for 10 "the popup menu" menu_shown
mark=$(title_count)
xdotool key Escape
menu_gone() { ! menu_shown; }
wait_for 10 "the menu to close" menu_gone
kill -0 "$APP_PID" 2>/dev/null || fail "Escape in the open menu closed the app"
xdotool key g
wait_title "71 (n) Zelvik"
[[ "$(titles_since $((mark + 1)))" == "71 (n) Zelvik" ]] || fail "a key reached the window while the menu was open"

# The keyboard's way to the menu: Shift+F10 and the context-menu key reach the caption, then the
# menu opens with its corner at the client's top-left corner.
menu_at_client() { xwininfo -root -children | grep -q "[0-9]x[0-9]*+$CX+$CY "; }
for key in shift+F10 Menu; do
    code=121
    [[ $key == Menu ]] && code=93
    xdotool key "$key"
    wait_title "$code (n) Zelvik"
    wait_for 10 "the menu at the client's corner after $key" menu_at_client
    xdotool key Escape
    wait_for 10 "the menu to close after $key" eval '! menu_at_client'
done
kill -0 "$APP_PID" 2>/dev/null || fail "Escape in the menu opened by a key closed the app"

# Dragging with the left button leads the pen; without motion it stays where the drag ended.
xdotool key grave
wait_title "(n) Zelvik  { size = 102x79 }"
sleep 0.3
screenshot "$E2E_TMP/undragged.png"
near_end() { analyse count "$1" $((CX + 15)) $((CY + 10)) 11 11; }
[[ $(near_end "$E2E_TMP/undragged.png") -eq 0 ]] || fail "the trail is at the drag's end before the drag"
xdotool mousemove $((CX + 60)) $((CY + 50)) mousedown 1 mousemove $((CX + 40)) $((CY + 30)) \
    mousemove $((CX + 20)) $((CY + 15)) mouseup 1
trail_at_end() {
    screenshot "$E2E_TMP/dragged.png"
    (($(near_end "$E2E_TMP/dragged.png") > 0))
}
wait_for 10 "the trail at the drag's end (20, 15)" trail_at_end

# A new keyboard layout while running: the codes follow it (on a French layout A and M sit where
# a US keyboard has Q and the semicolon).
setxkbmap fr
xdotool key a
wait_title "65 (n) Zelvik"
xdotool key m
wait_title "77 (n) Zelvik"

xdotool key Escape
expect_exit_zero
expect_no_files_written
echo "PASS"
