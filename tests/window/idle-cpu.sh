#!/usr/bin/env bash
# CPU of the Standalone with its window open at scale 1 and nothing touched, under Xvfb: the
# process's user and system time (fields 14 and 15 of /proc/PID/stat) over an interval after a
# settle time, in % of one core. The X server's share over the same interval is printed beside
# it: with the framework's own rendering the server copies the pixels, with OpenGL on a
# software renderer the process rasterises them itself.
#
# Cases: on a display with GLX (under Xvfb: Mesa's software renderer) and on one without, each
# with no audio device, and with audio running: the Standalone on ALSA's "jack" device (Debian's
# ALSA plug-ins), a dummy JACK server behind it at 48 kHz in blocks of 512, a 240 Hz sine from
# jack_simple_client into its input, oversampling at its default 2X.
#
# These are figures to read, not a test: the script fails only when it cannot measure.
#
# Usage: tests/window/idle-cpu.sh [build folder | Standalone binary] [options]
#   --runs N        runs per case, each a new process (default 3); the median is printed
#   --settle S      seconds between the window showing and the interval (default 5)
#   --seconds T     length of the interval (default 15)
#   --cases LIST    comma-separated, of glx, noglx, audio-noglx, audio-glx (default all four)
#   --jack-name N   prefix of the JACK server's name (default $ORVANE_JACK_NAME, else orvane-cpu)
# ORVANE_DISPLAYS picks the X display numbers (tests/window/xvfb.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/window/xvfb.sh

target=build
runs=3
settle=5
seconds=15
cases=glx,noglx,audio-noglx,audio-glx
jack_prefix=${ORVANE_JACK_NAME:-orvane-cpu}

while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift ;;
        --settle) settle=$2; shift ;;
        --seconds) seconds=$2; shift ;;
        --cases) cases=$2; shift ;;
        --jack-name) jack_prefix=$2; shift ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) target=$1 ;;
    esac
    shift
done

if [ -f "$target" ]; then
    standalone=$target
else
    standalone="$target/Orvane_artefacts/Release/Standalone/Orvane"
fi
[ -x "$standalone" ] || { echo "missing $standalone: build first" >&2; exit 1; }

for tool in Xvfb xprop xwininfo python3; do
    command -v "$tool" > /dev/null || { echo "missing $tool (bash scripts/deps.sh window)" >&2; exit 1; }
done

work=$(mktemp -d)
app_pid=""
jack_pid=""
tone_pid=""
jack_name="$jack_prefix-$$"

