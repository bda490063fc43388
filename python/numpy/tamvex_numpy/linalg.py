"""Linear algebra on tamvex_numpy.float128 and complex128 arrays.

The functions of numpy.linalg, with numpy's names, arguments and
conventions (stacks of matrices in the last two axes, numpy.linalg.LinAlgError
for singular or indefinite input, real eigenvalues as a real array), computed
by Eigen 3.4's decompositions in double-double arithmetic (tamvex_eigen.hpp)
with the GIL released, and by the dtypes' ufuncs (matmul on the thread pool,
tamvex_numpy.set_num_threads):

- solve, inv, det, slogdet: LU with partial pivoting;
- cholesky: LLT (of the lower triangle, or of the upper one for upper=True);
  qr: Householder QR (modes "reduced", "complete", "r");
- svd, svdvals, lstsq, pinv, matrix_rank, cond, norm's "nuc", 2 and -2:
  BDCSVD; lstsq's default rcond is finfo(float128).eps * max(M, N), pinv's
  rcond 1e-15, matrix_rank's tolerance S.max() * max(M, N) * eps, as numpy;
- eigh, eigvalsh: SelfAdjointEigenSolver; eig, eigvals: EigenSolver (real),
  ComplexEigenSolver (complex);
- norm, matrix_power, multi_dot: from the ufuncs, in numpy's order of
  products (multi_dot's cheapest parenthesisation).

Inputs of other dtypes (int, float64, numpy complex128) are converted to
float128 or complex128 first.  eig, eigvals and lstsq scale each matrix by a
power of two (exactly) when its largest element lies outside [2^-500, 2^500],
so that matrices near the underflow or overflow threshold are solved as at
unit scale.  lstsq also takes stacks (..., M, N), where numpy takes 2-D a
only; its rank is then an array.  Not offered: qr's mode "raw".
"""

import numpy as _np
from numpy.linalg import LinAlgError

from . import Complex128DType, Float128DType, _core, complex128, finfo, float128

if not hasattr(_core, "_linalg_solve_real"):
    raise ImportError("tamvex_numpy was built without Eigen 3.4 headers: tamvex_numpy.linalg is not available")

__all__ = ["LinAlgError", "solve", "inv", "det", "slogdet", "cholesky", "qr", "svd", "svdvals", "eigh",
           "eigvalsh", "eig", "eigvals", "lstsq", "pinv", "matrix_rank", "norm", "cond", "matrix_power",
           "multi_dot"]


def _is_complex(a):
    return isinstance(a.dtype, Complex128DType) or (a.dtype.kind == "c")


def _convert(*arrays):
    """The arrays as float128, or as complex128 when any of them is complex;
    the kind ("real" or "complex") names the kernels."""
    arrays = [_np.asarray(a) for a in arrays]
    if any(_is_complex(a) for a in arrays):
        dt, kind = _np.dtype(complex128), "complex"
    else:
        dt, kind = _np.dtype(float128), "real"
    out = []
    for a in arrays:
        if a.dtype.kind in "OSUV" and not isinstance(a.dtype, (Float128DType, Complex128DType)):
            raise TypeError("array of dtype %s is not numeric" % a.dtype)
        out.append(a if a.dtype == dt else a.astype(dt))
    return out, dt, kind


def _kernel(name, kind):
    fn = getattr(_core, "_linalg_%s_%s" % (name, kind), None)
    if fn is None:
        raise TypeError("%s of %s matrices is not offered" % (name, kind))
    return fn


def _square(a):
    if a.ndim < 2:
        raise LinAlgError("%d-dimensional array given. Array must be at least two-dimensional" % a.ndim)
    if a.shape[-1] != a.shape[-2]:
        raise LinAlgError("Last 2 dimensions of the array must be square")


def _stack(a):
    """a as a C-contiguous stack (k, rows, cols) (k named: -1 is ambiguous
    for empty matrices)."""
    k = 1
    for d in a.shape[:-2]:
        k *= d
    return _np.ascontiguousarray(a.reshape((k,) + a.shape[-2:]))


