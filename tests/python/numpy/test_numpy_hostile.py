"""Hostile use of the dtypes, each case in a child process that must end
cleanly (also with the sanitizers preloaded): wrong dtypes, empty arrays,
overlapping outputs, zero, huge and negative strides, garbage text, odd
subclasses, and objects that lie about what they are.  Each child prints
one line per case: the exception type, or "ok"."""

import textwrap

import numpy as np
import pytest

from conftest import entry_point_refuses_subinterpreters
from numpy_helpers import run_child

import tamvex_numpy as tn

PRELUDE = textwrap.dedent("""
    import numpy as np, tamvex, tamvex_numpy as tn
    F, C = tamvex.Float128, tamvex.Complex128
    a = np.arange(12).astype(np.dtype(tn.float128)) / 7
    z = a.astype(tn.complex128) * (1 + 2j)
    def attempt(label, fn):
        try:
            fn()
            print(label, "ok")
        except Exception as e:
            print(label, type(e).__name__)
""")

CASES = {
    "wrong_dtypes": """
        attempt("str_add", lambda: np.add(a, np.array(["x"] * 12)))
        attempt("stringdtype_add", lambda: a + np.array(["1"] * 12, dtype=np.dtypes.StringDType()))
        attempt("datetime", lambda: a + np.arange(12).astype("M8[s]"))
        attempt("object", lambda: a + np.array([object()] * 12))
        attempt("to_object", lambda: a.astype(object))
        attempt("longdouble_add", lambda: a + np.ones(12, np.longdouble))
        attempt("void_view", lambda: a.view("V16").astype(tn.float128))
        attempt("void_wrong", lambda: a.view("V8").astype(tn.float128))
        attempt("structured", lambda: np.zeros(3, "f8,f8").astype(tn.float128))
        attempt("bad_out", lambda: np.add(a, a, out=np.empty(12, np.int8)))
        attempt("complex_into_real", lambda: np.add(z, z, out=np.empty(12, np.dtype(tn.float128))))
        attempt("exp_complex", lambda: np.exp(z))
        attempt("floor_divide", lambda: a // 2)
        attempt("dtype_kwarg", lambda: np.add(a, a, dtype=np.float64))
        attempt("sig", lambda: np.add(a, a, signature=(tn.Float128DType, tn.Float128DType, tn.Complex128DType)))
        attempt("matmul_mixed", lambda: a.reshape(3, 4) @ np.ones((4, 2)))
        attempt("cast_strings", lambda: a.astype("S5"))
        attempt("linalg", lambda: np.linalg.inv(a[:4].reshape(2, 2)))
        attempt("dot", lambda: np.dot(a, a))
    """,
    "empty": """
        e = np.empty(0, np.dtype(tn.float128))
        ez = np.empty((0, 3), np.dtype(tn.complex128))
        for name in ["exp", "sin", "negative", "sqrt", "rint", "isnan", "sign"]:
            attempt(name, lambda: getattr(np, name)(e))
        attempt("sum", lambda: np.sum(e)); attempt("prod", lambda: np.prod(ez, axis=0))
        attempt("max", lambda: np.max(e)); attempt("argmax", lambda: np.argmax(e))
        attempt("cumsum", lambda: np.cumsum(e)); attempt("sort", lambda: np.sort(e))
        attempt("matmul", lambda: np.empty((2, 0), np.dtype(tn.float128)) @ np.empty((0, 3), np.dtype(tn.float128)))
        attempt("vecdot", lambda: np.vecdot(e, e)); attempt("text", lambda: e.astype(str))
        attempt("from_text", lambda: np.array([], dtype=str).astype(tn.float128))
        attempt("zmatmul", lambda: ez.T @ ez)
    """,
    "overlap_and_strides": """
        b = a.copy(); np.add(b[:-1], b[1:], out=b[1:])
        c = a.copy(); want = a[:-1] + a[1:]
        print("overlap_equal", (b[1:] == want).all())
        d = a.copy(); np.multiply(d[::-1], d, out=d)
        s0 = np.broadcast_to(a[:1], (10**6,))
        attempt("stride0_sum", lambda: np.sum(s0))
        attempt("stride0_exp", lambda: np.exp(s0[:1000]))
        big = a[::11]
        attempt("huge_stride", lambda: np.sqrt(big))
        m = a.reshape(3, 4)
        attempt("matmul_out_alias", lambda: np.matmul(m[:, :3], m[:3, :3], out=m[:, :3]))
        attempt("neg_strides", lambda: np.cumsum(a[::-2]))
        attempt("sort_strided", lambda: np.sort(a[::-3]))
        attempt("argsort_2d", lambda: np.argsort(m, axis=0))
        attempt("reduce_where", lambda: np.add.reduce(a, where=a > 0.5, initial=F(0.0)))
        attempt("accumulate_out", lambda: np.add.accumulate(a, out=a))
        attempt("at", lambda: np.add.at(a, [0, 0, 1], tn.float128(1.0)))
        attempt("reduceat", lambda: np.add.reduceat(a, [0, 3, 5]))
        attempt("outer", lambda: np.multiply.outer(a[:3], a[:4]))
    """,
    "garbage_text": """
        import random
        rng = random.Random(7)
        junk = ["\\x00", "\\ud800", "1e999999999999999999", "-" * 100000, "9" * 200000, "1" + "_1" * 5000,
                "nan(" + "a" * 1000 + ")", "1e-99999999999", "\\u0661", "inf" * 3, "0x1p3", "1e+", ".",
                "+", "-.e1", "(1+2j", "1+2j)", "((1))", "1+2jj", "j+1"]
        junk += ["".join(chr(rng.randint(1, 0x2FFF)) for _ in range(rng.randint(0, 30))) for _ in range(300)]
        for k, s in enumerate(junk):
            for target in (tn.float128, tn.complex128):
                for src in ("U", np.dtypes.StringDType()):
                    try:
                        np.array([s], dtype=src).astype(target)
                    except (ValueError, UnicodeEncodeError):
                        pass
                try:
                    tn.from_text(s, complex=target is tn.complex128)
                except ValueError:
                    pass
        b = np.empty(1, np.dtype(tn.float128))
        for s in junk[:50]:
            try:
                b[0] = s
            except ValueError:
                pass
        print("garbage ok")
    """,
    "odd_objects": """
        class SubF(F): pass
        class SubC(C): pass
        class LyingInt(int):
            def __index__(self): raise RuntimeError("no")
        class SubStr(str): pass
        class Weird:
            def __float__(self): return 1.0
        b = np.empty(3, np.dtype(tn.float128)); bz = np.empty(3, np.dtype(tn.complex128))
        attempt("subf", lambda: b.__setitem__(0, SubF(2.5)))
        print("subf_value", b[0] == F(2.5))
        attempt("subc", lambda: bz.__setitem__(0, SubC(1.0, 2.0)))
        attempt("lying_int", lambda: b.__setitem__(0, LyingInt(5)))
        attempt("substr", lambda: b.__setitem__(0, SubStr("1.5")))
        attempt("weird", lambda: b.__setitem__(0, Weird()))
        attempt("uninit", lambda: b.__setitem__(0, F.__new__(F)))
        attempt("uninit_c", lambda: bz.__setitem__(0, C.__new__(C)))
        attempt("array_of_uninit", lambda: np.array([F(1), F.__new__(F)], dtype=tn.float128))
        attempt("matrix", lambda: np.asmatrix(a.reshape(3, 4)) * 2)
        attempt("masked", lambda: np.ma.masked_array(a, mask=a > 1).sum())
        attempt("dtype_new_args", lambda: tn.float128(1, 2))
        attempt("huge_int", lambda: b.__setitem__(0, 10 ** 5000))
        attempt("neg_huge_int", lambda: b.__setitem__(0, -(2 ** 1023) * 3))
        attempt("to_text_bad", lambda: tn.to_text(1.5))
        attempt("to_text_digits", lambda: tn.to_text(F(1.0), 10 ** 30))
    """,
    "scalar_objects": """
        # The scalar types against odd arguments, format strings and pairs: each call
        # ends with a result or an exception, never a crash.
        from decimal import Decimal
        from fractions import Fraction
        class Liar:
            def __float__(self): raise RuntimeError("no")
            def __index__(self): raise RuntimeError("no")
        class BadRatio(Fraction):
            @property
            def numerator(self): raise RuntimeError("no")
        args = [b"1.5", bytearray(b"1"), "9" * 100000, "-" * 1000, "1e99999999999", Decimal("sNaN"), Decimal("-inf"),
                Decimal("1e-999999"), Fraction(10 ** 400, 3), Fraction(1, 10 ** 400), Liar(), BadRatio(1, 2),
                np.ones(2), np.array(1.5), np.longdouble("1e4000"), np.clongdouble(1), None, 1 + 0j, [], F.__new__(F),
                C.__new__(C), 2 ** 2000, -(2 ** 1100)]
        for k, v in enumerate(args):
            attempt("new_%d" % k, lambda: tn.float128(v))
            attempt("complex_new_%d" % k, lambda: tn.complex128(v))
            attempt("pair_%d" % k, lambda: tn.complex128(1, v))
        x = tn.float128(1) / 3
        for k, fmt in enumerate(["", "\\x00", "%" * 100, "99f", ".99999999999f", "<>=^10", "z#0,.3e",
                                  "x", "10.400f", "." + "9" * 30]):
            attempt("format_%d" % k, lambda: format(x, fmt))
        pairs = np.array([np.nan, 1.0, 1.0, np.nan, np.inf, -np.inf, 0.0, np.inf, 1e308, 1e308, 5e-324, -5e-324])
        for k, y in enumerate(pairs.view(tn.float128)):
            for label, fn in [("hash", hash), ("int", int), ("round", round), ("ratio", lambda v: v.as_integer_ratio()),
                              ("fmt", lambda v: format(v, ".40e")), ("round3", lambda v: round(v, 3)),
                              ("divmod", lambda v: divmod(v, x)), ("pow", lambda v: v ** x), ("str", str)]:
                attempt("%s_%d" % (label, k), lambda: fn(y))
        for k, other in enumerate([Liar(), BadRatio(1, 2), object(), "1", None, np.ones(3), 1j, F(2), C(1.0, 2.0)]):
            for label, fn in [("add", lambda: x + other), ("radd", lambda: other + x), ("lt", lambda: x < other),
                              ("eq", lambda: x == other), ("pow", lambda: x ** other), ("mod", lambda: x % other)]:
                attempt("%s_other_%d" % (label, k), fn)
        print("scalars done")
    """,
    "numpy_calls": """
        # numpy functions that need the dtype's nonzero, fill and copyswap
        # functions, each on a float128 / complex128 array and on the same
        # values in float64 / complex128: "ok" when the results agree.
        import warnings
        f = np.array([0.0, 1.5, 0.0, -2.0, np.nan, 0.0])
        g = f * (1 - 1j); g[0] = 1j
        def to64(r):
            if isinstance(r, tuple):
                return tuple(to64(v) for v in r)
            if isinstance(r, np.ndarray) and r.dtype in (np.dtype(tn.float128), np.dtype(tn.complex128)):
                return r.astype(np.complex128 if r.dtype == tn.complex128 else np.float64)
            return r
        def agree(label, fn, ref=f, ours=np.dtype(tn.float128)):
            def run():
                want, got = to64(fn(ref.copy())), to64(fn(ref.astype(ours)))
                w, o = (want, got) if isinstance(want, tuple) else ((want,), (got,))
                assert len(w) == len(o) and all(np.array_equal(x, y, equal_nan=True) and np.shape(x) == np.shape(y)
                                                for x, y in zip(w, o)), (want, got)
            attempt(label, run)
        def placed(x):
            np.place(x, x != 0, [7, 8]); return x
        def flat_set(x):
            x.flat = x[1:2]; return x
        def swapped_twice(x):
            y = x.byteswap()
            assert y.view(np.uint64).tolist() == x.view(np.uint64).byteswap().tolist()
            return y.byteswap()
        def struct_swap(x):
            s = np.zeros(x.size, [("v", x.dtype), ("i", "<i4")]); s["v"] = x
            return s.byteswap()["v"].byteswap()
        for label, fn in [("count_nonzero", np.count_nonzero), ("nonzero", np.nonzero),
                          ("method_nonzero", lambda x: x.nonzero()), ("flatnonzero", np.flatnonzero),
                          ("argwhere", np.argwhere), ("where", np.where),
                          ("compress", lambda x: np.compress([1, 0, 1, 1, 0, 1], x)),
                          ("extract", lambda x: np.extract(x != 0, x)), ("trim_zeros", np.trim_zeros),
                          ("bool_zero", lambda x: bool(x[:1])), ("bool_one", lambda x: bool(x[1:2])),
                          ("byteswap", swapped_twice), ("byteswap_structured", struct_swap),
                          ("place", placed), ("flat_assign", flat_set)]:
            agree(label, fn)
            agree("complex_" + label, fn, g, np.dtype(tn.complex128))
        agree("vectorize_otypes", lambda x: np.vectorize(lambda v: v * 2, otypes=[x.dtype])(x))
        agree("complex_vectorize_otypes", lambda x: np.vectorize(lambda v: v * 2, otypes=[x.dtype])(x), g,
              tn.complex128)
        attempt("vectorize", lambda: np.vectorize(lambda v: v * 2)(f.astype(tn.float128)))
        agree("as_strided", lambda x: np.lib.stride_tricks.as_strided(x, (2, 2), (2 * x.itemsize, x.itemsize)))
        agree("complex_sliding_window_view", lambda x: np.lib.stride_tricks.sliding_window_view(x, 3), g,
              np.dtype(tn.complex128))
        agree("arange", lambda x: np.arange(0.5, 3, 0.25, dtype=x.dtype))
        agree("arange_int", lambda x: np.arange(7, dtype=x.dtype))
        for label, sub, ops in [("einsum_dot", "i,i", 2), ("einsum_sum", "i->", 1),
                                ("einsum_matmul", "ij,jk->ik", 2), ("einsum_trace", "ii", 1)]:
            k = f[1:5] if "j" in sub or sub == "ii" else f[1:4]
            k = k.reshape(2, 2) if "j" in sub or sub == "ii" else k
            agree(label, lambda x: np.einsum(sub, *[x] * ops), k)
    """,
}

