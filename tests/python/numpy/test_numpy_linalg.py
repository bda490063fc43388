"""tamvex_numpy.linalg against mpmath at 400 bits: solves within
n * kappa * epsilon (Hilbert matrices included, where float64 keeps no
digit), decompositions reconstructing their matrix within n * epsilon * |A|,
spectra against mpmath's, stacks equal to their matrices one by one, and
numpy's errors for singular or indefinite input."""

import random
from fractions import Fraction

import mpmath
import numpy as np
import pytest

import tamvex_numpy as tn
from numpy_helpers import bits, complex_array, real_array

la = pytest.importorskip("tamvex_numpy.linalg", exc_type=ImportError)

EPS = 2.0 ** -102          # std::numeric_limits<float128>::epsilon()
mp = mpmath.mp
mp.prec = 400


def pair(fr):
    hi = float(fr)
    return hi, float(fr - Fraction(hi))


def f128(rows):
    """A float128 matrix (or vector) of the nearest pairs to Fractions/floats."""
    arr = np.asarray(rows, dtype=object)
    return real_array([pair(Fraction(x)) for x in arr.reshape(-1)]).reshape(arr.shape)


def exact(a):
    """An array's elements as mpmath numbers (hi + lo exactly), nested lists."""
    a = np.ascontiguousarray(a)
    if isinstance(a.dtype, tn.Complex128DType):
        p = a.view(np.float64).reshape(a.shape + (4,))
        vals = [mpmath.mpc(mpmath.mpf(q[0]) + mpmath.mpf(q[1]), mpmath.mpf(q[2]) + mpmath.mpf(q[3]))
                for q in p.reshape(-1, 4)]
    else:
        p = a.view(np.float64).reshape(a.shape + (2,))
        vals = [mpmath.mpf(q[0]) + mpmath.mpf(q[1]) for q in p.reshape(-1, 2)]
    return np.array(vals, dtype=object).reshape(a.shape)


def mpmat(a):
    return mpmath.matrix(exact(a).tolist())


def norm_inf(m):
    return max(sum(abs(m[i, j]) for j in range(m.cols)) for i in range(m.rows))


def hilbert(n):
    return f128([[Fraction(1, i + j + 1) for j in range(n)] for i in range(n)])


def random_matrix(rng, m, n):
    return f128([[rng.uniform(-1, 1) + rng.uniform(-1, 1) * 2.0 ** -60 for _ in range(n)] for _ in range(m)])


def rel_err_vec(got, want):
    g = exact(got).reshape(-1)
    return max(abs(g[i] - want[i]) for i in range(len(g))) / max(abs(w) for w in want)


@pytest.mark.parametrize("n", [6, 12, 16, 20])
def test_solve_hilbert_within_n_kappa_eps(n):
    a = hilbert(n)
    b = f128([1 if i % 3 == 0 else -1 for i in range(n)])
    A = mpmat(a)
    Ainv = A ** -1
    x_true = Ainv * mpmath.matrix(exact(b).tolist())
    kappa = norm_inf(A) * norm_inf(Ainv)
    err = rel_err_vec(la.solve(a, b), x_true)
    assert err <= n * kappa * EPS, (n, float(kappa), float(err))
    if n == 20:   # float64 has no digit left there
        af = np.array([[1.0 / (i + j + 1) for j in range(n)] for i in range(n)])
        bf = np.array([1.0 if i % 3 == 0 else -1.0 for i in range(n)])
        xf = np.linalg.solve(af, bf)
        Af = mpmath.matrix(af.tolist())
        xt = (Af ** -1) * mpmath.matrix(bf.tolist())
        assert max(abs(xf[i] - xt[i]) for i in range(n)) / max(abs(v) for v in xt) > 0.1