def solve(a, b):
    """x with a @ x = b; b of shape (..., M) only when it is 1-D, else (..., M, K)."""
    (a, b), dt, kind = _convert(a, b)
    _square(a)
    vector = b.ndim == 1
    if vector:
        b = b[:, None]
    if b.ndim < 2:
        raise LinAlgError("b must be at least one-dimensional")
    n, k = a.shape[-1], b.shape[-1]
    if b.shape[-2] != n:
        raise ValueError("solve: a is %s and b is %s" % (a.shape, b.shape))
    batch = _np.broadcast_shapes(a.shape[:-2], b.shape[:-2])
    a3 = _stack(_np.broadcast_to(a, batch + (n, n)))
    b3 = _stack(_np.broadcast_to(b, batch + (n, k)))
    x = _np.empty(b3.shape, dtype=dt)
    if _kernel("solve", kind)(a3, b3, x):
        raise LinAlgError("Singular matrix")
    x = x.reshape(batch + (n, k))
    return x[..., 0] if vector else x


def inv(a):
    """The inverse of each square matrix of a."""
    (a,), dt, kind = _convert(a)
    _square(a)
    n = a.shape[-1]
    eye = _np.broadcast_to(_np.eye(n).astype(dt), a.shape)
    return solve(a, eye)


def _lu_diagonal(a):
    """The diagonals of U (..., N) and the permutations' signs (...) of the
    LU factorisations of a's matrices."""
    (a,), dt, kind = _convert(a)
    _square(a)
    a3 = _stack(a)
    diag = _np.empty(a3.shape[:2], dtype=dt)
    sign = _np.empty((a3.shape[0], 1), dtype=dt)
    _kernel("lu_diagonal", kind)(a3, diag, sign)
    return diag.reshape(a.shape[:-1]), sign.reshape(a.shape[:-2]), dt


def _product(x):
    """The products over the last axis, x[..., 0] * x[..., 1] * ... in index
    order (1 for an empty axis)."""
    acc = _np.ones(x.shape[:-1]).astype(x.dtype)
    for j in range(x.shape[-1]):
        acc = acc * x[..., j]
    return acc


def det(a):
    """The determinant of each square matrix of a (0 for a singular one):
    the permutation's sign times the product of U's diagonal in order."""
    diag, sign, dt = _lu_diagonal(a)
    return _np.asarray(sign * _product(diag))[()]


def slogdet(a):
    """(sign, logabsdet) of each square matrix of a, as numpy: det = sign *
    exp(logabsdet), sign 0 and logabsdet -inf for a singular matrix; sign is
    complex for complex matrices."""
    diag, sign, dt = _lu_diagonal(a)
    mag = _np.abs(diag)
    if isinstance(dt, Complex128DType):
        unit = _np.where(mag == 0, _np.zeros(()).astype(dt), diag / _np.where(mag == 0, 1, mag).astype(dt))
    else:
        unit = _np.sign(diag)
    return _np.linalg._linalg.SlogdetResult(_np.asarray(sign * _product(unit))[()],
                                            _np.asarray(_np.sum(_np.log(mag), axis=-1))[()])


def _upper_as_lower(a, kind):
    """a^H, whose lower triangle is the upper triangle of a (conjugated)."""
    a = _np.swapaxes(a, -1, -2)
    return _np.conjugate(a) if kind == "complex" else a


def cholesky(a, /, *, upper=False):
    """The lower-triangular L with L @ L^H = a, from a's lower triangle; or
    with upper=True the upper-triangular U = L^H with U^H @ U = a, from a's
    upper triangle."""
    (a,), dt, kind = _convert(a)
    _square(a)
    a3 = _stack(_upper_as_lower(a, kind) if upper else a)
    out = _np.empty(a3.shape, dtype=dt)
    if _kernel("cholesky", kind)(a3, out):
        raise LinAlgError("Matrix is not positive definite")
    out = out.reshape(a.shape)
    return _np.ascontiguousarray(_upper_as_lower(out, kind)) if upper else out


