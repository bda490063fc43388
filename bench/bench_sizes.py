"""Cost of tamvex_numpy against array size and matrix order, beside the peers.

In one run, on the same machine state, for numpy float64, tamvex_numpy's
float128, xprec's ddouble (double-double) and numpy-quaddtype's
QuadPrecDType (IEEE binary128 through SLEEF), whichever are installed:

- the main ufuncs (add, multiply, divide, sqrt, exp, log, sin, and the sum
  np.add.reduce) over arrays of 10 to 10^6 elements, log-spaced, each
  element-wise ufunc writing into an output given with out= (no allocation
  timed): seconds per call, shown per element;
- the matrix product a @ b of two n x n matrices (np.matmul with out=) for n
  from 16 to 512, and solve(a, b) for one right-hand side for n from 16 to
  400: tamvex_numpy.linalg.solve, np.linalg.solve for float64 and
  mpmath.lu_solve at 32 digits (xprec and numpy-quaddtype have no solve);
- the numpy-scalar statements x + y, x * y, a[i] and a.sum() (a of 16
  elements) for tamvex_numpy's scalar beside np.float64 (and the peers'
  scalars where their elements are numpy scalars); skipped, with the reason
  written, while tamvex_numpy's elements are not numpy scalars.

One thread (the BLAS of float64 and tamvex_numpy's own pool are set to one
before anything runs); each figure is the best of --repeat measurements,
each of as many calls as last --min-time seconds.  A type whose next matrix
order would take more than --max-call seconds a call (n^3 growth from the
last one) stops there; its remaining cells are empty.  Arguments: uniform in
[-5, 5] ([0.001, 10] for sqrt and log, [-1, 1] for the matrices, with n on
the diagonal for solve), the same float64 values converted to each type.

Usage: python3 bench/bench_sizes.py --out sizes.json [--quick] [--repeat R]
tamvex and tamvex_numpy must be importable (PYTHONPATH to the build: the
module dir and python/numpy of the build tree).  bench/report.py turns the
JSON into the tables and figures of docs/performance.md.
"""
import argparse
import importlib.metadata
import json
import os
import platform
import sys
import time
import timeit

for _var in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ[_var] = "1"   # before numpy loads its BLAS

import numpy as np  # noqa: E402

import tamvex_numpy as tn  # noqa: E402

# The dtype: an instance on a new-style dtype class, or a scalar type.
F128 = tn.float128() if isinstance(tn.float128(), np.dtype) else np.dtype(tn.float128)

TYPES = {"float64": np.dtype(np.float64), "tamvex": F128}
try:
    import xprec

    TYPES["xprec"] = np.dtype(xprec.ddouble)
except ImportError:
    pass
try:
    import numpy_quaddtype

    TYPES["quaddtype"] = numpy_quaddtype.QuadPrecDType()
except ImportError:
    pass

# name: (ufunc, arity, argument range)
UFUNCS = {
    "add": (np.add, 2, (-5.0, 5.0)),
    "multiply": (np.multiply, 2, (-5.0, 5.0)),
    "divide": (np.divide, 2, (-5.0, 5.0)),
    "sqrt": (np.sqrt, 1, (0.001, 10.0)),
    "exp": (np.exp, 1, (-5.0, 5.0)),
    "log": (np.log, 1, (0.001, 10.0)),
    "sin": (np.sin, 1, (-5.0, 5.0)),
    "sum": (np.add.reduce, 0, (-5.0, 5.0)),
}
SCALAR_STATEMENTS = ["x + y", "x * y", "a[i]", "a.sum()"]


def best_time(fn, repeat, min_time):
    """Seconds per call of fn: the best of repeat measurements, each of as
    many calls as last min_time by a first timed call."""
    fn()
    start = time.perf_counter()
    fn()
    once = time.perf_counter() - start
    loops = max(1, int(min_time / max(once, 1e-9)))
    best = once
    for _ in range(repeat):
        start = time.perf_counter()
        for _ in range(loops):
            fn()
        best = min(best, (time.perf_counter() - start) / loops)
    return best


def try_time(what, fn, repeat, min_time):
    """best_time, or None (said on stderr) when the type has no such operation."""
    try:
        return best_time(fn, repeat, min_time)
    except (TypeError, ValueError, NotImplementedError, np.exceptions.DTypePromotionError) as e:
        print("  %s: not timed (%s: %s)" % (what, type(e).__name__, str(e).splitlines()[0]), file=sys.stderr)
        return None


def ufunc_case(ufunc, arity, values, dtype):
    """The call to time: the operands converted to dtype, out= allocated once."""
    args = [v.astype(dtype) for v in values[:max(arity, 1)]]
    if arity == 0:
        return lambda: ufunc(args[0])
    out = np.empty(args[0].shape, dtype)
    return lambda: ufunc(*args, out=out)


def time_ufuncs(sizes, repeat, min_time, rng):
    """{ufunc: {type: [seconds per call for each size]}}."""
    results = {}
    for name, (ufunc, arity, (low, high)) in UFUNCS.items():
        results[name] = {t: [] for t in TYPES}
        for n in sizes:
            values = [rng.uniform(low, high, n) for _ in range(max(arity, 1))]
            for t, dtype in TYPES.items():
                what = "%s %s n=%d" % (name, t, n)
                try:
                    fn = ufunc_case(ufunc, arity, values, dtype)
                except (TypeError, ValueError) as e:
                    print("  %s: not timed (%s)" % (what, e), file=sys.stderr)
                    fn = None
                results[name][t].append(None if fn is None else try_time(what, fn, repeat, min_time))
        print("  %s done" % name, file=sys.stderr)
    return results