EXPECTED = {
    "wrong_dtypes": {"str_add": "UFuncTypeError", "stringdtype_add": "UFuncTypeError",
                     "datetime": "UFuncTypeError", "object": "UFuncTypeError", "to_object": "ok",
                     "longdouble_add": "UFuncTypeError", "void_view": "ok", "void_wrong": "TypeError",
                     "structured": "TypeError", "bad_out": "UFuncTypeError", "complex_into_real": "UFuncTypeError",
                     "exp_complex": "UFuncTypeError", "floor_divide": "ok",
                     "dtype_kwarg": "UFuncTypeError", "sig": "UFuncTypeError", "matmul_mixed": "ok",
                     "cast_strings": "ok",   # bytes text, cut to 5 characters as for float64
                     # np.linalg refuses the numpy scalars' dtypes (numpy >= 2.1);
                     # on numpy 2.0, where the scalar types are not numpy
                     # scalars, it casts to float64 and computes there (the
                     # README says so).
                     "linalg": "TypeError" if issubclass(tn.float128, np.floating) else "ok"},
}
# np.dot on a new DType: refused up to numpy 2.5 (TypeError, from 2.5 ValueError),
# computed from numpy 2.6 (the bits of matmul: test_numpy_ufuncs.py).
NUMPY_COMPUTES_DOT = tuple(int(p) for p in np.__version__.split(".")[:2]) >= (2, 6)
EXPECTED["wrong_dtypes"]["dot"] = "ok" if NUMPY_COMPUTES_DOT else ("TypeError", "ValueError")
# np.einsum's default path knows numpy's own types only: it refuses the
# dtypes (before numpy 2.6 it read its tables at the type number: a crash or
# zeros).
# np.vectorize without otypes rebuilds the result's dtype from dtype.char,
# which np.dtype() does not read for new DTypes.
EXPECTED["numpy_calls"] = {label: "TypeError"
                           for label in ("einsum_dot", "einsum_sum", "einsum_matmul", "einsum_trace", "vectorize")}