def qr(a, mode="reduced"):
    """Q and R with a = Q R: mode "reduced" (Q of shape (..., M, K), K =
    min(M, N)), "complete" (Q square) or "r" (R only)."""
    if mode == "raw":
        raise ValueError("qr mode 'raw' (LAPACK's Householder vectors) is not offered")
    if mode not in ("reduced", "complete", "r"):
        raise ValueError("Unrecognized mode '%s'" % mode)
    (a,), dt, kind = _convert(a)
    if a.ndim < 2:
        raise LinAlgError("%d-dimensional array given. Array must be at least two-dimensional" % a.ndim)
    m, n = a.shape[-2:]
    p = m if mode == "complete" else min(m, n)
    a3 = _stack(a)
    q = _np.empty((a3.shape[0], m, p), dtype=dt)
    r = _np.empty((a3.shape[0], p, n), dtype=dt)
    _kernel("qr", kind)(a3, q, r)
    q, r = q.reshape(a.shape[:-2] + (m, p)), r.reshape(a.shape[:-2] + (p, n))
    return r if mode == "r" else _np.linalg._linalg.QRResult(q, r)


def svd(a, full_matrices=True, compute_uv=True, hermitian=False):
    """U, S, Vh with a = U diag(S) Vh, S descending and real (hermitian is
    accepted and changes nothing: the general SVD is computed)."""
    (a,), dt, kind = _convert(a)
    if a.ndim < 2:
        raise LinAlgError("%d-dimensional array given. Array must be at least two-dimensional" % a.ndim)
    m, n = a.shape[-2:]
    p = min(m, n)
    batch = a.shape[:-2]
    if p == 0:   # Eigen's SVD needs a nonempty matrix: numpy's empty results
        s = _np.empty(batch + (0,), dtype=_np.dtype(float128))
        if not compute_uv:
            return s
        um, vn = (m, n) if full_matrices else (0, 0)
        return (_np.broadcast_to(_np.eye(m, um).astype(dt), batch + (m, um)).copy(), s,
                _np.broadcast_to(_np.eye(vn, n).astype(dt), batch + (vn, n)).copy())
    a3 = _stack(a)
    k = a3.shape[0]
    s = _np.empty((k, p), dtype=_np.dtype(float128))
    if not compute_uv:
        if _kernel("svd", kind)(a3, None, s, None):
            raise LinAlgError("SVD did not converge")
        return s.reshape(batch + (p,))
    um, vn = (m, n) if full_matrices else (p, p)
    u = _np.empty((k, m, um), dtype=dt)
    vh = _np.empty((k, vn, n), dtype=dt)
    if _kernel("svd", kind)(a3, u, s, vh):
        raise LinAlgError("SVD did not converge")
    return _np.linalg._linalg.SVDResult(u.reshape(batch + (m, um)), s.reshape(batch + (p,)),
                                        vh.reshape(batch + (vn, n)))


def svdvals(x, /):
    """The singular values of x's matrices, descending."""
    return svd(x, compute_uv=False)


def _eigh(a, UPLO, vectors):
    if UPLO not in ("L", "U"):
        raise ValueError("UPLO must be 'L' or 'U'")
    (a,), dt, kind = _convert(a)
    _square(a)
    if UPLO == "U":
        a = _upper_as_lower(a, kind)
    a3 = _stack(a)
    n = a.shape[-1]
    w = _np.empty((a3.shape[0], n), dtype=_np.dtype(float128))
    v = _np.empty(a3.shape, dtype=dt) if vectors else None
    if n and _kernel("eigh", kind)(a3, w, v):
        raise LinAlgError("Eigenvalues did not converge")
    w = w.reshape(a.shape[:-1])
    return _np.linalg._linalg.EighResult(w, v.reshape(a.shape)) if vectors else w


def eigh(a, UPLO="L"):
    """Eigenvalues (ascending) and unit eigenvectors (columns) of Hermitian
    matrices, from the triangle UPLO."""
    return _eigh(a, UPLO, True)


def eigvalsh(a, UPLO="L"):
    """The eigenvalues of eigh alone."""
    return _eigh(a, UPLO, False)


def _hi_parts(a3):
    """The leading parts of the elements of a stack (k, ...), as float64
    (k, elements * parts)."""
    return a3.view(_np.float64).reshape(a3.shape[0], -1)[:, ::2]