def time_orders(name, orders, cases, repeat, min_time, max_call):
    """{peer: [seconds per call for each order]} for cases {peer: make(n) ->
    fn}; a peer stops where its next call would pass max_call seconds."""
    results = {}
    for peer, make in cases.items():
        row, last = [], None
        for n in orders:
            if last is not None and last[1] * (n / last[0]) ** 3 > max_call:
                row.append(None)
                continue
            fn = make(n)
            t = try_time("%s %s n=%d" % (name, peer, n), fn, repeat, min_time)
            row.append(t)
            last = None if t is None else (n, t)
            if t is None:
                break
        results[peer] = row + [None] * (len(orders) - len(row))
        print("  %s %s done" % (name, peer), file=sys.stderr)
    return results


def matmul_cases(rng):
    def make(dtype):
        def case(n):
            a, b = (rng.uniform(-1.0, 1.0, (n, n)).astype(dtype) for _ in range(2))
            out = np.empty((n, n), dtype)
            return lambda: np.matmul(a, b, out=out)
        return case
    return {t: make(dtype) for t, dtype in TYPES.items()}


def solve_system(rng, n):
    """A well-conditioned system: uniform entries with n on the diagonal."""
    a = rng.uniform(-1.0, 1.0, (n, n)) + n * np.eye(n)
    return a, rng.uniform(-1.0, 1.0, n)


def solve_cases(rng):
    cases = {}

    def float64(n):
        a, b = solve_system(rng, n)
        return lambda: np.linalg.solve(a, b)
    cases["float64"] = float64
    try:
        import tamvex_numpy.linalg as la

        def tamvex(n):
            a, b = solve_system(rng, n)
            a, b = a.astype(F128), b.astype(F128)
            return lambda: la.solve(a, b)
        cases["tamvex"] = tamvex
    except ImportError as e:
        print("  solve tamvex: not timed (%s)" % e, file=sys.stderr)
    try:
        import mpmath

        def mp(n):
            a, b = solve_system(rng, n)
            ctx = mpmath.MPContext()
            ctx.dps = 32
            am, bm = ctx.matrix(a.tolist()), ctx.matrix(b.tolist())
            return lambda: ctx.lu_solve(am, bm)
        cases["mpmath"] = mp
    except ImportError:
        pass
    return cases


def time_scalars(repeat):
    """{"skipped": reason or None, "ns": {statement: {type: ns}}}: numpy's
    scalars of each type whose elements are numpy scalars."""
    ns = {s: {} for s in SCALAR_STATEMENTS}
    skipped = None
    for t, dtype in TYPES.items():
        a = np.linspace(0.5, 2.0, 16).astype(dtype)
        x, y = a[3], a[7]
        if not isinstance(x, np.generic):
            if t == "tamvex":
                skipped = "the elements of tamvex_numpy.float128 arrays are %s, not numpy scalars" % (
                    type(x).__module__ + "." + type(x).__qualname__)
            continue
        env = {"a": a, "x": x, "y": y, "i": 5}
        for stmt in SCALAR_STATEMENTS:
            timer = timeit.Timer(stmt, globals=env)
            loops, _ = timer.autorange()
            ns[stmt][t] = min(timer.repeat(repeat, loops)) / loops * 1e9
    return {"skipped": skipped, "ns": ns}


def version(dist):
    try:
        return importlib.metadata.version(dist)
    except importlib.metadata.PackageNotFoundError:
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="the JSON file to write")
    parser.add_argument("--quick", action="store_true", help="small sizes, few repeats: to try the script")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--min-time", type=float, default=0.05)
    parser.add_argument("--max-call", type=float, default=2.0)
    args = parser.parse_args()
    if args.quick:
        args.repeat, args.min_time, args.max_call = 2, 0.005, 0.2
        sizes = [10, 100, 1000, 10000]
        matmul_n, solve_n = [16, 32, 64], [16, 40, 100]
    else:
        sizes = sorted({int(round(s)) for s in np.logspace(1, 6, 16)})
        matmul_n, solve_n = [16, 32, 64, 128, 256, 512], [16, 25, 40, 63, 100, 160, 250, 400]
    if hasattr(tn, "set_num_threads"):
        tn.set_num_threads(1)

    rng = np.random.default_rng(2027)
    print("== array sizes %s, %d repeats" % (sizes, args.repeat), file=sys.stderr)
    ufuncs = time_ufuncs(sizes, args.repeat, args.min_time, rng)
    matmul = time_orders("matmul", matmul_n, matmul_cases(rng), args.repeat, args.min_time, args.max_call)
    solve = time_orders("solve", solve_n, solve_cases(rng), args.repeat, args.min_time, args.max_call)
    scalars = time_scalars(args.repeat)

    result = {
        "quick": args.quick,
        "repeat": args.repeat,
        "threads": 1,
        "types": list(TYPES),
        "versions": {
            "python": platform.python_version(),
            "numpy": np.__version__,
            "tamvex_numpy": getattr(tn, "__version__", None) or version("tamvex") or "build tree",
            "xprec": version("xprec"),
            "numpy-quaddtype": version("numpy-quaddtype"),
            "mpmath": version("mpmath"),
        },
        "ufuncs": {"sizes": sizes, "seconds": ufuncs},
        "matmul": {"n": matmul_n, "seconds": matmul},
        "solve": {"n": solve_n, "seconds": solve},
        "scalars": scalars,
    }
    with open(args.out, "w") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
