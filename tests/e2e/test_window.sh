#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window: start-up caption and centring, a mirrored trail, resizing, and the close button.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_x
start_app

wait_title "(n) Zelvik  { size = 160x160 }"
wait_framed
wait_outer "$(( (1024 - OW) / 2 )) $(( (768 - OH) / 2 )) $OW $OH"
read_geometry
[[ "$CW x $CH" == "160 x 160" ]] || fail "client area is ${CW}x${CH}"
echo "outer frame at start: $OX,$OY ${OW}x${OH}"

wait_trail 200 "$E2E_TMP/trail.png"
analyse mirrored "$E2E_TMP/trail.png" "$CX" "$CY" "$CW" "$CH" || fail "no mirrored trail in the client area"

xdotool windowsize "$WIN" 301 200
wait_title "(n) Zelvik  { size = 301x200 }"

# Minimising keeps the size but restarts the picture: the size caption replaces a key caption.
xdotool windowactivate --sync "$WIN" key a
wait_title "65 (n) Zelvik"
read_geometry
outer="$OX $OY $OW $OH"
xdotool windowminimize --sync "$WIN"
wait_title "(n) Zelvik  { size = 301x200 }"
xdotool windowactivate --sync "$WIN"
wait_outer "$outer"
[[ "$CW x $CH" == "301 x 200" ]] || fail "client area is ${CW}x${CH} after minimise and restore"

# The close button is the right-most one of the title bar.
read_geometry
xdotool mousemove $((OX + OW - 12)) $((OY + (CY - OY) / 2)) click 1
expect_exit_zero
expect_no_files_written
echo "PASS"
