#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zelvik-saver under Xvfb: draws the trail into a window another program made (by --window-id and
# by XSCREENSAVER_WINDOW), follows that window's size, ends on SIGTERM (at once, even while its
# frame steps take longer than their period) or when the window goes, refuses bad command lines
# with a message, paints exact colours on 16-bit and 24-bit screens, and journals its session so
# that zelvik-render replays it exactly.
set -euo pipefail
build=$(cd "${1:?usage: test_saver.sh BUILD_DIR}" && pwd)
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
saver=$build/src/zelvik-saver
helper=$build/tests/saver-window
colours=$build/tests/window-colours
[[ -x $saver && -x $helper && -x $colours ]] || { echo "FAIL: $saver, $helper or $colours is not built" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  local i
  for (( i = ${#pids[@]} - 1; i >= 0; i-- )); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts an X server with screen $1 (WIDTHxHEIGHTxDEPTH) and points DISPLAY at it; sets `xvfb_pid`.
start_xvfb() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1" -br -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!; pids+=("$xvfb_pid")
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
  [[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=:$(cat "$work/display")
  export DISPLAY
}
start_xvfb 800x600x24

# Pixels of window $1 (within the crop geometry $2, if given) that are not black.
lit_pixels() {
  /usr/bin/import -window "$1" "$work/shot.png" 2>/dev/null || { echo 0; return; }
  /usr/bin/convert "$work/shot.png" ${2:+-crop "$2" +repage} -colorspace Gray -threshold 0 \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
# Waits (at most 10 s) until window $1 (region $2) shows trail pixels.
wait_for_trail() {
  for _ in $(seq 50); do
    (( $(lit_pixels "$@") > 0 )) && return 0
    sleep 0.2
  done
  return 1
}
# Starts a helper window of size $1 x $2; sets `window` to its id and `helper_pid`.
new_window() {
  "$helper" "$1" "$2" >"$work/window" &
  helper_pid=$!; pids+=("$helper_pid")
  for _ in $(seq 100); do [[ -s $work/window ]] && break; sleep 0.1; done
  window=$(cat "$work/window")
  [[ -n $window ]] || fail "the helper window did not appear"
}
# Waits (at most 10 s) for our child $1 to end; sets `status` to its exit status.
wait_exit() {
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && fail "process $1 did not end"
  status=0
  wait "$1" || status=$?
}

# Command lines: help, a bad value, a missing window.
"$saver" --help | grep -q -- "--window-id" || fail "--help shows no usage"
status=0; "$saver" --brush star 2>"$work/err" || status=$?
[[ $status -eq 2 ]] && grep -q "brush wants one of dot, cross, asteric, bar, not 'star'" "$work/err" ||
  fail "--brush star: status $status, $(cat "$work/err")"
status=0; "$saver" --window-id 12abc 2>"$work/err" || status=$?
[[ $status -eq 2 ]] && grep -q "window-id wants a window id" "$work/err" || fail "--window-id 12abc: status $status"
status=0; "$saver" --window-id 0x7ffffff0 2>"$work/err" || status=$?
[[ $status -eq 1 ]] && grep -q "no such window: 0x7ffffff0" "$work/err" || fail "missing window: status $status, $(cat "$work/err")"
# Every argument the screensaver framework's settings file can pass is one the saver takes.
xml_args=$(grep -o 'arg[a-z-]*="[^"]*"' "$source/data/zelvik-saver.xml" | sed 's/^[^"]*"//; s/"$//')
[[ $(wc -l <<<"$xml_args") -gt 40 ]] || fail "too few arguments found in zelvik-saver.xml"
# shellcheck disable=SC2086 # "--fps 50" is an option and its value
"$saver" $xml_args --help >/dev/null 2>"$work/err" || fail "zelvik-saver.xml passes what it refuses: $(cat "$work/err")"

# --window-id: the trail appears; a bigger window gets trail outside the old area; SIGTERM ends it,
# and the journal of it all, settings and resize included, replays exactly.
new_window 200 150
"$saver" --window-id "$window" --seed 1234 --blur --journal "$work/saver1.zvj" 2>"$work/saver1.err" &
saver_pid=$!; pids+=("$saver_pid")
wait_for_trail "$window" || fail "no trail in window $window"
xdotool windowsize "$window" 400 300
wait_for_trail "$window" 200x150+200+150 || fail "no trail in the grown part of the window"
kill -TERM "$saver_pid"
wait_exit "$saver_pid"
[[ $status -eq 0 ]] || fail "SIGTERM did not end it cleanly: $(cat "$work/saver1.err")"
[[ ! -s $work/saver1.err ]] || fail "unexpected messages: $(cat "$work/saver1.err")"
kill "$helper_pid"
for record in "start 1234" "click [0-9]* Blur2" "resize [0-9]* 400 300" "check" "close"; do
  grep -q "^$record" "$work/saver1.zvj" || fail "the saver's journal has no '$record' record"
done
replayed=$("$build/src/zelvik-render" --replay "$work/saver1.zvj") || fail "the saver's journal: $replayed"
[[ $replayed == "replay exact" ]] || fail "the saver's journal: $replayed"

# XSCREENSAVER_WINDOW wins over --root; when the framework destroys the window the saver ends on its own.
new_window 120 90
XSCREENSAVER_WINDOW=$window "$saver" --root 2>"$work/saver2.err" &
saver2_pid=$!; pids+=("$saver2_pid")
wait_for_trail "$window" || fail "no trail in the XSCREENSAVER_WINDOW window $window"
kill -STOP "$saver2_pid"  # hold the picture still while both are looked at
(( $(lit_pixels root) == $(lit_pixels "$window") )) || fail "drew outside the XSCREENSAVER_WINDOW window"
kill -CONT "$saver2_pid"
kill "$helper_pid"
wait_exit "$saver2_pid"
[[ $status -eq 0 ]] || fail "did not end cleanly with its window: $(cat "$work/saver2.err")"

# Settings are menu clicks: every one of them has its item, so the saver draws with them.
new_window 160 160
"$saver" --window-id "$window" --blur --fps 80 --brush bar --wet high --no-mirror 2>"$work/saver3.err" &
saver3_pid=$!; pids+=("$saver3_pid")
for _ in $(seq 50); do
  kill -0 "$saver3_pid" 2>/dev/null || break
  (( $(lit_pixels "$window") > 0 )) && break
  sleep 0.2
done
if ! kill -0 "$saver3_pid" 2>/dev/null; then
  wait_exit "$saver3_pid"
  fail "settings: status $status, $(cat "$work/saver3.err")"
fi
(( $(lit_pixels "$window") > 0 )) || fail "no trail with settings"
kill -TERM "$saver3_pid"
wait_exit "$saver3_pid"
[[ $status -eq 0 && ! -s $work/saver3.err ]] || fail "settings run did not end cleanly: $(cat "$work/saver3.err")"
kill "$helper_pid"

# A window whose frame would pass the 1 GiB limit: the error message, no picture, and the picture
# back once the window has a size that fits.
new_window 20000 18000
"$saver" --window-id "$window" 2>"$work/saver5.err" &
saver5_pid=$!; pids+=("$saver5_pid")
for _ in $(seq 50); do grep -q . "$work/saver5.err" && break; sleep 0.2; done
grep -q "^zelvik-saver: error: Out of memory: a 20000x18000 picture needs 1080000000 bytes" "$work/saver5.err" ||
  fail "20000x18000: $(cat "$work/saver5.err")"
xdotool windowsize "$window" 200 150
wait_for_trail "$window" 200x150+0+0 || fail "no trail once the window fits"
kill -TERM "$saver5_pid"
wait_exit "$saver5_pid"
[[ $status -eq 0 && $(wc -l <"$work/saver5.err") -eq 1 ]] || fail "limit run: status $status, $(cat "$work/saver5.err")"
kill "$helper_pid"

# A frame step slower than its period (a 4K screen at 80 fps with the blur, on one thread): a
# SIGTERM still ends it at once, as the loop goes back to its stop request after every tick.
stop_xvfb() { kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; }
stop_xvfb
start_xvfb 3840x2160x24
for threads in 1 8; do
  ZELVIK_THREADS=$threads "$saver" --root --fps 80 --blur 2>"$work/saver6.err" &
  saver6_pid=$!; pids+=("$saver6_pid")
  sleep 2
  kill -0 "$saver6_pid" 2>/dev/null || fail "4K, $threads threads: it ended by itself: $(cat "$work/saver6.err")"
  kill -TERM "$saver6_pid"
  for _ in $(seq 30); do kill -0 "$saver6_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$saver6_pid" 2>/dev/null && fail "4K, $threads threads: still running 3 s after SIGTERM"
  wait_exit "$saver6_pid"
  [[ $status -eq 0 && ! -s $work/saver6.err ]] || fail "4K, $threads threads: status $status, $(cat "$work/saver6.err")"
done

# Colours: with a fixed ink, the root window holds black and the trail's one colour, each channel
# in its own field of the visual (here as raw field values): (196, 0, 0) is 24 of 31 for red on a
# 5-6-5 screen, with nothing spilt into green.
stop_xvfb
for case in "16 5 6 5:24 0 0" "24 8 8 8:196 0 0"; do
  depth=${case%% *}
  fields=${case%:*}; fields=${fields#* }
  start_xvfb "320x240x$depth"
  "$saver" --root --color-speed nochange --sharp-color --seed 5 2>"$work/saver4.err" &
  saver4_pid=$!; pids+=("$saver4_pid")
  wait_for_trail root || fail "depth $depth: no trail on the root window"
  kill -STOP "$saver4_pid"
  seen=$("$colours" root)
  kill -CONT "$saver4_pid"
  expected=$(printf 'bits %s\n0 0 0\n%s' "$fields" "${case#*:}")
  [[ $seen == "$expected" ]] || fail "depth $depth: the root window shows"$'\n'"$seen"$'\n'"instead of"$'\n'"$expected"
  kill -TERM "$saver4_pid"
  wait_exit "$saver4_pid"
  [[ $status -eq 0 && ! -s $work/saver4.err ]] || fail "depth $depth: status $status, $(cat "$work/saver4.err")"
  stop_xvfb
done
echo "PASS"
