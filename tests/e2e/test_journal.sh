#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The journal of a live session: 20 s of the real window driven by real input (shortcuts, window
# keys, a left drag, a resize by the window manager, menu commands by mouse, the colour dialog
# answered, the About box open while ticks run) replays exactly in zelvik-render, and the picture
# the window showed before Escape is the replay's last one, pixel for pixel. Then: a signal ends
# the journal cleanly, a kill leaves a truncated journal that loses at most the last second, and a
# journal that cannot be written is one line while the window goes on.
#   test_journal.sh BUILD_DIR [WEB_SITE_DIR]   (with the site, or ZELVIK_WEB_SITE_DIR set to it,
#                                               the node player replays the journal too)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
SITE=${2:-${ZELVIK_WEB_SITE_DIR:-}}
RENDER="$E2E_BUILD/src/zelvik-render"
JOURNAL="$E2E_TMP/session.zvj"
start_x
E2E_APP_ARGS=(--seed 4242 --journal "$JOURNAL")
start_app_ready
started=$SECONDS

# The app's popup menus (override-redirect windows), as "id x y" lines, the first opened first.
menus() {
    local w info
    for w in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null || true); do
        info=$(xwininfo -id "$w" 2>/dev/null) || continue
        grep -q 'Override Redirect State: yes' <<<"$info" || continue
        echo "$w $(awk '/Absolute upper-left X/ {print $NF}' <<<"$info") $(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")"
    done | sort -n
}
# Waits until $1 menus are open; sets MX MY to the last one's top left.
wait_menus() {
    local end=$((SECONDS + 10)) line
    until (($(menus | wc -l) == $1)); do
        ((SECONDS < end)) || fail "expected $1 open menus, found $(menus | wc -l)"
        sleep 0.05
    done
    line=$(menus | tail -n1)
    read -r _ MX MY <<<"$line"
}
ITEM_HEIGHT=22  # a menu row in DejaVu Sans 9 pt: the menu's items stack from its top

play_journal_session_start
# "M&irror" by mouse: the menu's first item; switching it off restarts the picture.
read_geometry
xdotool mousemove $((CX + 30)) $((CY + 30)) click 3
wait_menus 1
xdotool mousemove $((MX + 60)) $((MY + ITEM_HEIGHT / 2)) click 1
wait_title "(n) Zelvik  { size = 300x220 }"
sleep 1
# The colour dialog, answered with a colour typed into its HTML field.
xdotool key F5
answer_colour_dialog '#204060'
sleep 1
# The About box, open for two seconds while the ticks go on behind it.
xdotool key F1
hold_about_box 2
sleep 1
# The fade off for a trail to grow, then a still picture: no blur, no colour change, and "&None"
# of "&Moving speed" by mouse (after five items, a separator line of one pixel and two submenus).
xdotool key ctrl+1
sleep 2
xdotool key F6 q
read_geometry
xdotool mousemove $((CX + 30)) $((CY + 30)) click 3
wait_menus 1
xdotool mousemove $((MX + 60)) $((MY + 7 * ITEM_HEIGHT + 1 + ITEM_HEIGHT / 2))
wait_menus 2
xdotool mousemove $((MX + 40)) $((MY + ITEM_HEIGHT / 2)) click 1
end=$((SECONDS + 10))
while (($(menus | wc -l) > 0)); do ((SECONDS < end)) || fail "the menu stayed open"; sleep 0.05; done
end_journal_session "$started" "$JOURNAL"

# What the journal holds, by the record that says it.
for record in "key [0-9]* F6 -" "key [0-9]* Left -" "set-width" "  resize" "down [0-9]* left Left" "move [0-9]* Left" \
    "resize [0-9]* 300 220" "down [0-9]* right Right" "click [0-9]* Mirror1" "click [0-9]* nomove1" \
    "color-dialog" "color 32 64 96" "box" "  tick" "ok" "check" "close"; do
    grep -q "^ *$record" "$JOURNAL" || fail "the journal has no '$record' record"
done
[[ $(tail -n1 "$JOURNAL") == close* ]] || fail "the journal does not end with its close record"

expect_replay_shows_still "$JOURNAL" "$RENDER" "$E2E_TMP/still.png" "$SITE"

# SIGTERM closes the window: the journal is complete.
E2E_APP_ARGS=(--journal "$E2E_TMP/term.zvj")
start_app_ready
sleep 1
kill -TERM "$APP_PID"
expect_exit_zero
[[ $(tail -n1 "$E2E_TMP/term.zvj") == close* ]] || fail "after SIGTERM the journal has no close record"
[[ $("$RENDER" --replay "$E2E_TMP/term.zvj") == "replay exact" ]] || fail "the journal ended by SIGTERM does not replay"

# A kill: the journal holds all but the last second and replays as truncated.
E2E_APP_ARGS=(--journal "$E2E_TMP/kill.zvj")
start_app_ready
sleep 3
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
status=0
"$RENDER" --replay "$E2E_TMP/kill.zvj" --state "$E2E_TMP/kill.json" >"$E2E_TMP/kill.out" 2>"$E2E_TMP/kill.err" || status=$?
[[ $status -eq 1 ]] || fail "a truncated journal replays with status $status"
grep -q "is truncated" "$E2E_TMP/kill.err" || fail "no word of the truncation: $(cat "$E2E_TMP/kill.err")"
grep -qx "replay exact" "$E2E_TMP/kill.out" || fail "the truncated journal does not replay exactly"
"$RENDER" --replay "$E2E_TMP/kill.zvj" --allow-truncated >/dev/null 2>&1 || fail "--allow-truncated fails"
played=$(awk '$1 == "tick" { n = ($4 == "" ? 1 : $4); ms += $2 * n } END { print ms }' "$E2E_TMP/kill.zvj")
((played >= 1800)) || fail "the killed session's journal holds only $played ms of ticks"
echo "a kill after about 3 s leaves $played ms of ticks"

# A folder that does not exist and a full disk: one line, and the window goes on.
for target in "$E2E_TMP/no/such/folder/j.zvj" /dev/full; do
    E2E_APP_ARGS=(--journal "$target")
    start_app_ready
    wait_box Zelvik
    xdotool windowactivate --sync "$(box Zelvik)" key Return
    wait_box Zelvik gone
    xdotool windowactivate --sync "$WIN" key a
    wait_title "65 (n) Zelvik"
    xdotool key Escape
    expect_exit_zero
    lines=$(grep -c "journal" "$E2E_TMP/app.log" || true)
    [[ $lines -eq 1 ]] || fail "for $target: $(cat "$E2E_TMP/app.log")"
    echo "$target: $(cat "$E2E_TMP/app.log")"
done
echo "PASS"
