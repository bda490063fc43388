"""Cost of the tamvex_numpy ufuncs against float64 and the peers' dtypes.

Side by side in one run, on the same machine state: numpy float64, the
tamvex_numpy float128 dtype, xprec's ddouble (double-double), numpy-quaddtype
(IEEE binary128 through SLEEF) and object arrays of tamvex.Float128 (one
Python call per element).  Every element-wise ufunc writes into an output
array given with out=, so no allocation is timed.  The sum is
np.add.reduce over the whole array; the matrix product is np.matmul of two
square matrices into out=, counted per multiply-add (n^3).

Figures are nanoseconds per element (per multiply-add for matmul), one
thread, the best of several repeats of the CPU time of the process (the
least disturbed by other work on the machine).  Arguments: uniform in
[-5, 5] (in [0.001, 10] for sqrt and log, [-1, 1] for the matrices), the
same float64 values converted to each type.  The complex rows take
numpy's complex128 for float64, tamvex_numpy.complex128 and
tamvex.Complex128 objects; the peers have no complex dtype (n/a).

Usage: python3 bench/bench_arrays.py [--n N] [--matrix M] [--repeat R]
tamvex and tamvex_numpy must be importable (PYTHONPATH to the build: the
module dir and python/numpy of the build tree).  Prints a markdown table.
The vector width of the tamvex column is the library's choice, or the one
that TAMVEX_SIMD names (scalar, sse2, avx2, avx512): run once per width to
compare them, each run against the peers measured in the same run.
"""
import argparse
import os
import time

import numpy as np

import tamvex
import tamvex_numpy

PEERS = {}
try:
    import xprec

    PEERS["xprec"] = xprec.ddouble
except ImportError:
    pass
try:
    import numpy_quaddtype

    PEERS["quaddtype"] = numpy_quaddtype.QuadPrecDType()
except ImportError:
    pass

COLUMNS = ["float64", "tamvex"] + list(PEERS) + ["object"]

# name: argument range
UNARY = {
    "sqrt": (0.001, 10.0), "exp": (-5.0, 5.0), "log": (0.001, 10.0), "sin": (-5.0, 5.0), "cos": (-5.0, 5.0),
    "tan": (-5.0, 5.0), "arcsin": (-1.0, 1.0), "arccos": (-1.0, 1.0), "arctan": (-5.0, 5.0),
    "sinh": (-5.0, 5.0), "cosh": (-5.0, 5.0), "tanh": (-5.0, 5.0),
}
BINARY = ["add", "subtract", "multiply", "divide", "power", "complex add", "complex multiply"]
# The range of the first operand where it is not [-5, 5]: power's base.
FIRST_OPERAND = {"power": (0.001, 10.0)}
# numpy's names for the module tamvex's functions.
TAMVEX_NAMES = {"arcsin": "asin", "arccos": "acos", "arctan": "atan"}
OBJECT_FUNCS = {name: np.frompyfunc(getattr(tamvex, TAMVEX_NAMES.get(name, name)), 1, 1) for name in UNARY}
OBJECT_FUNCS["power"] = np.frompyfunc(tamvex.pow, 2, 1)


def convert(values, column):
    """The float64 (or numpy complex128) values as an array of the column's
    type: complex values become tamvex_numpy.complex128 and
    tamvex.Complex128 objects, and no peer takes them."""
    is_complex = values.dtype.kind == "c"
    if column == "float64":
        return values.copy()
    if column == "tamvex":
        return values.astype(tamvex_numpy.complex128 if is_complex else tamvex_numpy.float128)
    if column == "object":
        out = np.empty(values.shape, dtype=object)
        if is_complex:
            out.ravel()[:] = [tamvex.Complex128(v.real, v.imag) for v in values.ravel()]
        else:
            out.ravel()[:] = [tamvex.Float128(float(v)) for v in values.ravel()]
        return out
    if is_complex:
        raise TypeError(f"{column} has no complex dtype")
    return values.astype(PEERS[column])


