"""Linear algebra on tamvex_numpy.float128 and complex128 arrays.

The functions of numpy.linalg, with numpy's conventions (stacks of matrices
in the last two axes, numpy.linalg.LinAlgError for singular or indefinite
input), computed by Eigen 3.4's decompositions in double-double arithmetic
(tamvex_eigen.hpp) with the GIL released:

- solve, inv, det: LU with partial pivoting;
- cholesky: LLT of the lower triangle; qr: Householder QR;
- svd (real), lstsq (real, 2-D): BDCSVD; lstsq's default rcond is
  finfo(float128).eps * max(M, N) as in numpy;
- eigh, eigvalsh: SelfAdjointEigenSolver; eig, eigvals: EigenSolver (real),
  ComplexEigenSolver (complex).

Inputs of other dtypes (int, float64, numpy complex128) are converted to
float128 or complex128 first.  Differences from numpy: eig and eigvals
always return complex128 (numpy gives a real array when every eigenvalue is
real); svd of complex matrices is not offered.
"""

import numpy as _np
from numpy.linalg import LinAlgError

from . import Complex128DType, Float128DType, _core, complex128, finfo, float128

if not hasattr(_core, "_linalg_solve_real"):
    raise ImportError("tamvex_numpy was built without Eigen 3.4 headers: tamvex_numpy.linalg is not available")

__all__ = ["LinAlgError", "solve", "inv", "det", "cholesky", "qr", "svd", "eigh", "eigvalsh", "eig",
           "eigvals", "lstsq"]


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


def det(a):
    """The determinant of each square matrix of a (0 for a singular one)."""
    (a,), dt, kind = _convert(a)
    _square(a)
    a3 = _stack(a)
    out = _np.empty((a3.shape[0], 1), dtype=dt)
    _kernel("det", kind)(a3, out)
    return out.reshape(a.shape[:-2])[()]


def cholesky(a):
    """The lower-triangular L with L @ L^H = a, from a's lower triangle."""
    (a,), dt, kind = _convert(a)
    _square(a)
    a3 = _stack(a)
    out = _np.empty(a3.shape, dtype=dt)
    if _kernel("cholesky", kind)(a3, out):
        raise LinAlgError("Matrix is not positive definite")
    return out.reshape(a.shape)


def qr(a, mode="reduced"):
    """Q and R with a = Q R: mode "reduced" (Q of shape (..., M, K), K =
    min(M, N)), "complete" (Q square) or "r" (R only)."""
    if mode not in ("reduced", "complete", "r"):
        raise ValueError("qr mode must be 'reduced', 'complete' or 'r'")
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
    return r if mode == "r" else (q, r)


def svd(a, full_matrices=True, compute_uv=True):
    """U, S, Vh with a = U diag(S) Vh, S descending (real matrices)."""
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
    return u.reshape(batch + (m, um)), s.reshape(batch + (p,)), vh.reshape(batch + (vn, n))


def _eigh(a, UPLO, vectors):
    if UPLO not in ("L", "U"):
        raise ValueError("UPLO must be 'L' or 'U'")
    (a,), dt, kind = _convert(a)
    _square(a)
    if UPLO == "U":   # the upper triangle of a is the lower one of a^H
        a = _np.swapaxes(a, -1, -2)
        if kind == "complex":
            a = _np.conjugate(a)
    a3 = _stack(a)
    n = a.shape[-1]
    w = _np.empty((a3.shape[0], n), dtype=_np.dtype(float128))
    v = _np.empty(a3.shape, dtype=dt) if vectors else None
    if n and _kernel("eigh", kind)(a3, w, v):
        raise LinAlgError("Eigenvalues did not converge")
    w = w.reshape(a.shape[:-1])
    return (w, v.reshape(a.shape)) if vectors else w


def eigh(a, UPLO="L"):
    """Eigenvalues (ascending) and unit eigenvectors (columns) of Hermitian
    matrices, from the triangle UPLO."""
    return _eigh(a, UPLO, True)


def eigvalsh(a, UPLO="L"):
    """The eigenvalues of eigh alone."""
    return _eigh(a, UPLO, False)


def _eig(a, vectors):
    (a,), dt, kind = _convert(a)
    _square(a)
    a3 = _stack(a)
    n = a.shape[-1]
    w = _np.empty((a3.shape[0], n), dtype=_np.dtype(complex128))
    v = _np.empty(a3.shape, dtype=_np.dtype(complex128)) if vectors else None
    if n and _kernel("eig", kind)(a3, w, v):
        raise LinAlgError("Eigenvalues did not converge")
    w = w.reshape(a.shape[:-1])
    return (w, v.reshape(a.shape)) if vectors else w


def eig(a):
    """Eigenvalues and unit eigenvectors (columns) of general square
    matrices, as complex128."""
    return _eig(a, True)


def eigvals(a):
    """The eigenvalues of eig alone."""
    return _eig(a, False)


def lstsq(a, b, rcond=None):
    """x minimising |b - a x|_2 (minimum norm when a is rank-deficient), the
    squared residuals (when a has full column rank and more rows than
    columns; else empty), the rank of a and its singular values.  a is
    (M, N) and b (M,) or (M, K), real."""
    (a, b), dt, kind = _convert(a, b)
    if a.ndim != 2:
        raise LinAlgError("%d-dimensional array given. Array must be two-dimensional" % a.ndim)
    vector = b.ndim == 1
    if vector:
        b = b[:, None]
    m, n = a.shape
    if b.ndim != 2 or b.shape[0] != m:
        raise LinAlgError("Incompatible dimensions")
    if rcond is None:
        rcond = float(str(finfo(float128).eps)) * max(m, n)
    k = b.shape[1]
    if min(m, n) == 0:   # no equations or no unknowns: x = 0, rank 0
        x = _np.zeros((n, k)).astype(dt)
        return (x[:, 0] if vector else x), _np.empty((0,), dtype=_np.dtype(float128)), 0, _np.empty((0,), dtype=_np.dtype(float128))
    x = _np.empty((1, n, k), dtype=dt)
    s = _np.empty((1, min(m, n)), dtype=_np.dtype(float128))
    res = _np.empty((1, k), dtype=_np.dtype(float128))
    rank = _kernel("lstsq", kind)(_stack(a), _stack(b), x, s, res, float(rcond))
    if rank < 0:
        raise LinAlgError("SVD did not converge in Linear Least Squares")
    x = x.reshape(n, k)
    residuals = res.reshape(k) if (rank == n and m > n) else _np.empty((0,), dtype=_np.dtype(float128))
    if vector:
        x = x[:, 0]
        if residuals.shape[0]:
            residuals = residuals.reshape(1)
    return x, residuals, rank, s.reshape(min(m, n))
