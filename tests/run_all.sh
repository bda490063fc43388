#!/usr/bin/env bash
# The whole test suite: the C++ tests in a plain build, in an -O3
# -march=native build (FMA available: the bits must not change) and under
# AddressSanitizer + UndefinedBehaviorSanitizer, then the further stages.
# Usage: bash tests/run_all.sh        (from the repository root)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

stage() { printf '\n==== %s (at %d s)\n' "$*" "$SECONDS"; }

stage "Prerequisites (tests/requirements.txt)"
if ! command -v python3 >/dev/null; then
    echo "error: python3 not found: install Python 3.8 or later (Debian package python3)" >&2
    exit 1
fi
python3 tests/check_prerequisites.py
echo "every tool, library and Python package is there"

# ccache (Debian package ccache), when it is installed: every CMake build of
# the run, the module's pip builds included, compiles through it (CMake reads
# the launcher from the environment for a new build tree), so that what an
# earlier stage or an earlier run compiled with the same flags and the same
# preprocessed text is not compiled again.  Paths under the checkout are
# hashed relative to it and the build directory not at all, so a fresh clone
# elsewhere hits too.  Without ccache everything is compiled as before.
if command -v ccache >/dev/null; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
    ccache --zero-stats >/dev/null
    echo "compiling through ccache ($(ccache --get-config cache_dir))"
else
    echo "ccache not found: compiling everything (Debian package ccache keeps what a run compiled)"
fi