def _power_of_two_scale(a3):
    """Per matrix of the stack, the power of two s (float64, shape (k,))
    that brings its largest element near 1 when that lies outside [2^-500,
    2^500], else 1.  Multiplying by s is exact there."""
    with _np.errstate(invalid="ignore"):
        big = _np.nanmax(_np.abs(_hi_parts(a3)), axis=1, initial=0.0)
    ok = (big > 0) & _np.isfinite(big) & ((big < 2.0 ** -500) | (big > 2.0 ** 500))
    e = _np.clip(_np.frexp(_np.where(ok, big, 1.0))[1], -1000, 1000)   # 2^-e and 2^e finite
    return _np.where(ok, _np.ldexp(1.0, -e), 1.0)


def _times(x, s, dt):
    """x (k, ...) times the float64 powers of two s (k,), in dtype dt."""
    return x * s.reshape((-1,) + (1,) * (x.ndim - 1)).astype(dt)


def _abs2(x):
    """|x|^2 elementwise as float128: x * x, or re * re + im * im."""
    if isinstance(x.dtype, Complex128DType):
        re, im = _parts(x)
        return re * re + im * im
    return x * x


def _parts(z):
    """The real and imaginary parts of a complex128 array, as float128."""
    q = _np.ascontiguousarray(z).view(_np.float64).reshape(z.shape + (4,))
    return (_np.ascontiguousarray(q[..., 0:2]).view(_np.dtype(float128)).reshape(z.shape),
            _np.ascontiguousarray(q[..., 2:4]).view(_np.dtype(float128)).reshape(z.shape))


def _eig(a, vectors):
    (a,), dt, kind = _convert(a)
    _square(a)
    a3 = _stack(a)
    n = a.shape[-1]
    w = _np.empty((a3.shape[0], n), dtype=_np.dtype(complex128))
    v = _np.empty(a3.shape, dtype=_np.dtype(complex128)) if vectors else None
    if n:
        s = _power_of_two_scale(a3)
        if _kernel("eig", kind)(_times(a3, s, dt), w, v):
            raise LinAlgError("Eigenvalues did not converge")
        w = _times(w, 1.0 / s, _np.dtype(complex128))
    w = w.reshape(a.shape[:-1])
    v = v.reshape(a.shape) if vectors else None
    if kind == "real":   # numpy's rule: real results when every eigenvalue is real
        re, im = _parts(w)
        if not _np.any(im != 0):
            w = re
            v = _parts(v)[0] if vectors else None
    return _np.linalg._linalg.EigResult(w, v) if vectors else w


def eig(a):
    """Eigenvalues and unit eigenvectors (columns) of general square
    matrices: complex128, or float128 for a real a whose eigenvalues are all
    real (numpy's rule)."""
    return _eig(a, True)


def eigvals(a):
    """The eigenvalues of eig alone."""
    return _eig(a, False)


