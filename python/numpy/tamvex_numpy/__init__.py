"""NumPy dtypes of the tamvex double-double values.

``float128`` and ``complex128`` are the scalar types (subclasses of
``np.floating`` / ``np.complexfloating``, as ``np.float64`` and
``np.complex128`` are) of two dtypes: ``np.dtype(float128)`` holds
double-double numbers (16 bytes: hi, lo), ``np.dtype(complex128)`` complex
numbers of two such parts (32 bytes).  These are not numpy's ``np.float128``
(x87 long double) or ``np.complex128``.  ``dtype=float128`` works wherever
numpy takes a dtype; ufuncs and reductions, which refuse instances of new
DTypes, also take the DType classes ``Float128DType`` / ``Complex128DType``.
``float128()`` is a zero scalar, as ``np.float64()`` is; ``float128(text)``
reads text in float()'s grammar and raises ValueError for anything else.

Linear algebra is ``tamvex_numpy.linalg`` (``tn.linalg``, imported on first
use).  Needs numpy 2.0 or later (and so CPython 3.9 or later).
"""

from ._version import __version__

_REQUIREMENT = "tamvex_numpy needs numpy >= 2.0 (CPython >= 3.9)"

try:
    import numpy as _np
except ImportError as _error:
    raise ImportError(_REQUIREMENT + "; numpy could not be imported: " + str(_error)) from _error

if int(_np.__version__.split(".")[0]) < 2:
    raise ImportError(_REQUIREMENT + "; numpy " + _np.__version__ + " is installed")

try:
    from . import _core
    from ._core import Complex128DType, Float128DType, complex128, float128
except ModuleNotFoundError as _error:
    raise ImportError(_REQUIREMENT + "; this installation was built without numpy") from _error

__all__ = ["float128", "complex128", "Float128DType", "Complex128DType", "to_text", "from_text", "finfo", "real",
           "imag"]


def _parts(z):
    # The float128 view of a complex128 array with a last axis of length 2
    # (real, imaginary): the new length-1 axis is contiguous whatever z's
    # strides, so numpy views it at half the element size.
    return z[..., None].view(_np.dtype(float128))


def real(z):
    """The real parts of a complex128 array as a float128 view (writing it
    writes z), as np.real gives them for numpy's complex types; numpy's
    z.real and np.real see only numpy's own complex types and return z
    itself.  A float128 array is returned as it is; anything else goes to
    np.real."""
    a = _np.asanyarray(z)
    if isinstance(a.dtype, Complex128DType):
        return _parts(a)[..., 0]
    return a if isinstance(a.dtype, Float128DType) else _np.real(z)


def imag(z):
    """The imaginary parts of a complex128 array as a float128 view (numpy's
    z.imag gives zeros for it); zeros for a float128 array, read-only as
    np.imag gives them; anything else goes to np.imag."""
    a = _np.asanyarray(z)
    if isinstance(a.dtype, Complex128DType):
        return _parts(a)[..., 1]
    if isinstance(a.dtype, Float128DType):
        zeros = _np.zeros_like(a)
        zeros.flags.writeable = False
        return zeros
    return _np.imag(z)


def __getattr__(name):
    """tamvex_numpy.linalg, imported on first use; without it (a build with
    no Eigen) AttributeError says why."""
    if name != "linalg":
        raise AttributeError("module 'tamvex_numpy' has no attribute %r" % name)
    import importlib
    try:
        return importlib.import_module(".linalg", __name__)
    except ImportError as error:
        raise AttributeError("module 'tamvex_numpy' has no attribute 'linalg': " + str(error)) from error


def __dir__():
    return sorted(set(globals()) | {"linalg"})


# to_text and from_text are the extension's entry points (documented
# there), which take one scalar or one str directly and hand every other
# call to the general functions of tamvex_numpy.io.
to_text = _core.to_text
from_text = _core.from_text
from .io import _from_text_general, _to_text_general, array2string, load, loadtxt, save, savetxt
from ._core import get_num_threads, set_num_threads  # noqa: E402  (tamvex_parallel.hpp's pool)


