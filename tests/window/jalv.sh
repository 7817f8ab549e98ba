#!/usr/bin/env bash
# The LV2 in a real host: jalv.gtk3 on a dummy JACK server under Xvfb, once without a window
# manager and once with openbox. Clicks each section's header to collapse it and again to
# expand it, several cycles at a fast pace, and checks after every cycle that the plug-in's
# window is back at 860 x 678 and that the settings file still holds uiScale 1.
#
# jalv keeps its own size for the plug-in's window when the plug-in asks for a smaller one,
# and sets that size back on it: a size that must not change the scale.
#
# Usage: tests/window/jalv.sh [build folder]
# ORVANE_DISPLAYS picks the X display numbers (tests/window/xvfb.sh).
# On a failure the screenshot is left in <build folder>/test-pictures/.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/window/xvfb.sh

build=${1:-build}
lv2_dir="$build/Orvane_artefacts/Release/LV2"
manifest="$lv2_dir/Orvane.lv2/manifest.ttl"
[ -f "$manifest" ] || { echo "missing $manifest: build first" >&2; exit 1; }
lv2_dir=$(cd "$lv2_dir" && pwd)
pictures="$(cd "$build" && pwd)/test-pictures"

for tool in Xvfb xprop xwininfo xdotool import jackd jack_wait jalv.gtk3 openbox; do
    command -v "$tool" > /dev/null || { echo "missing $tool (bash scripts/deps.sh window)" >&2; exit 1; }
done

# The subject of the manifest's lv2:Plugin.
uri=$(awk '/^<[^>]+>$/ { subject = $0; next } /a lv2:Plugin/ && subject != "" { gsub (/[<>]/, "", subject); print subject; exit }' "$manifest")
[ -n "$uri" ] || { echo "no plug-in URI in $manifest" >&2; exit 1; }

work=$(mktemp -d)
wm_pid=""
jack_pid=""
jalv_pid=""

cleanup() {
    stop_process "$jalv_pid"
    stop_process "$wm_pid"
    stop_process "$jack_pid"
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT

start_openbox() {
    openbox --sm-disable > "$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "openbox did not start" >&2
    exit 1
}

export JACK_DEFAULT_SERVER="orvjalv$$"
export JACK_NO_START_SERVER=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
jack_pid=$!
jack_wait -w -t 10 > /dev/null 2>&1 || { echo "jackd did not start" >&2; cat "$work/jackd.log" >&2; exit 1; }

# The framework's window inside jalv's socket: the first window below the socket (the
# second window called "jalv.gtk3" inside jalv's top-level "Orvane").
plugin_window() {
    xwininfo -root -tree 2> /dev/null | awk '
        function depth(line) { match (line, /[^ ]/); return RSTART }
        /"Orvane": \("jalv.gtk3"/ { top = depth($0); next }
        top && depth($0) <= top { top = 0; socket = 0 }
        top && !socket && /"jalv.gtk3": \(/ { socket = depth($0); next }
        socket && !found && depth($0) > socket && $1 ~ /^0x/ { found = $1 }
        END { if (found) print found }'
}

window_size() { # window id
    xwininfo -id "$1" 2> /dev/null | awk '/^ +Width:/ { w = $2 } /^ +Height:/ { h = $2 } END { print w "x" h }'
}

# A pointer move of one pixel and back. The framework reads its X events when the connection
# has new data; one that another X call of the process has already queued (its OpenGL thread
# shares the connection) waits for the next event.
wiggle() {
    xdotool mousemove_relative 1 0 mousemove_relative -- -1 0
}

# The size once it has held for 300 ms (at most 3 s).
settled_size() { # window id
    local last="" size
    for _ in $(seq 10); do
        wiggle
        size=$(window_size "$1")
        [ "$size" = "$last" ] && break
        last=$size
        sleep 0.3
    done
    echo "$size"
}

settings_scale() {
    sed -n 's/.*<VALUE name="uiScale" val="\([^"]*\)".*/\1/p' "$settings" 2> /dev/null
}

# The settings file saved after the marker, with every section open again (at most 4 s).
wait_for_save() {
    for _ in $(seq 40); do
        wiggle
        if [ "$settings" -nt "$work/marker" ] && ! grep -q 'Collapsed" val="1"' "$settings"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Header centres at scale 1 with every section open: DISPLAY, STAGES, MASTER.
sections=(DISPLAY:64 STAGES:212 MASTER:573)
cycles=3
pace=0.2

fail() { # mode, message
    mkdir -p "$pictures"
    import -window root "$pictures/jalv-$1.png" 2> /dev/null || true
    cp "$work/jalv-$1.log" "$pictures/jalv-$1.log"
    echo "$1: $2 (screenshot and jalv's output: $pictures/jalv-$1.*)" >&2
    exit 1
}

jalv_run() { # mode: "nowm" or "openbox"
    local mode=$1 home="$work/home-$1"
    mkdir -p "$home"
    settings="$home/config/TOVRIK/Orvane.settings"

    HOME="$home" XDG_CONFIG_HOME="$home/config" LV2_PATH="$lv2_dir" \
        jalv.gtk3 "$uri" < /dev/null > "$work/jalv-$mode.log" 2>&1 &
    jalv_pid=$!

    local window=""
    for _ in $(seq 150); do
        kill -0 "$jalv_pid" 2> /dev/null || fail "$mode" "jalv exited"
        window=$(plugin_window)
        [ -n "$window" ] && [ "$(window_size "$window")" = 860x678 ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "$mode" "no plug-in window inside jalv"

    # The first layout and the size nudge, and the settings file written once.
    sleep 0.5
    touch "$work/marker"
    for _ in $(seq 40); do
        [ -f "$settings" ] && break
        sleep 0.1
    done
    local size scale
    size=$(settled_size "$window")
    scale=$(settings_scale)
    echo "$mode: opened at $size, uiScale $scale"
    [ "$size" = 860x678 ] || fail "$mode" "opened at $size"
    [ "$scale" = 1.0 ] || fail "$mode" "opened with uiScale $scale"

    local section name y cycle collapsed expanded
    for section in "${sections[@]}"; do
        name=${section%%:*}
        y=${section##*:}
        for cycle in $(seq "$cycles"); do
            # A move before each click: the pointer enters the header the way a hand brings it.
            xdotool mousemove --window "$window" 90 "$y" mousemove --window "$window" 100 "$y" click 1
            sleep "$pace"
            collapsed=$(window_size "$window")
            xdotool mousemove --window "$window" 110 "$y" mousemove --window "$window" 100 "$y" click 1
            sleep "$pace"
            expanded=$(window_size "$window")
            touch "$work/marker"

            size=$(settled_size "$window")
            wait_for_save || fail "$mode" "$name cycle $cycle: the settings file was not saved with every section open"
            scale=$(settings_scale)
            echo "$mode: $name cycle $cycle: $collapsed, $expanded, settled at $size, uiScale $scale"
            [ "$size" = 860x678 ] || fail "$mode" "$name cycle $cycle: the window is $size, not 860x678"
            [ "$scale" = 1.0 ] || fail "$mode" "$name cycle $cycle: uiScale is $scale, not 1.0"
        done
    done

    stop_process "$jalv_pid"
    jalv_pid=""
}

start_display
jalv_run nowm
stop_display

start_display
start_openbox
jalv_run openbox
stop_process "$wm_pid"
wm_pid=""
stop_display

echo "jalv tests passed"
