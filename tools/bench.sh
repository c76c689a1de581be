#!/usr/bin/env bash
# Builds optimised and runs the benchmarks (not part of the tests).
#
#   tools/bench.sh            the speed budgets, measured side by side in one
#                             run, in one table: each budget beside its figure
#   tools/bench.sh FLAGS...   every benchmark, the flags to Google Benchmark
#                             (--benchmark_filter=REGEX, --benchmark_repetitions=N,
#                             --benchmark_format=json, --benchmark_out=FILE ...)
#
# Pin it to quiet cores for steady figures (taskset -c 0-3 tools/bench.sh);
# the runner's own figures run the game on the first of them.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target vantrel_bench vantrel
cat >&2 <<'NOTE'
bench.sh: Debian's libbenchmark package is itself compiled without NDEBUG, so
Google Benchmark prints "Library was built as DEBUG" below. That is the
library's own bookkeeping only: the code measured is this Release build
(-O3, NDEBUG) in build-bench/.
NOTE
if [ "$#" -gt 0 ]; then
    exec build-bench/vantrel_bench "$@"
fi
build-bench/vantrel_bench \
    --benchmark_filter='BM_RealPlayFrame|BM_RunFrameAfterSceneLoads|BM_ReloadInTheRunner|BM_HeadlessLongRun|BM_HeadlessStartUp' \
    --benchmark_out=build-bench/budgets.json --benchmark_out_format=json >&2
exec tools/bench_table.py build-bench/budgets.json