class finfo:
    """Limits of float128 (also for complex128), as np.finfo gives them for
    numpy's own types; np.finfo(dtype) of either dtype gives this object too
    (numpy's printing, pandas and dask ask np.finfo of floating dtypes):

    - eps = 2^-102: the bound on the relative error of + - * / and sqrt,
      the same as std::numeric_limits<tvx::float128>::epsilon() in C++;
      epsneg = 2^-103;
    - max: {DBL_MAX, 2^970 - 2^917}, the largest normalised pair whose sum
      does not round to infinity; min = -max;
    - tiny = smallest_normal = 2^-968, the smallest power of two from which
      every 107-bit significand is a value (numeric_limits::min() in C++);
      below it the trailing part runs out of bits and precision falls
      gradually, down to smallest_subnormal = 2^-1074;
    - precision = 31 decimal digits, resolution = 10^-31;
    - bits = 128, nmant = 105 (106-bit significand), minexp = -968,
      maxexp = 1024, nexp = 11, dtype = float128.

    The argument dtype, taken as np.finfo takes it, does not change them."""

    def __init__(self, dtype=None):
        pair = lambda hi, lo: float128(hi) + float128(lo)
        self.dtype = _np.dtype(float128)
        self.bits = 128
        self.eps = float128(2.0 ** -102)
        self.epsneg = float128(2.0 ** -103)
        self.max = pair(1.7976931348623157e308, 2.0 ** 970 - 2.0 ** 917)
        self.min = -self.max
        self.tiny = self.smallest_normal = float128(2.0 ** -968)
        self.smallest_subnormal = float128(5e-324)
        self.precision = 31
        self.resolution = float128("1e-31")
        self.nmant, self.minexp, self.maxexp, self.nexp = 105, -968, 1024, 11
        self.machep, self.negep, self.iexp = -102, -103, 11

    def __repr__(self):
        return "tamvex_numpy.finfo(eps=%s, max=%s, tiny=%s, precision=%d)" % (
            self.eps, self.max, self.tiny, self.precision)


def _register_finfo():
    # np.finfo has no way for a new DType to give its limits before numpy
    # 2.4; its cache of limits by dtype and scalar type is where np.finfo
    # looks first, in every numpy 2 release.
    cache = getattr(_np.finfo, "_finfo_cache", None)
    if isinstance(cache, dict):
        limits = finfo()
        for key in (float128, complex128, _np.dtype(float128), _np.dtype(complex128)):
            cache[key] = limits


_register_finfo()


def _register_names_and_readers():
    # dtype.str and the field types of dtype.descr are the dtypes' names
    # ("tamvex_numpy.float128"; before numpy 2.4 the kind '\0' and the size,
    # "|\x0016"); np.dtype(text) looks text up in np.sctypeDict, so with
    # both there the array interface (as_strided, sliding_window_view) and
    # .npy headers of structured arrays read back, and the names read.
    # np.genfromtxt converts a field with the function its StringConverter
    # maps the dtype's scalar type to, which for any other np.floating is
    # float() (rounded to binary64 first): these read the text exactly.
    # numpy 2.0 takes the scalar types for float64 (np.dtype(float128) is
    # not the dtype there): nothing is registered on it.
    from numpy.lib._iotools import StringConverter

    def reader(scalar):
        def read(text):
            return scalar(text.decode("ascii") if isinstance(text, bytes) else text)
        return read

    for scalar in (float128, complex128):
        dtype = _np.dtype(scalar)
        if dtype.type is scalar:
            for text in {dtype.str, str(dtype)}:
                _np.sctypeDict.setdefault(text, scalar)
            StringConverter.upgrade_mapper(reader(scalar), scalar("nan"))


_register_names_and_readers()


