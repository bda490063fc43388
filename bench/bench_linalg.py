"""tamvex_numpy.linalg against its peers in one run: xprec's qr and svd
(xprec.linalg, double-double, numpy-level loops) and mpmath's lu_solve and
qr at 32 digits.  Prints the best of several runs of each and the ratios.
With --threads: matmul (n = 256, 1024, ...) and solve/qr/svd (n = 200) on
1, 2, 4, 8 threads (tamvex_numpy.set_num_threads; OpenBLAS's numpy float64
limited to the same count through threadpoolctl), in GFLOPS (2 n^3
floating-point operations of the element type a product, whatever their
cost) and the scaling against one thread; xprec and numpy-quaddtype once
each at their own default.  Not a test: nothing here asserts a time.

    PYTHONPATH=<build>/python:<build>/python/numpy python3 bench/bench_linalg.py [n]
    PYTHONPATH=... python3 bench/bench_linalg.py --threads [n ...] [--decompositions n]
    (svd only for n <= 400: at 1000 it takes minutes a run)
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


def gflops(n, seconds):
    return 2.0 * n ** 3 / seconds / 1e9


def scaling(sizes, order=200, counts=(1, 2, 4, 8)):
    """The thread-scaling tables (matmul by size, then the decompositions)."""
    import threadpoolctl
    rng = np.random.default_rng(2)
    print("| matmul n | threads | tamvex_numpy GFLOPS | x one thread | numpy float64 GFLOPS | x one thread |")
    print("|---|---|---|---|---|---|")
    for n in sizes:
        a64, b64 = rng.uniform(-1, 1, (n, n)), rng.uniform(-1, 1, (n, n))
        a, b = a64.astype(np.dtype(tn.float128)), b64.astype(np.dtype(tn.float128))
        repeat = 3 if n <= 1024 else 1
        base = base64 = None
        for t in counts:
            tn.set_num_threads(t)
            with threadpoolctl.threadpool_limits(limits=t, user_api="blas"):
                t64 = best(lambda: a64 @ b64, repeat=5)
            tt = best(lambda: a @ b, repeat=repeat)
            base, base64 = base or tt, base64 or t64
            print("| %d | %d | %.2f | %.2f | %.1f | %.2f |" % (n, t, gflops(n, tt), base / tt, gflops(n, t64),
                                                             base64 / t64))
    tn.set_num_threads(0)
    import xprec
    print()
    print("| matmul n | peer | GFLOPS | tamvex_numpy (all threads) / peer time |")
    print("|---|---|---|---|")
    for m in sizes[:2]:
        a64, b64 = rng.uniform(-1, 1, (m, m)), rng.uniform(-1, 1, (m, m))
        a, b = a64.astype(np.dtype(tn.float128)), b64.astype(np.dtype(tn.float128))
        tt = best(lambda: a @ b, repeat=1)
        ax, bx = a64.astype(xprec.ddouble), b64.astype(xprec.ddouble)
        tx = best(lambda: ax @ bx, repeat=1)
        print("| %d | xprec | %.2f | %.3g |" % (m, gflops(m, tx), tt / tx))
        if m <= 256:
            import numpy_quaddtype as qd
            aq, bq = a64.astype(qd.QuadPrecDType()), b64.astype(qd.QuadPrecDType())
            tq = best(lambda: aq @ bq, repeat=1)
            print("| %d | numpy-quaddtype | %.3f | %.3g |" % (m, gflops(m, tq), tt / tq))
    n = order
    a64 = rng.uniform(-1, 1, (n, n))
    a, b = a64.astype(np.dtype(tn.float128)), a64[:, 0].astype(np.dtype(tn.float128))
    print()
    print("| n = %d | threads | tamvex_numpy s | x one thread | numpy float64 s |" % n)
    print("|---|---|---|---|---|")
    for name, fn, fn64 in [("solve", lambda: la.solve(a, b), lambda: np.linalg.solve(a64, a64[:, 0])),
                           ("qr", lambda: la.qr(a), lambda: np.linalg.qr(a64)),
                           ("svd", lambda: la.svd(a), lambda: np.linalg.svd(a64))][:3 if n <= 400 else 2]:
        base = None
        for t in counts:
            tn.set_num_threads(t)
            with threadpoolctl.threadpool_limits(limits=t, user_api="blas"):
                t64 = best(fn64, repeat=3)
            tt = best(fn, repeat=1 if name == "svd" or n > 400 else 3)
            base = base or tt
            print("| %s | %d | %.3g | %.2f | %.3g |" % (name, t, tt, base / tt, t64))
    tn.set_num_threads(0)


if __name__ == "__main__":
    if "--threads" in sys.argv[1:]:
        args = sys.argv[2:]
        n = int(args[args.index("--decompositions") + 1]) if "--decompositions" in args else 200
        sizes = [int(x) for x in args[:args.index("--decompositions") if "--decompositions" in args else None]]
        scaling(sizes or [256, 1024], n)
    else:
        main()
