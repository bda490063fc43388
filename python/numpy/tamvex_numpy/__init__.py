"""NumPy dtypes of the tamvex double-double values.

``float128`` holds ``tamvex.Float128`` elements (16 bytes: hi, lo) and
``complex128`` holds ``tamvex.Complex128`` elements (32 bytes).  These are not
numpy's ``np.float128`` (x87 long double) or ``np.complex128``.  Both names
are the DType classes, which numpy takes wherever it takes a dtype (also as
``dtype=`` of ufuncs and reductions, which refuse instances of new DTypes);
``float128()`` is the one dtype instance, whose repr is
``tamvex_numpy.float128``.

Needs numpy 2.0 or later (and so CPython 3.9 or later).
"""

_REQUIREMENT = "tamvex_numpy needs numpy >= 2.0 (CPython >= 3.9)"

try:
    import numpy as _np
except ImportError as _error:
    raise ImportError(_REQUIREMENT + "; numpy could not be imported: " + str(_error)) from _error

if int(_np.__version__.split(".")[0]) < 2:
    raise ImportError(_REQUIREMENT + "; numpy " + _np.__version__ + " is installed")

try:
    from . import _core
    from ._core import Complex128DType, Float128DType
except ModuleNotFoundError as _error:
    raise ImportError(_REQUIREMENT + "; this installation was built without numpy") from _error

float128 = Float128DType
complex128 = Complex128DType

__all__ = ["float128", "complex128", "Float128DType", "Complex128DType", "to_text", "from_text", "finfo"]


def _map_text(fn, x, out_dtype):
    a = _np.asarray(x)
    flat = [fn(v) for v in a.reshape(-1)]
    return _np.array(flat, dtype=out_dtype).reshape(a.shape)


# to_text and from_text are the extension's entry points (documented
# there), which take one scalar or one str directly and hand every other
# call to these two.
to_text = _core.to_text
from_text = _core.from_text
from ._core import get_num_threads, set_num_threads  # noqa: E402  (tamvex_parallel.hpp's pool)


def _to_text_general(x, digits=None):
    if isinstance(x, _np.ndarray):
        if not isinstance(x.dtype, (Float128DType, Complex128DType)):
            raise TypeError("to_text takes a tamvex_numpy.float128 or complex128 array")
        return _map_text(lambda v: _core._to_text(v, digits), x, str)
    return _core._to_text(x, digits)


def _from_text_general(s, complex=False):
    if isinstance(s, str):
        return _core._from_text(s, complex)
    dtype = complex128 if complex else float128
    return _map_text(lambda v: _core._from_text(str(v), complex), s, dtype())


class finfo:
    """Limits of float128 (also for complex128), as np.finfo gives them for
    numpy's own types (np.finfo does not take new DTypes):

    - eps = 2^-102: the bound on the relative error of + - * / and sqrt,
      the same as std::numeric_limits<tvx::float128>::epsilon() in C++;
    - max: {DBL_MAX, 2^970 - 2^917}, the largest normalised pair whose sum
      does not round to infinity; min = -max;
    - tiny = smallest_normal = 2^-968, the smallest power of two from which
      every 107-bit significand is a value (numeric_limits::min() in C++);
      below it the trailing part runs out of bits and precision falls
      gradually, down to smallest_subnormal = 2^-1074;
    - precision = 31 decimal digits, resolution = 10^-31;
    - bits = 128, dtype = float128."""

    def __init__(self, dtype=None):
        import tamvex
        pair = lambda hi, lo: tamvex.Float128(hi) + tamvex.Float128(lo)
        self.dtype = float128()
        self.bits = 128
        self.eps = tamvex.Float128(2.0 ** -102)
        self.max = pair(1.7976931348623157e308, 2.0 ** 970 - 2.0 ** 917)
        self.min = -self.max
        self.tiny = self.smallest_normal = tamvex.Float128(2.0 ** -968)
        self.smallest_subnormal = tamvex.Float128(5e-324)
        self.precision = 31
        self.resolution = from_text("1e-31")

    def __repr__(self):
        return "tamvex_numpy.finfo(eps=%s, max=%s, tiny=%s, precision=%d)" % (
            to_text(self.eps), to_text(self.max), to_text(self.tiny), self.precision)
