#!/usr/bin/env bash
# Installs the Debian packages the build needs (and, with "test", what the tests need).
set -euo pipefail

packages=(juce-modules-source cmake g++ pkg-config ninja-build)
if [ "${1:-}" = "test" ]; then
    packages+=(libgtest-dev libbenchmark-dev)
fi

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
