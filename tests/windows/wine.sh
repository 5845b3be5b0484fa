# SPDX-License-Identifier: MIT
# wine.sh - runs Windows programs under Wine, each run in a prefix of its own.
#
# Sourced: `wine_prefix_start` uses the test run's prefix when ZELVIK_WINE_PREFIX names one (the
# CTest fixture's), else makes a fresh throwaway WINEPREFIX (removed again, with its wineserver, by
# `wine_prefix_stop`); either way it exports what Wine needs to run quietly, without install
# prompts, and with UTF-8 command lines and file names. `wine_test_start` does that for a test
# script, and gives it a folder of its own to work in; both go when the script exits.
# Run:
#   bash wine.sh PROGRAM.exe ARGS...  runs one program in $ZELVIK_WINE_PREFIX, or else in a fresh
#                                     prefix, and exits with its status (CMake's emulator for the
#                                     cross-built programs; the program keeps the script's process)
#   bash wine.sh --start PREFIX [KEEPER.exe]  makes PREFIX afresh and leaves KEEPER running in it, so
#                                     that Wine's own services stay up and every later program
#                                     starts in a tenth of a second, not a second (the fixture's set-up)
#   bash wine.sh --stop PREFIX         ends everything in PREFIX and removes it (its clean-up)

WINE_PREFIX_DIR=""  # a throwaway prefix of this script's own, removed at exit

wine_environment() {
    export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
    # Wine reads the command line and file names in the locale's encoding.
    export LC_ALL=C.UTF-8
}

# Makes the prefix in folder $1 (an empty or missing one). Needs no display: Wine's own set-up
# shows no window with mscoree and mshtml (the .NET and HTML installers) switched off.
wine_prefix_make() {
    mkdir -p "$1"
    wine_environment "$1"
    wineboot -i >/dev/null 2>&1 || { echo "wine.sh: wineboot failed in $1" >&2; return 1; }
}

# Ends every program of prefix $1 and removes it.
wine_prefix_remove() {
    if [[ -d "$1" ]]; then
        WINEPREFIX="$1" wineserver -k 2>/dev/null || true
        WINEPREFIX="$1" wineserver -w 2>/dev/null || true
        rm -rf "$1"
    fi
}

wine_prefix_stop() {
    if [[ -n "$WINE_PREFIX_DIR" ]]; then
        wine_prefix_remove "$WINE_PREFIX_DIR"
        WINE_PREFIX_DIR=""
    fi
}

# A second call changes nothing.
wine_prefix_start() {
    if [[ -n "${ZELVIK_WINE_PREFIX:-}" ]]; then
        [[ -d "$ZELVIK_WINE_PREFIX" ]] || { echo "wine.sh: no prefix at $ZELVIK_WINE_PREFIX" >&2; return 1; }
        wine_environment "$ZELVIK_WINE_PREFIX"
        return 0
    fi
    [[ -n "$WINE_PREFIX_DIR" ]] && return 0
    WINE_PREFIX_DIR=$(mktemp -d "${TMPDIR:-/tmp}/zelvik-wine.XXXXXX")
    wine_prefix_make "$WINE_PREFIX_DIR" || return 1
    # wineboot returns before its server has settled; wait for it so the first program starts clean.
    wineserver -w 2>/dev/null || true
}

# The prefix as wine_prefix_start gives it, and WINE_WORK, a fresh folder made the current one;
# the folder and a throwaway prefix are removed when the script exits.
wine_test_start() {
    wine_prefix_start || return 1
    WINE_WORK=$(mktemp -d)
    trap 'cd /; rm -rf "$WINE_WORK"; wine_prefix_stop' EXIT
    trap 'exit 130' INT  # and clean up on the way out
    trap 'exit 143' TERM
    cd "$WINE_WORK"
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    set -euo pipefail
    case "${1:-}" in
    "")
        echo "usage: wine.sh PROGRAM.exe [ARGS...] | --start PREFIX [KEEPER.exe] | --stop PREFIX" >&2
        exit 2
        ;;
    --start)
        prefix=$(realpath -m "$2")
        wine_prefix_remove "$prefix"  # what a run cut short left
        wine_prefix_make "$prefix"
        if [[ -n "${3:-}" ]]; then
            # Detached and silent: CTest waits for whatever holds the test's output open.
            setsid wine "$3" </dev/null >/dev/null 2>&1 &
        else
            wineserver -w 2>/dev/null || true
        fi
        ;;
    --stop)
        wine_prefix_remove "$(realpath -m "$2")"
        ;;
    *)
        if [[ -n "${ZELVIK_WINE_PREFIX:-}" ]]; then
            wine_prefix_start
            exec wine "$@"
        fi
        trap wine_prefix_stop EXIT
        trap 'exit 130' INT
        trap 'exit 143' TERM
        wine_prefix_start
        status=0
        wine "$@" || status=$?
        exit "$status"
        ;;
    esac
fi