@pytest.mark.parametrize("case", sorted(CASES))
def test_hostile_case_ends_cleanly(case):
    r = run_child(PRELUDE + textwrap.dedent(CASES[case]))
    assert r.returncode == 0, r.stderr[-3000:]
    lines = dict(line.split(" ", 1) for line in r.stdout.splitlines())
    print(r.stdout)
    for label, outcome in EXPECTED.get(case, {}).items():
        assert lines[label] in (outcome if isinstance(outcome, tuple) else (outcome,)), (label, lines[label])
    if case == "overlap_and_strides":
        assert lines["overlap_equal"] == "True"
        assert all(v == "ok" for k, v in lines.items() if k != "overlap_equal")
    if case == "odd_objects":
        assert lines["subf"] == lines["subc"] == lines["substr"] == "ok"
        assert lines["subf_value"] == "True"
        assert lines["uninit"] == lines["uninit_c"] == lines["array_of_uninit"] == "TypeError"
        # An int subclass is an int: its value is read, __index__ is not called.
        assert lines["lying_int"] == "ok" and lines["huge_int"] == "OverflowError"
        assert lines["to_text_bad"] == "TypeError" and lines["to_text_digits"] == "ValueError"
    if case == "scalar_objects":
        assert lines["scalars"] == "done"
        assert lines["new_0"] == lines["new_16"] == "TypeError" and lines["new_4"] == "ok"
        assert lines["format_7"] == "ValueError" and lines["new_7"] == "ok"
    if case == "numpy_calls":
        assert all(v == "ok" for k, v in lines.items() if k not in EXPECTED[case]), r.stdout
    if case == "garbage_text":
        assert lines["garbage"] == "ok"


