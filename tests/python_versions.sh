#!/usr/bin/env bash
# The Python suite (tests/python) on every CPython from 3.8 to 3.13, each in
# a virtual environment of its own under build/pyvenv/ with the package
# versions that tests/constraints.txt pins for that CPython (numpy 1.24 on
# 3.8, 2.0 on 3.9, 2.2 on 3.10, 2.4 on 3.11, 2.5 on 3.12, 2.6 on 3.13; below
# numpy 2 the numpy tests skip and `import tamvex_numpy` must raise
# ImportError; TAMVEX_CONSTRAINTS= takes the newest releases instead).  The interpreters are pyenv's, else python3.N on PATH; the
# stage names the ones it found and tests those, and fails for a missing one
# only when CI=true asks for the full set.  On one of them (3.12 when found)
# also: with the lowest pybind11 that pyproject.toml admits, and with the
# release just below that range, with which the module must build without
# its short path and still pass (but for the two tests of the signatures
# that pybind11 writes into the doc strings: 3.0.1 names a float parameter
# typing.SupportsFloat, where later releases and the stubs say
# typing.SupportsFloat | typing.SupportsIndex).  Two runs at a time; each
# run's output goes to build/python-versions/<run>.log, and a table of the
# runs ends the stage.
# Usage: bash tests/python_versions.sh   (from the repository root; run_all.sh
# calls it).  TAMVEX_PYTHON_VERSIONS="3.9 3.12" limits the interpreters.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
versions=${TAMVEX_PYTHON_VERSIONS:-"3.8 3.9 3.10 3.11 3.12 3.13"}
extra_version=3.12            # the one that also runs the other pybind11 releases
below_range=3.0.1             # the last pybind11 release with the older calling convention
pyenv_versions=${PYENV_ROOT:-$HOME/.pyenv}/versions
logs=build/python-versions
# The exact package versions (empty: the newest releases, on purpose).
constraints=${TAMVEX_CONSTRAINTS-$root/tests/constraints.txt}
mkdir -p "$logs"

# The module's pybind11 requirement (">=lowest,<bound") and its lower bound.
pybind11_req=$(sed -n 's/^requires = .*"\(pybind11[^"]*\)".*/\1/p' pyproject.toml)
lowest=$(sed -n 's/.*>=\([0-9.]*\).*/\1/p' <<<"$pybind11_req")
if [ -z "$pybind11_req" ] || [ -z "$lowest" ]; then
    echo "error: no pybind11 range with a lower bound in pyproject.toml" >&2
    exit 1
fi

# interpreter <3.N>: the newest pyenv CPython 3.N, else python3.N on PATH
# when it runs and is 3.N (a pyenv shim of a missing version is not); empty
# when there is none.
interpreter() {
    local found
    found=$(ls -d "$pyenv_versions/$1".*/bin/python3 2>/dev/null | sort -V | tail -1)
    if [ -z "$found" ]; then
        found=$(command -v "python$1" || true)
        if [ -n "$found" ] && [ "$("$found" -c 'import sys; print("%d.%d" % sys.version_info[:2])' \
                                   2>/dev/null)" != "$1" ]; then
            found=
        fi
    fi
    echo "$found"
}

found=() missing=()
for v in $versions; do
    if [ -n "$(interpreter "$v")" ]; then found+=("$v"); else missing+=("$v"); fi
done
for v in "${found[@]}"; do
    echo "CPython $v: $(interpreter "$v")"
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "CPython not found (neither under $pyenv_versions nor as python3.N on PATH): ${missing[*]}"
    if [ "${CI:-}" = true ]; then
        echo "error: CI=true asks for every CPython of: $versions" >&2
        exit 1
    fi
    echo "testing only: ${found[*]:-none} (CI=true makes the missing ones an error)"
