#!/usr/bin/env bash
# Builds the fuzzers (in build-fuzz/) and runs each for SECONDS (default 60):
#
#   tools/fuzz.sh [SECONDS] [NAMES...]
#
# NAMES are content_loader, script_parser, settings, remote_config and
# saved_file (default: all, one after the other). FUZZ_WORKERS=N runs N
# processes per fuzzer (libFuzzer's -jobs and -workers; default 1).
#
# Each fuzzer first replays the inputs kept in fuzz/regressions/NAME/, then
# fuzzes from seeds made from content/, tests/fixtures/ and fuzz/seeds/NAME/,
# and from the corpus it grew in earlier runs (build-fuzz/corpus/NAME/). A
# crash ends the run with status 1 and its input in build-fuzz/findings/NAME/.
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
all=(content_loader script_parser settings remote_config saved_file)
names=("$@")
[ ${#names[@]} -eq 0 ] && names=("${all[@]}")
workers=${FUZZ_WORKERS:-1}
# the fuzzers write every input to a file: keep those in memory where we can
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

tools/bootstrap.sh
# runs started side by side build one after the other
mkdir -p build-fuzz
(
    flock 9
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j"${FUZZ_BUILD_JOBS:-$(nproc)}" --target fuzzers
) 9>build-fuzz/.build-lock

root=$(pwd)
out=build-fuzz/fuzz-runs
mkdir -p "$out"

# Seeds are made afresh at every run; the corpus and findings stay.
make_seeds() {
    local name=$1 dir=build-fuzz/seeds/$1
    rm -rf "$dir"
    mkdir -p "$dir"
    case $name in
        content_loader)
            for f in content/scene/*.json content/levels/*.json tests/fixtures/content/*/scene/*.json \
                     tests/fixtures/media_scene/scene/*.json; do
                cp "$f" "$dir/$(echo "$f" | tr / _)"
            done
            # the content's own field and class names
            { cat fuzz/json.dict
              cat content/scene/*.json content/levels/*.json | grep -o '"[A-Za-z][A-Za-z0-9_.]*"' | sort -u
            } > "build-fuzz/seeds/$name.dict" ;;
        settings) cp content/settings.json "$dir/defaults.json" ;;
        saved_file) build-fuzz/fuzz/saved_file_seeds "$dir" ;;
    esac
    [ -d "fuzz/seeds/$name" ] && cp fuzz/seeds/"$name"/* "$dir/"
    true
}

failed=0
total=0
for name in "${names[@]}"; do
    bin=build-fuzz/fuzz/${name}_fuzzer
    [ -x "$bin" ] || { echo "fuzz: no fuzzer named '$name' (there are: ${all[*]})" >&2; exit 2; }
    make_seeds "$name"
    corpus=build-fuzz/corpus/$name
    findings=build-fuzz/findings/$name
    mkdir -p "$corpus" "$findings"
    log=$out/$name.log
    if compgen -G "fuzz/regressions/$name/*" >/dev/null; then
        if ! "$bin" fuzz/regressions/"$name"/* >"$out/$name.regressions.log" 2>&1; then
            echo "fuzz: $name: a kept case fails again (see $out/$name.regressions.log)"
            failed=1
            continue
        fi
    fi
    args=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$root/$findings/")
    case $name in
        content_loader) args+=(-dict="$root/build-fuzz/seeds/content_loader.dict" -max_len=131072) ;;
        settings | remote_config) args+=(-dict="$root/fuzz/json.dict" -max_len=8192) ;;
        script_parser) args+=(-dict="$root/fuzz/script.dict" -max_len=4096) ;;
        saved_file) args+=(-max_len=65536) ;;
    esac
    # N workers: N fuzzing processes sharing the corpus, each logging to its fuzz-K.log
    [ "$workers" -gt 1 ] && args+=(-jobs="$workers" -workers="$workers")
    rm -rf "$log.d"
    mkdir -p "$log.d"
    before=$(ls "$findings" | wc -l)
    status=0
    (cd "$log.d" && "$root/$bin" "${args[@]}" "$root/$corpus" "$root/build-fuzz/seeds/$name") >"$log" 2>&1 || status=$?
    # with several jobs a crash shows in the findings, not in the status
    if [ "$(ls "$findings" | wc -l)" -ne "$before" ] && [ $status -eq 0 ]; then status=1; fi
    # libFuzzer copies each job's log into the main one as the job ends: count one or the other
    job_logs=("$log.d"/fuzz-*.log)
    [ ${#job_logs[@]} -eq 0 ] && job_logs=("$log")
    runs=$(awk '/^stat::number_of_executed_units:/ { n += $2 } END { print n + 0 }' "${job_logs[@]}")
    total=$((total + runs))
    if [ $status -ne 0 ]; then
        echo "fuzz: $name: FAILED after $runs executions (status $status); input in $findings/, log $log"
        failed=1
    else
        echo "fuzz: $name: $runs executions in ${seconds} s, no crash"
    fi
done
echo "fuzz: $total executions in all"
exit $failed
