#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the window shows, read back from the X server: the app's shared-memory presenter on windows
# of the test's own and the app's window on it, then, on a server without MIT-SHM, the app's window
# through Qt's backing store; at scale 1 and 2.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
tests="$E2E_BUILD/tests/zelvik-x11-tests"
[[ -x $tests ]] || fail "no $tests"

run() {
    local what=$1
    shift
    echo "--- $what"
    env QT_QPA_PLATFORM=xcb "$@" >"$E2E_TMP/run.log" 2>&1 || { cat "$E2E_TMP/run.log" >&2; fail "$what"; }
    grep -E '^\[  PASSED  \]' "$E2E_TMP/run.log"
}

# Ends the X server and the window manager started so far.
stop_x() {
    stop_started
    rm -rf "$XDG_RUNTIME_DIR" "$E2E_TMP/display"
}

start_x
run "MIT-SHM" ZELVIK_EXPECT_NATIVE=1 "$tests"
run "MIT-SHM, scale 2" ZELVIK_EXPECT_NATIVE=1 QT_SCALE_FACTOR=2 "$tests" --gtest_filter='MainWindow.*'
stop_x

E2E_XVFB_ARGS="-extension MIT-SHM" start_x
run "no MIT-SHM" ZELVIK_EXPECT_NATIVE=0 "$tests"
run "no MIT-SHM, scale 2" ZELVIK_EXPECT_NATIVE=0 QT_SCALE_FACTOR=2 "$tests" --gtest_filter='MainWindow.*'
echo "PASS"
