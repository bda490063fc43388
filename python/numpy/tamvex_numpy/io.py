"""Text and files of float128 / complex128 arrays, through the exact
conversions and in the extension's C loops (no Python step per element).

- to_text / from_text of arrays: the general forms behind the extension's
  entry points tamvex_numpy.to_text and tamvex_numpy.from_text.
- save / load: a standard .npy file that any numpy reads without tamvex.
  Its dtype is structured, binary64 fields in the machine's byte order:
  float128 as ('hi', 'lo'), complex128 as ('re_hi', 're_lo', 'im_hi',
  'im_lo'); the value of an element is hi + lo, exactly.  A field of a
  structured array is stored the same way.
- savetxt / loadtxt: one shortest text (or `digits` significant digits)
  per element, read back to the same value.
- array2string: numpy's layout of the elements' texts.
"""

import numpy as _np

from . import _core

_REAL = _core.Float128DType
_COMPLEX = _core.Complex128DType

# The .npy layouts: field names of each element's binary64 parts.
_FIELDS = {_REAL: ("hi", "lo"), _COMPLEX: ("re_hi", "re_lo", "im_hi", "im_lo")}


def _kind(dtype):
    """The DType class of a float128 / complex128 dtype, else None."""
    return next((k for k in _FIELDS if isinstance(dtype, k)), None)


def _digits(digits):
    """digits as the extension's _texts takes it: 0 for the shortest."""
    if digits is None:
        return 0
    if not isinstance(digits, int):
        raise TypeError("digits must be None or an int")
    if not 1 <= digits <= 960:
        raise ValueError("digits must be None or from 1 to 960")
    return digits


def _to_text_general(x, digits=None):
    """to_text of an array (a 'U' array as wide as its longest text), or of
    one value."""
    if isinstance(x, _np.ndarray):
        if _kind(x.dtype) is None:
            raise TypeError("to_text takes a tamvex_numpy.float128 or complex128 array")
        return _core._texts(x, _digits(digits))
    return _core._to_text(x, digits)


def _from_text_general(s, complex=False):
    """from_text of one str (a scalar), or of an array or list of text
    (an array of the same shape, through the cast from text)."""
    if isinstance(s, str):
        return _core._from_text(s, complex)
    if isinstance(s, (_np.ndarray, list, tuple)):
        a = _np.asarray(s)
        if a.dtype.kind in "UST" or a.size == 0:
            return a.astype((_COMPLEX if complex else _REAL)())
    raise TypeError("from_text takes a str, or an array or list of str, not %s" % type(s).__name__)


def _pairs_dtype(kind):
    return _np.dtype([(name, "=f8") for name in _FIELDS[kind]])


def _struct(dt, fields):
    """dt (structured) with its fields' dtypes replaced, offsets kept."""
    names = list(dt.names)
    return _np.dtype({"names": names, "formats": fields, "offsets": [dt.fields[n][1] for n in names],
                      "itemsize": dt.itemsize})


def _stored(dt):
    """The dtype a file holds for dt: each float128 / complex128 (also a
    field or a subarray's element) as its structure of binary64 parts."""
    kind = _kind(dt)
    if kind is not None:
        return _pairs_dtype(kind)
    if dt.names is not None:
        return _struct(dt, [_stored(dt.fields[n][0]) for n in dt.names])
    if dt.subdtype is not None:
        return _np.dtype((_stored(dt.subdtype[0]), dt.subdtype[1]))
    return dt


def _restored(dt):
    """The inverse of _stored for a file's dtype: (the dtype with the parts
    in the machine's byte order, the dtype with the parts read as float128
    / complex128, whether any were)."""
    kind = next((k for k, f in _FIELDS.items() if dt.names == f), None)
    if kind is not None and all(dt.fields[n][0].kind == "f" and dt.fields[n][0].itemsize == 8
                                and dt.fields[n][1] == 8 * i for i, n in enumerate(dt.names)):
        return _pairs_dtype(kind), kind(), True
    if dt.names is not None:
        parts = [_restored(dt.fields[n][0]) for n in dt.names]
        return (_struct(dt, [p[0] for p in parts]), _struct(dt, [p[1] for p in parts]),
                any(p[2] for p in parts))
    if dt.subdtype is not None:
        native, read, found = _restored(dt.subdtype[0])
        return _np.dtype((native, dt.subdtype[1])), _np.dtype((read, dt.subdtype[1])), found
    return dt, dt, False


def save(file, arr):
    """Write an array of float128 / complex128 (or a structured array with
    such fields) to a .npy file (a path or a binary file), each such value
    as the structure of its binary64 parts (see the module's text); no
    pickle."""
    a = _np.asarray(arr)
    stored = _stored(a.dtype)
    if stored == a.dtype:
        raise TypeError("save takes an array of tamvex_numpy.float128 or complex128 (or with such fields), "
                        "not %s" % a.dtype)
    _np.save(file, a.view(stored), allow_pickle=False)


def load(file, mmap_mode=None):
    """Read a file written by save (or any .npy whose structures of fields
    ('hi', 'lo') / ('re_hi', 're_lo', 'im_hi', 'im_lo') are binary64 of
    either byte order) with those structures as float128 / complex128;
    with mmap_mode, a view of the memory-mapped file when its byte order is
    the machine's."""
    b = _np.load(file, mmap_mode=mmap_mode, allow_pickle=False)
    native, read, found = _restored(b.dtype)
    if not found:
        raise ValueError("not a float128 / complex128 file: its dtype is %s" % (b.dtype,))
    if b.dtype != native:
        b = b.astype(native)
    return b.view(read)


