#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The journal of a live session of zelvik.exe under Wine, driven by real input (shortcuts, window
# keys, a left drag, a resize by the window manager, a command from the menu by mouse, the colour
# dialog answered, the About box open while the ticks go on), written to a file whose name has
# letters beyond ASCII: the native zelvik-render replays it exactly, and the picture the window
# showed before Escape is the replay's last one, pixel for pixel; so does the node player when
# ZELVIK_WEB_SITE_DIR holds it. A journal that cannot be written is one line and one box, and the
# window goes on. The end of the Windows session (wineboot -e) ends the journal complete.
#   test_journal.sh BUILD_DIR ZELVIK.exe NATIVE-ZELVIK-RENDER
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
RENDER=${3:?usage: $0 BUILD_DIR ZELVIK.exe NATIVE-ZELVIK-RENDER}
[[ -x $RENDER ]] || fail "no native zelvik-render at $RENDER"
SITE=${ZELVIK_WEB_SITE_DIR:-}
LEVELS="$(dirname "${BASH_SOURCE[0]}")/menu_levels.py"
start_wine
JOURNAL="$E2E_TMP/Sitzung für 日本.zvj"
start_zelvik --seed 4242 --journal "$JOURNAL"
started=$SECONDS

# Shortcuts: blur, medium speed, very fast colour, the fast black-out fade.
xdotool key F6 3 y ctrl+4
sleep 1.5
# Window keys: a move left and up, Shift narrows and heightens (a resize inside the form's call),
# Home centres.
xdotool key Left Up shift+Right shift+Down Home
wait_title "36 (n) Zelvik"
sleep 1
# A left drag across the client area.
read_geometry
xdotool mousemove $((CX + 20)) $((CY + 20)) mousedown 1
for i in $(seq 1 12); do
    xdotool mousemove $((CX + 20 + 9 * i)) $((CY + 20 + 6 * i))
    sleep 0.04
done
xdotool mouseup 1
sleep 1
# A resize by the window manager.
xdotool windowsize "$WIN" 300 220
wait_title "(n) Zelvik  { size = 300x220 }"
xdotool key a
wait_title "65 (n) Zelvik"
sleep 1
# "M&irror" by mouse, the menu's first item: switching it off restarts the picture.
read_geometry
xdotool mousemove $((CX + 10)) $((CY + 10)) click 3
sleep 0.5
xdotool mousemove $((CX + 40)) $((CY + 18)) click 1
wait_title "(n) Zelvik  { size = 300x220 }"
sleep 1
# The colour dialog, answered with its red swatch: the picture restarts in red.
xdotool key F5
wait_box "Color"
sleep 0.5
screenshot "$E2E_TMP/dialog.png"
eval "$(xwininfo -id "$BOX" | awk '/Absolute upper-left X/ {print "DX=" $NF} /Absolute upper-left Y/ {print "DY=" $NF}
    /^ *Width:/ {print "DW=" $NF} /^ *Height:/ {print "DH=" $NF}')"
read -r red_x red_y < <(python3 "$LEVELS" find "$E2E_TMP/dialog.png" "$DX" "$DY" "$DW" "$((DH / 2))" 255 0 0) ||
    fail "no red swatch in the colour dialog"
xdotool mousemove "$red_x" "$red_y" click 1
xdotool key Return
wait_box_gone "Color"
sleep 1
# The About box, open for two seconds while the ticks go on behind it.
xdotool key F1
wait_box "Zelvik 1.5"
sleep 2
xdotool key Return
wait_box_gone "Zelvik 1.5"
sleep 1
# The fade off for a trail to grow, then a still picture: no blur, no colour change, no motion.
xdotool key ctrl+1
sleep 2
xdotool key F6 q 1
sleep $((started + 20 > SECONDS + 1 ? started + 20 - SECONDS : 1))
read_geometry
screenshot "$E2E_TMP/still.png"
xdotool key Escape
expect_exit_zero
echo "session of $((SECONDS - started)) s, journal of $(wc -c <"$JOURNAL") bytes"

head -n1 "$JOURNAL" | grep -qx "zelvik-journal 1 [0-9.]* windows" || fail "header: $(head -n1 "$JOURNAL")"
for record in "key [0-9]* F6 -" "set-width" "  resize" "down [0-9]* left Left" "move [0-9]* Left" \
    "resize [0-9]* 300 220" "click [0-9]* Mirror1" "color-dialog" "color 255 0 0" "box" "  tick" "ok" "check"; do
    grep -q "^ *$record" "$JOURNAL" || fail "the journal has no '$record' record"
done
[[ $(tail -n1 "$JOURNAL") == close* ]] || fail "the journal does not end with its close record"

out=$("$RENDER" --replay "$JOURNAL" wait end dump "$E2E_TMP/last.ppm") || fail "replay failed: $out"
[[ $out == "replay exact" ]] || fail "replay says: $out"
/usr/bin/convert "$E2E_TMP/still.png" -crop "${CW}x${CH}+${CX}+${CY}" +repage "$E2E_TMP/still-client.png"
differ=$(/usr/bin/compare -metric AE "$E2E_TMP/still-client.png" "$E2E_TMP/last.ppm" null: 2>&1) ||
    fail "the replay's last picture differs from the window's in $differ pixels"
echo "replay exact; its last picture is the window's, ${CW}x${CH}"
if [[ -n $SITE && -f $SITE/zelvik-render.js ]] && command -v node >/dev/null; then
    out=$(node "$SITE/zelvik-render.js" --replay "$JOURNAL" wait end dump "$E2E_TMP/last-node.ppm") ||
        fail "the node player's replay failed: $out"
    [[ $out == "replay exact" ]] || fail "the node player says: $out"
    cmp -s "$E2E_TMP/last-node.ppm" "$E2E_TMP/last.ppm" || fail "the node player's last picture differs"
    echo "the node player replays it exactly"
fi

# A folder that does not exist: one line and one box, and the window goes on without a journal.
start_zelvik --journal "$E2E_TMP/no/such/folder/j.zvj"
wait_box Zelvik
xdotool key Return
wait_box_gone Zelvik
xdotool windowactivate --sync "$WIN" key a
wait_title "65 (n) Zelvik"
xdotool key Escape
expect_exit_zero
grep '^zelvik: ' "$E2E_TMP/app.log" >"$E2E_TMP/lines.txt" || true
[[ $(wc -l <"$E2E_TMP/lines.txt") -eq 1 ]] && grep -q "cannot write the journal .*going on without a journal" \
    "$E2E_TMP/lines.txt" || fail "the line about the journal: $(cat "$E2E_TMP/app.log")"
cat "$E2E_TMP/lines.txt"

# Windows ends the session: the window closes as by its close button, the journal is complete.
start_zelvik --journal "$E2E_TMP/end.zvj"
sleep 1
wineboot -e
wait_for 10 "the end of zelvik.exe with the session" bash -c "! kill -0 $APP_PID"
[[ $(tail -n1 "$E2E_TMP/end.zvj") == close* ]] || fail "the journal ended by the session's end has no close record"
[[ $("$RENDER" --replay "$E2E_TMP/end.zvj") == "replay exact" ]] || fail "the journal ended by the session's end"
echo "PASS"
