"""tamvex_numpy against its peers on whole arrays, in one run: ns per element
of the same operation on
  - tamvex_numpy.float128 arrays (the dtype's loops),
  - object arrays of tamvex.Float128 (the element-by-element recipe),
  - numpy-quaddtype arrays (binary128 in software, SLEEF backend), when installed,
  - float64 arrays (the hardware reference).
Ratios are tamvex_numpy / peer (below 1: tamvex_numpy is faster).  Best of
several timeit repeats; nothing here is a test.

    python3 bench/bench_numpy.py [n]
"""

import sys
import timeit

import numpy as np

import tamvex
import tamvex_numpy as tn

N = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000


def per_element(fn, n, repeat=5):
    number = 1
    return min(timeit.repeat(fn, number=number, repeat=repeat)) / n * 1e9


def arrays(n):
    rng = np.random.default_rng(1)
    x = rng.uniform(0.5, 2.0, n)
    y = rng.uniform(0.5, 2.0, n)
    out = {"tamvex_numpy": (x.astype(tn.float128), y.astype(tn.float128)),
           "float64": (x, y)}
    out["object"] = (np.array([tamvex.Float128(v) for v in x[: n // 10]], dtype=object),
                     np.array([tamvex.Float128(v) for v in y[: n // 10]], dtype=object))
    try:
        import numpy_quaddtype as q
        qd = q.QuadPrecDType()
        out["quaddtype"] = (x.astype(qd), y.astype(qd))
    except ImportError:
        pass
    return out


OPS = {
    "add": lambda a, b: a + b,
    "multiply": lambda a, b: a * b,
    "divide": lambda a, b: a / b,
    "sqrt": lambda a, b: np.sqrt(a) if a.dtype != object else np.frompyfunc(tamvex.sqrt, 1, 1)(a),
    "exp": lambda a, b: np.exp(a) if a.dtype != object else np.frompyfunc(tamvex.exp, 1, 1)(a),
    "sin": lambda a, b: np.sin(a) if a.dtype != object else np.frompyfunc(tamvex.sin, 1, 1)(a),
    "sum": lambda a, b: np.sum(a),
    "matmul 100x100 (per multiply-add)": None,
}


def main():
    data = arrays(N)
    peers = [k for k in ("object", "quaddtype", "float64") if k in data]
    print("n = %d; ns per element; ratio = tamvex_numpy / peer" % N)
    print("| operation | tamvex_numpy | " + " | ".join("%s | ratio" % p for p in peers) + " |")
    print("|---|---:|" + "---:|---:|" * len(peers))
    for name, op in OPS.items():
        row = {}
        for kind, (a, b) in data.items():
            if op is None:
                m = 100
                if kind == "object":
                    m = 30
                A = a[: m * m].reshape(m, m)
                B = b[: m * m].reshape(m, m)
                row[kind] = per_element(lambda: A @ B, m ** 3, repeat=3)
            else:
                row[kind] = per_element(lambda: op(a, b), len(a))
        t = row["tamvex_numpy"]
        cells = " | ".join("%.1f | %.2f" % (row[p], t / row[p]) for p in peers)
        print("| %s | %.1f | %s |" % (name, t, cells))


if __name__ == "__main__":
    main()
