#!/usr/bin/env bash
# Builds the unit tests, the VST3 and the VST3 host test with ThreadSanitizer over our sources
# and the framework's modules, and runs them; any report fails the run. The host test's editor
# windows run on a virtual display that its ctest fixture starts (Xvfb). Expects the packages
# of scripts/deps.sh test.
set -euo pipefail
cd "$(dirname "$0")/.."

# halt_on_error ends a test at its first report with exit code 66, so ctest counts it failed.
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:history_size=4:suppressions=$PWD/tests/sanitizers/tsan.supp"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=ON \
      -DORVANE_TSAN=ON -DORVANE_WERROR=ON
cmake --build build-tsan --target OrvaneTests OrvaneHostTest
ctest --test-dir build-tsan --output-on-failure -j "$(nproc)"
