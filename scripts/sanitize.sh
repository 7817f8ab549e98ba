#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer on our own sources
# and runs them. Expects the packages of scripts/deps.sh test.
set -euo pipefail
cd "$(dirname "$0")/.."

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=ON \
      -DORVANE_SANITIZE=ON -DORVANE_WERROR=ON
cmake --build build-sanitize --target OrvaneTests
ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
