#!/usr/bin/env bash
# The quick tier, for everyday work: one Release build of the C++ tests and
# the Python module (build/quick, kept between runs, so a run rebuilds only
# what changed), the C++ tests but the long correct-rounding sweep of the
# seeds, and the Python tests against the module in the build tree.
# Left to the full run (bash tests/run_all.sh, the README's test command):
# the Eigen tests and tamvex_numpy.linalg (minutes of compilation), the
# -O3 -march=native and sanitizer builds, the identical-bits check, the
# install and consumer checks, the fuzzers, the pip-installed package, the
# other CPythons and pybind11 releases, clang, glibc's variants and AArch64.
# Usage: bash tests/run_quick.sh      (from anywhere; JOBS=N, default 2;
# PYTHON=interpreter, default python3, with tests/requirements.txt installed:
# what is missing is named first)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-2}
build=$root/build/quick
py=${PYTHON:-python3}
start=$SECONDS

"$py" tests/check_prerequisites.py --quick

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAMVEX_BUILD_TESTS=ON \
    -DTAMVEX_TEST_EIGEN=OFF -DTAMVEX_NUMPY_LINALG=OFF \
    -DTAMVEX_BUILD_PYTHON=ON -DPython_EXECUTABLE="$(command -v "$py")" \
    -Dpybind11_DIR="$("$py" -m pybind11 --cmakedir)" >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
echo "== built in $((SECONDS - start)) s"

if ! ctest --test-dir "$build" -j "$jobs" --output-on-failure -E '^seed_correct_rounding$' \
        >"$build/ctest.log" 2>&1; then
    cat "$build/ctest.log"
    exit 1
fi
grep 'tests passed' "$build/ctest.log"

# The stubs beside the module, as an install puts them; the check of the
# installed copies themselves needs the installed package.
cp python/tamvex.pyi "$build/python/"
PYTHONPATH=$build/python:$build/python/numpy JOBS=$jobs "$py" -m pytest -q -p no:cacheprovider "$root/tests/python" \
    -k "not resident_memory" \
    --deselect tests/python/test_module.py::test_stubs_are_installed_next_to_the_module
echo "== quick tier passed in $((SECONDS - start)) s"
