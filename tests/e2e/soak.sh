#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# soak.sh BUILD_DIR [SECONDS [SEED]] - the real app under random real input for a while (10 minutes
# unless told): every kind of shortcut, the popup menu, the About box and the colour dialog, window
# keys with every modifier, resizes from 1x1 to the whole screen, drags across and out of the
# window, and every effect on at 80 fps. It must stay alive, show no error box, answer keys, keep
# its resident memory flat at a fixed window size, and end with status 0 on Escape.
#
#   SOAK_WARMUP=S      seconds before the memory baseline (30)
#   SOAK_RSS_MB=N      allowed growth of the resident memory after the warm-up (8)
#   SOAK_SAMPLE=S      seconds between memory samples (5)
#   E2E_KEEP_SHOTS=DIR keeps the screenshots (one a minute, and any error box)
# The same seed sends the same sequence of events.
# shellcheck disable=SC2034  # (the event lists are read by name)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

DURATION=${2:-600}
SEED=${3:-$(date +%s)}
WARMUP=${SOAK_WARMUP:-30}
RSS_LIMIT_KB=$((${SOAK_RSS_MB:-8} * 1024))
SAMPLE_EVERY=${SOAK_SAMPLE:-5}
SCREEN_W=1024 SCREEN_H=768
SAMPLE_W=320 SAMPLE_H=240  # memory is compared only at this client size
RANDOM=$SEED
echo "soak: $DURATION s, seed $SEED, warm-up $WARMUP s, memory allowance $((RSS_LIMIT_KB / 1024)) MB"

