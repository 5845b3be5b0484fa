# SPDX-License-Identifier: MIT
# lib.sh - the Windows end-to-end tests' pieces: zelvik.exe under Wine in the X server and window
# manager of the Linux end-to-end tests, in a throwaway Wine prefix. Sourced by test_*.sh with the
# build directory (a cross build) as $1, zelvik.exe as $2 and menu-twins.exe as $3 (where a test
# needs it); everything started is stopped when the test exits.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../windows/wine.sh"
# Wine's processes first, while their X server still runs.
trap 'wine_prefix_stop; e2e_cleanup' EXIT

WIN_EXE=$(realpath "${2:?usage: $0 BUILD_DIR ZELVIK.exe [MENU-TWINS.exe]}")
MENU_TWINS=${3:+$(realpath "$3")}
E2E_APP=wine
# A prefix of its own, never the test run's shared one: Wine's desktop process keeps the X display
# the prefix's first window met, and this X server goes when the test ends.
unset ZELVIK_WINE_PREFIX
E2E_PREFIX_MARK=""

# The X server, the window manager and a fresh prefix (the prefix takes about ten seconds).
start_wine() {
    start_x
    wine_prefix_start
    E2E_PREFIX_MARK="$E2E_TMP/prefix.mark"
    touch "$E2E_PREFIX_MARK"
}

# Starts zelvik.exe with the arguments given, as start_app_ready does the Linux program.
start_zelvik() {
    E2E_APP_ARGS=("$WIN_EXE" "$@")
    start_app_ready
}

# The frame Wine reckons a window has (openbox draws its own instead): the outer bounds the program
# sees (GetWindowRect) are the client area as X sees it, this much wider and higher.
FRAME_SIDE=4
FRAME_TOP=23

# Sets BL BT BW BH: the window's outer bounds as the program has them.
read_bounds() {
    read_geometry
    BL=$((CX - FRAME_SIDE)) BT=$((CY - FRAME_TOP)) BW=$((CW + 2 * FRAME_SIDE)) BH=$((CH + FRAME_TOP + FRAME_SIDE))
}

# Waits until the outer bounds are exactly "L T W H".
wait_bounds() {
    local end=$((SECONDS + ${2:-10}))
    while :; do
        read_bounds
        [[ "$BL $BT $BW $BH" == "$1" ]] && return 0
        ((SECONDS < end)) || fail "outer bounds are '$BL $BT $BW $BH', expected '$1'"
        sleep 0.05
    done
}

# Nothing of Zelvik's in the registry, and no file written into the prefix's drive since it was made.
expect_nothing_stored() {
    wineserver -w  # the registry reaches its files once the prefix's programs have ended
    if grep -il zelvik "$WINEPREFIX"/*.reg; then fail "the registry holds something of Zelvik's"; fi
    local written
    written=$(find "$WINEPREFIX/drive_c" -type f -newer "$E2E_PREFIX_MARK" 2>/dev/null || true)
    [[ -z "$written" ]] || fail "files written: $written"
}

# A top-level window whose title is exactly $1 (a box or dialog of the program's); sets BOX.
wait_box() {
    BOX=$(timeout "${2:-10}" xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) || fail "no window '$1'"
    [[ -n "$BOX" ]] || fail "no window '$1'"
}

# Waits until no visible window has the title $1.
wait_box_gone() {
    local end=$((SECONDS + 10))
    while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
        ((SECONDS < end)) || fail "the window '$1' did not close"
        sleep 0.05
    done
}

# In the open colour dialog (BOX), clicks the basic colour's swatch R G B, then OK; waits until the
# dialog has closed.
choose_swatch() {
    local x y
    screenshot "$E2E_TMP/dialog.png"
    eval "$(xwininfo -id "$BOX" | awk '/Absolute upper-left X/ {print "DX=" $NF} /Absolute upper-left Y/ {print "DY=" $NF}
        /^ *Width:/ {print "DW=" $NF} /^ *Height:/ {print "DH=" $NF}')"
    read -r x y < <(python3 "$(dirname "${BASH_SOURCE[0]}")/menu_levels.py" find "$E2E_TMP/dialog.png" "$DX" "$DY" \
        "$DW" "$((DH / 2))" "$@") || fail "no swatch $* in the colour dialog"
    xdotool mousemove "$x" "$y" click 1
    xdotool key Return
    wait_box_gone "Color"
}
