"""numpy's own functions on float128 / complex128 arrays: one table of
calls, each run in a child process (a crash fails its row, not the run) and
classified by one helper.

A call is evaluated twice in the child: on the float128 / complex128
operands, and on their exact values (object arrays of mpmath numbers at 200
bits, numpy running the same algorithm on them: float64's semantics at
more than double-double precision), or on the row's own reference
expression.  Outcomes:

  works      the value agrees with the reference: the same shape, and
             elements within 2^-100 of the largest reference element
             (texts and integers exactly); a real or complex result must
             be a float128 / complex128 array or scalar;
  TypeError  a TypeError (numpy's UFuncTypeError and DTypePromotionError
             included) whose message names what is not supported;
  object     a silent object array;  float64  a silent float64 result;
  wrong      any other value that disagrees;  crash  the child died;
  and the name of any other exception.

Each row states its expected outcome: "works", "TypeError", or
"known-broken: <outcome> - <why>", which records what the call gives today
and why (mostly what numpy itself does not let a new dtype do, and numpy
2.0, where the scalar types cannot be numpy scalars).  Every row must give its expected outcome (a known-broken
row that starts working fails too: update the table), and none may crash,
silently return an object array or a wrong value unless it is recorded as
known-broken with its reason.  Run this file as a script to see every
row's outcome, those that differ from the table marked.
"""

import json
import os
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

from numpy_helpers import run_child

NP = tuple(int(p) for p in np.__version__.split(".")[:2])

# The operands of every call and their exact values; helpers of the calls.
PRELUDE = r'''
import io, json, os, sys
import mpmath
import numpy as np
import tamvex_numpy as tn
from numpy.lib.stride_tricks import as_strided, sliding_window_view

mpmath.mp.prec = 200
# The dtypes.
F128 = np.dtype(tn.float128)
C128 = np.dtype(tn.complex128)
TMP = os.environ['PARITY_DIR']                    # the row's own directory


def exact(a):
    """The exact values of a float128 / complex128 array, as an object
    array of mpf / mpc."""
    a = np.asarray(a)
    lanes = np.ascontiguousarray(a).view(np.float64).reshape(a.shape + (-1,))
    out = np.empty(a.shape, dtype=object)
    for i in np.ndindex(a.shape):
        v = [mpmath.mpf(float(h)) + mpmath.mpf(float(l)) for h, l in zip(lanes[i][0::2], lanes[i][1::2])]
        out[i] = v[0] if len(v) == 1 else mpmath.mpc(v[0], v[1])
    return out


def savetxt_text(a, **kw):
    f = io.StringIO()
    np.savetxt(f, a, **kw)
    return f.getvalue()


def lanes(a):
    """The binary64 lanes of a float128 / complex128 array, for the rows
    that must give the very bits (files and text)."""
    return np.ascontiguousarray(a).view(np.uint64)


def raises(f, error):
    """Whether f() raises error (other exceptions pass through)."""
    try:
        f()
    except error:
        return True
    return False


def mp_map(f, a):
    return np.vectorize(f, otypes=[object])(a)


X_TEXT = ["0.3333333333333333333333333333333333", "-2.5", "0.7", "10", "1e-5", "3", "-0.1", "2"]
DD = dict(np=np, tn=tn, io=io, mp=mpmath, TMP=TMP, DT=F128, CT=C128, as_strided=as_strided, lanes=lanes, raises=raises,
          sliding_window_view=sliding_window_view, savetxt_text=savetxt_text)
DD["x"] = tn.from_text(X_TEXT)
DD["y"] = tn.from_text(["1", "0.5", "-0.25", "4", "2", "0.1", "3", "-1"])
DD["w"] = tn.from_text(["1", "2", "0.5", "3", "1", "1", "0.25", "2"])
DD["xn"] = DD["x"].copy()
DD["xn"][[2, 5]] = tn.from_text(["nan", "nan"])
DD["m"] = tn.from_text([["4", "1", "0.3333333333333333333333333333333"], ["1", "3", "0.5"],
                        ["0.1", "0.2", "5"]])
DD["z"] = tn.from_text(["1+2j", "0.1-0.3333333333333333333333333333333j", "-2.5+0j", "3j"], complex=True)
DD["p"] = tn.from_text(["0.1", "0.3333333333333333333333333333333"])
REF = dict(DD, DT=object, CT=object, mp_map=mp_map)
for name in ["x", "y", "w", "xn", "m", "z", "p"]:
    REF[name] = exact(DD[name])
    DD[name.upper()] = REF[name.upper()] = DD[name]     # the operands themselves, for lanes()
REAL_TYPES = tuple({type(v) for v in (DD["x"][0], DD["z"][0])} | {F128.type, C128.type})


def category(got, want):
    """How got agrees with the reference want (see the module's text)."""
    if isinstance(want, (tuple, list)):
        if not isinstance(got, (tuple, list)) or len(got) != len(want):
            return "wrong", "%r" % (type(got),)
        for g, w in zip(got, want):
            c = category(g, w)
            if c[0] != "works":
                return c
        return "works", ""
    if isinstance(got, np.ndarray) and got.dtype == object:
        return "object", "an object array"
    if (isinstance(want, (str, bool, int, type(None), np.integer, np.bool_))
            or isinstance(want, np.ndarray) and want.dtype != object):
        same = type(got) is type(want) and got == want if isinstance(want, (str, bool, type(None))) else (
            np.shape(got) == np.shape(want) and np.asarray(got).tolist() == np.asarray(want).tolist())
        return ("works", "") if same else ("wrong", "%r != %r" % (got, want))
    w = np.asarray(want, dtype=object)
    if isinstance(got, np.ndarray):
        if got.dtype not in (F128, C128):
            return ("float64" if got.dtype.kind in "fc" else "wrong"), str(got.dtype)
        g = exact(got)
    elif isinstance(got, REAL_TYPES):
        g = exact(np.array([got], dtype=C128 if isinstance(got, type(DD["z"][0])) else F128)[0, ...])
    else:
        return ("float64" if isinstance(got, (float, complex, np.inexact)) else "wrong"), repr(type(got))
    if g.shape != w.shape:
        return "wrong", "shape %s != %s" % (g.shape, w.shape)
    finite = [abs(v) for v in w.flat if mpmath.isfinite(v)]
    tol = mpmath.ldexp(max(finite + [mpmath.mpf(0)]), -100)
    for a, b in zip(g.flat, w.flat):
        if mpmath.isnan(a) and mpmath.isnan(b):
            continue
        if not (a == b or (mpmath.isfinite(a) and mpmath.isfinite(b) and abs(a - b) <= tol)):
            return "wrong", "%s != %s" % (mpmath.nstr(a, 40), mpmath.nstr(b, 40))
    return "works", ""


def classify(call, reference):
    try:
        got = eval(call, DD)
    except TypeError as e:
        return ("TypeError", str(e)[:300]) if str(e) else ("TypeError without a message", "")
    except Exception as e:
        return type(e).__name__, str(e)[:300]
    try:
        want = eval(reference or call, REF)
    except Exception as e:
        return "reference failed", "%s: %s" % (type(e).__name__, e)
    return category(got, want)
'''