def best_time(fn, repeat):
    """The least CPU time of repeat calls of fn, in seconds."""
    fn()
    best = float("inf")
    for _ in range(repeat):
        start = time.process_time()
        fn()
        best = min(best, time.process_time() - start)
    return best


def elementwise(name, column, n, repeat, rng):
    if name in UNARY:
        low, high = UNARY[name]
        a = convert(rng.uniform(low, high, n), column)
        out = np.empty_like(a)
        f = OBJECT_FUNCS[name] if column == "object" else getattr(np, name)
        return best_time(lambda: f(a, out=out), repeat) / n
    if name.startswith("complex "):
        name = name.split()[1]
        a = convert(rng.uniform(-5.0, 5.0, n) + 1j * rng.uniform(-5.0, 5.0, n), column)
        b = convert(rng.uniform(-5.0, 5.0, n) + 1j * rng.uniform(-5.0, 5.0, n), column)
    else:
        a = convert(rng.uniform(*FIRST_OPERAND.get(name, (-5.0, 5.0)), n), column)
        b = convert(rng.uniform(-5.0, 5.0, n), column)
    out = np.empty_like(a)
    f = OBJECT_FUNCS[name] if column == "object" and name in OBJECT_FUNCS else getattr(np, name)
    return best_time(lambda: f(a, b, out=out), repeat) / n


def reduction(column, n, repeat, rng):
    a = convert(rng.uniform(-5.0, 5.0, n), column)
    return best_time(lambda: np.add.reduce(a), repeat) / n


def matrix_product(column, m, repeat, rng):
    a = convert(rng.uniform(-1.0, 1.0, (m, m)), column)
    b = convert(rng.uniform(-1.0, 1.0, (m, m)), column)
    out = np.empty_like(a)
    return best_time(lambda: np.matmul(a, b, out=out), repeat) / m**3


def measure(label, fn):
    try:
        return fn() * 1e9
    except Exception as error:   # a peer without the operation
        print(f"<!-- {label}: {type(error).__name__}: {error} -->")
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--n", type=int, default=200000, help="elements per array (default 200000)")
    parser.add_argument("--matrix", type=int, default=256, help="order of the square matrices (default 256)")
    parser.add_argument("--repeat", type=int, default=5, help="repeats, the best kept (default 5)")
    args = parser.parse_args()

    rows = []
    for name in BINARY + list(UNARY) + ["sum", "matmul"]:
        times = {}
        for column in COLUMNS:
            rng = np.random.default_rng(12345)
            if name == "sum":
                times[column] = measure(f"{name} {column}", lambda: reduction(column, args.n, args.repeat, rng))
            elif name == "matmul":
                # Object arrays take minutes at full size; a quarter of the order shows their rate.
                m = args.matrix if column != "object" else max(args.matrix // 4, 1)
                times[column] = measure(f"{name} {column}", lambda: matrix_product(column, m, args.repeat, rng))
            else:
                times[column] = measure(f"{name} {column}", lambda: elementwise(name, column, args.n, args.repeat, rng))
        rows.append((name, times))

    ratio_cols = [peer for peer in PEERS]
    header = ["ufunc"] + [f"{c} ns" for c in COLUMNS] + [f"tamvex/{p}" for p in ratio_cols]
    width = os.environ.get("TAMVEX_SIMD", "the library's default")
    print(f"n = {args.n} elements, matmul {args.matrix}x{args.matrix} (per multiply-add), "
          f"best of {args.repeat}, CPU time per element; tamvex width: {width}\n")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for name, times in rows:
        cells = [name] + ["n/a" if times[c] is None else f"{times[c]:.2f}" for c in COLUMNS]
        for p in ratio_cols:
            t, q = times["tamvex"], times[p]
            cells.append("n/a" if t is None or q is None else f"{t / q:.2f}")
        print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
