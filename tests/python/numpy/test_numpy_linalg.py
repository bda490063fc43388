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
f = np.dtype(tn.float128)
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
    lambda: _core._linalg_eig_real(e(1, 0, 0), np.empty((1, 0), dtype=np.dtype(tn.complex128)), None),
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


# ---- the rest of numpy.linalg: numpy's float64 results as the model of
# shapes, signs and errors (on float64 inputs), mpmath for the accuracy.

def as64(a):
    """A float128/complex128 array's values rounded to numpy's float64 or
    complex128 (leading parts)."""
    a = np.asarray(a)
    if isinstance(a.dtype, tn.Complex128DType):
        q = np.ascontiguousarray(a).view(np.float64).reshape(a.shape + (4,))
        return (q[..., 0] + q[..., 1]) + 1j * (q[..., 2] + q[..., 3])
    if isinstance(a.dtype, tn.Float128DType):
        q = np.ascontiguousarray(a).view(np.float64).reshape(a.shape + (2,))
        return q[..., 0] + q[..., 1]
    return a


def model_inputs():
    rng = np.random.default_rng(5)
    square = rng.standard_normal((3, 4, 4))
    return {
        "square": square,
        "complex": square + 1j * rng.standard_normal((3, 4, 4)),
        "tall": rng.standard_normal((2, 5, 3)),
        "wide": rng.standard_normal((3, 5)),
        "singular": np.array([[1.0, 2.0], [2.0, 4.0]]),
        "rank_deficient": np.outer([1.0, 2.0, 3.0], [1.0, -1.0, 0.5, 2.0]),
        "rotation": np.array([[0.0, -1.0], [1.0, 0.0]]),   # eigenvalues +-i
        "zero": np.zeros((3, 3)),
    }


def to_dtype(x):
    x = np.asarray(x)
    return x.astype(tn.complex128 if x.dtype.kind == "c" else tn.float128)


MODEL_CALLS = [
    ("det", lambda m, a: m.det(a), ["square", "complex", "singular", "zero"]),
    ("slogdet", lambda m, a: tuple(m.slogdet(a)), ["square", "complex", "singular", "zero"]),
    ("pinv", lambda m, a: m.pinv(a), ["square", "complex", "tall", "wide", "rank_deficient", "zero"]),
    ("matrix_rank", lambda m, a: m.matrix_rank(a), ["square", "complex", "tall", "rank_deficient", "zero"]),
    ("svdvals", lambda m, a: m.svd(a, compute_uv=False), ["complex", "tall", "wide"]),
    ("cond", lambda m, a: m.cond(a), ["square", "complex", "tall"]),
    ("cond_fro", lambda m, a: m.cond(a, "fro"), ["square", "complex", "singular"]),
    ("cond_1", lambda m, a: m.cond(a, 1), ["square", "complex", "singular"]),
    ("cond_-inf", lambda m, a: m.cond(a, -np.inf), ["square"]),
    ("matrix_power_5", lambda m, a: m.matrix_power(a, 5), ["square", "complex"]),
    ("matrix_power_-3", lambda m, a: m.matrix_power(a, -3), ["square"]),
    ("matrix_power_0", lambda m, a: m.matrix_power(a, 0), ["square"]),
    ("eigvals", lambda m, a: np.sort_complex(as64(m.eigvals(a)) if m is la else m.eigvals(a)),
     ["rotation", "singular", "rank_deficient_square"]),
    ("cholesky_upper", lambda m, a: m.cholesky(a @ np.swapaxes(a, -1, -2).conj() + 4 * np.eye(4)
                                               if m is np.linalg else a @ np.conjugate(np.swapaxes(a, -1, -2))
                                               + to_dtype(4 * np.eye(4)), upper=True), ["square", "complex"]),
]
NORM_CASES = [(None, None), ("fro", None), ("nuc", None), (np.inf, None), (-np.inf, None), (1, None), (-1, None),
              (2, None), (-2, None), (None, 1), (np.inf, 1), (-np.inf, -1), (0, 1), (1, 2), (3, 1), (-1.5, 0),
              (2, (0, 2)), (1, (2, 1)), ("fro", (1, 2))]