SCALAR = "known-broken: {} - on numpy 2.0 the scalar types are not numpy scalars"
NAN_SKIP = "known-broken: wrong - numpy skips NaN only for np.inexact scalar types (numpy 2.0: not the scalar types)"
REFUSED = "known-broken: {} - numpy refuses the new dtype here"


def since(version, then, before):
    """An expected outcome that changed with a numpy release."""
    return then if NP >= version else before


def scalars(then, before):
    """From numpy 2.1 the scalar types are numpy scalars (np.floating,
    np.complexfloating); numpy 2.0 maps such a type to float64, so there
    they are plain objects."""
    return since((2, 1), then, before)


# numpy's refusal of np.dot and its users for new DTypes: TypeError up to 2.4,
# ValueError ("dot not available for this type") in 2.5.
DOT_REFUSED = since((2, 5), "ValueError", "TypeError")
BEFORE_2_6 = since((2, 6), "works", DOT_REFUSED)    # np.dot and its users take new DTypes from numpy 2.6
CORRELATE = since((2, 6), "known-broken: ValueError - numpy 2.6's np.correlate has no loop for new DTypes",
                  DOT_REFUSED)

# (call, reference, expected): the reference is the same call on the exact
# values when None.  Rows that must give the very bits compare lanes(...)
# of the operands themselves (X, M, Z).
ROWS = [
    # creation
    ("np.zeros(3, dtype=DT)", None, "works"),
    ("np.ones((2, 2), dtype=DT)", None, "works"),
    ("np.full(3, x[0], dtype=DT)", None, "works"),
    ("np.empty(4, dtype=DT).shape", None, "works"),
    ("np.arange(5, dtype=DT)", "np.arange(5).astype(object)", "works"),
    ("np.linspace(x[2], x[3], 5)", "np.array([x[2] + k * (x[3] - x[2]) / 4 for k in range(5)])", "works"),
    ("np.linspace(0, 1, 5, dtype=DT)", "np.array([mp.mpf(k) / 4 for k in range(5)])", "works"),
    ("np.geomspace(1, 1000, 4, dtype=DT)", "np.array([mp.mpf(10) ** k for k in range(4)])", "works"),
    ("np.logspace(0, 3, 4, dtype=DT)", "np.array([mp.mpf(10) ** k for k in range(4)])", "works"),
    ("np.fromiter(iter(x), dtype=DT)", "x", "works"),
    ("np.fromiter((k / 4 for k in range(4)), dtype=DT)", "np.array([mp.mpf(k) / 4 for k in range(4)])",
     "works"),
    ("lanes(np.frombuffer(x.tobytes(), dtype=DT))", "lanes(X)", "works"),
    ("(x.tofile(TMP + '/b.bin'), lanes(np.fromfile(TMP + '/b.bin', dtype=DT)))[1]", "lanes(X)", "works"),
    ("(open(TMP + '/s.txt', 'w').write(' '.join(tn.to_text(x))), lanes(np.fromfile(TMP + '/s.txt', dtype=DT, sep=' ')))[1]",
     "lanes(X)", "works"),
    ("lanes(np.fromstring(', '.join(tn.to_text(z)), dtype=CT, sep=','))", "lanes(Z)", "works"),
    ("(x.tofile(TMP + '/tf.txt', sep=' '), lanes(np.fromfile(TMP + '/tf.txt', dtype=DT, sep=' ')))[1]", "lanes(X)",
     "works"),
    ("lanes(np.loadtxt(io.StringIO('\\n'.join(tn.to_text(x))), dtype=DT))", "lanes(X)", "works"),
    ("np.genfromtxt(io.StringIO('\\n'.join(tn.to_text(x))), dtype=DT)", "x",
     "works"),
    ("np.genfromtxt(io.BytesIO(b'0.1+2j,nan\\n-3e-5,'), delimiter=',', dtype=CT)",
     "np.array([[mp.mpc('0.1', 2), mp.mpc('nan')], [mp.mpf('-3e-5'), mp.mpc('nan')]])", "works"),
    ("lanes(np.asarray(list(tn.to_text(x)), dtype=DT))", "lanes(X)", "works"),
    ("np.asarray([1, 2.5, 3], dtype=DT)", "np.array([1, mp.mpf(2.5), 3])", "works"),
    # manipulation
    ("np.concatenate([x, y])", None, "works"),
    ("np.stack([x, y])", None, "works"),
    ("np.where(x > y, x, y)", None, "works"),
    ("np.clip(x, y[1], y[3])", "np.array([min(max(v, y[1]), y[3]) for v in x])", "TypeError"),
    ("np.diff(x)", None, "works"),
    ("np.ediff1d(x)", None, "works"),
    ("np.sort(x)", None, "works"),
    ("np.argsort(x, kind='stable')", None, "works"),
    ("np.lexsort((x, y))", None, "works"),
    ("np.searchsorted(np.sort(x), y)", None, "works"),
    ("np.unique(np.concatenate([x, x[:3]]))", None, "works"),
    ("np.isin(x, y)", None, "works"),
    ("np.nonzero(x)", None, "works"),
    ("(lambda a: (np.place(a, a > 1, y[:2]), a)[1])(x.copy())", None, "works"),
    ("(lambda a: (np.put(a, [0, 2], y[:2]), a)[1])(x.copy())", None, "works"),
    ("np.take(x, [3, 0, 0])", None, "works"),
    ("np.roll(x, 3)", None, "works"),
    ("lanes(x.byteswap())", "lanes(X).byteswap()", "works"),
    ("as_strided(x, shape=(3, 2), strides=(16, 32))", "as_strided(x, shape=(3, 2), strides=(8, 16))", "works"),
    ("sliding_window_view(x, 3)", None, "works"),
    ("sliding_window_view(z, 2)", None, "works"),
    # math
    ("np.round(x, 1)", "mp_map(lambda v: mp.nint(v * 10) / 10, x)", "works"),
    ("np.around(x * 100)", "mp_map(mp.nint, x * 100)", "works"),
    ("np.rint(x * 3)", "mp_map(mp.nint, x * 3)", "works"),
    ("np.fix(x)", "mp_map(lambda v: mp.floor(v) if v >= 0 else mp.ceil(v), x)", "works"),
    ("np.nan_to_num(xn)", "np.array([0 if mp.isnan(v) else v for v in xn])", scalars("works", NAN_SKIP)),
    ("np.isclose(x, x + x * 1e-20)", "np.ones(8, dtype=bool)", "works"),
    ("np.allclose(x, x)", "True", "works"),
    ("raises(lambda: np.testing.assert_allclose(x, x + 1), AssertionError)", "True",
     scalars("works", SCALAR.format("AttributeError") + " (the report reads x.size of an element)")),
    ("raises(lambda: np.testing.assert_array_equal(x, x + 1), AssertionError)", "True",
     scalars("works", SCALAR.format("AttributeError") + " (the report reads x.size of an element)")),
    ("np.testing.assert_array_almost_equal(x, x, decimal=25)", "None", "works"),
    ("np.cumsum(x)", None, "works"),
    # np.cumsum and np.cumprod with dtype= look the dtype up by its type
    # number, which names no numpy type.
    ("np.cumsum(x, dtype=DT)", "np.cumsum(x)",
     "known-crash: crash - numpy 2.2's cumsum reads past its table of dtypes at the type number" if NP[:2] == (2, 2)
     else "known-broken: ValueError - numpy looks dtype= up by the type number (Invalid data-type for array)"),
    ("np.cumprod(x)", None, "works"),
    ("np.prod(x)", None, "works"),
    ("np.sum(m, axis=0)", None, "works"),
    ("np.dot(x, y)", None, BEFORE_2_6),
    ("np.inner(x, y)", "np.dot(x, y)", BEFORE_2_6),
    ("np.outer(x, y)", None, "works"),
    ("np.kron(x[:3], y[:2])", None, "works"),
    ("np.tensordot(m, m, axes=1)", None, BEFORE_2_6),
    ("np.vdot(x, y)", None, BEFORE_2_6),
    ("m @ m", None, "works"),
    ("np.einsum('i,i->i', x, y)", "x * y", "TypeError"),
    ("np.convolve(x, y[:3])", None, CORRELATE),
    ("np.correlate(x, y[:3])", None, CORRELATE),
    ("np.polyval(x[:4], y[1])", None, "works"),
    ("np.polyfit(np.arange(4).astype(DT), x[:4], 1)", None,
     scalars("TypeError", SCALAR.format("reference failed") + " (np.polyfit computes in float64)")),
    ("np.trapezoid(x) if hasattr(np, 'trapezoid') else np.trapz(x)", None, "works"),
    ("np.interp(y[:3], np.sort(x), x)", None, "TypeError"),
    ("np.gradient(x)", "np.array([x[1] - x[0]] + [(x[k + 1] - x[k - 1]) / 2 for k in range(1, 7)] + [x[7] - x[6]])",
     scalars("works", SCALAR.format("float64") + " (np.gradient casts other types to float64)")),
    # statistics
    ("np.mean(x)", None, "works"),
    ("np.var(x)", None, "works"),
    ("np.std(x)", "mp.sqrt(np.var(x))", "works"),
    ("np.median(x)", None, "works"),
    ("np.percentile(x, 30)", None, "works"),
    ("np.quantile(x, 0.3)", None, "works"),
    ("np.average(x, weights=w)", None, scalars(REFUSED.format("TypeError"), SCALAR.format("TypeError"))),
    ("np.histogram(x, bins=3)", None,
     since((2, 5), "known-broken: reference failed - numpy 2.5's np.histogram takes no object arrays",
           scalars(REFUSED.format("TypeError"), SCALAR.format("TypeError")))),
    ("np.cov(x, y)", None, since((2, 6), "works", since((2, 5), DOT_REFUSED,
                                                        scalars("TypeError", SCALAR.format("AttributeError"))))),
    ("np.corrcoef(x, y)", None, DOT_REFUSED if NP[:2] == (2, 5)
                                else scalars("TypeError", SCALAR.format("AttributeError"))),
    ("np.nansum(xn)", None, scalars("works", NAN_SKIP)),
    ("np.nanprod(xn)", None, scalars("works", NAN_SKIP)),
    ("np.nanmean(xn)", None, scalars("works", NAN_SKIP)),
    ("np.nanvar(xn)", None, scalars("works", NAN_SKIP)),
    ("np.nanstd(xn)", "mp.sqrt(np.nanvar(xn))", scalars("works", NAN_SKIP)),
    ("np.nancumsum(xn)", None, scalars("works", NAN_SKIP)),
    ("np.nancumprod(xn)", None, scalars("works", NAN_SKIP)),
    ("np.nanmin(xn)", None, "works"),
    ("np.nanmax(xn)", None, "works"),
    ("np.nanargmin(xn)", None, scalars("works", NAN_SKIP)),
    ("np.nanargmax(xn)", None, scalars("works", NAN_SKIP)),
    ("np.nanmedian(xn)", None, "works"),
    ("np.nanpercentile(xn, 30)", None, "works"),
    ("np.nanquantile(xn, 0.3)", None, "works"),
    # I/O: exact round trips
    # (np.savetxt's '%.18e' writes float()'s digits; tn.savetxt writes the exact text.)
    ("np.savetxt(io.StringIO(), x)", "None", "works"),
    ("lanes(np.loadtxt(io.StringIO(savetxt_text(x, fmt='%s')), dtype=DT))", "lanes(X)", "works"),
    ("(tn.savetxt(TMP + '/t.txt', m), lanes(tn.loadtxt(TMP + '/t.txt')))[1]", "lanes(M)", "works"),
    ("(tn.savetxt(TMP + '/z.txt', z), lanes(tn.loadtxt(TMP + '/z.txt', dtype=CT)))[1]", "lanes(Z)", "works"),
    ("(tn.save(TMP + '/a.npy', m), lanes(tn.load(TMP + '/a.npy')))[1]", "lanes(M)", "works"),
    ("(tn.save(TMP + '/z.npy', z), lanes(tn.load(TMP + '/z.npy', mmap_mode='r')))[1]", "lanes(Z)", "works"),
    ("(np.save(TMP + '/n.npy', x), lanes(np.load(TMP + '/n.npy')))[1]", "lanes(X)",
     "known-broken: ValueError - np.save pickles the elements (the dtype's descr is '|O'); tn.save writes plain binary64"),
    ("(lambda s: (s.__setitem__('a', x), np.save(TMP + '/st.npy', s), lanes(np.load(TMP + '/st.npy', allow_pickle=True)['a']))[2])"
     "(np.zeros(8, [('a', DT), ('b', 'i4')]))", "lanes(X)",
     "works"),
    ("(lambda a: (a.__setitem__(slice(None), x), a.flush(), lanes(np.memmap(TMP + '/mm', dtype=DT, mode='r')))[2])"
     "(np.memmap(TMP + '/mm', dtype=DT, mode='w+', shape=(8,)))", "lanes(X)", "works"),
    ("(lambda a: (a.__setitem__(slice(None), x), a.flush(), lanes(np.load(TMP + '/om.npy', mmap_mode='r')))[2])"
     "(np.lib.format.open_memmap(TMP + '/om.npy', mode='w+', dtype=DT, shape=(8,)))", "lanes(X)",
     "known-broken: ValueError - open_memmap writes the dtype's '|O' descr, which cannot be mapped"),
    # printing
    # numpy 2.0 (where the scalar types are not numpy's), 2.5 and 2.6 print
    # each element of a type from another module by its str; 2.1 to 2.4
    # format every np.floating type through its binary64 value.
    ("str(p)", "'[0.1 0.3333333333333333333333333333333]'",
     since((2, 5), "works", scalars("known-broken: wrong - numpy 2.1 to 2.4 print np.floating types with their "
                                    "float formatting through binary64 (8 digits); tn.array2string lays out "
                                    "the texts", "works"))),
    ("str(z[[0, 2]])", "'[1+2j -2.5+0j]'",
     since((2, 5), "works", scalars("known-broken: wrong - numpy 2.1 to 2.4 print np.complexfloating types "
                                    "through binary64 (8 digits)", "works"))),
    ("tn.array2string(p)", "'[0.1                               0.3333333333333333333333333333333]'", "works"),
    ("tn.array2string(z[[0, 2]])", "'[   1+2j -2.5+0j]'", "works"),
    # complex
    ("z + z", None, "works"),
    ("z * z[::-1]", None, "works"),
    ("z / z[::-1]", None, "works"),
    ("np.sum(z)", None, "works"),
    ("np.cumsum(z)", None, "works"),
    ("np.prod(z)", None, "works"),
    ("np.mean(z)", None, "works"),
    ("np.conjugate(z)", "mp_map(mp.conj, z)", "works"),
    ("np.abs(z)", "mp_map(abs, z)", "works"),
    # ndarray.real and .imag take the parts of numpy's own complex types only
    # (by type number), and np.imag, np.isreal, np.iscomplex build on them.
    ("z.real", "mp_map(mp.re, z)", "known-broken: wrong - z.real is z: numpy gives a DType no hook for .real"),
    ("z.imag", "mp_map(mp.im, z)", "known-broken: wrong - z.imag is zeros: numpy gives a DType no hook for .imag"),
    ("np.isreal(z)", "np.array([mp.im(v) == 0 for v in z])",
     "known-broken: wrong - np.isreal reads z.imag (zeros)"),
    ("np.iscomplex(z)", "np.array([mp.im(v) != 0 for v in z])",
     "known-broken: wrong - np.iscomplex reads z.imag (zeros)"),
    ("np.iscomplexobj(z)", "True", scalars("works", "known-broken: wrong - np.iscomplexobj asks the scalar type")),
    ("tn.real(z)", "mp_map(mp.re, z)", "works"),
    ("tn.imag(z[::-1])", "mp_map(mp.im, z[::-1])", "works"),
    ("np.outer(z[:2], z[:2])", None, "works"),
    ("np.dot(z, z)", None, BEFORE_2_6),
    ("np.concatenate([z, z])", None, "works"),
    ("np.isclose(z, z)", "np.ones(4, dtype=bool)", "works"),
    ("np.sort(z)", "np.array(sorted(z, key=lambda v: (v.real, v.imag)))", "works"),
    ("lanes(np.asarray(list(tn.to_text(z)), dtype=CT))", "lanes(Z)", "works"),
]