cleanup() {
    [ -n "$app_pid" ] && kill -KILL "$app_pid" 2> /dev/null || true
    [ -n "$tone_pid" ] && kill "$tone_pid" 2> /dev/null || true
    [ -n "$jack_pid" ] && kill "$jack_pid" 2> /dev/null && wait "$jack_pid" 2> /dev/null || true
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT

# Clock ticks of a process so far, user and system.
ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# The Standalone's own settings file (the framework's Standalone keeps its audio device there):
# ALSA's "jack" device both ways, at 48 kHz in blocks of 512, the input not muted.
write_audio_settings() {
    mkdir -p "$1/.config"
    cat > "$1/.config/Orvane.settings" << 'EOF'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="ALSA" audioOutputDeviceName="JACK Audio Connection Kit"
                 audioInputDeviceName="JACK Audio Connection Kit" audioDeviceRate="48000.0"
                 audioDeviceBufferSize="512"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
EOF
}

start_jack() {
    export JACK_DEFAULT_SERVER=$jack_name JACK_NO_START_SERVER=1
    jackd --no-realtime -n "$jack_name" -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
    jack_pid=$!
    for _ in $(seq 100); do
        jack_lsp > /dev/null 2>&1 && break
        sleep 0.1
    done
    jack_lsp > /dev/null 2>&1 || { echo "the JACK server did not start" >&2; cat "$work/jackd.log" >&2; exit 1; }

    # A sine on two outputs, which it connects to the server's playback ports itself.
    jack_simple_client > "$work/tone.log" 2>&1 &
    tone_pid=$!
    for _ in $(seq 50); do
        jack_lsp | grep -q '^jack_simple_client:output2$' && return 0
        sleep 0.1
    done
    echo "no tone client" >&2
    exit 1
}

stop_jack() {
    [ -n "$tone_pid" ] && kill "$tone_pid" 2> /dev/null && wait "$tone_pid" 2> /dev/null || true
    [ -n "$jack_pid" ] && kill "$jack_pid" 2> /dev/null && wait "$jack_pid" 2> /dev/null || true
    tone_pid=""
    jack_pid=""
    unset JACK_DEFAULT_SERVER JACK_NO_START_SERVER
}

# One run: appends "<process %> <X server %> <gl|nogl>" to $work/results.
measure_once() {
    local audio=$1 home="$work/home"
    rm -rf "$home"
    mkdir -p "$home"
    if [ "$audio" = 1 ]; then
        write_audio_settings "$home"
    fi

    XDG_CONFIG_HOME="$home/.config" HOME="$home" "$standalone" > "$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_window "$app_pid" || { echo "the Standalone showed no window" >&2; cat "$work/app.log" >&2; exit 1; }

    if [ "$audio" = 1 ]; then
        local ports=""
        for _ in $(seq 100); do
            ports=$(jack_lsp | grep "^Orvane\.C\.$app_pid\." || true)
            [ "$(echo "$ports" | grep -c .)" -ge 2 ] && break
            sleep 0.1
        done
        [ "$(echo "$ports" | grep -c .)" -ge 2 ] || { echo "the Standalone opened no JACK input" >&2; cat "$work/app.log" >&2; exit 1; }
        jack_connect jack_simple_client:output1 "$(echo "$ports" | sed -n 1p)"
        jack_connect jack_simple_client:output2 "$(echo "$ports" | sed -n 2p)"
    fi

    sleep "$settle"
    local surface=nogl
    has_gl_surface && surface=gl

    local a0 x0 t0 a1 x1 t1
    a0=$(ticks "$app_pid"); x0=$(ticks "$xvfb_pid"); t0=$(date +%s.%N)
    sleep "$seconds"
    a1=$(ticks "$app_pid"); x1=$(ticks "$xvfb_pid"); t1=$(date +%s.%N)

    stop_process "$app_pid" INT
    app_pid=""

    python3 -c "
import sys
tck, span = float(sys.argv[1]), float(sys.argv[7]) - float(sys.argv[6])
app, x = (float(sys.argv[3]) - float(sys.argv[2])) / tck, (float(sys.argv[5]) - float(sys.argv[4])) / tck
print('%.2f %.2f %s' % (100.0 * app / span, 100.0 * x / span, sys.argv[8]))
" "$(getconf CLK_TCK)" "$a0" "$a1" "$x0" "$x1" "$t0" "$t1" "$surface" >> "$work/results"
}

run_case() { # name, audio 0/1, Xvfb arguments...
    local name=$1 audio=$2
    shift 2
    if [ "$audio" = 1 ]; then
        for tool in jackd jack_lsp jack_connect jack_simple_client; do
            command -v "$tool" > /dev/null || { echo "$name: skipped, no $tool (bash scripts/deps.sh window)"; return 0; }
        done
        if ! grep -qs 'pcm.jack' /usr/share/alsa/alsa.conf.d/50-jack.conf /etc/alsa/conf.d/50-jack.conf; then
            echo "$name: skipped, no ALSA jack device (bash scripts/deps.sh window)"
            return 0
        fi
        start_jack
    fi
    start_display "$@"

    rm -f "$work/results"
    for _ in $(seq "$runs"); do
        measure_once "$audio"
    done

    stop_display
    if [ "$audio" = 1 ]; then
        stop_jack
    fi

    python3 -c "
import statistics, sys
rows = [line.split() for line in sys.stdin if line.strip()]
app = [float(r[0]) for r in rows]
x = [float(r[1]) for r in rows]
surface = 'OpenGL surface' if rows[-1][2] == 'gl' else 'framework rendering'
print('%-12s median %5.2f %% of a core (runs: %s); X server %.2f %%; %s'
      % (sys.argv[1], statistics.median(app), ', '.join('%.2f' % a for a in app), statistics.median(x), surface))
" "$name" < "$work/results"
}

echo "Standalone idle CPU: ${runs} runs per case, ${settle} s settle, ${seconds} s measured"
IFS=, read -r -a wanted <<< "$cases"
for c in "${wanted[@]}"; do
    case "$c" in
        glx) run_case glx 0 ;;
        noglx) run_case noglx 0 -extension GLX ;;
        audio-noglx) run_case audio-noglx 1 -extension GLX ;;
        audio-glx) run_case audio-glx 1 ;;
        *) echo "unknown case $c" >&2; exit 2 ;;
    esac
done
