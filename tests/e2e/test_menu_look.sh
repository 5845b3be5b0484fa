#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The popup menu's own look on the real screen: gradient rows as the painter computes them, a
# highlighted item's frame, the brush pictures pixel for pixel, and access keys that run items.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_x
start_app_ready
xdotool key a
wait_title "65 (n) Zelvik"

look() { python3 "$E2E_LIB_DIR/menu_look.py" "$@"; }
# Screenshots into $1 until the check "${@:2}" passes on it (the menu takes a moment to appear).
wait_look() {
    local shot=$1 end=$((SECONDS + 10))
    shift
    until screenshot "$shot" && look "$@" "$shot" "${LOOK_ARGS[@]}" >"$E2E_TMP/look.txt" 2>&1; do
        ((SECONDS < end)) || { cat "$E2E_TMP/look.txt" >&2; fail "menu look: $*"; }
        sleep 0.2
    done
    cat "$E2E_TMP/look.txt"
}

read_geometry
xdotool mousemove $((CX + 10)) $((CY + 10))
xdotool click 3
LOOK_ARGS=()
wait_look "$E2E_TMP/menu.png" gradients

# The access key of "&Refresh rate" opens its submenu with the first item highlighted; Down moves on.
xdotool key r Down Down
LOOK_ARGS=(highlighted)
wait_look "$E2E_TMP/refresh_rate.png" gradients
xdotool key Escape

# "Brus&h style": the items in the standard look with their pictures beside them.
xdotool key h
LOOK_ARGS=()
wait_look "$E2E_TMP/brush_style.png" pictures
xdotool key Escape

# "M&irror" through its access key: switching mirroring off restarts the picture.
xdotool key i
wait_title "$SIZE160"

xdotool key Escape
expect_exit_zero
echo "PASS"