def _format_scalar(x, fmt):
    """format(x, fmt) of a float128 scalar, with the format strings of
    Python's float: [[fill]align][sign][z][#][0][width][grouping][.precision]
    [type], type one of e E f F g G n % or none.  The exact value hi + lo is
    rounded once to the digits asked for (ties to even, as float's
    formatting rounds its exact binary value); infinities and NaN are
    formatted as the float they are.  Without a type or precision the text
    is the shortest one that reads back (str)."""
    import decimal
    import math
    import re
    m = re.fullmatch(r"(?:(.)?([<>=^]))?([-+ ])?(z)?(#)?(0)?(\d+)?([,_])?(?:\.(\d+))?([eEfFgGn%])?", fmt, re.S)
    if m is None:
        raise ValueError("Invalid format specifier '%s' for object of type 'tamvex_numpy.float128'" % fmt)
    fill, align, sign, z, alt, zero, width, group, precision, kind = m.groups()
    if not math.isfinite(float(x)):
        return format(float(x), fmt)
    if kind is None and precision is None:
        body = str(x)
        if sign in ("+", " ") and not body.startswith("-"):
            body = sign + body
        return format(body, (fill or "") + (align or ">") + (width or ""))
    n, d = x.as_integer_ratio()
    context = decimal.Context(prec=2000, rounding=decimal.ROUND_HALF_EVEN, Emin=-9999, Emax=9999)
    exact = context.divide(decimal.Decimal(abs(n)), decimal.Decimal(d))
    negative = n < 0 or (n == 0 and str(x).startswith("-"))
    p = 6 if precision is None else int(precision)
    if p > 100000:
        raise ValueError("precision too big")
    upper = kind in ("E", "F", "G")

    def fixed(v, digits):
        q = v.quantize(decimal.Decimal(1).scaleb(-digits), rounding=decimal.ROUND_HALF_EVEN, context=context)
        head, point, tail = format(q, ".%df" % digits).partition(".")
        if group:
            head = "{:{}d}".format(int(head), group)
        return head + point + tail

    def scientific(v, digits):
        if not v:
            return ("0." + "0" * digits if digits else "0") + "e+00"
        r = decimal.Context(prec=digits + 1, rounding=decimal.ROUND_HALF_EVEN, Emin=-9999, Emax=9999).plus(v)
        mantissa, exponent = format(r, ".%de" % digits).split("e")
        return "%s%s%s%02d" % (mantissa, "e", "-" if int(exponent) < 0 else "+", abs(int(exponent)))

    if kind in ("f", "F"):
        body = fixed(exact, p)
    elif kind in ("e", "E"):
        body = scientific(exact, p)
    elif kind == "%":
        # 100 times the exact value (float's '%' rounds the product first).
        body = fixed(context.multiply(exact, 100), p) + "%"
    else:
        # g, n and no type: p significant digits, fixed notation for
        # exponents from -4 up to p (p - 1 without a type), trailing zeros
        # dropped unless '#' (without a type, one digit kept after the point).
        p = max(p, 1)
        r = decimal.Context(prec=p, rounding=decimal.ROUND_HALF_EVEN, Emin=-9999, Emax=9999).plus(exact)
        e = r.adjusted() if r else 0
        limit = p if kind is not None else p - 1
        body = fixed(exact, p - 1 - e) if -4 <= e < limit else scientific(exact, p - 1)
        if not alt:
            mantissa, _, exponent = body.partition("e")
            if "." in mantissa:
                mantissa = mantissa.rstrip("0").rstrip(".")
            if kind is None and "." not in mantissa and not exponent:
                mantissa += ".0"
            body = mantissa + ("e" + exponent if exponent else "")
    if alt and "." not in body:
        head, _, tail = body.partition("e")
        body = head + "." + ("e" + tail if tail else "")
    if upper:
        body = body.upper()
    if negative and z and float(body.rstrip("%").replace(",", "").replace("_", "").lower().split("e")[0] or 0) == 0:
        negative = False
    prefix = "-" if negative else ("+" if sign == "+" else (" " if sign == " " else ""))
    w = int(width or 0)
    if zero and not align:
        fill, align = "0", "="
    fill = fill or " "
    pad = max(w - len(prefix) - len(body), 0)
    if align == "=":
        return prefix + fill * pad + body
    text = prefix + body
    if align == "<":
        return text + fill * pad
    if align == "^":
        return fill * (pad // 2) + text + fill * (pad - pad // 2)
    return fill * pad + text
