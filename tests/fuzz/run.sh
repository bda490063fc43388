#!/usr/bin/env bash
# Build the three text fuzz targets with clang's libFuzzer under
# AddressSanitizer + UndefinedBehaviorSanitizer (float-cast-overflow included)
# and run each for a fixed number of inputs, the first two at once.  Any sanitizer
# report, failed check, crash or timeout makes libFuzzer exit non-zero, and
# so this script.
# Usage: bash tests/fuzz/run.sh [build dir]     (from the repository root)
# FUZZ_RUNS sets the inputs of the two targets of the 32-digit text (default
# 1000000 each) and FUZZ_CHARCONV_RUNS those of the exact text (default
# 125000: its exact big-integer path runs at about a thousand inputs a second
# under the sanitizers, against tens of thousands for the others).
set -euo pipefail
out=${1:-build/fuzz}
runs=${FUZZ_RUNS:-1000000}
charconv_runs=${FUZZ_CHARCONV_RUNS:-125000}
mkdir -p "$out"

flags=(-std=c++17 -O1 -g -fno-omit-frame-pointer -ffp-contract=off -DTAMVEX_FP_CONTRACT_OFF
       -fsanitize=fuzzer,address,undefined,float-cast-overflow -fno-sanitize-recover=all
       -Wall -Wextra -Werror -Iinclude)
for t in parse format charconv; do
    clang++ "${flags[@]}" "tests/fuzz/fuzz_$t.cpp" src/*.cpp -o "$out/fuzz_$t" &
done
wait

run() {
    local t=$1 n=$2; shift 2
    mkdir -p "$out/corpus_$t"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$out/fuzz_$t" -runs="$n" -seed=1 -timeout=10 -print_final_stats=1 "$@" "$out/corpus_$t" \
        >"$out/fuzz_$t.log" 2>&1
}
status=0
run parse "$runs" -max_len=512 -dict=tests/fuzz/parse.dict & p1=$!
run format "$runs" -max_len=21 & p2=$!
wait $p1 || status=1
wait $p2 || status=1
run charconv "$charconv_runs" -max_len=512 -dict=tests/fuzz/parse.dict || status=1
for t in parse format charconv; do
    echo "fuzz_$t: $(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$out/fuzz_$t.log" | grep -Eo '[0-9]+$' || echo '?') inputs"
done
if [ "$status" != 0 ]; then
    tail -n 40 "$out"/fuzz_*.log >&2
    echo "error: a fuzz target failed (logs in $out)" >&2
    exit 1
fi
