#!/usr/bin/env bash
# The same bits on every platform and compiler.  The result dump of the
# x86-64 GCC -O2 build (tests/dump_bits) is the reference; against it:
#   - the same binary under glibc's variants for CPUs without FMA or AVX
#     (identical bytes: the library must not depend on which libm variant
#     runs);
#   - clang builds, -O2 and -O3 -march=native;
#   - AArch64 builds, GCC and clang, run under qemu user-mode emulation;
# each compared by tests/compare_dumps.py, which takes NaN lanes as NaN (the
# sign and payload of a NaN made inside the arithmetic are not specified).
# Then the contraction guard (refuses every target with fused multiply-add
# unless contraction is off), an AArch64 build with contraction forced on
# (its dump must differ, or the comparison could not see contraction), the
# whole C++ suite built for AArch64 and run under qemu, and the Python module
# built for AArch64 with its tests run by an AArch64 interpreter under qemu.
#
# Needs: clang, g++-aarch64-linux-gnu, qemu-user-static, and the arm64
# multiarch packages libmpfr-dev:arm64, libgtest-dev:arm64,
# libpython3-dev:arm64 (.ci/run installs them).
# Usage: bash tests/cross_platform.sh [x86-64 -O2 build dir with tests/dump_bits]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
out=build/cross
mkdir -p "$out"

stage() { printf '\n==== %s\n' "$*"; stage_start=$SECONDS; }
took() { echo "($((SECONDS - stage_start)) s)"; }
qemu=qemu-aarch64-static

# dump_build <cmake build dir> <cmake args...>: configure and build dump_bits.
dump_build() {
    local dir=$1; shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTAMVEX_BUILD_TESTS=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs" --target dump_bits >/dev/null
}
compare() { python3 tests/compare_dumps.py "$out/dump-x86-64-gcc.txt" "$@"; }

stage "Reference: the x86-64 GCC -O2 dump"
ref=${1:-build/tests-release}
[ -x "$ref/tests/dump_bits" ] || dump_build "$ref"
"$ref/tests/dump_bits" >"$out/dump-x86-64-gcc.txt"
echo "$(wc -l <"$out/dump-x86-64-gcc.txt") results"
took

stage "x86-64 under glibc's function variants for CPUs without FMA/AVX: identical bytes"
GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA,-AVX2,-AVX,-FMA4 "$ref/tests/dump_bits" >"$out/dump-x86-64-nofma.txt"
if ! cmp -s "$out/dump-x86-64-gcc.txt" "$out/dump-x86-64-nofma.txt"; then
    compare "$out/dump-x86-64-nofma.txt" "glibc without FMA/AVX" || true
    echo "error: the results depend on which glibc variant runs" >&2
    exit 1
fi
echo "identical bytes"
took

stage "clang builds (-O2; -O3 -march=native)"
CC=clang CXX=clang++ dump_build "$out/clang"
CC=clang CXX=clang++ dump_build "$out/clang-native" -DTAMVEX_NATIVE=ON
"$out/clang/tests/dump_bits" >"$out/dump-x86-64-clang.txt"
"$out/clang-native/tests/dump_bits" >"$out/dump-x86-64-clang-native.txt"
compare "$out/dump-x86-64-clang.txt" "clang -O2"
compare "$out/dump-x86-64-clang-native.txt" "clang -O3 -march=native"
took

stage "The contraction guard"
# refused <compiler and flags...>: compiling tamvex.h must stop at the guard.
refused() {
    if echo '#include "tamvex.h"' | "$@" -x c++ -std=c++17 -Iinclude -fsyntax-only - 2>"$out/guard.log"; then
        echo "error: tamvex.h compiled with contraction possible: $*" >&2
        exit 1
    fi
    grep -q 'tamvex: this target has fused multiply-add' "$out/guard.log"
    echo "refused: $*"
}
accepted() {
    echo '#include "tamvex.h"' | "$@" -x c++ -std=c++17 -Iinclude -fsyntax-only -
    echo "accepted: $*"
}
refused aarch64-linux-gnu-g++
refused clang++ --target=aarch64-linux-gnu
refused aarch64-linux-gnu-g++ -ffp-contract=off
refused g++ -mfma
refused clang++ -mfma
refused g++ -mavx512f
refused g++ -march=x86-64-v3
accepted g++
accepted clang++
accepted g++ -march=x86-64-v3 -ffp-contract=off -DTAMVEX_FP_CONTRACT_OFF
accepted aarch64-linux-gnu-g++ -ffp-contract=off -DTAMVEX_FP_CONTRACT_OFF
took

stage "AArch64: the C++ suite built with aarch64-linux-gnu-g++, run under qemu"
cmake -S "$root" -B "$out/aarch64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTAMVEX_BUILD_TESTS=ON >/dev/null
cmake --build "$out/aarch64" -j "$jobs"
ctest --test-dir "$out/aarch64" -j "$jobs" --output-on-failure
took

