#!/usr/bin/env bash
# Builds the fuzz targets (clang, sanitizers) and runs each for the given number of seconds
# on a copy of its seed corpus. Exits non-zero when any target finds a crash, a sanitizer
# report, a leak, a timeout or an input that needs more memory than the limit.
#
#   fuzz/run.sh SECONDS [TARGET...]
#
# FUZZ_BUILD_DIR (default build-fuzz) is the build folder, FUZZ_WORK_DIR (default
# FUZZ_BUILD_DIR/work) holds the working corpora, logs and any crashing inputs.
set -euo pipefail
cd "$(dirname "$0")/.."

# All in one function, read whole before it runs, and its call and the exit on one line,
# so that editing this file cannot upset a run in progress.
main() {
    if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
        echo "usage: fuzz/run.sh SECONDS [TARGET...]" >&2
        exit 2
    fi
    local SECONDS_PER_TARGET=$1
    shift

    # target, longest input, dictionary (- for none)
    TARGETS=(
        "fuzz_sites_config 16384 sites_config"
        "fuzz_run_config 4096 run_config"
        "fuzz_capture_history 4096 capture_history"
        "fuzz_error_counts 4096 error_counts"
        "fuzz_travel_time 4096 travel_time"
        "fuzz_line_search 4096 line_search"
        "fuzz_input_records 4096 input_records"
        "fuzz_run_info 4096 run_info"
        "fuzz_run 4096 run"
    )

    BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
    WORK=${FUZZ_WORK_DIR:-$BUILD/work}
    RSS_LIMIT_MB=${FUZZ_RSS_LIMIT_MB:-2048}

    selected=()
    for entry in "${TARGETS[@]}"; do
        read -r name _ _ <<<"$entry"
        if [ $# -eq 0 ] || printf '%s\n' "$@" | grep -qx "$name"; then
            selected+=("$entry")
        fi
    done
    if [ ${#selected[@]} -eq 0 ]; then
        echo "fuzz/run.sh: no such target: $*" >&2
        exit 2
    fi

    names=()
    for entry in "${selected[@]}"; do
        read -r name _ _ <<<"$entry"
        names+=("$name")
    done

    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DZANDOR_FUZZ=ON -DZANDOR_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD" --parallel "$(nproc)" --target "${names[@]}"

    mkdir -p "$WORK"
    failed=()
    for entry in "${selected[@]}"; do
        read -r name maxlen dict <<<"$entry"
        corpus="$WORK/corpus/$name"
        artifacts="$WORK/artifacts/$name"
        log="$WORK/$name.log"
        # A fresh copy: the committed corpus is never written to.
        rm -rf "$corpus" "$artifacts"
        mkdir -p "$corpus" "$artifacts"
        cp fuzz/corpus/"$name"/* "$corpus"/
        args=(-max_total_time="$SECONDS_PER_TARGET" -max_len="$maxlen" -rss_limit_mb="$RSS_LIMIT_MB"
              -print_final_stats=1 -artifact_prefix="$artifacts/")
        [ "$dict" != "-" ] && args+=(-dict="fuzz/dict/$dict.dict")

        echo "== $name: ${SECONDS_PER_TARGET}s"
        status=0
        # libFuzzer's own timeout decides hangs; this only guards against a target that never
        # returns to its loop.
        timeout --kill-after=30 $((SECONDS_PER_TARGET + 1300)) \
            "$BUILD/fuzz/$name" "${args[@]}" "$corpus" >"$log" 2>&1 || status=$?
        grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true
        grep -E '^stat::number_of_executed_units' "$log" || true
        echo "   corpus: $(find "$corpus" -type f | wc -l) inputs"
        if [ $status -ne 0 ] || grep -qE '^==[0-9]+==ERROR|runtime error:|^SUMMARY:' "$log"; then
            echo "!! $name failed (exit $status); log: $log" >&2
            grep -E 'ERROR|runtime error|SUMMARY|Test unit written|artifact_prefix' "$log" | head -n 20 >&2 || true
            failed+=("$name")
        fi
    done

    if [ ${#failed[@]} -gt 0 ]; then
        echo "fuzz/run.sh: failed: ${failed[*]}" >&2
        exit 1
    fi
    echo "fuzz/run.sh: ${#selected[@]} targets clean"
}

main "$@"; exit $?
