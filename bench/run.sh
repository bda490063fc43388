#!/usr/bin/env bash
# Build and run the benchmarks, then write their tables into
# docs/performance.md (between the generated-section markers), draw the
# figures of docs/img/ and print the tables.
# Usage: bash bench/run.sh            (from anywhere; takes some minutes)
# BENCH_QUICK=1 shortens every measurement (for trying the script, not for
# numbers worth keeping).  JOBS sets the build's parallel jobs (default 2).
# PYTHON names the interpreter (with bench/requirements.txt installed);
# without it the benchmarks run in a venv of python3, build/bench/venv, that
# this script makes and fills from bench/requirements.txt with the pins of
# bench/constraints.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/bench
jobs=${JOBS:-2}

min_time=0.2
reps=5
py_repeat=7
quick=()
if [ "${BENCH_QUICK:-0}" = 1 ]; then
    min_time=0.02
    reps=1
    py_repeat=2
    quick=(--quick)
fi

if [ -n "${PYTHON:-}" ]; then
    py=$(command -v "$PYTHON")
else
    py=$build/venv/bin/python
    if [ ! -x "$py" ]; then
        echo "== making the venv $build/venv"
        mkdir -p "$build"
        python3 -m venv "$build/venv"
    fi
    "$py" -m pip install -q -r "$root/bench/requirements.txt" -c "$root/bench/constraints.txt"
fi
if ! "$py" -c "import gmpy2, matplotlib, mpmath, numpy, numpy_quaddtype, pybind11, xprec" 2>/dev/null; then
    echo "$py lacks packages of bench/requirements.txt; install them with" >&2
    echo "  $py -m pip install -r bench/requirements.txt -c bench/constraints.txt" >&2
    exit 1
fi

echo "== CPU: $("$py" -c 'import sys; sys.path.insert(0, "bench"); import report; print(report.cpu_kind(report.cpu_info()))')"
echo "== building (build dir $build)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DTAMVEX_BUILD_BENCH=ON -DTAMVEX_BUILD_PYTHON=ON -DPython_EXECUTABLE="$py" \
    -Dpybind11_DIR="$("$py" -m pybind11 --cmakedir)" >/dev/null
cmake --build "$build" -j "$jobs" --target bench_peers tamvex_python tamvex_numpy_core >/dev/null

echo "== C++ benchmark against dd_real, MPFR-106, __float128 and double"
"$build/bench/bench_peers" \
    --benchmark_min_time="$min_time" \
    --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$build/cpp.json" --benchmark_out_format=json >/dev/null

export PYTHONPATH=$build/python:$build/python/numpy
echo "== Python benchmark against decimal, gmpy2, mpmath and float"
"$py" "$root/bench/bench_python.py" --repeat "$py_repeat" --out "$build/python.json"

echo "== numpy arrays against size and matrices against order, beside float64, xprec and numpy-quaddtype"
"$py" "$root/bench/bench_sizes.py" ${quick[@]+"${quick[@]}"} --out "$build/sizes.json"

"$py" "$root/bench/report.py" ${quick[@]+"${quick[@]}"} --cpp "$build/cpp.json" --python "$build/python.json" \
    --sizes "$build/sizes.json" --build "$build" --doc "$root/docs/performance.md"
