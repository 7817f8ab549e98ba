#!/usr/bin/env bash
# Installs the Debian packages the build needs (with "test", what the tests need, a virtual X
# server for the host test's editor windows among them; with "window", what the real-window tests
# need: a virtual X server, X utilities, ImageMagick's import, for the LV2 in a real host jalv, a
# JACK server, a window manager and xdotool, and for the CPU figures with audio JACK's example
# clients and ALSA's jack device).
set -euo pipefail

packages=(juce-modules-source cmake g++ pkg-config ninja-build)
case "${1:-}" in
    test) packages+=(libgtest-dev libbenchmark-dev xvfb x11-utils) ;;
    window) packages=(xvfb x11-utils imagemagick libgl1-mesa-dri jalv jackd2 openbox xdotool libasound2-plugins) ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
