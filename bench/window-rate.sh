#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real window's frame rate on big screens: zelvik under Xvfb and a window manager covers the
# screen (Shift+End), turns on the blur (F6), the wet effect "&high" (Shift+3), "&Crazy" motion (8)
# and the fastest black-out fade (Ctrl+5), picks "&80 fps (!)" from the menu, and its --stats lines
# are read for 10 s after a warm-up. Prints one JSON object a screen with the medians, the app's
# and the X server's CPU over the same 10 s (100 = one core), the threads and the machine's load.
#
#   bench/window-rate.sh BUILD_DIR [WxH ...]        (default 3840x2160 7680x4320)
#
# A cross build for Windows (BUILD_DIR/zelvik.exe, as scripts/build-windows.sh makes build/windows)
# runs zelvik.exe under Wine in a throwaway prefix; its window's frame is a few pixels smaller than the screen (8 x 27 under Wine),
# so a screen of 1928x1107 gives a 1920x1080 frame.
#
# ZELVIK_THREADS passes through to the app; WINDOW_RATE_CPUS=0,1 runs the X server, the window
# manager and the app on those cores only (taskset); WINDOW_RATE_SECONDS sets the reading time;
# WINDOW_RATE_SHOT=FILE.png keeps a quarter-size screenshot; WINDOW_RATE_SCENARIO=start leaves
# the window as it starts instead (160x160, 20 fps, no effect); WINDOW_RATE_ARGS gives the app more
# options (such as --journal FILE, whose bytes over the reading time are then reported too);
# WINDOW_RATE_KEYS are more keys for the app after the effects' (such as F3 shift+F2 for sharp colour
# and a wipe every 10 s).
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [WxH ...]}
shift
screens=("$@")
((${#screens[@]})) || screens=(3840x2160 7680x4320)
seconds=${WINDOW_RATE_SECONDS:-10}
case ${WINDOW_RATE_SCENARIO:-every-effect} in
    every-effect | start) scenario=${WINDOW_RATE_SCENARIO:-every-effect} ;;
    *) echo "WINDOW_RATE_SCENARIO is every-effect or start, not '$WINDOW_RATE_SCENARIO'" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

one_screen() {
    local screen=$1
    (
        E2E_SCREEN="${screen}x24"
        export E2E_SCREEN
        if [[ -n ${WINDOW_RATE_CPUS:-} ]]; then
            # Every program the run starts inherits the affinity.
            taskset -pc "$WINDOW_RATE_CPUS" "$BASHPID" >/dev/null
        fi
        local app
        if [[ -f "$build/zelvik.exe" ]]; then
            # shellcheck source=../tests/win32/lib.sh
            source "$here/../tests/win32/lib.sh" "$build" "$build/zelvik.exe"
            start_wine
            app=(wine "$WIN_EXE")
        else
            # shellcheck source=../tests/e2e/lib.sh
            source "$here/../tests/e2e/lib.sh" "$build"
            start_x
            app=("$E2E_APP")
        fi
        xvfb_pid=${E2E_PIDS[0]}
        # shellcheck disable=SC2086  # (the options are words)
        "${app[@]}" --stats ${WINDOW_RATE_ARGS:-} >/dev/null 2>"$E2E_TMP/app.log" &
        APP_PID=$!
        E2E_PIDS+=("$APP_PID")
        WIN=$(timeout 60 xdotool search --sync --onlyvisible --name 'Zelvik' | head -n1) || fail "no app window"
        wait_title "$SIZE160" 20
        wait_framed
        if [[ $scenario == every-effect ]]; then
            xdotool windowactivate --sync "$WIN"
            xdotool key shift+End
            local end=$((SECONDS + 20))
            until read_geometry && ((CW * 2 > ${screen%x*} && CH * 2 > ${screen#*x})); do
                ((SECONDS < end)) || fail "the window did not cover the screen"
                sleep 0.1
            done
            sleep 1
            xdotool windowactivate --sync "$WIN"
            xdotool key F6 shift+3 8 ctrl+5
            # shellcheck disable=SC2086  # (the keys are words)
            [[ -n ${WINDOW_RATE_KEYS:-} ]] && xdotool key ${WINDOW_RATE_KEYS}
            # "&80 fps (!)" has no shortcut: right click, R(efresh rate), 8(0 fps).
            xdotool mousemove $((CX + CW / 2)) $((CY + CH / 2)) click 3
            sleep 1
            xdotool key r
            sleep 0.5
            xdotool key 8
        fi
        sleep 3  # warm-up at the new rate
        # WINDOW_RATE_SHOT=FILE.png keeps a quarter-size screenshot, to see that every effect is on.
        if [[ -n ${WINDOW_RATE_SHOT:-} ]]; then
            /usr/bin/import -window root "$E2E_TMP/shot.png" && /usr/bin/convert "$E2E_TMP/shot.png" -resize 25% "$WINDOW_RATE_SHOT"
        fi

        local ticks load stats_from xstat_before xstat_after app_before app_after
        ticks=$(getconf CLK_TCK)
        load=$(cut -d' ' -f1-3 /proc/loadavg)
        cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
        journal_size() { local f; f=$(sed -n 's/.*--journal \([^ ]*\).*/\1/p' <<<" ${WINDOW_RATE_ARGS:-} "); [[ -n $f ]] && stat -c %s "$f" || echo 0; }
        stats_from=$(wc -l <"$E2E_TMP/app.log")
        xstat_before=$(cpu_of "$xvfb_pid")
        app_before=$(cpu_of "$APP_PID")
        journal_before=$(journal_size)
        sleep "$seconds"
        xstat_after=$(cpu_of "$xvfb_pid")
        app_after=$(cpu_of "$APP_PID")
        journal_after=$(journal_size)
        kill -0 "$APP_PID" 2>/dev/null || fail "the app ended"
        tail -n +"$((stats_from + 1))" "$E2E_TMP/app.log" | grep '^zelvik: ' | head -n "$seconds" >"$E2E_TMP/stats"
        python3 - "$screen" "$E2E_TMP/stats" "$((xstat_after - xstat_before))" "$((app_after - app_before))" \
            "$((seconds * ticks))" "$load" "${ZELVIK_THREADS:-}" \
            "${WINDOW_RATE_CPUS:-}" "$(nproc)" "$scenario" "${WINDOW_RATE_ARGS:-}" \
            "$(((journal_after - journal_before) * 60 / seconds))" <<'PY'
import json, re, statistics, sys
screen, path, xticks, appticks, wallticks, load, threads, cpus, nproc, scenario, args, journal = sys.argv[1:]
share = lambda ticks: round(100 * int(ticks) / int(wallticks), 1)  # of one core, from /proc's clock ticks
rows = []
for line in open(path):
    m = re.match(r"zelvik: ([\d.]+) ticks/s  tick p50 ([\d.]+) ms  p99 ([\d.]+) ms  cpu (\d+)%", line)
    if m:
        rows.append([float(g) for g in m.groups()])
if not rows:
    sys.exit("no stats lines")
med = lambda i: statistics.median(r[i] for r in rows)
print(json.dumps({
    "screen": screen, "scenario": scenario, "seconds": len(rows),
    "ticks_per_second": med(0), "tick_p50_ms": med(1), "tick_p99_ms": med(2), "app_cpu_percent": med(3),
    "app_cpu_percent_measured": share(appticks), "x_server_cpu_percent": share(xticks),
    "zelvik_threads": threads or "default", "cpus": cpus or "all (%s)" % nproc, "load_before": load,
    "app_args": args, **({"journal_bytes_per_minute": int(journal)} if "--journal" in args else {}),
}))
PY
    )
}

for screen in "${screens[@]}"; do one_screen "$screen"; done
