#!/usr/bin/env bash
# Installs the Debian packages the build needs (with "test", what the tests need; with "window",
# what the real-window test needs: a virtual X server, X utilities and ImageMagick's import, and
# for its CPU figures with audio a JACK server with its example clients and ALSA's jack device).
set -euo pipefail

packages=(juce-modules-source cmake g++ pkg-config ninja-build)
case "${1:-}" in
    test) packages+=(libgtest-dev libbenchmark-dev) ;;
    window) packages=(xvfb x11-utils imagemagick libgl1-mesa-dri jackd2 libasound2-plugins) ;;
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
