#!/usr/bin/env bash
# Builds optimised and runs the benchmarks (not part of the tests). Flags go
# to Google Benchmark (--benchmark_filter=REGEX, --benchmark_repetitions=N,
# --benchmark_format=json, --benchmark_out=FILE ...).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target vantrel_bench
cat >&2 <<'NOTE'
bench.sh: Debian's libbenchmark package is itself compiled without NDEBUG, so
Google Benchmark prints "Library was built as DEBUG" below. That is the
library's own bookkeeping only: the code measured is this Release build
(-O3, NDEBUG) in build-bench/.
NOTE
exec build-bench/vantrel_bench "$@"