def close(got, want, scale):
    got, want = as64(np.asarray(got)), np.asarray(want)
    assert got.shape == want.shape
    with np.errstate(invalid="ignore"):
        np.testing.assert_allclose(got, want, rtol=1e-9, atol=1e-12 * scale)


@pytest.mark.parametrize("name, call, inputs", MODEL_CALLS, ids=[c[0] for c in MODEL_CALLS])
def test_new_functions_follow_numpy_float64(name, call, inputs):
    cases = model_inputs()
    cases["rank_deficient_square"] = np.outer([1.0, 2.0, 3.0], [1.0, -1.0, 0.5])
    for key in inputs:
        a = cases[key]
        want = call(np.linalg, a)
        got = call(la, to_dtype(a))
        if isinstance(want, tuple):
            for g, w in zip(got, want):
                close(g, w, 1.0)
        elif np.asarray(want).dtype.kind in "iub":
            assert np.array_equal(np.asarray(got), want), (name, key)
        else:
            close(got, want, float(np.max(np.abs(want), initial=1.0)) if np.all(np.isfinite(want)) else 1.0)


@pytest.mark.parametrize("ord, axis", NORM_CASES)
def test_norm_follows_numpy(ord, axis):
    rng = np.random.default_rng(9)
    x = rng.standard_normal((3, 4, 5))
    for a in (x, x + 1j * rng.standard_normal(x.shape)):
        if axis is None:
            a = a[0] if ord is not None else a
        for keepdims in (False, True):
            want = np.linalg.norm(a, ord, axis, keepdims)
            close(la.norm(to_dtype(a), ord, axis, keepdims), want, 1.0)


def test_errors_are_numpys():
    """The same exception type as numpy's float64 for each misuse."""
    cases = [
        lambda m: m.norm(np.ones((2, 2, 2)), "fro"),        # ord on a 3-D array without axis
        lambda m: m.norm(np.ones(3), "fro"),                # a matrix order for a vector
        lambda m: m.norm(np.ones((2, 2)), 3),               # no matrix 3-norm
        lambda m: m.norm(np.ones((2, 2)), axis=(0, 0)),
        lambda m: m.norm(np.ones((2, 2)), axis=(0, 1, 0)),
        lambda m: m.norm(np.ones(3), axis=1),
        lambda m: m.cond(np.ones(3)),
        lambda m: m.cond(np.ones((2, 3)), 1),
        lambda m: m.slogdet(np.ones((2, 3))),
        lambda m: m.matrix_power(np.ones((2, 2)), 1.5),
        lambda m: m.matrix_power(np.array([[1.0, 2.0], [2.0, 4.0]]), -1),
        lambda m: m.multi_dot([np.ones((2, 2))]),
        lambda m: m.multi_dot([np.ones((2, 2)), np.ones((2, 2, 2)), np.ones((2, 2))]),
        lambda m: m.cholesky(-np.eye(2), upper=True),
        lambda m: m.qr(np.ones((2, 2)), "bogus"),
        lambda m: m.pinv(np.ones((2, 2)), rcond=1e-3, rtol=1e-3),
        lambda m: m.lstsq(np.ones((3, 2)), np.ones(4)),
        lambda m: m.eigvals(np.ones((2, 3))),
    ]
    for case in cases:
        with pytest.raises(Exception) as want:
            case(np.linalg)
        with pytest.raises(want.type):
            case(la)