declare -A SENT=()
count() { SENT[$1]=$((${SENT[$1]:-0} + 1)); }
pick() { local -n list=$1; REPLY=${list[RANDOM % ${#list[@]}]}; }

alive() { kill -0 "$APP_PID" 2>/dev/null; }
check_alive() { alive || { local rc=0; wait "$APP_PID" || rc=$?; fail "the app died (status $rc) after: $LAST_EVENT"; }; }
LAST_EVENT="start"
SHOTS=0
shot() { SHOTS=$((SHOTS + 1)); screenshot "$E2E_TMP/$(printf 'soak-%03d' "$SHOTS")-$1.png"; }

# The app's other visible windows, as "id kind name" lines. Popup menus are override-redirect
# windows (kind "menu"); boxes and dialogs are managed by the window manager (kind "box"). The
# names cannot tell them apart: a menu carries the program's name, as does the error box.
other_windows() {
    local w kind
    for w in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null || true); do
        [[ $w == "$WIN" ]] && continue
        kind=box
        xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && kind=menu
        echo "$w $kind $(xdotool getwindowname "$w" 2>/dev/null || true)"
    done
}
popup_count() { other_windows | awk '$2 == "menu"' | wc -l; }
boxes() { other_windows | awk '$2 == "box"'; }

BOXES_CLOSED=0 STRANGERS=0
# Closes every box the app shows (a modal one blocks the main window); an error box fails the run.
close_boxes() {
    local line id name key coin end
    while line=$(boxes | head -n1) && [[ -n $line ]]; do
        id=${line%% *} name=${line#* box }
        if [[ $name == "Zelvik" ]]; then
            shot error-box
            E2E_KEEP_SHOTS=${E2E_KEEP_SHOTS:-$E2E_BUILD/soak-failure}
            fail "an error box appeared (title '$name', window $id) after: $LAST_EVENT; screenshot kept in $E2E_KEEP_SHOTS"
        fi
        [[ $name == "Zelvik 1.5" || $name == "Select Color" ]] || { STRANGERS=$((STRANGERS + 1)); echo "note: window '$name' after: $LAST_EVENT"; }
        # Escape only where the box surely has the keyboard: anywhere else it would end the app.
        key=Return coin=$((RANDOM % 2))
        [[ $coin == 1 && $(xdotool getwindowfocus 2>/dev/null) == "$id" ]] && key=Escape
        xdotool key "$key"
        end=$((SECONDS + 30))
        while xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -qx "$id"; do
            ((SECONDS < end)) || fail "the box '$name' did not close on $key"
            check_alive
            sleep 0.05
        done
        BOXES_CLOSED=$((BOXES_CLOSED + 1))
    done
}

# Puts the keyboard back on the main window (boxes closed, no menu open).
focus_main() {
    close_boxes
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$WIN" ]] || xdotool windowactivate --sync "$WIN" 2>/dev/null || true
}

# Points inside the visible part of the client area (X, Y), or fails if none is on the screen.
visible_client_point() {
    read_geometry
    local x0=$((CX > 0 ? CX : 0)) y0=$((CY > 0 ? CY : 0))
    local x1=$((CX + CW < SCREEN_W ? CX + CW : SCREEN_W)) y1=$((CY + CH < SCREEN_H ? CY + CH : SCREEN_H))
    ((x1 > x0 && y1 > y0)) || return 1
    X=$((x0 + RANDOM % (x1 - x0))) Y=$((y0 + RANDOM % (y1 - y0)))
}

# Closes the open menu one level at a time; Escape only while a level is surely still open.
close_menu() {
    local open end
    while open=$(popup_count) && ((open > 0)); do
        xdotool key Escape
        end=$((SECONDS + 30))
        while (($(popup_count) >= open)); do
            ((SECONDS < end)) || fail "the menu did not close on Escape"
            check_alive
            sleep 0.05
        done
    done
    check_alive
}

# Right click: waits for the menu to open.
open_menu() {
    local end=$((SECONDS + 30))
    xdotool mousemove "$X" "$Y" click 3
    until (($(popup_count) > 0)); do
        ((SECONDS < end)) || fail "no popup menu after a right click"
        check_alive
        sleep 0.05
    done
}

# A menu session: "choose K1 K2" types the access keys of an item and waits for the menu to close;
# "walk K..." moves about in it and closes it with Escape; "open" leaves it open.
menu_session() {
    local how=$1 key end
    shift
    focus_main
    if ! visible_client_point; then key_main End; return 0; fi
    open_menu
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.1
    done
    case $how in
    choose)
        end=$((SECONDS + 30))
        while (($(popup_count) > 0)); do
            ((SECONDS < end)) || fail "the menu stayed open after choosing $*"
            check_alive
            sleep 0.05
        done ;;
    walk) close_menu ;;
    esac
    xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -qx "$WIN" || fail "the main window is gone after the menu"
}

# The lists random events pick from (by name, through pick).
# Keys that are menu shortcuts, F1 and F5 apart (they open boxes) and Escape (it ends the app).
SHORTCUTS=(F2 F3 F4 F6 shift+F1 shift+F2 shift+F3 shift+F4 shift+F5 shift+F6 shift+F7 ctrl+1 ctrl+2 ctrl+3
    ctrl+4 ctrl+5 ctrl+6 ctrl+F1 ctrl+F2 ctrl+F3 ctrl+F4 ctrl+F5 ctrl+F6 ctrl+F7 shift+1 shift+2 shift+3
    1 2 3 4 5 6 7 8 9 0 minus equal grave q w e r t y u i o z x c v)
PLAIN_KEYS=(a b d f g h j k l m n p s Tab space Return BackSpace Delete Insert Page_Up Page_Down F7 F8 F12
    shift ctrl alt Menu KP_1 KP_Add comma period slash alt+a ctrl+a shift+a ctrl+shift+F2 alt+F3)
WINDOW_KEYS=(Left Up Right Down Home End)
MODIFIERS=("" "" "" shift+ ctrl+ alt+ shift+ctrl+ shift+alt+ ctrl+alt+ shift+ctrl+alt+)
SIZES=("1 1" "2 2" "1 300" "300 1" "5 7" "104 104" "160 160" "640 480" "800 600" "1024 768" "1024 1" "1 768")
MENU_PATHS=("walk" "walk" "walk Down Down Down Down Down Down Right Down Left" "walk Up Up Right" "walk r Up Right"
    "walk h Down Down" "choose r 8" "choose w h" "choose w l" "choose o s" "choose h c")
# The main window's toggles as they stand (mirror starts on): every key that flips one is counted.
declare -A ON=([F2]=1 [F3]=0 [F4]=0 [F6]=0)
MOVES=0

key_main() {
    LAST_EVENT="key $1"
    focus_main
    xdotool key "$1"
    [[ -n ${ON[$1]+set} ]] && ON[$1]=$((1 - ON[$1]))
    [[ $1 == F5 ]] && ON[F4]=0
    return 0
}

# Every effect on at the top refresh rate: the toggles, blur, wet, black-out, periodic clear, a big
# brush, fast motion and colour, and "&80 fps (!)" by keyboard through the menu (it has no shortcut).
all_effects_on() {
    local k
    for k in F2 F3 F4 F6; do ((ON[$k])) || key_main "$k"; done
    for k in ctrl+4 shift+F2 shift+3 c 6 y; do key_main "$k"; done
    LAST_EVENT="menu: Refresh rate, 80 fps"
    menu_session choose r 8
    count effects-on
}

# F1 or F5: waits for the box it opens and closes it.
open_box() {
    key_main "$1"
    local end=$((SECONDS + 30))
    until [[ -n $(boxes) ]]; do
        ((SECONDS < end)) || fail "no box after $1"
        check_alive
        sleep 0.05
    done
    close_boxes
}

# Liveness and memory at the standard size: the app must answer a key within the time allowed.
RSS_START="" RSS_MAX=0 RSS_END=0 SAMPLES=0
sample() {
    LAST_EVENT="sample"
    focus_main
    # (a key whose code is not in the title yet, so the new title proves the app took it)
    if title_is "65 (n) Zelvik"; then xdotool key b; wait_title "66 (n) Zelvik" 30
    else xdotool key a; wait_title "65 (n) Zelvik" 30; fi
    read_geometry
    if [[ "$CW $CH" != "$SAMPLE_W $SAMPLE_H" ]]; then
        xdotool windowsize "$WIN" "$SAMPLE_W" "$SAMPLE_H"
        wait_title "(n) Zelvik  { size = ${SAMPLE_W}x${SAMPLE_H} }" 30
    fi
    sleep 0.5
    check_alive
    local rss
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$APP_PID/status")
    SAMPLES=$((SAMPLES + 1))
    echo "$SECONDS $rss" >>"$E2E_TMP/rss"
    if ((SECONDS - START >= WARMUP)); then
        [[ -n $RSS_START ]] || { RSS_START=$rss; echo "memory after the warm-up: $rss kB"; }
        ((rss > RSS_MAX)) && RSS_MAX=$rss
        RSS_END=$rss
    fi
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
cpu_rate() {  # percent of one core over $1 seconds
    local before after
    before=$(cpu_ticks)
    sleep "$1"
    after=$(cpu_ticks)
    echo $(((after - before) * 100 / ($1 * TICKS)))
}
TICKS=$(getconf CLK_TCK)

random_event() {
    local r=$((RANDOM % 100)) k m
    if ((r < 30)); then
        pick SHORTCUTS; key_main "$REPLY"; count shortcut
    elif ((r < 33)); then
        ((RANDOM % 2)) && k=F1 || k=F5
        open_box "$k"; count "box-$k"
    elif ((r < 40)); then
        pick PLAIN_KEYS; key_main "$REPLY"; count plain-key
    elif ((r < 62)); then
        pick MODIFIERS; m=$REPLY
        pick WINDOW_KEYS; k=$REPLY
        key_main "$m$k"; count window-key
        # Keep the window mostly on the screen: centre it again now and then.
        MOVES=$((MOVES + 1))
        if ((MOVES % 8 == 0)); then key_main End; count window-key; fi
    elif ((r < 70)); then
        pick MENU_PATHS
        LAST_EVENT="menu: $REPLY"
        # shellcheck disable=SC2086
        menu_session $REPLY
        count "menu-${REPLY%% *}"
    elif ((r < 77)); then
        pick SIZES
        if ((RANDOM % 3 == 0)); then REPLY="$((1 + RANDOM % SCREEN_W)) $((1 + RANDOM % SCREEN_H))"; fi
        LAST_EVENT="resize to $REPLY"
        # shellcheck disable=SC2086
        xdotool windowsize "$WIN" $REPLY
        count resize
    elif ((r < 90)); then
        LAST_EVENT="drag"
        focus_main
        if ! visible_client_point; then key_main End; return 0; fi
        local args=(mousemove "$X" "$Y" mousedown 1) n x y
        for ((n = 1 + RANDOM % 6; n > 0; n--)); do
            if ((RANDOM % 2)); then
                x=$((X - 300 + RANDOM % 600)) y=$((Y - 300 + RANDOM % 600))
            else
                x=$((RANDOM % SCREEN_W)) y=$((RANDOM % SCREEN_H))
            fi
            # (the pointer stays on the screen; past the window's edges is what counts)
            args+=(mousemove $((x < 0 ? 0 : x >= SCREEN_W ? SCREEN_W - 1 : x)) $((y < 0 ? 0 : y >= SCREEN_H ? SCREEN_H - 1 : y)))
        done
        xdotool "${args[@]}" mouseup 1
        count drag
    elif ((r < 95)); then
        LAST_EVENT="left click"
        focus_main
        if ! visible_client_point; then key_main End; return 0; fi
        if ((RANDOM % 4)); then xdotool mousemove "$X" "$Y" click 1
        else xdotool mousemove "$X" "$Y" click --repeat 2 1; fi
        count click
    else
        LAST_EVENT="pause"
        sleep 0.$((RANDOM % 10))
        count pause
    fi
}

start_x
start_app_ready
START=$SECONDS

# A first round of the extremes, so that the warm-up has seen them all before the baseline.
for size in "1 1" "1024 768" "$SAMPLE_W $SAMPLE_H"; do
    # shellcheck disable=SC2086
    xdotool windowsize "$WIN" $size
    sleep 0.3
done
key_main shift+End
key_main ctrl+End
open_box F1
open_box F5
sample
key_main ctrl+F4
CPU_20=$(cpu_rate 2)
all_effects_on
sample
CPU_80=$(cpu_rate 2)
echo "CPU at 20 fps: $CPU_20 %, with every effect on at 80 fps: $CPU_80 % of one core"
((CPU_80 > CPU_20)) || echo "note: the CPU time did not rise at 80 fps"
# The Refresh rate submenu, to see the mark at its last item.
LAST_EVENT="menu: look at Refresh rate"
menu_session open r
shot refresh-rate
close_menu
shot effects-on

next_sample=$((SECONDS + SAMPLE_EVERY)) next_shot=$((SECONDS + 60)) samples_since_effects=0
while ((SECONDS - START < DURATION)); do
    random_event
    check_alive
    close_boxes
    # (before the sample, which restarts the picture at the standard size)
    if ((SECONDS >= next_shot)); then
        shot running
        next_shot=$((SECONDS + 60))
    fi
    if ((SECONDS >= next_sample)); then
        samples_since_effects=$((samples_since_effects + 1))
        if ((samples_since_effects >= 4)); then all_effects_on; samples_since_effects=0; fi
        sample
        next_sample=$((SECONDS + SAMPLE_EVERY))
    fi
done

all_effects_on
sample
shot end
CPU_TOTAL=$(cpu_ticks)
[[ -n $RSS_START ]] || fail "the run was shorter than the warm-up"

echo "===== soak figures ====="
echo "duration:      $((SECONDS - START)) s (seed $SEED)"
total=0
for kind in $(printf '%s\n' "${!SENT[@]}" | sort); do
    printf '  %-14s %6d\n' "$kind" "${SENT[$kind]}"
    total=$((total + SENT[$kind]))
done
echo "events sent:   $total; boxes closed: $BOXES_CLOSED; other windows: $STRANGERS"
echo "memory (VmRSS at ${SAMPLE_W}x${SAMPLE_H}, $SAMPLES samples): start $RSS_START kB, max $RSS_MAX kB, end $RSS_END kB ($((RSS_END - RSS_START)) kB)"
echo "memory changes (s: kB): $(awk '$2 != last {printf "%s%d: %d", sep, $1 - start, $2; sep = ", "; last = $2}' start=$START "$E2E_TMP/rss")"
echo "CPU time:      $((CPU_TOTAL / TICKS)).$(printf '%02d' $((CPU_TOTAL % TICKS * 100 / TICKS))) s (20 fps: $CPU_20 %, all effects at 80 fps: $CPU_80 %)"
echo "========================"

((RSS_END - RSS_START <= RSS_LIMIT_KB)) || fail "resident memory grew by $((RSS_END - RSS_START)) kB after the warm-up"
LAST_EVENT="final Escape"
focus_main
xdotool key Escape
expect_exit_zero 30
echo "PASS"
