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
start_wine
JOURNAL="$E2E_TMP/Sitzung für 日本.zvj"
start_zelvik --seed 4242 --journal "$JOURNAL"
started=$SECONDS

play_journal_session_start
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
choose_swatch 255 0 0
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
end_journal_session "$started" "$JOURNAL"

head -n1 "$JOURNAL" | grep -qx "zelvik-journal 1 [0-9.]* windows" || fail "header: $(head -n1 "$JOURNAL")"
for record in "key [0-9]* F6 -" "set-width" "  resize" "down [0-9]* left Left" "move [0-9]* Left" \
    "resize [0-9]* 300 220" "click [0-9]* Mirror1" "color-dialog" "color 255 0 0" "box" "  tick" "ok" "check"; do
    grep -q "^ *$record" "$JOURNAL" || fail "the journal has no '$record' record"
done
[[ $(tail -n1 "$JOURNAL") == close* ]] || fail "the journal does not end with its close record"
# The ticks while the About box was open are inside its bracket.
inside=$(awk '$1 == "box" { open = 1; next } open && $1 == "ok" { open = 0 }
    open && /^  tick/ { n += ($4 == "" ? 1 : $4) } END { print n + 0 }' "$JOURNAL")
((inside >= 20)) || fail "only $inside ticks inside the About box's bracket, open for 2 s"
echo "$inside ticks inside the About box's bracket"

expect_replay_shows_still "$JOURNAL" "$RENDER" "$E2E_TMP/still.png" "$SITE"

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