def test_multi_dot_takes_numpys_cheapest_order():
    """The cheapest chain is a @ (b @ c) here; its bits are those of that
    order of matmul, and vectors at the ends give numpy's shapes."""
    rng = random.Random(3)
    a, b, c = random_matrix(rng, 10, 2), random_matrix(rng, 2, 9), random_matrix(rng, 9, 1)
    assert bits(la.multi_dot([a, b, c])) == bits(a @ (b @ c))
    a, b, c, d = random_matrix(rng, 1, 8), random_matrix(rng, 8, 8), random_matrix(rng, 8, 8), random_matrix(rng, 8, 3)
    assert bits(la.multi_dot([a, b, c, d])) == bits(((a @ b) @ c) @ d)
    v, w = random_matrix(rng, 1, 4)[0], random_matrix(rng, 5, 1)[:, 0]
    m1, m2 = random_matrix(rng, 4, 6), random_matrix(rng, 6, 5)
    assert np.ndim(la.multi_dot([v, m1, m2, w])) == 0
    assert la.multi_dot([v, m1, m2]).shape == (5,)
    out = np.empty((4, 5), dtype=tn.float128)
    assert la.multi_dot([m1, m2], out=out) is out and bits(out) == bits(m1 @ m2)


def test_matrix_power_is_numpys_chain_of_products():
    a = random_matrix(random.Random(4), 5, 5)
    a2 = a @ a
    a4 = a2 @ a2
    assert bits(la.matrix_power(a, 6)) == bits(a2 @ a4)
    assert bits(la.matrix_power(a, 3)) == bits(a2 @ a)
    assert bits(la.matrix_power(a, 1)) == bits(a)


def test_pinv_lstsq_rank_against_mpmath():
    """A rank-2 4 x 3 matrix: rank 2; pinv(a) @ b and lstsq's minimum-norm
    solution agree with mpmath's pseudo-inverse (via the normal equations of
    the full-rank factors) within 1e-28."""
    rng = random.Random(6)
    F1, F2 = random_matrix(rng, 4, 2), random_matrix(rng, 2, 3)
    a = F1 @ F2
    b = random_matrix(rng, 4, 1)
    assert la.matrix_rank(a) == 2
    A1, A2 = mpmat(F1), mpmat(F2)
    # A+ = F2^T (F2 F2^T)^-1 (F1^T F1)^-1 F1^T for the exact product F1 F2
    # (up to the rounding of a, far below the bound).
    Ap = A2.T * (A2 * A2.T) ** -1 * (A1.T * A1) ** -1 * A1.T
    x_true = Ap * mpmat(b)
    x, res, rank, s = la.lstsq(a, b)
    assert rank == 2 and res.shape == (0,) and s.shape == (3,)
    assert rel_err_vec(x, [x_true[i] for i in range(3)]) < 1e-28
    assert rel_err_vec(la.pinv(a, rtol=None) @ b, [x_true[i] for i in range(3)]) < 1e-28


def test_slogdet_norm_cond_of_hilbert_against_mpmath():
    n = 12
    a = hilbert(n)
    A = mpmat(a)
    Ainv = A ** -1
    kappa1 = max(sum(abs(A[i, j]) for i in range(n)) for j in range(n)) * \
        max(sum(abs(Ainv[i, j]) for i in range(n)) for j in range(n))
    sign, logdet = la.slogdet(a)
    assert exact(np.asarray([sign]))[0] == 1
    # log|det| within the relative error of the determinant, n kappa eps.
    assert abs(exact(np.asarray([logdet]))[0] - mpmath.log(mpmath.det(A))) < n * kappa1 * EPS
    fro = mpmath.sqrt(sum(A[i, j] ** 2 for i in range(n) for j in range(n)))
    assert abs(exact(np.asarray([la.norm(a)]))[0] / fro - 1) < n * EPS
    assert abs(exact(np.asarray([la.cond(a, 1)]))[0] / kappa1 - 1) < n * kappa1 * EPS
    # Exactly singular: numpy's float64 finds a finite number by rounding.
    assert exact(np.asarray([la.cond(f128([[1, 2], [2, 4]]))]))[0] == mpmath.inf