def test_solve_stacks_broadcast_and_match_single_solves():
    rng = random.Random(1)
    a = np.stack([random_matrix(rng, 5, 5) for _ in range(6)]).reshape(2, 3, 5, 5)
    b = np.stack([random_matrix(rng, 5, 2) for _ in range(3)])          # broadcast over the first axis
    x = la.solve(a, b)
    assert x.shape == (2, 3, 5, 2)
    for i in range(2):
        for j in range(3):
            assert bits(x[i, j]) == bits(la.solve(a[i, j], b[j]))
    v = la.solve(a[0, 0], b[0][:, 0])   # a 1-D b gives a 1-D x
    assert v.shape == (5,) and bits(v) == bits(x[0, 0][:, 0])


def test_inv_det_against_mpmath():
    rng = random.Random(2)
    for n in (1, 4, 9):
        a = random_matrix(rng, n, n)
        A = mpmat(a)
        Ainv = A ** -1
        kappa = norm_inf(A) * norm_inf(Ainv)
        got = mpmat(la.inv(a))
        assert norm_inf(got - Ainv) / norm_inf(Ainv) <= n * kappa * EPS
        d = exact(np.asarray(la.det(a)).reshape(1))[0]
        assert abs(d - mpmath.det(A)) <= n * kappa * EPS * abs(mpmath.det(A))
    stack = np.stack([random_matrix(rng, 3, 3) for _ in range(4)])
    dets = la.det(stack)
    assert dets.shape == (4,)
    assert bits(dets) == [bits(np.asarray(la.det(m)).reshape(1))[0] for m in stack]


def test_singular_and_indefinite_raise_linalgerror():
    sing = f128([[1, 2], [2, 4]])
    with pytest.raises(np.linalg.LinAlgError):
        la.solve(sing, f128([1, 1]))
    with pytest.raises(np.linalg.LinAlgError):
        la.inv(np.stack([f128([[1, 0], [0, 1]]), sing]))
    assert float(np.asarray(la.det(sing)).reshape(1).view(np.float64)[0]) == 0.0
    with pytest.raises(np.linalg.LinAlgError):
        la.cholesky(f128([[1, 2], [2, 1]]))
    with pytest.raises(np.linalg.LinAlgError):
        la.solve(f128([[1, 2, 3], [4, 5, 6]]), f128([1, 1]))
    with pytest.raises(ValueError):
        la.qr(f128([[1.0]]), mode="raw")
    with pytest.raises(TypeError):
        la.solve(np.array([["a"]]), np.array(["b"]))


def test_cholesky_qr_reconstruct():
    rng = random.Random(3)
    a = random_matrix(rng, 7, 7)
    spd_m = mpmat(a).T * mpmat(a) + mpmath.eye(7)
    spd = f128([[Fraction(str(spd_m[i, j])) for j in range(7)] for i in range(7)])
    S = mpmat(spd)
    L = mpmat(la.cholesky(spd))
    assert all(L[i, j] == 0 for i in range(7) for j in range(i + 1, 7))
    assert norm_inf(L * L.T - S) <= 7 * 8 * EPS * norm_inf(S)
    for m, n, mode in ((7, 4, "reduced"), (4, 7, "reduced"), (7, 4, "complete")):
        b = random_matrix(rng, m, n)
        q, r = la.qr(b, mode=mode)
        p = m if mode == "complete" else min(m, n)
        assert q.shape == (m, p) and r.shape == (p, n)
        Q, R, B = mpmat(q), mpmat(r), mpmat(b)
        assert norm_inf(Q * R - B) <= 8 * max(m, n) * EPS * norm_inf(B)
        assert norm_inf(Q.T * Q - mpmath.eye(p)) <= 8 * m * EPS
        if mode == "reduced":
            assert bits(la.qr(b, mode="r")) == bits(r)