SUBINTERPRETER = textwrap.dedent('''
    import _testcapi
    import tamvex_numpy                     # loaded in the main interpreter first
    code = """
    import warnings
    warnings.simplefilter("ignore")         # numpy warns about subinterpreters
    try:
        import tamvex_numpy
        print("imported")
    except ImportError as e:
        print("ImportError", e)
    """
    print("rc", _testcapi.run_in_subinterp(code))
''')


def test_subinterpreter_import_is_refused():
    pytest.importorskip("_testcapi")
    if not entry_point_refuses_subinterpreters():
        pytest.skip("built outside the tested range: pybind11's own entry point, which may "
                    "not return in a subinterpreter before Python 3.12")
    r = run_child(SUBINTERPRETER, timeout=120)
    assert r.returncode == 0, r.stderr[-2000:]
    lines = r.stdout.splitlines()
    assert lines[0].startswith("ImportError") and lines[1] == "rc 0", r.stdout


def test_subinterpreter_import_without_numpy_in_the_main_interpreter():
    # numpy then loads in the subinterpreter, and the extension refuses it
    # (pybind11 would wait there forever for the main interpreter's lock).
    pytest.importorskip("_testcapi")
    if not entry_point_refuses_subinterpreters():
        pytest.skip("built outside the tested range: pybind11's own entry point, which may "
                    "not return in a subinterpreter before Python 3.12")
    r = run_child(SUBINTERPRETER.replace("import tamvex_numpy                     # loaded in the main "
                                         "interpreter first\n", ""), timeout=120)
    assert r.returncode == 0, r.stderr[-2000:]
    assert r.stdout.splitlines() == ["ImportError module tamvex_numpy._core does not support loading in "
                                     "subinterpreters", "rc 0"], r.stdout