# cxx_suite <build dir> <extra cmake args...>: configure, build, run ctest.
cxx_suite() {
    local dir=$1; shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTAMVEX_BUILD_TESTS=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

stage "C++ tests (-O2)"
cxx_suite build/tests-release

stage "C++ tests (-O3 -march=native)"
cxx_suite build/tests-native -DTAMVEX_NATIVE=ON

stage "C++ tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    cxx_suite build/tests-sanitize -DTAMVEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

# NaN lanes compare as NaN: the sign of a NaN made inside the arithmetic may
# follow the operand order that the compiler picks.
stage "Identical bits from every build"
build/tests-release/tests/dump_bits >build/dump-release.txt
for b in native sanitize; do
    build/tests-$b/tests/dump_bits >build/dump-$b.txt
    python3 tests/compare_dumps.py build/dump-release.txt build/dump-$b.txt "the $b build"
done

stage "Install, then find_package(tamvex) from a downstream project"
prefix=$root/build/install
cmake --install build/tests-release --prefix "$prefix" >/dev/null
cmake -S tests/consumer -B build/consumer -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build build/consumer -j "$jobs" >/dev/null
build/consumer/consumer

# main.cpp names the headers flat ("tamvex.hpp"), nested.cpp as
# <tamvex/tamvex.hpp>: each is compiled with the one folder it needs (the
# source tree's include/ seen as a tamvex/ folder through a link), then
# the whole program with pkg-config's flags, and a C program with them.
stage "The same program without CMake, and with pkg-config; under C++14 one clear error"
cxx17=(g++ -std=c++17 -O2 -ffp-contract=off -DTAMVEX_FP_CONTRACT_OFF)
mkdir -p build/consumer/source-layout
ln -sfn "$root/include" build/consumer/source-layout/tamvex
"${cxx17[@]}" -Iinclude -c tests/consumer/main.cpp -o build/consumer/main-source.o
"${cxx17[@]}" -Ibuild/consumer/source-layout -c tests/consumer/nested.cpp -o build/consumer/nested-source.o
"${cxx17[@]}" -Iinclude build/consumer/main-source.o build/consumer/nested-source.o src/*.cpp \
    -o build/consumer/from_source
build/consumer/from_source >/dev/null
libdir=$(dirname "$(find "$prefix" -name libtamvex_io.a)")
"${cxx17[@]}" -I"$prefix/include/tamvex" -c tests/consumer/main.cpp -o build/consumer/main-prefix.o
"${cxx17[@]}" -I"$prefix/include" -c tests/consumer/nested.cpp -o build/consumer/nested-prefix.o
"${cxx17[@]}" build/consumer/main-prefix.o build/consumer/nested-prefix.o -L"$libdir" -ltamvex_io \
    -o build/consumer/from_prefix
build/consumer/from_prefix >/dev/null
pc_path=$(dirname "$(find "$prefix" -name tamvex.pc)")
g++ -std=c++17 -O2 tests/consumer/main.cpp tests/consumer/nested.cpp \
    $(PKG_CONFIG_PATH=$pc_path pkg-config --cflags --libs tamvex) -o build/consumer/from_pkg_config
build/consumer/from_pkg_config >/dev/null
gcc -std=c99 tests/charconv_c_api.c $(PKG_CONFIG_PATH=$pc_path pkg-config --static --cflags --libs tamvex) \
    -o build/consumer/c_from_pkg_config
build/consumer/c_from_pkg_config >/dev/null
echo "built and ran from the source tree, from the install prefix and with pkg-config (C++, and C with --static)"
if g++ -std=c++14 -Iinclude -c tests/consumer/main.cpp -o /dev/null 2>build/consumer/cxx14.log; then
    echo "error: the headers compiled as C++14" >&2
    exit 1
fi
grep 'error:' build/consumer/cxx14.log | head -1 | grep -q 'tamvex needs C++17'
if [ "$(grep -c 'error:' build/consumer/cxx14.log)" -gt 2 ]; then
    echo "error: a C++14 build gives more than the C++17 error:" >&2
    cat build/consumer/cxx14.log >&2
    exit 1
fi
echo "refused as expected: $(grep -o 'tamvex needs C++17[^"]*' build/consumer/cxx14.log | head -1)"

stage "Example programs; the flat complex header compiles as C99"
cmake -S "$root" -B build/examples -DCMAKE_BUILD_TYPE=Release -DTAMVEX_BUILD_EXAMPLES=ON >/dev/null
cmake --build build/examples -j "$jobs" --target tamvex_class_layer_example tamvex_eigen_example
build/examples/examples/tamvex_class_layer_example
build/examples/examples/tamvex_eigen_example
echo '#include "tamvex_complex.h"' | gcc -x c -std=c99 -Wall -Wextra -Werror -pedantic -Iinclude -fsyntax-only -

# The CMake builds compile these with GCC as C++17; the other compilers and
# standards here, in parallel (syntax only: the instantiations are checked,
# nothing is generated).
stage "Eigen and generic C++: no warnings with GCC as C++20, clang as C++17 and C++20"
pids=()
for cxx in "g++ -std=c++20" "clang++ -std=c++17" "clang++ -std=c++20"; do
    $cxx -fsyntax-only -Wall -Wextra -Werror -ffp-contract=off -DTAMVEX_FP_CONTRACT_OFF -Iinclude -Itests \
        $(pkg-config --cflags eigen3) tests/test_eigen.cpp tests/test_float128_generic.cpp \
        examples/eigen_hilbert.cpp &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
echo "no warnings"

# Each public header alone, with the warnings of a strict downstream build
# as errors (Eigen's own headers as system headers): GCC and clang, C++17
# and C++20, and clang 16 with libc++, whose <format> (under
# -fexperimental-library) compiles the std::formatter specialisations; $jobs
# at a time.  The parts of tamvex.hpp (the headers that stop with "is a part
# of tamvex.hpp") are checked through it.
stage "Every public header alone: no warnings under -Wall -Wextra -Wpedantic -Wshadow -Wconversion"
libcxx="clang++-16 -std=c++20 -stdlib=libc++ -fexperimental-library"
strict=(-fsyntax-only -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror -ffp-contract=off
        -DTAMVEX_FP_CONTRACT_OFF -Iinclude $(pkg-config --cflags-only-I eigen3 | sed 's/-I/-isystem /g'))
headers="$(grep -L 'is a part of tamvex.hpp' include/*.h include/*.hpp) include/tamvex_lanes/tamvex_lanes.hpp"
: >build/strict-headers.log
for header in $headers; do
    for cxx in "g++ -std=c++17" "g++ -std=c++20" "clang++ -std=c++17" "clang++ -std=c++20" "$libcxx"; do
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
        echo "#include \"${header#include/}\"" | $cxx -x c++ "${strict[@]}" - 2>&1 |
            sed "s|^|$header, $cxx: |" >>build/strict-headers.log &
    done
done
wait
if [ -s build/strict-headers.log ]; then
    cat build/strict-headers.log >&2
    exit 1
fi
echo "$(echo "$headers" | wc -w) headers, each with GCC and clang as C++17 and C++20 and with libc++: no warnings"

stage "std::format of float128 and complex128 (clang 16, libc++)"
$libcxx -O1 -Wall -Wextra -Werror -ffp-contract=off -DTAMVEX_FP_CONTRACT_OFF -Iinclude \
    tests/test_stream_format.cpp src/*.cpp -lmpfr -lgmp -o build/test_stream_format
build/test_stream_format

stage "A build with -ffast-math is refused"
if echo '#include "tamvex.h"' | g++ -x c++ -ffast-math -Iinclude -fsyntax-only - 2>/tmp/tamvex-fastmath.log; then
    echo "error: tamvex.h compiled under -ffast-math" >&2
    exit 1
fi
grep -q 'tamvex: -ffast-math' /tmp/tamvex-fastmath.log
echo "refused as expected: $(grep -o 'tamvex: -ffast-math[^;]*' /tmp/tamvex-fastmath.log)"

stage "Fuzzing the text functions (libFuzzer, ASan + UBSan, 2.1 million inputs)"
bash tests/fuzz/run.sh build/fuzz

# python_suite: the wheel as `pip wheel .` builds it (the build requirements
# are installed already, so without an isolated build environment), with the
# system's Eigen hidden so that tamvex_numpy.linalg is built with the headers
# of cmeel-eigen, as on a machine without Debian's Eigen (a configuration
# without the hiding checks that the system's is preferred); the manylinux
# policy that auditwheel names for it; then the wheel installed into a new
# virtual environment where nothing can be compiled (binary packages only,
# no compiler named), with the pinned test requirements, and the Python
# tests run there against it.
python_suite() {
    local wheels=$root/build/wheel venv=$root/build/wheel-venv system_eigen=/usr/share/eigen3/cmake choice
    choice=$(cmake -S "$root" -B build/eigen-choice -DTAMVEX_BUILD_PYTHON=ON \
        -Dpybind11_DIR="$(python3 -m pybind11 --cmakedir)" | grep -F "with the Eigen")
    echo "$choice"
    grep -qF "of $system_eigen" <<<"$choice"
    rm -rf "$wheels" "$venv"
    python3 -m pip wheel --no-build-isolation --no-deps --quiet -w "$wheels" \
        --config-settings=build-dir="$root/build/wheel-build" \
        --config-settings=cmake.define.CMAKE_IGNORE_PATH="$system_eigen" "$root"
    local wheel
    wheel=$(ls "$wheels"/tamvex-*.whl)
    python3 -m auditwheel show "$wheel" | tr '\n' ' ' | grep -o 'consistent with the following platform tag: "[^"]*"'
    python3 -m venv "$venv"
    CC=false CXX=false "$venv/bin/python" -m pip install --quiet --disable-pip-version-check --only-binary :all: \
        -c "$root/tests/constraints.txt" "$wheel[numpy]" -r "$root/tests/requirements.txt"
    "$venv/bin/python" -c 'import tamvex_numpy.linalg'
    "$venv/bin/python" -m pytest -q -p no:cacheprovider "$root/tests/python"
}

# python_sanitized: the same binding built with AddressSanitizer and
# UndefinedBehaviorSanitizer, with and without its short path, loaded into
# the interpreter with the runtimes preloaded, under the tests of values,
# operators, garbage arguments and crashes, and the numpy dtypes' tests
# (tamvex_numpy without its Eigen-based linalg, whose instantiations take
# minutes to compile under the sanitizers; and without the tests of pandas,
# dask, matplotlib and scipy, which exercise those packages' own code).
# (The tests of the installed package need the pip install above, and
# ASan's quarantine makes the resident-memory check meaningless.)
python_sanitized() {
    local dir=build/python-sanitize py fast_path
    py=$(python3 -c 'import sys; print(sys.executable)')
    for fast_path in ON OFF; do
        cmake -S "$root" -B "$dir-$fast_path" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMVEX_BUILD_PYTHON=ON \
            -DTAMVEX_SANITIZE=ON -DTAMVEX_PYTHON_FAST_PATH=$fast_path \
            -DTAMVEX_NUMPY_LINALG=OFF -Dpybind11_DIR="$(python3 -m pybind11 --cmakedir)" >/dev/null
        cmake --build "$dir-$fast_path" -j "$jobs" --target tamvex_python
    done
    cmake --build "$dir-ON" -j "$jobs" --target tamvex_numpy_core
    PYTHONPATH=$dir-ON/python:$dir-ON/python/numpy TAMVEX_PLAIN_MODULE_DIR=$root/$dir-OFF/python \
        ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libubsan.so)" \
        "$py" -m pytest -q -p no:cacheprovider -k "not resident_memory" \
        tests/python/test_float128.py tests/python/test_complex128.py \
        tests/python/test_functions.py tests/python/test_robustness.py tests/python/test_fast_path.py \
        tests/python/test_uninitialised.py tests/python/test_freelist.py tests/python/test_no_crash.py \
        tests/python/test_base.py tests/python/numpy --ignore=tests/python/numpy/test_numpy_tools.py
}

stage "Python module: pip wheel, auditwheel, the wheel in a new environment, then pytest"
python_suite

stage "Python module under AddressSanitizer + UndefinedBehaviorSanitizer"
python_sanitized

stage "Python module on every CPython from 3.8 to 3.13"
bash tests/python_versions.sh

stage "Other compilers and platforms: clang, glibc's non-FMA variants, AArch64 under qemu"
bash tests/cross_platform.sh build/tests-release

if command -v ccache >/dev/null; then
    ccache --show-stats | grep -E 'Hits|Misses' || true
fi
echo
echo "all tests passed in $SECONDS s"
