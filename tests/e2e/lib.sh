# SPDX-License-Identifier: MIT
# lib.sh - shared pieces of the end-to-end tests: a private X server with a window manager, the
# app in it, and helpers to read its window and look at the screen. Sourced by test_*.sh with the
# build directory as $1; everything started here is killed by PID when the test exits.
set -euo pipefail

E2E_BUILD=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
E2E_APP="$E2E_BUILD/src/zelvik"
E2E_APP_ARGS=()  # the app's command line
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_TMP=$(mktemp -d)
E2E_PIDS=()
APP_PID=""
WIN=""

# Ends what the test started, the last started first.
stop_started() {
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${E2E_PIDS[i]}" 2>/dev/null || true
        wait "${E2E_PIDS[i]}" 2>/dev/null || true
    done
    E2E_PIDS=()
}

e2e_cleanup() {
    stop_started
    # E2E_KEEP_SHOTS=DIR keeps the screenshots for a look.
    [[ -n "${E2E_KEEP_SHOTS:-}" ]] && mkdir -p "$E2E_KEEP_SHOTS" && cp "$E2E_TMP"/*.png "$E2E_KEEP_SHOTS"/ 2>/dev/null
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [[ -s "$E2E_TMP/app.log" ]] && { echo "--- app output:" >&2; cat "$E2E_TMP/app.log" >&2; }
    exit 1
}

# Polls a command until it succeeds; fails the test after $1 seconds.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local end=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < end)) || fail "timed out waiting for $what"
        sleep 0.05
    done
}

start_x() {
    export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -p "$HOME"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    # E2E_SCREEN: the screen size and depth (benchmarks measure big screens); E2E_XVFB_ARGS: more
    # options for the server (such as -extension MIT-SHM).
    # shellcheck disable=SC2086  # (the options are words)
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768x24}" -nolisten tcp -noreset ${E2E_XVFB_ARGS:-} 3>"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
    E2E_PIDS+=($!)
    wait_for 20 "Xvfb" test -s "$E2E_TMP/display"
    export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
    # openbox frames the windows; its own key bindings would swallow keys the app must see, and
    # its minimise animation moves the frame about for a while.
    sed -e '/<keyboard>/,/<\/keyboard>/c\<keyboard>\n</keyboard>' \
        -e 's|<animateIconify>yes</animateIconify>|<animateIconify>no</animateIconify>|' \
        /etc/xdg/openbox/rc.xml >"$E2E_TMP/rc.xml"
    openbox --config-file "$E2E_TMP/rc.xml" >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 20 "the window manager" bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# Starts the app and sets WIN to its window once that is visible.
start_app() {
    "$E2E_APP" "${E2E_APP_ARGS[@]}" >"$E2E_TMP/app.log" 2>&1 &
    APP_PID=$!
    E2E_PIDS+=("$APP_PID")
    WIN=$(timeout 20 xdotool search --sync --onlyvisible --name 'Zelvik' | head -n1) || fail "no app window"
    [[ -n "$WIN" ]] || fail "no app window"
}

title() { xdotool getwindowname "$WIN"; }

title_is() { [[ "$(title)" == "$1" ]]; }

# Waits until the title is exactly $1.
wait_title() {
    local end=$((SECONDS + ${2:-10}))
    until title_is "$1"; do
        ((SECONDS < end)) || fail "title is '$(title)', expected '$1'"
        sleep 0.05
    done
}

# Sets CX CY CW CH (client area on screen) and OX OY OW OH (outer frame) of the app window.
read_geometry() {
    local info extents left right top bottom
    info=$(xwininfo -id "$WIN")
    CX=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    CY=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    CW=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
    CH=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
    extents=$(xprop -id "$WIN" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    OX=$((CX - left)) OY=$((CY - top)) OW=$((CW + left + right)) OH=$((CH + top + bottom))
}

# Waits until the window manager has framed the window (read_geometry then holds the frame).
wait_framed() {
    local end=$((SECONDS + 10))
    while :; do
        read_geometry
        ((OW > CW)) && return 0
        ((SECONDS < end)) || fail "the window got no frame"
        sleep 0.05
    done
}

SIZE160="(n) Zelvik  { size = 160x160 }"

# Starts the app and waits until its 160x160 window shows its size caption, has its frame and has
# the keyboard: the starting point of the tests that drive it.
start_app_ready() {
    start_app
    wait_title "$SIZE160"
    wait_framed
    xdotool windowactivate --sync "$WIN"
}

# Waits until the outer frame is exactly "X Y W H".
wait_outer() {
    local end=$((SECONDS + ${2:-10}))
    while :; do
        read_geometry
        [[ "$OX $OY $OW $OH" == "$1" ]] && return 0
        ((SECONDS < end)) || fail "outer frame is '$OX $OY $OW $OH', expected '$1'"
        sleep 0.05
    done
}

screenshot() { /usr/bin/import -window root "$1"; }

# The app's box or dialog named exactly $1, if it is open.
box() { xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$1\$" 2>/dev/null | head -n1; }
# Waits until the box named $1 is open (or, with "gone", until it is closed).
wait_box() {
    local end=$((SECONDS + 10))
    while if [[ ${2:-} == gone ]]; then [[ -n $(box "$1") ]]; else [[ -z $(box "$1") ]]; fi; do
        ((SECONDS < end)) || fail "box '$1': ${2:-not open}"
        sleep 0.05
    done
}

# A left drag across the client area from its point (20, 20): $1 moves of ($2, $3) pixels each,
# 40 ms apart.
left_drag() {
    local i
    read_geometry
    xdotool mousemove $((CX + 20)) $((CY + 20)) mousedown 1
    for i in $(seq 1 "$1"); do
        xdotool mousemove $((CX + 20 + $2 * i)) $((CY + 20 + $3 * i))
        sleep 0.04
    done
    xdotool mouseup 1
}

# Answers the colour dialog (F5 opens it) with the colour $1 (#RRGGBB) typed into its HTML field.
answer_colour_dialog() {
    wait_box "Select Color"
    xdotool windowactivate --sync "$(box "Select Color")"
    sleep 0.3
    xdotool key alt+h ctrl+a
    xdotool type "$1"
    sleep 0.3
    xdotool key Return
    wait_box "Select Color" gone
}

# Keeps the About box (F1 opens it) open for $1 seconds while the ticks go on behind it, then
# closes it.
hold_about_box() {
    wait_box "Zelvik 1.5"
    xdotool windowactivate --sync "$(box "Zelvik 1.5")"
    sleep "$1"
    xdotool key Return
    wait_box "Zelvik 1.5" gone
}

# Takes screenshots into $2 until the client area holds at least $1 coloured pixels (the trail
# grows as fast as the machine lets the app draw).
wait_trail() {
    local end=$((SECONDS + 20))
    while :; do
        read_geometry
        screenshot "$2"
        (($(analyse count "$2" "$CX" "$CY" "$CW" "$CH") >= $1)) && return 0
        ((SECONDS < end)) || fail "the trail did not grow to $1 pixels"
        sleep 0.2
    done
}

# Runs the screenshot analyser: analyse.py COMMAND SHOT.png ARGS...
analyse() { python3 "$E2E_LIB_DIR/analyse.py" "$@"; }

# Waits for the app to end and checks that it ended with status 0.
expect_exit_zero() {
    local end=$((SECONDS + ${1:-10})) rc=0
    while kill -0 "$APP_PID" 2>/dev/null; do
        ((SECONDS < end)) || fail "the app did not end"
        sleep 0.05
    done
    wait "$APP_PID" || rc=$?
    [[ $rc -eq 0 ]] || fail "the app ended with status $rc"
}

# The app writes no file: nothing may appear in its private home.
expect_no_files_written() {
    local written
    written=$(find "$HOME" -type f -path '*QtProject*' 2>/dev/null || true)
    [[ -z "$written" ]] || fail "files written: $written"
}

# The first part of a session the journal tests play in the real window (the app's window WIN,
# 160 x 160 at the start): shortcuts (blur, medium speed, very fast colour, the fast black-out
# fade), window keys (a move left and up, Shift narrows and heightens, which resizes inside the
# form's call, Home centres), a left drag across the client area and a resize to 300 x 220 by the
# window manager.
play_journal_session_start() {
    xdotool key F6 3 y ctrl+4
    sleep 1.5
    xdotool key Left Up shift+Right shift+Down Home
    wait_title "36 (n) Zelvik"
    sleep 1
    left_drag 12 9 6
    sleep 1
    xdotool windowsize "$WIN" 300 220
    wait_title "(n) Zelvik  { size = 300x220 }"
    xdotool key a
    wait_title "65 (n) Zelvik"
    sleep 1
}

# The end of such a session that began at $1 (SECONDS) and journals to $2: once it has lasted 20 s,
# the still picture (the screenshot $E2E_TMP/still.png, the client area in CX CY CW CH), then
# Escape, which ends the app with status 0.
end_journal_session() {
    sleep $(($1 + 20 > SECONDS + 1 ? $1 + 20 - SECONDS : 1))
    read_geometry
    screenshot "$E2E_TMP/still.png"
    xdotool key Escape
    expect_exit_zero
    echo "session of $((SECONDS - $1)) s, journal of $(wc -c <"$2") bytes"
}

# The journal $1 of a session replays exactly in the native player $2, and its last picture is the
# client area (CX CY CW CH) of the screenshot $3 taken before the window closed, pixel for pixel;
# so do the node player's replay and picture when the web site $4 holds it.
expect_replay_shows_still() {
    local journal=$1 render=$2 still=$3 site=${4:-} out differ
    out=$("$render" --replay "$journal" wait end dump "$E2E_TMP/last.ppm") || fail "replay failed: $out"
    [[ $out == "replay exact" ]] || fail "replay says: $out"
    /usr/bin/convert "$still" -crop "${CW}x${CH}+${CX}+${CY}" +repage "$E2E_TMP/still-client.png"
    differ=$(/usr/bin/compare -metric AE "$E2E_TMP/still-client.png" "$E2E_TMP/last.ppm" null: 2>&1) ||
        fail "the replay's last picture differs from the window's in $differ pixels"
    echo "replay exact; its last picture is the window's, ${CW}x${CH}"
    [[ -n $site && -f $site/zelvik-render.js ]] && command -v node >/dev/null || return 0
    out=$(node "$site/zelvik-render.js" --replay "$journal" wait end dump "$E2E_TMP/last-node.ppm") ||
        fail "the node player's replay failed: $out"
    [[ $out == "replay exact" ]] || fail "the node player says: $out"
    cmp -s "$E2E_TMP/last-node.ppm" "$E2E_TMP/last.ppm" || fail "the node player's last picture differs"
    echo "the node player replays it exactly"
}