def test_svd_against_mpmath():
    rng = random.Random(4)
    for m, n in ((6, 6), (8, 5), (5, 8)):
        a = random_matrix(rng, m, n)
        A = mpmat(a)
        s_true = sorted(mpmath.svd_r(A, compute_uv=False), reverse=True)
        u, s, vh = la.svd(a, full_matrices=False)
        p = min(m, n)
        assert u.shape == (m, p) and s.shape == (p,) and vh.shape == (p, n)
        sv = exact(s)
        assert max(abs(sv[i] - s_true[i]) for i in range(p)) <= 8 * max(m, n) * EPS * s_true[0]
        U, V = mpmat(u), mpmat(vh)
        recon = U * mpmath.diag(list(sv)) * V
        assert norm_inf(recon - A) <= 8 * max(m, n) * EPS * norm_inf(A)
        uf, sf, vhf = la.svd(a)
        assert uf.shape == (m, m) and vhf.shape == (n, n)
        assert bits(la.svd(a, compute_uv=False)) == bits(s)


def test_eigh_and_eig_against_mpmath():
    rng = random.Random(5)
    a = random_matrix(rng, 6, 6)
    sym_m = mpmat(a) + mpmat(a).T
    sym = f128([[Fraction(str(sym_m[i, j])) for j in range(6)] for i in range(6)])
    S = mpmat(sym)
    ev_true = sorted(mpmath.eigsy(S)[0])
    w, v = la.eigh(sym)
    wv = exact(w)
    assert max(abs(wv[i] - ev_true[i]) for i in range(6)) <= 64 * EPS * norm_inf(S)
    V = mpmat(v)
    assert norm_inf(S * V - V * mpmath.diag(list(wv))) <= 64 * EPS * norm_inf(S)
    assert bits(la.eigvalsh(sym)) == bits(w)
    # UPLO="U" reads the upper triangle: garbage below it changes nothing.
    upper = np.triu(sym) if hasattr(np, "triu") else sym
    assert bits(la.eigvalsh(upper, UPLO="U")) == bits(w)
    # General matrices: eigenvalues as a set, against mpmath's.
    g = random_matrix(rng, 5, 5)
    G = mpmat(g)
    e_true = list(mpmath.eig(G, left=False, right=False))
    we, ve = la.eig(g)
    got = list(exact(we))
    for lam in e_true:
        assert min(abs(lam - x) for x in got) <= 64 * EPS * norm_inf(G) * 1e3
    VE = mpmat(ve)
    assert norm_inf(G * VE - VE * mpmath.diag(got)) <= 64 * EPS * norm_inf(G) * 1e3


def test_complex_solve_and_eig_against_mpmath():
    rng = random.Random(6)
    n = 5
    quads = []
    for _ in range(n * n):
        re, im = pair(Fraction(rng.uniform(-1, 1))), pair(Fraction(rng.uniform(-1, 1)))
        quads.append(re + im)
    a = complex_array(quads).reshape(n, n)
    b = complex_array([pair(Fraction(i)) + pair(Fraction(1, 3)) for i in range(n)])
    A = mpmat(a)
    Ainv = A ** -1
    kappa = norm_inf(A) * norm_inf(Ainv)
    x_true = Ainv * mpmath.matrix(exact(b).tolist())
    assert rel_err_vec(la.solve(a, b), x_true) <= 2 * n * kappa * EPS
    e_true = list(mpmath.eig(A, left=False, right=False))
    got = list(exact(la.eigvals(a)))
    for lam in e_true:
        assert min(abs(lam - x) for x in got) <= 1e3 * EPS * norm_inf(A)


def test_lstsq_against_mpmath():
    rng = random.Random(7)
    a = random_matrix(rng, 9, 4)
    b = random_matrix(rng, 9, 1)[:, 0]
    A, B = mpmat(a), mpmath.matrix(exact(b).tolist())
    x_true = (A.T * A) ** -1 * (A.T * B)
    x, res, rank, s = la.lstsq(a, b)
    assert rank == 4 and x.shape == (4,) and res.shape == (1,) and s.shape == (4,)
    kappa = max(mpmath.svd_r(A, compute_uv=False)) / min(mpmath.svd_r(A, compute_uv=False))
    assert rel_err_vec(x, x_true) <= 9 * kappa ** 2 * EPS
    r_true = sum((B - A * x_true)[i] ** 2 for i in range(9))
    assert abs(exact(res)[0] - r_true) <= 1e-20 * r_true
    # Rank-deficient: a repeated column gives rank 3 and no residuals.
    d = np.concatenate([a[:, :3], a[:, :1]], axis=1)
    _, res_d, rank_d, _ = la.lstsq(d, b)
    assert rank_d == 3 and res_d.shape == (0,)