def lstsq(a, b, rcond=None):
    """x minimising |b - a x|_2 (minimum norm when a is rank-deficient), the
    squared residuals (when a has full column rank and more rows than
    columns; else empty), the rank of a and its singular values.  a is
    (..., M, N) and b (M,) or (..., M, K); singular values below rcond times
    the largest count as zero (rcond < 0: eps)."""
    (a, b), dt, kind = _convert(a, b)
    if a.ndim < 2:
        raise LinAlgError("%d-dimensional array given. Array must be two-dimensional" % a.ndim)
    vector = b.ndim == 1
    if vector:
        b = b[:, None]
    if b.ndim < 2:
        raise LinAlgError("%d-dimensional array given. Array must be two-dimensional" % b.ndim)
    m, n = a.shape[-2:]
    if b.shape[-2] != m:
        raise LinAlgError("Incompatible dimensions")
    eps = float(str(finfo(float128).eps))
    if rcond is None:
        rcond = eps * max(m, n)
    rcond = float(rcond) if float(rcond) >= 0 else eps
    k = b.shape[-1]
    batch = _np.broadcast_shapes(a.shape[:-2], b.shape[:-2])
    a3 = _stack(_np.broadcast_to(a, batch + (m, n)))
    b3 = _stack(_np.broadcast_to(b, batch + (m, k)))
    count = a3.shape[0]
    p = min(m, n)
    if p == 0:   # no equations or no unknowns: x = 0, rank 0, residuals |b|^2
        x = _np.zeros((count, n, k)).astype(dt)
        s = _np.empty((count, 0), dtype=_np.dtype(float128))
        rank = _np.zeros(count, dtype=int)
        res = _np.sum(_abs2(b3), axis=1)
    else:
        sa, sb = _power_of_two_scale(a3), _power_of_two_scale(b3)
        x = _np.empty((count, n, k), dtype=dt)
        s = _np.empty((count, p), dtype=_np.dtype(float128))
        res = _np.empty((count, k), dtype=_np.dtype(float128))
        r = _np.empty((count, 1), dtype=_np.dtype(float128))
        if _kernel("lstsq", kind)(_times(a3, sa, dt), _times(b3, sb, dt), x, s, res, r, rcond):
            raise LinAlgError("SVD did not converge in Linear Least Squares")
        x, s = _times(_times(x, sa, dt), 1.0 / sb, dt), _times(s, 1.0 / sa, _np.dtype(float128))
        res = _times(_times(res, 1.0 / sb, _np.dtype(float128)), 1.0 / sb, _np.dtype(float128))
        rank = r.reshape(count).astype(_np.float64).astype(int)
    full = bool(_np.all(rank == n)) and m > n
    x = x.reshape(batch + (n, k))
    residuals = res.reshape(batch + (k,)) if full else _np.empty((0,), dtype=_np.dtype(float128))
    if vector:
        x = x[..., 0]
        if full and not batch:
            residuals = residuals.reshape(1)
    rank = int(rank[0]) if not batch else rank.reshape(batch)
    return x, residuals, rank, s.reshape(batch + (p,))


def pinv(a, rcond=None, hermitian=False, *, rtol=_np._NoValue):
    """The pseudo-inverse of a's matrices by their SVD, singular values at
    most rcond times the largest dropped; numpy's defaults: rcond 1e-15, or
    max(M, N) * eps for rtol=None, or rtol."""
    (a,), dt, kind = _convert(a)
    if rcond is None:
        if rtol is _np._NoValue:
            rcond = 1e-15
        elif rtol is None:
            rcond = max(a.shape[-2:]) * float(str(finfo(float128).eps))
        else:
            rcond = rtol
    elif rtol is not _np._NoValue:
        raise ValueError("`rtol` and `rcond` can't be both set.")
    if a.ndim < 2:
        raise LinAlgError("%d-dimensional array given. Array must be at least two-dimensional" % a.ndim)
    m, n = a.shape[-2:]
    if m == 0 or n == 0:
        return _np.empty(a.shape[:-2] + (n, m), dtype=dt)
    u, s, vh = svd(a, full_matrices=False, hermitian=hermitian)
    cutoff = _np.asarray(rcond).astype(_np.dtype(float128))[..., None] * _np.max(s, axis=-1, keepdims=True)
    large = s > cutoff
    inv_s = _np.where(large, 1 / _np.where(large, s, 1), _np.zeros(()).astype(_np.dtype(float128)))
    uh = _np.conjugate(_np.swapaxes(u, -1, -2)) if kind == "complex" else _np.swapaxes(u, -1, -2)
    v = _np.conjugate(_np.swapaxes(vh, -1, -2)) if kind == "complex" else _np.swapaxes(vh, -1, -2)
    return _np.matmul(v, inv_s[..., None].astype(dt) * uh)


def matrix_rank(A, tol=None, hermitian=False, *, rtol=None):
    """The number of singular values of A's matrices above tol, by default
    S.max() * rtol with rtol = max(M, N) * eps (numpy's rule); a 1-D or 0-D
    A has rank 1 unless it is all zeros."""
    (A,), dt, kind = _convert(A)
    if A.ndim < 2:
        return int(not _np.all(A == _np.zeros(()).astype(dt)))
    S = svd(A, compute_uv=False, hermitian=hermitian)
    if tol is None:
        if rtol is None:
            rtol = max(A.shape[-2:]) * float(str(finfo(float128).eps))
        rtol = _np.asarray(rtol).astype(_np.dtype(float128))[..., None]
        top = _np.max(S, axis=-1, keepdims=True) if S.shape[-1] else _np.zeros(S.shape[:-1] + (1,)).astype(S.dtype)
        tol = top * rtol
    else:
        tol = _np.asarray(tol).astype(_np.dtype(float128))[..., None]
    return _np.count_nonzero(S > tol, axis=-1)