def _run(row, directory):
    call, reference, _ = row
    os.makedirs(directory, exist_ok=True)
    code = "import os\nos.environ['PARITY_DIR'] = %r\n" % str(directory) + PRELUDE
    code += "\nprint(json.dumps(classify(%r, %r)))\n" % (call, reference)
    child = run_child(code, timeout=300)
    if child.returncode < 0 or child.returncode > 1 or not child.stdout.strip():
        return "crash", "exit %d: %s" % (child.returncode, child.stderr[-300:])
    if child.returncode != 0:
        return "harness error", child.stderr[-600:]
    return tuple(json.loads(child.stdout.strip().splitlines()[-1]))


_OUTCOMES = {}


@pytest.fixture(scope="module")
def outcomes(tmp_path_factory):
    """Every row's outcome, the children run JOBS (4) at a time."""
    if not _OUTCOMES:
        base = tmp_path_factory.mktemp("parity")
        dirs = [base / str(k) for k in range(len(ROWS))]
        with ThreadPoolExecutor(max_workers=int(os.environ.get("JOBS", "4"))) as pool:
            for row, outcome in zip(ROWS, pool.map(_run, ROWS, dirs)):
                _OUTCOMES[row[0]] = outcome
    return _OUTCOMES


def expected_outcome(expected):
    """The outcome a row's expected column names."""
    if expected.startswith(("known-broken:", "known-crash:")):
        return expected.split(":", 1)[1].split(" - ")[0].strip()
    return expected


