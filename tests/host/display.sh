#!/usr/bin/env bash
# A virtual X display for the host test's editor windows, started and stopped as a ctest fixture.
#
#   display.sh start DIR   starts Xvfb on the first free display from ORVANE_TEST_DISPLAY_FIRST to
#                          ORVANE_TEST_DISPLAY_LAST (50 to 59), writes its name to DIR/display
#   display.sh stop DIR    stops it
#
# Needs xvfb and x11-utils (scripts/deps.sh test).
set -euo pipefail

action=${1:?start or stop}
dir=${2:?state folder}
mkdir -p "$dir"

stop() {
    if [ -f "$dir/xvfb.pid" ]; then
        local pid
        pid=$(cat "$dir/xvfb.pid")
        kill "$pid" 2> /dev/null || true
        for _ in $(seq 50); do
            kill -0 "$pid" 2> /dev/null || break
            sleep 0.1
        done
    fi
    rm -f "$dir/xvfb.pid" "$dir/display"
}

case "$action" in
    stop)
        stop
        ;;
    start)
        for tool in Xvfb xprop; do
            command -v "$tool" > /dev/null || { echo "missing $tool: bash scripts/deps.sh test" >&2; exit 1; }
        done
        stop

        for n in $(seq "${ORVANE_TEST_DISPLAY_FIRST:-50}" "${ORVANE_TEST_DISPLAY_LAST:-59}"); do
            if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
                continue
            fi

            # Detached from ctest's pipes, so that ctest does not wait for it.
            Xvfb ":$n" -noreset -nolisten tcp -screen 0 1920x1200x24 < /dev/null > "$dir/xvfb.log" 2>&1 &
            pid=$!

            for _ in $(seq 100); do
                kill -0 "$pid" 2> /dev/null || break
                DISPLAY=":$n" xprop -root > /dev/null 2>&1 && break
                sleep 0.1
            done

            if ! DISPLAY=":$n" xprop -root > /dev/null 2>&1; then
                kill "$pid" 2> /dev/null || true
                continue
            fi

            # Without a window manager these atoms do not exist, and the framework only looks
            # them up: its windows would fail with BadAtom.
            for atom in WM_PROTOCOLS WM_DELETE_WINDOW WM_TAKE_FOCUS WM_CHANGE_STATE WM_STATE _NET_WM_PING \
                        _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
                DISPLAY=":$n" xprop -root -f ORVANE_ATOM 32a -set ORVANE_ATOM "$atom"
            done
            DISPLAY=":$n" xprop -root -remove ORVANE_ATOM

            echo "$pid" > "$dir/xvfb.pid"
            echo ":$n" > "$dir/display"
            echo "virtual display :$n"
            exit 0
        done

        echo "no free display from ${ORVANE_TEST_DISPLAY_FIRST:-50} to ${ORVANE_TEST_DISPLAY_LAST:-59}" >&2
        exit 1
        ;;
    *)
        echo "usage: display.sh start|stop DIR" >&2
        exit 2
        ;;
esac
