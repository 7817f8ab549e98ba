#!/usr/bin/env bash
# Renders the editor's content with every section open and stores it as docs/editor.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=ON
cmake --build build --target OrvaneTests
XDG_CONFIG_HOME="$PWD/build/test-home/config" HOME="$PWD/build/test-home" \
    build/OrvaneTests --gtest_filter='ContentPictureTest.AllOpen'
cp build/test-pictures/content-all-open.png docs/editor.png
echo "Wrote docs/editor.png"
