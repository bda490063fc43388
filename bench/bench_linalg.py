"""tamvex_numpy.linalg against its peers in one run: xprec's qr and svd
(xprec.linalg, double-double, numpy-level loops) and mpmath's lu_solve and
qr at 32 digits.  Prints the best of several runs of each and the ratios.
Not a test: nothing here asserts a time.

    PYTHONPATH=<build>/python:<build>/python/numpy python3 bench/bench_linalg.py [n]
"""

import sys
import time

import mpmath
import numpy as np
import xprec
import xprec.linalg

import tamvex_numpy as tn
import tamvex_numpy.linalg as la


def best(fn, repeat=5):
    times = []
    for _ in range(repeat):
        t = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t)
    return min(times)


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 60
    rng = np.random.default_rng(1)
    a64 = rng.uniform(-1, 1, (n, n))
    b64 = rng.uniform(-1, 1, n)
    a = a64.astype(np.dtype(tn.float128))
    b = b64.astype(np.dtype(tn.float128))
    ax = a64.astype(xprec.ddouble)
    rows = []
    t_qr, t_qr_x = best(lambda: la.qr(a)), best(lambda: xprec.linalg.qr(ax))
    rows.append(("qr %dx%d" % (n, n), t_qr, "xprec", t_qr_x))
    t_svd, t_svd_x = best(lambda: la.svd(a)), best(lambda: xprec.linalg.svd(ax), repeat=2)
    rows.append(("svd %dx%d" % (n, n), t_svd, "xprec", t_svd_x))
    mpmath.mp.dps = 32
    m = min(n, 30)   # mpmath is slow: a smaller order for it, the same for both
    am, bm = mpmath.matrix(a64[:m, :m].tolist()), mpmath.matrix(b64[:m].tolist())
    a_m, b_m = a[:m, :m].copy(), b[:m].copy()
    rows.append(("solve %dx%d" % (m, m), best(lambda: la.solve(a_m, b_m)), "mpmath lu_solve",
                 best(lambda: mpmath.lu_solve(am, bm), repeat=2)))
    rows.append(("qr %dx%d" % (m, m), best(lambda: la.qr(a_m)), "mpmath qr",
                 best(lambda: mpmath.qr(am), repeat=2)))
    print("| operation | tamvex_numpy.linalg | peer | peer time | tamvex / peer |")
    print("|---|---|---|---|---|")
    for what, t, peer, tp in rows:
        print("| %s | %.3g ms | %s | %.3g ms | %.3g |" % (what, t * 1e3, peer, tp * 1e3, t / tp))


if __name__ == "__main__":
    main()
