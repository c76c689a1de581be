#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a normal build, once under ASan and UBSan;
# then runs each fuzzer for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j"$jobs")
# the fuzzers, a few seconds each (longer runs: tools/fuzz.sh SECONDS)
FUZZ_BUILD_JOBS="$jobs" tools/fuzz.sh 5 content_loader script_parser settings remote_config saved_file
