#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zelvik.exe's popup menu and boxes under Wine: opened by a right click and by Shift+F10, the
# painter's two looks, every level laid out as the system lays out its own items (the widened
# ones 15 pixels wider), access keys, a command from the menu and from its shortcut, the About box
# and the colour dialog, with the ticks going on while each is open.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_wine
# The system's own layout of every level, one line a level (menu_twins.cpp).
wine "$MENU_TWINS" >"$E2E_TMP/twins.txt" || fail "menu-twins.exe failed"
cat "$E2E_TMP/twins.txt"
level_line() { awk -v path="$1" '$1 == path' "$E2E_TMP/twins.txt"; }
start_zelvik
xdotool key a
wait_title "65 (n) Zelvik"

# Screenshots into $1 until every check "CHECK ARGS...;" that follows holds (the menu takes a moment).
wait_menu() {
    local shot=$1 end=$((SECONDS + 10)) ok
    shift
    while :; do
        screenshot "$shot"
        ok=1
        for check in "$@"; do
            # shellcheck disable=SC2086  # (a check is its words)
            python3 $check >"$E2E_TMP/check.txt" 2>&1 || { ok=0; break; }
            cat "$E2E_TMP/check.txt"
        done
        ((ok)) && return 0
        ((SECONDS < end)) || { cat "$E2E_TMP/check.txt" >&2; fail "menu: $check"; }
        sleep 0.2
    done
}
LOOK="$E2E_LIB_DIR/menu_look.py"
LEVELS="$(dirname "${BASH_SOURCE[0]}")/menu_levels.py"
level() { echo "$LEVELS $1 $(level_line "$2" | tr ' ' ',')"; }

# A right click opens it at the pointer: both looks, and the top level's size.
read_geometry
xdotool mousemove $((CX + 10)) $((CY + 10)) click 3
wait_menu "$E2E_TMP/menu.png" "$LOOK gradients $E2E_TMP/menu.png" "$(level "$E2E_TMP/menu.png" -)"
cp "$E2E_TMP/menu.png" "$E2E_TMP/windows-menu.png"

# The access key of "&Refresh rate" opens its submenu with its first item highlighted; Down moves
# on to a highlighted first-look item that the check can see framed.
xdotool key r Down Down
wait_menu "$E2E_TMP/refresh.png" "$LOOK gradients $E2E_TMP/refresh.png highlighted" \
    "$(level "$E2E_TMP/refresh.png" refresh-rate)"
cp "$E2E_TMP/refresh.png" "$E2E_TMP/windows-submenu.png"
xdotool key Escape
# Every other level by its access key.
for case in "o black-out" "l clear-screen" "m moving-speed" "c color-speed" "w wet-effect"; do
    read -r key path <<<"$case"
    xdotool key "$key"
    wait_menu "$E2E_TMP/$path.png" "$(level "$E2E_TMP/$path.png" "$path")"
    xdotool key Escape
done
xdotool key h
wait_menu "$E2E_TMP/brush.png" "$LOOK pictures $E2E_TMP/brush.png"
xdotool key Escape Escape
sleep 0.5
title_is "65 (n) Zelvik" || fail "a key reached the window while the menu was open: '$(title)'"

# A command from the menu: a click on "M&irror" switches mirroring off and restarts the picture.
xdotool mousemove $((CX + 10)) $((CY + 10)) click 3
wait_menu "$E2E_TMP/menu.png" "$(level "$E2E_TMP/menu.png" -)"
xdotool mousemove $((CX + 40)) $((CY + 18)) click 1
wait_title "(n) Zelvik  { size = 160x160 }"
# ... and from its shortcut, F2: on again.
xdotool key a
wait_title "65 (n) Zelvik"
xdotool key F2
wait_title "(n) Zelvik  { size = 160x160 }"

# Shift+F10 reaches the caption, then opens the menu at the client area's corner, where the
# keyboard gives a command: "M&irror" by its access key.
xdotool key shift+F10
wait_title "121 (n) Zelvik"
wait_menu "$E2E_TMP/keyboard.png" "$LOOK gradients $E2E_TMP/keyboard.png" "$(level "$E2E_TMP/keyboard.png" -)"
xdotool key i
wait_title "(n) Zelvik  { size = 160x160 }"
# The menu key too, after its code.
xdotool key Menu
wait_title "93 (n) Zelvik"
wait_menu "$E2E_TMP/menu_key.png" "$(level "$E2E_TMP/menu_key.png" -)"
xdotool key Escape

# The boxes: the window covers the screen and the pen (fast, key 6) is put where no box comes;
# the ticks go on while a box or the menu is open.
xdotool key 6 shift+Home
wait_title "(n) Zelvik  { size = 1016x741 }"
read_geometry
xdotool mousemove $((CX + 700)) $((CY + 600)) click 1
coloured() { screenshot "$E2E_TMP/ticks.png"; analyse count "$E2E_TMP/ticks.png" "$CX" "$CY" "$CW" "$CH"; }
expect_ticks() {
    local before
    before=$(coloured)
    sleep 1
    (($(coloured) > before + 50)) || fail "no frame steps while $1 is open"
}
xdotool key F1
wait_box "Zelvik 1.5"
expect_ticks "the About box"
xdotool key Return
wait_box_gone "Zelvik 1.5"
xdotool key shift+F10
sleep 1
expect_ticks "the popup menu"
xdotool key Escape

# The colour dialog: answered with its red swatch, the picture restarts in red.
xdotool key F5
wait_box "Color"
expect_ticks "the colour dialog"
choose_swatch 255 0 0
wait_title "(n) Zelvik  { size = 1016x741 }"
all_red() {
    screenshot "$E2E_TMP/red.png"
    local pixel
    pixel=$(/usr/bin/convert "$E2E_TMP/red.png" -format "%[hex:p{$((CX + 60)),$((CY + 60))}]" info:)
    [[ "$pixel" == FF0000* ]]
}
wait_for 10 "the red background" all_red

xdotool key Escape
expect_exit_zero
expect_nothing_stored
echo "PASS"
