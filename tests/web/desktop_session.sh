#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A journal of the desktop window, for the page to replay: a few seconds of the real Qt app under
# Xvfb driven by real input (shortcuts, window keys, a left drag, a resize by the window manager,
# the colour dialog answered, the About box open while the ticks run), then Escape.
#   desktop_session.sh BUILD_DIR OUT.zvj
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
out=${2:?usage: $0 BUILD_DIR OUT.zvj}
start_x
E2E_APP_ARGS=(--seed 4242 --journal "$out")
start_app_ready
xdotool key F6 3 y ctrl+4
sleep 0.7
xdotool key Left Up shift+Right Home
wait_title "36 (n) Zelvik"
left_drag 8 12 8
xdotool windowsize "$WIN" 240 180
wait_title "(n) Zelvik  { size = 240x180 }"
sleep 0.5
xdotool key F5
answer_colour_dialog '#402010'
sleep 0.5
xdotool key F1
hold_about_box 1
sleep 0.7
xdotool key Escape
expect_exit_zero