def _vector_norm(x, ord, axis, keepdims):
    """numpy's vector norms along one axis of x (float128 or complex128)."""
    real = _np.dtype(float128)
    if ord is None or ord == 2:
        return _np.sqrt(_np.sum(_abs2(x), axis=axis, keepdims=keepdims))
    if isinstance(ord, str):
        raise ValueError("Invalid norm order '%s' for vectors" % ord)
    if ord == _np.inf:
        return _np.max(_np.abs(x), axis=axis, keepdims=keepdims)
    if ord == -_np.inf:
        return _np.min(_np.abs(x), axis=axis, keepdims=keepdims)
    if ord == 0:
        return _np.sum((x != _np.zeros(()).astype(x.dtype)).astype(_np.float64).astype(real), axis=axis,
                       keepdims=keepdims)
    if ord == 1:
        return _np.sum(_np.abs(x), axis=axis, keepdims=keepdims)
    p = _np.asarray(ord).astype(real)
    return _np.sum(_np.abs(x) ** p, axis=axis, keepdims=keepdims) ** (1 / p)


def _matrix_norm(x, ord, row, col, keepdims):
    """numpy's matrix norms over the axes (row, col) of x."""
    if ord in (2, -2, "nuc"):
        s = svd(_np.moveaxis(x, (row, col), (-2, -1)), compute_uv=False)
        r = _np.max(s, axis=-1) if ord == 2 else _np.min(s, axis=-1) if ord == -2 else _np.sum(s, axis=-1)
    elif ord in (1, -1):
        sums = _np.sum(_np.abs(x), axis=row)
        r = (_np.max if ord == 1 else _np.min)(sums, axis=col - 1 if col > row else col)
    elif ord in (_np.inf, -_np.inf):
        sums = _np.sum(_np.abs(x), axis=col)
        r = (_np.max if ord == _np.inf else _np.min)(sums, axis=row - 1 if row > col else row)
    elif ord in (None, "fro", "f"):
        r = _np.sqrt(_np.sum(_abs2(x), axis=(row, col)))
    else:
        raise ValueError("Invalid norm order for matrices.")
    if keepdims:
        for ax in sorted((row, col)):
            r = _np.expand_dims(r, ax)
    return r


def norm(x, ord=None, axis=None, keepdims=False):
    """numpy.linalg.norm: vector norms (axis an int, or x 1-D), matrix norms
    (axis a pair, or x 2-D) of every order numpy offers; with ord and axis
    None, the 2-norm of x flattened."""
    (x,), dt, kind = _convert(x)
    if axis is None:
        if ord is None:
            r = _np.sqrt(_np.sum(_abs2(x.reshape(-1))))
            return _np.asarray(r).reshape((1,) * x.ndim) if keepdims else r
        if x.ndim not in (1, 2):
            raise ValueError("Improper number of dimensions to norm.")
        axis = tuple(range(x.ndim))
    elif not isinstance(axis, tuple):
        try:
            axis = (int(_np.asarray(axis).item()) if _np.ndim(axis) == 0 else None,)
        except (TypeError, ValueError):
            axis = (None,)
        if axis[0] is None:
            raise TypeError("'axis' must be None, an integer or a tuple of integers")
    axis = tuple(_axis(a, x.ndim) for a in axis)
    if len(axis) == 1:
        return _vector_norm(x, ord, axis[0], keepdims)
    if len(axis) == 2:
        if axis[0] == axis[1]:
            raise ValueError("Duplicate axes given.")
        return _matrix_norm(x, ord, axis[0], axis[1], keepdims)
    raise ValueError("Improper number of dimensions to norm.")


def _axis(a, ndim):
    a = int(a)
    if not -ndim <= a < ndim:
        raise _np.exceptions.AxisError(a, ndim)
    return a % ndim


