#!/usr/bin/env bash
# Sets up, builds and runs every test (unit tests, the VST3 host test, a benchmark smoke run, the
# unit tests built with the address and undefined-behaviour sanitizers, and the unit tests and
# the VST3 host test built with the thread sanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=ON -DORVANE_BUILD_BENCHMARKS=ON -DORVANE_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"

# The unit tests again with AddressSanitizer and UndefinedBehaviorSanitizer.
bash scripts/sanitize.sh

# The unit tests, the VST3 and its host test again with ThreadSanitizer.
bash scripts/tsan.sh
