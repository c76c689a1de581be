#!/usr/bin/env bash
# Builds optimised and runs the benchmarks (not part of the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target vantrel_bench
exec build-bench/vantrel_bench "$@"