def savetxt(fname, X, delimiter=" ", newline="\n", header="", footer="", comments="# ", digits=None,
            encoding="utf-8"):
    """Write a 0-, 1- or 2-D float128 / complex128 array as text, as
    np.savetxt lays it out (a 1-D array one element a line): each element's
    shortest text, or `digits` significant digits correctly rounded.
    fname is a path or a text or binary file."""
    a = _np.asarray(X)
    if _kind(a.dtype) is None:
        raise TypeError("savetxt takes a tamvex_numpy.float128 or complex128 array, not %s" % a.dtype)
    if a.ndim > 2:
        raise ValueError("savetxt takes an array of at most 2 dimensions, not %d" % a.ndim)
    rows = _to_text_general(a.reshape(-1, 1) if a.ndim < 2 else a, digits).tolist()
    parts = [comments + line + newline for line in header.split("\n")] if header else []
    parts += [delimiter.join(row) + newline for row in rows]
    parts += [comments + line + newline for line in footer.split("\n")] if footer else []
    text = "".join(parts)
    if hasattr(fname, "write"):
        try:
            fname.write(text)
        except TypeError:
            fname.write(text.encode(encoding))
        return
    with open(fname, "w", encoding=encoding, newline="") as f:
        f.write(text)


def loadtxt(fname, dtype=None, comments="#", delimiter=None, skiprows=0, usecols=None, unpack=False, ndmin=0,
            encoding=None, max_rows=None):
    """Read text as np.loadtxt does (same arguments, numpy's own parser),
    each field read exactly as from_text reads it; dtype float128 (the
    default) or complex128."""
    if dtype is None:
        dtype = _REAL
    target = dtype() if isinstance(dtype, type) and issubclass(dtype, tuple(_FIELDS)) else _np.dtype(dtype)
    if _kind(target) is None:
        raise TypeError("loadtxt reads float128 or complex128, not %s" % (target,))
    text = _np.loadtxt(fname, dtype=_np.dtypes.StringDType(), comments=comments, delimiter=delimiter,
                       skiprows=skiprows, usecols=usecols, unpack=unpack, ndmin=ndmin, encoding=encoding,
                       max_rows=max_rows)
    if unpack and isinstance(text, tuple):
        return tuple(t.astype(target) for t in text)
    return text.astype(target)


def _corners(a, edgeitems):
    """The elements numpy shows of a summarised array: the first and last
    edgeitems along each axis."""
    for axis in range(a.ndim):
        if a.shape[axis] > 2 * edgeitems:
            head = _np.take(a, range(edgeitems), axis=axis)
            tail = _np.take(a, range(a.shape[axis] - edgeitems, a.shape[axis]), axis=axis)
            a = _np.concatenate((head, tail), axis=axis)
    return a


def _split(text):
    """A real text's part before its point (or exponent) and the rest,
    which numpy's layout aligns on; a complex text is right-aligned."""
    if text.endswith("j"):
        return text, ""
    cut = min([i for i in (text.find("."), text.find("e")) if i >= 0] or [len(text)])
    return text[:cut], text[cut:]


def array2string(a, digits=None, separator=" ", prefix="", max_line_width=None, threshold=None,
                 edgeitems=None):
    """numpy's layout of a float128 / complex128 array's elements, e.g.
    "[0.1                               0.3333333333333333333333333333333]":
    each element's shortest text, or its text of `digits` significant
    digits, correctly rounded (as to_text writes them); real texts aligned
    on the point as numpy aligns float64 (nan and inf right-aligned),
    complex texts right-aligned.  Line width, summarisation (threshold,
    edgeitems) and the separator are numpy's, from np.get_printoptions()
    unless given.  numpy's precision, floatmode and suppress options are
    not applied: numpy's default precision, 8 digits after the point,
    would cut every element to fewer digits than float64 shows."""
    a = _np.asarray(a)
    if _kind(a.dtype) is None:
        raise TypeError("array2string takes a tamvex_numpy.float128 or complex128 array, not %s" % a.dtype)
    options = _np.get_printoptions()
    threshold = options["threshold"] if threshold is None else threshold
    edgeitems = options["edgeitems"] if edgeitems is None else edgeitems
    shown = _corners(a, edgeitems) if a.size > threshold else a
    texts = _to_text_general(shown, digits).reshape(-1).tolist()
    parts = [_split(t) for t in texts if t.lstrip("-") not in ("nan", "inf")]
    right = max([len(p[1]) for p in parts] or [0])
    left = max([len(p[0]) for p in parts] + [len(t) - right for t in texts])

    def layout(x):
        # x is the element as numpy hands it out; its text is that of a
        # one-element array of the dtype.
        text = _to_text_general(_np.asarray(x, dtype=a.dtype), digits).item()
        if text.lstrip("-") in ("nan", "inf"):
            return text.rjust(left + right)
        head, tail = _split(text)
        return head.rjust(left) + tail.ljust(right)

    return _np.array2string(a, max_line_width=max_line_width, separator=separator, prefix=prefix,
                            threshold=threshold, edgeitems=edgeitems, formatter={"all": layout})
