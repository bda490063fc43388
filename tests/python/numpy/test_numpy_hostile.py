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

PRELUDE = textwrap.dedent("""
    import numpy as np, tamvex, tamvex_numpy as tn
    F, C = tamvex.Float128, tamvex.Complex128
    a = np.arange(12).astype(tn.float128()) / 7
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
        attempt("complex_into_real", lambda: np.add(z, z, out=np.empty(12, tn.float128())))
        attempt("exp_complex", lambda: np.exp(z))
        attempt("floor_divide", lambda: a // 2)
        attempt("dtype_kwarg", lambda: np.add(a, a, dtype=np.float64))
        attempt("sig", lambda: np.add(a, a, signature=(tn.float128, tn.float128, tn.complex128)))
        attempt("matmul_mixed", lambda: a.reshape(3, 4) @ np.ones((4, 2)))
        attempt("cast_strings", lambda: a.astype("S5"))
        attempt("linalg", lambda: np.linalg.inv(a[:4].reshape(2, 2)))
        attempt("dot", lambda: np.dot(a, a))
    """,
    "empty": """
        e = np.empty(0, tn.float128())
        ez = np.empty((0, 3), tn.complex128())
        for name in ["exp", "sin", "negative", "sqrt", "rint", "isnan", "sign"]:
            attempt(name, lambda: getattr(np, name)(e))
        attempt("sum", lambda: np.sum(e)); attempt("prod", lambda: np.prod(ez, axis=0))
        attempt("max", lambda: np.max(e)); attempt("argmax", lambda: np.argmax(e))
        attempt("cumsum", lambda: np.cumsum(e)); attempt("sort", lambda: np.sort(e))
        attempt("matmul", lambda: np.empty((2, 0), tn.float128()) @ np.empty((0, 3), tn.float128()))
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
        attempt("at", lambda: np.add.at(a, [0, 0, 1], F(1.0)))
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
        b = np.empty(1, tn.float128())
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
        b = np.empty(3, tn.float128()); bz = np.empty(3, tn.complex128())
        attempt("subf", lambda: b.__setitem__(0, SubF(2.5)))
        print("subf_value", b[0] == F(2.5))
        attempt("subc", lambda: bz.__setitem__(0, SubC(1.0, 2.0)))
        attempt("lying_int", lambda: b.__setitem__(0, LyingInt(5)))
        attempt("substr", lambda: b.__setitem__(0, SubStr("1.5")))
        attempt("weird", lambda: b.__setitem__(0, Weird()))
        attempt("uninit", lambda: b.__setitem__(0, F.__new__(F)))
        attempt("uninit_c", lambda: bz.__setitem__(0, C.__new__(C)))
        attempt("array_of_uninit", lambda: np.array([F(1), F.__new__(F)]))
        attempt("matrix", lambda: np.asmatrix(a.reshape(3, 4)) * 2)
        attempt("masked", lambda: np.ma.masked_array(a, mask=a > 1).sum())
        attempt("dtype_new_args", lambda: tn.float128(1, 2))
        attempt("huge_int", lambda: b.__setitem__(0, 10 ** 5000))
        attempt("neg_huge_int", lambda: b.__setitem__(0, -(2 ** 1023) * 3))
        attempt("to_text_bad", lambda: tn.to_text(1.5))
        attempt("to_text_digits", lambda: tn.to_text(F(1.0), 10 ** 30))
    """,
}

EXPECTED = {
    "wrong_dtypes": {"str_add": "UFuncTypeError", "stringdtype_add": "UFuncTypeError",
                     "datetime": "UFuncTypeError", "object": "UFuncTypeError", "to_object": "ok",
                     "longdouble_add": "UFuncTypeError", "void_view": "ok", "void_wrong": "TypeError",
                     "structured": "TypeError", "bad_out": "UFuncTypeError", "complex_into_real": "UFuncTypeError",
                     "exp_complex": "UFuncTypeError", "floor_divide": "UFuncTypeError",
                     "dtype_kwarg": "UFuncTypeError", "sig": "UFuncTypeError", "matmul_mixed": "ok",
                     "cast_strings": "ok",   # bytes text, cut to 5 characters as for float64
                     # np.linalg casts to float64 (same_kind) and computes there.
                     "linalg": "ok"},
}
# np.dot on a new DType: refused up to numpy 2.5 (TypeError, from 2.5 ValueError),
# computed from numpy 2.6 (the bits of matmul: test_numpy_ufuncs.py).
NUMPY_COMPUTES_DOT = tuple(int(p) for p in np.__version__.split(".")[:2]) >= (2, 6)
EXPECTED["wrong_dtypes"]["dot"] = "ok" if NUMPY_COMPUTES_DOT else ("TypeError", "ValueError")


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