def test_eigvals_with_a_known_spectrum_real_and_complex():
    """Q diag(1..5) Q^T with an exact orthogonal Q (a Householder reflection
    of a vector of small integers) has the eigenvalues 1..5: real results;
    a rotation block gives complex ones."""
    n = 5
    u = [Fraction(k + 1) for k in range(n)]
    uu = sum(x * x for x in u)
    Q = [[Fraction(int(i == j)) - 2 * u[i] * u[j] / uu for j in range(n)] for i in range(n)]
    A = [[sum(Q[i][k] * (k + 1) * Q[j][k] for k in range(n)) for j in range(n)] for i in range(n)]
    w = la.eigvals(f128(A))
    assert isinstance(w.dtype, tn.Float128DType)
    vals = sorted(exact(w).tolist())
    assert max(abs(v - (k + 1)) for k, v in enumerate(vals)) < 1e-29
    w, v = la.eig(f128(A))
    assert isinstance(v.dtype, tn.Float128DType)
    w = la.eigvals(f128([[0, -2], [2, 0]]))
    assert isinstance(w.dtype, tn.Complex128DType)
    assert sorted((float(abs(z.imag)), float(abs(z.real))) for z in exact(w).tolist()) == [(2.0, 0.0), (2.0, 0.0)]


@pytest.mark.parametrize("scale", [1e-300, 2.0 ** -1000, 2.0 ** -1060, 1e300])
def test_eig_and_lstsq_near_the_thresholds_as_at_unit_scale(scale):
    """Entries near underflow (or overflow): the results are those at unit
    scale, scaled, as numpy's float64 finds them."""
    base = [[2.0, 1.0], [1.0, 3.0]]
    a = f128([[x * scale for x in row] for row in base])
    b = f128([1.0 * scale, 2.0 * scale])
    want = np.linalg.eigvals(np.array(base) * scale)
    np.testing.assert_allclose(np.sort(as64(la.eigvals(a))), np.sort(want), rtol=1e-14)
    w, v = la.eig(a)
    np.testing.assert_allclose(np.abs(as64(v)), np.abs(np.linalg.eig(np.array(base))[1]), rtol=1e-12)
    x, res, rank, s = la.lstsq(a, b)
    assert rank == 2
    np.testing.assert_allclose(as64(x), np.linalg.solve(np.array(base), [1.0, 2.0]), rtol=1e-14)
    np.testing.assert_allclose(as64(s), np.linalg.svd(np.array(base) * scale, compute_uv=False), rtol=1e-14)


def test_complex_svd_and_lstsq_against_mpmath():
    rng = random.Random(8)
    re, im = random_matrix(rng, 5, 3), random_matrix(rng, 5, 3)
    a = complex_array([(*p, *q) for p, q in zip(re.view(np.float64).reshape(-1, 2).tolist(),
                                                im.view(np.float64).reshape(-1, 2).tolist())]).reshape(5, 3)
    u, s, vh = la.svd(a, full_matrices=False)
    A = mpmat(a)
    rebuilt = mpmat(u) * mpmath.diag(exact(s).tolist()) * mpmat(vh)
    assert max(abs(rebuilt[i, j] - A[i, j]) for i in range(5) for j in range(3)) < 1e-30
    b = a[:, :1] + a[:, 1:2]   # b = a (1, 1, 0)^T: exact solution, zero residual
    x, res, rank, sv = la.lstsq(a, b)
    assert rank == 3
    assert max(abs(z - t) for z, t in zip(exact(x).reshape(-1), [1, 1, 0])) < 1e-30
    # A stack: each matrix as alone.
    stack = np.stack([a, a[::-1]])
    xs, _, ranks, _ = la.lstsq(stack, np.stack([b, b[::-1]]))
    assert list(ranks) == [3, 3]
    assert bits(xs[0]) == bits(x)
