# SPDX-License-Identifier: MIT
# wine.sh - runs Windows programs under Wine in a throwaway prefix of their own.
#
# Sourced: `wine_prefix_start` makes a fresh WINEPREFIX (removed again, with its wineserver, when
# the sourcing script exits) and exports what Wine needs to run quietly and without install prompts.
# Run: `bash wine.sh PROGRAM.exe ARGS...` runs one program in a fresh prefix and exits with its
# status (CTest's emulator for the cross-built tests).

WINE_PREFIX_DIR=""

wine_prefix_stop() {
    if [[ -n "$WINE_PREFIX_DIR" ]]; then
        WINEPREFIX="$WINE_PREFIX_DIR" wineserver -k 2>/dev/null || true
        WINEPREFIX="$WINE_PREFIX_DIR" wineserver -w 2>/dev/null || true
        rm -rf "$WINE_PREFIX_DIR"
        WINE_PREFIX_DIR=""
    fi
}

# Makes the prefix; a second call reuses it. Needs no display: Wine's own set-up shows no window
# with mscoree and mshtml (the .NET and HTML installers) switched off.
wine_prefix_start() {
    [[ -n "$WINE_PREFIX_DIR" ]] && return 0
    WINE_PREFIX_DIR=$(mktemp -d "${TMPDIR:-/tmp}/zelvik-wine.XXXXXX")
    export WINEPREFIX="$WINE_PREFIX_DIR" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    export WINEARCH=win64
    wineboot -i >/dev/null 2>&1 || { echo "wine.sh: wineboot failed in $WINE_PREFIX_DIR" >&2; return 1; }
    # wineboot returns before its server has settled; wait for it so the first program starts clean.
    wineserver -w 2>/dev/null || true
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    set -euo pipefail
    [[ $# -ge 1 ]] || { echo "usage: wine.sh PROGRAM.exe [ARGS...]" >&2; exit 2; }
    trap wine_prefix_stop EXIT
    wine_prefix_start
    status=0
    wine "$@" || status=$?
    exit "$status"
fi