def test_empty_matrices_and_misused_kernels_in_a_child():
    """Empty matrices give numpy's empty results; the private kernels refuse
    wrong dtypes, layouts, shapes and empty matrices with an exception (a
    crash would fail this test only, in its child process)."""
    from numpy_helpers import run_child
    code = r'''
import numpy as np, tamvex_numpy as tn, tamvex_numpy.linalg as la
from tamvex_numpy import _core
f = tn.float128()
e = lambda *s: np.empty(s, dtype=f)
assert la.solve(e(0, 0), e(0)).shape == (0,)
assert la.inv(e(3, 0, 0)).shape == (3, 0, 0)
u, s, vh = la.svd(e(0, 3))
assert (u.shape, s.shape, vh.shape) == ((0, 0), (0,), (3, 3))
assert la.svd(e(4, 0), full_matrices=False)[0].shape == (4, 0)
w, v = la.eigh(e(0, 0)); assert (w.shape, v.shape) == ((0,), (0, 0))
w, v = la.eig(e(2, 0, 0)); assert (w.shape, v.shape) == ((2, 0), (2, 0, 0))
q, r = la.qr(e(3, 0)); assert (q.shape, r.shape) == ((3, 0), (0, 0))
x, res, rank, s = la.lstsq(e(0, 2), e(0)); assert x.shape == (2,) and rank == 0
a = np.eye(2).astype(f).reshape(1, 2, 2)
bad = [
    lambda: _core._linalg_solve_real(np.eye(2).astype(f), a, a),
    lambda: _core._linalg_lu_diagonal_real(np.eye(4).astype(f).reshape(1, 4, 4)[:, ::2, ::2], e(1, 2), e(1, 1)),
    lambda: _core._linalg_lu_diagonal_real(np.eye(2).reshape(1, 2, 2), np.empty((1, 2)), np.empty((1, 1))),
    lambda: _core._linalg_lu_diagonal_real(a, e(5, 2), e(5, 1)),
    lambda: _core._linalg_svd_real(1, None, 2, None),
    lambda: _core._linalg_svd_real(e(1, 0, 3), None, e(1, 0), None),
    lambda: _core._linalg_eigh_real(e(1, 0, 0), e(1, 0), None),
    lambda: _core._linalg_eig_real(e(1, 0, 0), np.empty((1, 0), dtype=tn.complex128()), None),
    lambda: _core._linalg_lstsq_real(e(1, 0, 2), e(1, 0, 1), e(1, 2, 1), e(1, 0), e(1, 1), e(1, 1), 0.0),
    lambda: _core._linalg_lstsq_complex(a, a, a, e(1, 2), e(1, 2), e(1, 1), 0.0),
    lambda: _core._linalg_qr_real(a, e(1, 2, 3), e(1, 3, 2)),
]
for fn in bad:
    try:
        fn()
    except (TypeError, ValueError):
        continue
    raise AssertionError("accepted")
print("done")
'''
    p = run_child(code)
    assert p.returncode == 0 and p.stdout.strip() == "done", p.stderr


def test_the_gil_is_released_during_a_decomposition():
    """While one thread runs an SVD, another runs Python code: the kernel
    does not hold the GIL (if it did, the counting thread could not run
    until the SVD returned, and would count at most once)."""
    import threading
    import time
    rng = random.Random(8)
    a = random_matrix(rng, 120, 120)
    done = threading.Event()
    worker = threading.Thread(target=lambda: (la.svd(a), done.set()))
    ticks = 0
    worker.start()
    while not done.is_set():
        ticks += 1
        time.sleep(0.001)
    worker.join()
    assert ticks >= 5