def cond(x, p=None):
    """The condition number of x's matrices in the norm p: s_max / s_min by
    the SVD for p None, 2 (-2: its inverse), else norm(x) * norm(inv(x));
    inf for a singular matrix (numpy's rule, NaN entries aside)."""
    (x,), dt, kind = _convert(x)
    if x.ndim < 2:
        raise LinAlgError("%d-dimensional array given. Array must be at least two-dimensional" % x.ndim)
    if x.size == 0:
        raise LinAlgError("cond is not defined on empty arrays")
    if p is None or p == 2 or p == -2:
        s = svd(x, compute_uv=False)
        r = s[..., 0] / s[..., -1] if p != -2 else s[..., -1] / s[..., 0]
    else:
        _square(x)
        stack = _stack(x)
        inverses = []
        for m in stack:   # a singular matrix gives NaN, then inf below
            try:
                inverses.append(inv(m))
            except LinAlgError:
                inverses.append(_np.full(m.shape, _np.nan).astype(dt))
        xi = _np.stack(inverses).reshape(x.shape)
        r = norm(x, p, axis=(-2, -1)) * norm(xi, p, axis=(-2, -1))
    r = _np.asarray(r)
    nan = _np.isnan(r) & ~_np.any(_np.isnan(_hi_parts(_stack(x))), axis=1).reshape(r.shape)
    if _np.any(nan):
        r = _np.where(nan, _np.array(_np.inf).astype(_np.dtype(float128)), r)
    return r[()]


def matrix_power(a, n):
    """a^n for square matrices by repeated squaring, numpy's order of
    products: the identity for n = 0, inv(a)^|n| for n < 0."""
    (a,), dt, kind = _convert(a)
    _square(a)
    try:
        n = _np.asarray(n).item() if _np.ndim(n) == 0 else None
        n = n.__index__()
    except (AttributeError, TypeError):
        raise TypeError("exponent must be an integer")
    if n == 0:
        return _np.broadcast_to(_np.eye(a.shape[-1]).astype(dt), a.shape).copy()
    if n < 0:
        a, n = inv(a), -n
    if n == 1:
        return a.copy()
    if n == 2:
        return a @ a
    if n == 3:
        return (a @ a) @ a
    z = result = None
    while n > 0:
        z = a if z is None else z @ z
        n, bit = divmod(n, 2)
        if bit:
            result = z if result is None else result @ z
    return result


def _chain_order(shapes):
    """The cheapest parenthesisation of the product of matrices of the given
    shapes (multiply-adds p * q * r a product), as split[i][j]: the last
    product of matrices i..j joins i..split and split+1..j."""
    n = len(shapes)
    dims = [s[0] for s in shapes] + [shapes[-1][1]]
    cost = [[0] * n for _ in range(n)]
    split = [[0] * n for _ in range(n)]
    for length in range(1, n):
        for i in range(n - length):
            j = i + length
            cost[i][j] = None
            for k in range(i, j):
                c = cost[i][k] + cost[k + 1][j] + dims[i] * dims[k + 1] * dims[j + 1]
                if cost[i][j] is None or c < cost[i][j]:
                    cost[i][j], split[i][j] = c, k
    return split


def multi_dot(arrays, *, out=None):
    """The product of two or more arrays in the cheapest order (numpy's
    multi_dot): the first may be 1-D (a row), the last 1-D (a column), the
    others 2-D."""
    arrays = list(arrays)
    if len(arrays) < 2:
        raise ValueError("Expecting at least two arrays.")
    converted, dt, kind = _convert(*arrays)
    first, last = converted[0].ndim == 1, converted[-1].ndim == 1
    if first:
        converted[0] = converted[0][None, :]
    if last:
        converted[-1] = converted[-1][:, None]
    for m in converted:
        if m.ndim != 2:
            raise LinAlgError("%d-dimensional array given. Array must be two-dimensional" % m.ndim)
    split = _chain_order([m.shape for m in converted])

    def product(i, j):
        if i == j:
            return converted[i]
        k = split[i][j]
        return product(i, k) @ product(k + 1, j)

    r = product(0, len(converted) - 1)
    if first and last:
        r = r[0, 0]
    elif first:
        r = r[0]
    elif last:
        r = r[:, 0]
    if out is not None:
        out[...] = r
        return out
    return r
