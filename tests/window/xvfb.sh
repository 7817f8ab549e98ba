# Sourced by the window scripts: a virtual X server that JUCE 7 windows survive, and the stopping
# of the processes they start.
#
# ORVANE_DISPLAYS picks the display numbers to try, first to last (default 90-130), so that
# several runs on one machine need not collide: e.g. ORVANE_DISPLAYS=30-39.

xvfb_pid=""

# Starts Xvfb on the first free display and exports DISPLAY. Extra arguments go to Xvfb
# (e.g. -extension GLX). $work must name a folder for the server's log.
start_display() {
    local range=${ORVANE_DISPLAYS:-90-130} n found=""
    for n in $(seq "${range%-*}" "${range#*-}"); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            found=$n
            break
        fi
    done
    [ -n "$found" ] || { echo "no free X display in $range" >&2; return 1; }

    Xvfb ":$found" -noreset -nolisten tcp -screen 0 1280x1024x24 "$@" > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$found"

    for _ in $(seq 100); do
        xprop -root > /dev/null 2>&1 && break
        sleep 0.1
    done

    # Without a window manager these atoms do not exist, and JUCE only looks them up.
    local atom
    for atom in WM_PROTOCOLS WM_DELETE_WINDOW WM_TAKE_FOCUS WM_CHANGE_STATE WM_STATE _NET_WM_PING \
                _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
        xprop -root -f ORVANE_ATOM 32a -set ORVANE_ATOM "$atom"
    done
    xprop -root -remove ORVANE_ATOM
}

# Sends process $1 the signal $2 (default TERM), waits up to 10 s for it to end, then kills it.
stop_process() {
    local pid=$1 signal=${2:-TERM}
    [ -n "$pid" ] || return 0
    kill "-$signal" "$pid" 2> /dev/null || return 0
    for _ in $(seq 100); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
}

stop_display() {
    [ -n "$xvfb_pid" ] || return 0
    kill "$xvfb_pid" 2> /dev/null || true
    wait "$xvfb_pid" 2> /dev/null || true
    xvfb_pid=""
}

# Waits until a top-level window named "Orvane" shows, while process $1 lives.
wait_for_window() {
    local pid=$1
    for _ in $(seq 150); do
        kill -0 "$pid" 2> /dev/null || return 1
        xwininfo -root -tree 2> /dev/null | grep -q '"Orvane"' && return 0
        sleep 0.1
    done
    return 1
}

# Whether the editor renders into an embedded OpenGL surface of its size (default 860x678).
has_gl_surface() {
    xwininfo -root -tree | grep -Eq "^ +0x[0-9a-f]+ \(has no name\): \(\) +${1:-860x678}\+"
}
