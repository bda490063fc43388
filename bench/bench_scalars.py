"""Scalar operations of tamvex_numpy.float128 against np.float64 scalars, in
one run: ns per call of x + y, x * y, x < y, x + 1.5, a[i], a.sum() of 8
elements (the call) and of 1000 (the loop: a double-double addition is
several binary64 operations), and their ratios (float128 / float64; the
goal for the calls is at most 1.5).
Best of several timeit repeats; nothing here is a test.

    python3 bench/bench_scalars.py
"""

import timeit

import numpy as np

import tamvex_numpy as tn


def ns_per_call(stmt, env, number=200_000, repeat=7):
    return min(timeit.repeat(stmt, globals=env, number=number, repeat=repeat)) / number * 1e9


def main():
    stmts = [("x + y", 200_000), ("x * y", 200_000), ("x < y", 200_000), ("x + 1.5", 200_000), ("a[i]", 200_000),
             ("s.sum()", 50_000), ("a.sum()", 5_000)]
    rows = []
    for name, dtype in (("float64", np.float64), ("float128", tn.float128)):
        a = (np.arange(1, 1001) / 7).astype(dtype)
        env = {"x": a[3], "y": a[5], "a": a, "s": a[:8].copy(), "i": 17}
        rows.append((name, {stmt: ns_per_call(stmt, env, number) for stmt, number in stmts}))
    (_, f64), (_, f128) = rows
    print("| operation | np.float64 ns | tn.float128 ns | ratio |")
    print("|---|---:|---:|---:|")
    for stmt in f64:
        label = {"s.sum()": "a.sum(), 8 elements", "a.sum()": "a.sum(), 1000 elements"}.get(stmt, stmt)
        print("| `%s` | %.1f | %.1f | %.2f |" % (label, f64[stmt], f128[stmt], f128[stmt] / f64[stmt]))


if __name__ == "__main__":
    main()
