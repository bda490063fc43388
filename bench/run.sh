#!/usr/bin/env bash
# Build and run the benchmarks, then write their tables into
# docs/performance.md (between the generated-section markers) and print them.
# Usage: bash bench/run.sh            (from anywhere; takes a few minutes)
# BENCH_QUICK=1 shortens every measurement (for trying the script, not for
# numbers worth keeping).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-bench
jobs=${JOBS:-2}

min_time=0.2
reps=5
py_repeat=7
if [ "${BENCH_QUICK:-0}" = 1 ]; then
    min_time=0.02
    reps=1
    py_repeat=2
fi

echo "== CPU: $(python3 -c 'import sys; sys.path.insert(0, "bench"); import report; print(report.cpu_kind(report.cpu_info()))')"
echo "== building (build dir $build)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DTAMVEX_BUILD_BENCH=ON -DTAMVEX_BUILD_PYTHON=ON \
    -Dpybind11_DIR="$(python3 -m pybind11 --cmakedir)" >/dev/null
cmake --build "$build" -j "$jobs" --target bench_peers tamvex_python

echo "== C++ benchmark against dd_real, MPFR-106, __float128 and double"
"$build/bench/bench_peers" \
    --benchmark_min_time="$min_time" \
    --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$build/cpp.json" --benchmark_out_format=json >/dev/null

echo "== Python benchmark against decimal, gmpy2, mpmath and float"
PYTHONPATH="$build/python" python3 "$root/bench/bench_python.py" \
    --repeat "$py_repeat" --out "$build/python.json"

python3 "$root/bench/report.py" --cpp "$build/cpp.json" --python "$build/python.json" \
    --doc "$root/docs/performance.md"