stage "AArch64 dumps (GCC, clang) under qemu"
$qemu "$out/aarch64/tests/dump_bits" >"$out/dump-aarch64-gcc.txt"
compare "$out/dump-aarch64-gcc.txt" "AArch64 GCC -O2"
aarch64_cxx() {
    "$@" -std=c++17 -O2 -Iinclude -Itests tests/dump_bits.cpp src/tamvex_io.cpp -lmpfr -lgmp
}
aarch64_cxx clang++ --target=aarch64-linux-gnu -ffp-contract=off -DTAMVEX_FP_CONTRACT_OFF \
    -o "$out/dump_bits-aarch64-clang"
$qemu "$out/dump_bits-aarch64-clang" >"$out/dump-aarch64-clang.txt"
compare "$out/dump-aarch64-clang.txt" "AArch64 clang -O2"
# With contraction on, GCC fuses multiply-adds on AArch64 and the
# error-free transformations break: the comparison must see that.
aarch64_cxx aarch64-linux-gnu-g++ -ffp-contract=fast -DTAMVEX_FP_CONTRACT_OFF -o "$out/dump_bits-aarch64-fused"
$qemu "$out/dump_bits-aarch64-fused" >"$out/dump-aarch64-fused.txt"
if compare "$out/dump-aarch64-fused.txt" "AArch64 GCC with contraction (must differ)" >"$out/fused.log"; then
    echo "error: a build with fused multiply-adds gave the same results" >&2
    exit 1
fi
head -n 1 "$out/fused.log"
took

stage "AArch64: the Python module, tested by an AArch64 interpreter under qemu"
# The interpreter is python3's main program linked with the arm64 libpython
# of the multiarch packages; the standard library and its arm64 extension
# modules come from those packages too, the pure-Python test tools (pytest,
# hypothesis, mpmath) from the host interpreter's site-packages (a venv's
# and its base's).  A small
# wrapper runs it under qemu and passes its own path as argv[0], so that
# sys.executable names the wrapper and the tests' subprocesses work.
aarch64_pc() { PKG_CONFIG_LIBDIR=/usr/lib/aarch64-linux-gnu/pkgconfig pkg-config "$@"; }
pyver=$(aarch64_pc --modversion python3)
pyinc=$(aarch64_pc --variable=includedir python3)/python$pyver
cmake -S "$root" -B "$out/aarch64-python" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTAMVEX_BUILD_PYTHON=ON \
    -DPython_EXECUTABLE="$(command -v python3)" -DPython_INCLUDE_DIR="$pyinc" \
    -DPYBIND11_USE_CROSSCOMPILING=ON -DPYTHON_IS_DEBUG=OFF -DPYTHON_MODULE_DEBUG_POSTFIX= \
    -DPYTHON_MODULE_EXTENSION=".cpython-${pyver/./}-aarch64-linux-gnu.so" \
    -Dpybind11_DIR="$(python3 -m pybind11 --cmakedir)" >/dev/null
rm -f "$out"/aarch64-python/python/tamvex.*.so
cmake --build "$out/aarch64-python" -j "$jobs" --target tamvex_python
printf '#include <Python.h>\nint main(int argc, char **argv) { return Py_BytesMain(argc, argv); }\n' \
    >"$out/python_main.c"
aarch64-linux-gnu-gcc -O2 "$out/python_main.c" $(aarch64_pc --cflags --libs python3-embed) \
    -o "$out/python-aarch64.bin"
printf '#!/bin/sh\nexec %s -0 "$0" "$(dirname "$0")/python-aarch64.bin" "$@"\n' "$qemu" >"$out/python-aarch64"
chmod +x "$out/python-aarch64"
site=$(python3 -c 'import sys; print(":".join(p for p in sys.path if p.endswith("-packages")))')
PYTHONPATH="$out/aarch64-python/python:$site" "$out/python-aarch64" -c \
    'import platform, tamvex; print(platform.machine(), tamvex.__file__, tamvex.sqrt(tamvex.Float128(2)))'
# Everything but test_module.py, which checks the installed package, its type
# stubs and the host's C compiler against it, and the three tests that load a
# module built by the host compiler without the short path (plain_build).
PYTHONPATH="$out/aarch64-python/python:$site" "$out/python-aarch64" -m pytest -q -p no:cacheprovider \
    -k "not (test_hooks_are_in_place_exactly_with_the_short_path or test_same_results_and_errors_as_the_registrations or test_every_use_is_refused_without_the_short_path)" \
    tests/python/test_float128.py tests/python/test_complex128.py \
    tests/python/test_functions.py tests/python/test_robustness.py tests/python/test_fast_path.py \
    tests/python/test_uninitialised.py tests/python/test_freelist.py
took