fi
if [ ${#found[@]} -eq 0 ]; then
    exit 0
fi
if [[ " ${found[*]} " != *" $extra_version "* ]]; then
    extra_version=${found[${#found[@]}-1]}
fi

# steps <python> <env> <3.N> <pybind11 requirement> <short path expected>
# [pytest arguments]: make the environment unless it is there, install the
# build and test requirements, build and install the module without an
# isolated build environment, check that it has the short path or not as
# expected, run the suite.
steps() {
    local py=$1 env=$2 version=$3 req=$4 expect=$5 got pins=()
    shift 5
    if [ ! -x "$py" ]; then
        "$(interpreter "$version")" -m venv "$env" || return 1
    fi
    # The pins of tests/constraints.txt, but for pybind11 where the run asks
    # for a release of its own.
    if [ -n "$constraints" ]; then
        if [[ $req == pybind11==* ]]; then
            grep -v '^pybind11==' "$constraints" >"$env.constraints"
        else
            cp "$constraints" "$env.constraints"
        fi
        pins=(-c "$env.constraints")
    fi
    "$py" -m pip install -q --disable-pip-version-check --only-binary numpy "${pins[@]}" \
        "$req" "scikit-build-core>=0.10" pytest hypothesis mpmath mypy numpy || return 1
    # Without tamvex_numpy.linalg, whose Eigen code takes minutes to compile
    # and does not depend on the Python version: the main Python stage of
    # tests/run_all.sh builds and tests it (its tests skip here).
    # The build directory is the run's own, kept: a later run rebuilds what
    # changed, and compiler caches (run_all.sh's ccache) see the same paths.
    "$py" -m pip install -q --disable-pip-version-check --no-build-isolation \
        --config-settings=build-dir="$env-build" \
        --config-settings=cmake.define.TAMVEX_NUMPY_LINALG=OFF "$root" || return 1
    got=$("$py" -c 'import tamvex; print(tamvex._fast_path)') || return 1
    if [ "$got" != "$expect" ]; then
        echo "error: the module says short path $got, expected $expect"
        return 1
    fi
    # Below numpy 2 the companion module tamvex_numpy refuses to load, and
    # tamvex works on.
    "$py" - <<'CHECK' || return 1
import numpy
if int(numpy.__version__.split(".")[0]) < 2:
    try:
        import tamvex_numpy  # noqa: F401
    except ImportError:
        pass
    else:
        raise SystemExit("error: tamvex_numpy loaded with numpy " + numpy.__version__)
import tamvex
assert str(tamvex.sqrt(tamvex.Float128(4))) == "2.0000000000000000000000000000000"
print("numpy", numpy.__version__)
CHECK
    JOBS=1 "$py" -m pytest -q -p no:cacheprovider "$root/tests/python" "$@"
}

# run <3.N> <pybind11 requirement> <short path expected: True/False> [pytest
# arguments]: the steps, logged; the table row goes to $logs/<run>.row.
run() {
    local name env py status
    name=$1-$(tr -c 'A-Za-z0-9.\n' _ <<<"$2")
    env=$root/build/pyvenv/$name
    py=$env/bin/python
    if steps "$py" "$env" "$@" >"$logs/$name.log" 2>&1; then status=ok; else status=FAILED; fi
    printf '%-8s %-9s %-7s %-10s %s: %s\n' \
        "$("$py" -c 'import platform; print(platform.python_version())' 2>/dev/null || echo "$1")" \
        "$("$py" -c 'import pybind11; print(pybind11.__version__)' 2>/dev/null || echo "?")" \
        "$("$py" -c 'import numpy; print(numpy.__version__)' 2>/dev/null || echo "?")" \
        "$3" "$status" "$(tail -1 "$logs/$name.log")" >"$logs/$name.row"
}

signature_tests=(--deselect tests/python/test_module.py::test_constructor_overloads_in_order
                 --deselect tests/python/test_module.py::test_stub_signatures_match_the_runtime)
runs=()
for v in "${found[@]}"; do
    runs+=("$v|$pybind11_req|True|")
done
runs+=("$extra_version|pybind11==$lowest|True|"
       "$extra_version|pybind11==$below_range|False|${signature_tests[*]}")

rm -f "$logs"/*.row
for r in "${runs[@]}"; do
    IFS='|' read -r v req expect extra <<<"$r"
    while [ "$(jobs -rp | wc -l)" -ge 2 ]; do
        wait -n || true
    done
    # shellcheck disable=SC2086  # extra: pytest arguments without blanks
    run "$v" "$req" "$expect" $extra &
done
wait

printf '%-8s %-9s %-7s %-10s %s\n' Python pybind11 numpy short-path "result: last line of pytest"
cat "$logs"/*.row | sort -V
if grep -q FAILED "$logs"/*.row; then
    for f in $(grep -l FAILED "$logs"/*.row); do
        echo "---- ${f%.row}.log"
        tail -40 "${f%.row}.log"
    done
    exit 1
fi
