#!/usr/bin/env bash
# Regenerate docs/accuracy.md: build tamvex_accuracy (Release), run it (it
# writes the whole document), then stamp the document with the machine, the
# compiler and the flags accuracy.cpp was compiled with, the commit and the
# date (bench/report.py --stamp).  Takes some minutes (20000 samples a row).
# Usage: bash tools/accuracy.sh [--samples N] [--out FILE]
#   (the arguments go to tamvex_accuracy; FILE, default docs/accuracy.md, is
#   the document written and stamped)
# JOBS sets the build's parallel jobs (default 2); the build directory is
# build/accuracy.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/accuracy
out=docs/accuracy.md
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
    if [ "${args[i]}" = --out ] && [ $((i + 1)) -lt ${#args[@]} ]; then
        out=${args[i + 1]}
    fi
done

echo "== building tamvex_accuracy (build dir $build)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAMVEX_BUILD_TESTS=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target tamvex_accuracy >/dev/null

echo "== measuring (writes $out)"
"$build/tests/tamvex_accuracy" --out "$out" "$@"

python3 "$root/bench/report.py" --stamp "$out" --build "$build" \
    --source "$root/tools/accuracy.cpp" --by "bash tools/accuracy.sh" >/dev/null
echo "== $out written and stamped"