@pytest.mark.parametrize("call, reference, expected", ROWS, ids=[r[0][:60] for r in ROWS])
def test_numpy_call(outcomes, call, reference, expected):
    got, detail = outcomes[call]
    if expected.startswith("known-crash:"):
        # A crash that the DType's own functions are to mend: reported, and
        # the row fails once the call no longer crashes, to be updated.
        assert got == "crash", "%s no longer crashes: it gives %s (%s); update its row" % (call, got, detail)
        pytest.xfail("%s crashes: %s" % (call, expected))
    assert got != "crash", "%s crashed: %s" % (call, detail)
    assert got == expected_outcome(expected), "%s: expected %s, got %s (%s)" % (call, expected, got, detail)


if __name__ == "__main__":
    # python3 tests/python/numpy/test_numpy_parity.py: every row's outcome,
    # "!!" before those that differ from the table, to update it.
    import tempfile
    base = tempfile.mkdtemp()
    with ThreadPoolExecutor(max_workers=int(os.environ.get("JOBS", "4"))) as pool:
        found = list(pool.map(_run, ROWS, [os.path.join(base, str(k)) for k in range(len(ROWS))]))
    for (call, _, expected), (got, detail) in zip(ROWS, found):
        print("!!" if got != expected_outcome(expected) else "  ", call[:70].ljust(70), "|", got, "|",
              detail[:100].replace("\n", " "))
