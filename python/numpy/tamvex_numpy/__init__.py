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
    raise ImportError(_REQUIREMENT + "; numpy is not installed") from _error

if int(_np.__version__.split(".")[0]) < 2:
    raise ImportError(_REQUIREMENT + "; numpy " + _np.__version__ + " is installed")

try:
    from ._core import Complex128DType, Float128DType
except ModuleNotFoundError as _error:
    raise ImportError(_REQUIREMENT + "; this installation was built without numpy") from _error

float128 = Float128DType
complex128 = Complex128DType

__all__ = ["float128", "complex128", "Float128DType", "Complex128DType"]
