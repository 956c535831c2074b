#!/usr/bin/env bash
# The fuzz suite: builds the libFuzzer targets of fuzz/ with clang under ASan + UBSan, replays
# each target's seed corpus, then fuzzes each for FUZZ_SECONDS (20 unless told).
#
#   scripts/fuzz.sh [TARGET...]        every target unless named (picture catalogue level_table
#                                      stored_texts scenario command_line)
#   FUZZ_SECONDS=600 scripts/fuzz.sh   longer runs; FUZZ_JOBS=N runs N targets at once
#
# New inputs the fuzzer finds go to build-fuzz/corpus/<target> (a copy: fuzz/corpus keeps the
# small seeds). A crash stops with a non-zero exit; the input is left in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
jobs="${FUZZ_JOBS:-1}"
build="${FUZZ_BUILD:-build-fuzz}"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(picture catalogue level_table stored_texts scenario command_line)

# clang and its libFuzzer runtime, only for this suite.
./scripts/bootstrap.sh clang libclang-rt-dev
# The build's output (clang's warnings among it) goes to a log, shown when the build fails.
mkdir -p "$build"
if ! { cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFC_FUZZ=ON \
         -DFC_WERROR=OFF -DFC_DESKTOP=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" -j "${JOBS:-$(scripts/cores.sh)}" --target fuzz_all; } \
       >"$build/build.log" 2>&1; then
    tail -50 "$build/build.log"
    echo "fuzz: the targets do not build (the whole log: $build/build.log)"
    exit 1
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$build/crashes"

run_one() {
    local t="$1" bin="$build/fuzz/fuzz_$1" seeds="fuzz/corpus/$1" work="$build/corpus/$1"
    local log="$build/fuzz_$1.log"
    mkdir -p "$work"
    # Every seed replayed alone first: a seed that fails is a regression, whatever fuzzing finds.
    if ! "$bin" -runs=0 "$seeds" >"$log" 2>&1; then
        echo "fuzz $t: a seed input fails"; tail -30 "$log"; return 1
    fi
    if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
            -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" "$work" "$seeds" \
            >>"$log" 2>&1; then
        echo "fuzz $t: FAILED"; grep -m1 -A30 -E "ERROR|runtime error|check failed|timeout" "$log"
        return 1
    fi
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    echo "fuzz $t: ${runs:-?} inputs in ${seconds} s, nothing found ($(ls "$work" | wc -l) in its corpus)"
}

status=0
if [ "$jobs" -le 1 ]; then
    for t in "${targets[@]}"; do run_one "$t" || status=1; done
else
    pids=()
    for t in "${targets[@]}"; do
        run_one "$t" & pids+=($!)
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || status=1; done
    done
    for p in "${pids[@]}"; do wait "$p" || status=1; done
fi
exit $status
