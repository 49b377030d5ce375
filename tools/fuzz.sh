#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (32-bit, ASan + UBSan) and runs
# each one's bounded run (the tests named *_bounded_run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTESSA_FUZZ=ON -DTESSA_SANITIZE=ON -DTESSA_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_all >/dev/null
# Each target runs on one core: four at once keep the runs' time bounds.
ctest --test-dir build-fuzz -R '_bounded_run$' --output-on-failure --timeout 900 -j4
