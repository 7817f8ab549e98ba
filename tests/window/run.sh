#!/usr/bin/env bash
# The plug-in's real window under Xvfb.
#
#   1. The Standalone on a display with OpenGL (Mesa's software renderer): waits for its first
#      frames, takes a screenshot, checks it against the content's rendered picture, checks
#      that the editor renders with the framework's own rendering and no OpenGL surface (a
#      software renderer draws slower than it), and closes it with SIGINT, which quits the
#      application cleanly (exit status 0).
#   2. The same on a display without GLX: the window still opens and draws the same picture.
#   3. The editor opened and closed 50 times while audio runs, and the preset name dialog typed
#      into at once (EditorWindow tests of OrvaneTests); the dialog again under openbox, a window
#      manager, which maps and focuses windows itself.
#   4. The open window's CPU figures (tests/window/idle-cpu.sh, one short run per case).
#
# Usage: tests/window/run.sh [build folder] [--update-docs]
# With --update-docs the editor's part of the first screenshot becomes docs/editor.png.
# ORVANE_DISPLAYS picks the X display numbers (tests/window/xvfb.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/window/xvfb.sh

build=build
update_docs=0
for arg in "$@"; do
    case "$arg" in
        --update-docs) update_docs=1 ;;
        *) build=$arg ;;
    esac
done

standalone="$build/Orvane_artefacts/Release/Standalone/Orvane"
tests="$build/OrvaneTests"
for f in "$standalone" "$tests"; do
    [ -x "$f" ] || { echo "missing $f: build first" >&2; exit 1; }
done

for tool in Xvfb xprop xwininfo import python3 openbox; do
    command -v "$tool" > /dev/null || { echo "missing $tool (apt-get install xvfb x11-utils imagemagick openbox)" >&2; exit 1; }
done

work=$(mktemp -d)
app_pid=""
wm_pid=""

cleanup() {
    [ -n "$app_pid" ] && kill -KILL "$app_pid" 2> /dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2> /dev/null || true
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT

# The reference: the content's picture test, with every section open.
mkdir -p "$work/home"
XDG_CONFIG_HOME="$work/home/config" HOME="$work/home" \
    "$tests" --gtest_filter='ContentPictureTest.AllOpen' > "$work/picture.log" || { cat "$work/picture.log"; exit 1; }
reference="$build/test-pictures/content-all-open.png"

# Runs the Standalone, takes a screenshot once it shows the editor and closes it.
# $1: a name for the files; $2: why the editor must render without OpenGL there.
standalone_run() {
    local name=$1 reason=$2 shot="$work/$1.ppm"
    rm -rf "$work/app-home"
    mkdir -p "$work/app-home"
    XDG_CONFIG_HOME="$work/app-home/config" HOME="$work/app-home" "$standalone" > "$work/$name.log" 2>&1 &
    app_pid=$!

    if ! wait_for_window "$app_pid"; then
        echo "$name: the Standalone showed no window" >&2
        cat "$work/$name.log" >&2
        exit 1
    fi

    # The first frames, the content's ticks and the 60 ms nudge; then the picture is still.
    local ok=0
    for _ in $(seq 20); do
        sleep 0.5
        import -window root -depth 8 "$shot"
        if python3 tests/window/screenshot.py check "$shot" "$reference" > "$work/$name.check" 2>&1; then
            ok=1
            break
        fi
    done
    cat "$work/$name.check"
    [ "$ok" = 1 ] || { echo "$name: the window does not show the editor" >&2; exit 1; }

    # With OpenGL the editor would render into an embedded window of its own size.
    if has_gl_surface; then
        echo "$name: an OpenGL surface on $reason" >&2
        exit 1
    fi

    kill -INT "$app_pid"
    local status=0
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2> /dev/null || break
        sleep 0.1
    done
    if kill -0 "$app_pid" 2> /dev/null; then
        echo "$name: the Standalone did not quit" >&2
        exit 1
    fi
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" = 0 ] || { echo "$name: the Standalone exited with $status" >&2; cat "$work/$name.log" >&2; exit 1; }
    echo "$name: opened, drew the editor and closed cleanly"
}

# Xvfb's GLX is Mesa's software renderer (the EditorWindow test checks that the editor reads it).
start_display
standalone_run with-glx "a software renderer"
if [ "$update_docs" = 1 ]; then
    python3 tests/window/screenshot.py crop "$work/with-glx.ppm" "$reference" docs/editor.png
    echo "wrote docs/editor.png"
fi
ORVANE_WINDOW_TESTS=1 XDG_CONFIG_HOME="$work/home/config" HOME="$work/home" \
    "$tests" --gtest_filter='EditorWindow.*' --gtest_brief=1

openbox > "$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
    sleep 0.1
done
ORVANE_WINDOW_TESTS=1 XDG_CONFIG_HOME="$work/home/config" HOME="$work/home" \
    "$tests" --gtest_filter='EditorWindow.SaveDialog*' --gtest_brief=1
kill "$wm_pid"
wait "$wm_pid" 2> /dev/null || true
wm_pid=""
stop_display

start_display -extension GLX
standalone_run without-glx "a display without GLX"
stop_display

# Figures to read, not a check: a machine that cannot measure them fails nothing here.
bash tests/window/idle-cpu.sh "$build" --runs 1 --settle 3 --seconds 10 || echo "no CPU figures on this machine"

echo "window tests passed"
