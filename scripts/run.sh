#!/usr/bin/env bash
# Sets up, builds, installs the VST3 and LV2 into the user's plug-in folders and starts the
# Standalone.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target Orvane_VST3 Orvane_LV2 Orvane_Standalone

artefacts=build/Orvane_artefacts/Release
mkdir -p ~/.vst3 ~/.lv2
rm -rf ~/.vst3/Orvane.vst3 ~/.lv2/Orvane.lv2
cp -r "$artefacts/VST3/Orvane.vst3" ~/.vst3/
cp -r "$artefacts/LV2/Orvane.lv2" ~/.lv2/
echo "Installed ~/.vst3/Orvane.vst3 and ~/.lv2/Orvane.lv2"

exec "$artefacts/Standalone/Orvane"
