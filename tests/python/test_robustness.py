"""Garbage arguments of every kind give TypeError or the documented value,
never a crash; huge and NUL-laden texts parse as documented; millions of
operations leave the resident memory flat."""

import operator
import os

import pytest

import tamvex
from conftest import R, Z, exact, functions_taking

F = tamvex.Float128
C = tamvex.Complex128
MB10 = 10 * 1024 * 1024


class FloatRaises:
    def __float__(self):
        raise ValueError("no float here")


class FloatWrongType:
    def __float__(self):
        return "1.0"


class IndexHuge:
    def __index__(self):
        return 10**400


class SubFloat(float):
    pass


class SubStr(str):
    pass


# (argument, what Float128(argument) gives: its text, or TypeError)
FLOAT128_OF = [
    (None, TypeError),
    ([], TypeError),
    ([1.0], TypeError),
    ({}, TypeError),
    ((1.0,), TypeError),
    (object(), TypeError),
    (object, TypeError),
    (len, TypeError),
    (10**400, TypeError),
    (-(10**400), TypeError),
    (2**1024, TypeError),
    (2**1024 - 2**970, TypeError),       # halfway: rounds up, out of range
    (2**1024 - 2**970 - 1, "1.7976931348623158514294706065938e+308"),  # the largest double
    (1j, TypeError),
    (C(), TypeError),
    (F(1.0), TypeError),
    (FloatRaises(), TypeError),
    (FloatWrongType(), TypeError),
    (IndexHuge(), TypeError),
    ("\ud800", TypeError),
    ("1\udcff", TypeError),
    (float("nan"), "nan"),
    (float("-nan"), "nan"),
    (float("inf"), "inf"),
    (SubFloat(2.5), "2.5000000000000000000000000000000"),
    (SubStr("2.5"), "2.5000000000000000000000000000000"),
    ("1\x00", "1.0000000000000000000000000000000"),
    ("\x001", "0.0000000000000000000000000000000"),
    (b"\xff\xfe", "0.0000000000000000000000000000000"),
    (b"3\xff", "3.0000000000000000000000000000000"),
    ("nanx", "nan"),
    ("-infinity", "-inf"),
    ("1e", "1.0000000000000000000000000000000"),
    ("1e+", "1.0000000000000000000000000000000"),
    ("--1", "0.0000000000000000000000000000000"),
    (".", "0.0000000000000000000000000000000"),
    ("1e999999999999999999999999", "inf"),
    ("1e-999999999999999999999999", "0.0000000000000000000000000000000"),
]


@pytest.mark.parametrize("arg,want", FLOAT128_OF, ids=range(len(FLOAT128_OF)))
def test_float128_of_garbage(arg, want):
    if want is TypeError:
        with pytest.raises(TypeError):
            F(arg)
    else:
        assert str(F(arg)) == want


# (text, value of Float128(text)), each text 10 MB or more
HUGE_TEXTS = [
    ("1" * MB10, "inf"),                                # digits overflow to infinity
    ("-" + "9" * MB10, "-inf"),
    ("0." + "0" * MB10 + "1", "0.0000000000000000000000000000000"),
    (" " * MB10 + "2", "2.0000000000000000000000000000000"),
    ("x" * MB10, "0.0000000000000000000000000000000"),
    ("\x00" * MB10, "0.0000000000000000000000000000000"),
    ("7" + "\x00" * MB10, "7.0000000000000000000000000000000"),
    ("1e" + "9" * MB10, "inf"),
    ("1e-" + "9" * MB10, "0.0000000000000000000000000000000"),
    ("1." + "0" * MB10 + "1", "1.0000000000000000000000000000000"),
]


@pytest.mark.parametrize("text,want", HUGE_TEXTS, ids=range(len(HUGE_TEXTS)))
def test_huge_texts(text, want):
    assert str(F(text)) == want
    assert str(F(text.encode())) == want


def test_huge_texts_elsewhere_are_type_errors():
    text = "1" * MB10
    for call in (lambda: C(text), lambda: tamvex.sqrt(text), lambda: F(1.0) + text,
                 lambda: tamvex.sin(text.encode())):
        with pytest.raises(TypeError):
            call()


GARBAGE = [None, [], [1.0], {}, object(), 10**400, 1, 1.0, True, float("nan"), "1.0",
           b"1.0", "x" * MB10, "1\x00", "\ud800", FloatRaises(), IndexHuge(), SubFloat(1.0)]


@pytest.mark.parametrize("arg", GARBAGE, ids=range(len(GARBAGE)))
def test_functions_refuse_everything_but_their_types(arg):
    for name in sorted(set(functions_taking(R) + functions_taking(Z))):
        with pytest.raises(TypeError):
            getattr(tamvex, name)(arg)
    for name in functions_taking(R, R):
        with pytest.raises(TypeError):
            getattr(tamvex, name)(F(1.0), arg)
        with pytest.raises(TypeError):
            getattr(tamvex, name)(arg, F(1.0))


@pytest.mark.parametrize("arg", GARBAGE + [F(1.0)], ids=range(len(GARBAGE) + 1))
def test_complex128_operators_refuse_garbage(arg):
    for op in (operator.add, operator.sub, operator.mul, operator.truediv,
               operator.iadd, operator.isub, operator.imul, operator.itruediv):
        z = C(1.0, 2.0)
        with pytest.raises(TypeError):
            op(z, arg)
        assert (exact(z.real()), exact(z.imag())) == (1, 2)


@pytest.mark.parametrize("arg", GARBAGE + [C()], ids=range(len(GARBAGE) + 1))
def test_float128_operators_refuse_garbage(arg):
    for op in (operator.add, operator.sub, operator.mul, operator.truediv, operator.lt,
               operator.le, operator.gt, operator.ge, operator.iadd, operator.imul):
        x = F(1.0)
        with pytest.raises(TypeError):
            op(x, arg)
        assert exact(x) == 1
    assert (F(1.0) == arg) is False


@pytest.mark.parametrize("args", [
    (None,), (None, None), ("1", "2"), (1j, 1j), (F(1.0), 1.0), (float("nan"), F(1.0)),
    (10**400, 0.0), (0.0, 10**400), (IndexHuge(),), (FloatRaises(), 1.0),
])
def test_complex128_constructor_refuses_garbage(args):
    with pytest.raises(TypeError):
        C(*args)


def test_complex128_of_nan_parts_is_documented():
    z = C(float("nan"), float("nan"))
    assert str(z) == "nan + nani"
    assert tamvex.isnan(tamvex.abs(z))


def resident_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def workload(iterations):
    """About 30 calls of every kind per iteration: constructions, operators,
    texts, functions, complex conversions, and calls that raise TypeError."""
    for _ in range(iterations):
        x, y, t = F(1.5), F("2.25"), F(b"0.1")
        w = x + y
        w = w * t - x / y
        w += x
        w *= t
        _ = (x < y, x == y, x != 1.0, -x)
        _ = (str(w), repr(w), w.to_string())
        _ = (tamvex.sin(x), tamvex.pow(x, y), tamvex.atan2(y, x), tamvex.isnan(x))
        z = C(1.0, 2.0) * C(x, y)
        z += 1j
        z = tamvex.tanh(z) / (0.5 + 1j)
        _ = (tamvex.abs(1 + 1j), tamvex.abs_sqr(z), z.real(), z.imag(), str(z))
        for bad in (lambda: x + 1, lambda: F(None), lambda: tamvex.exp(1.0),
                    lambda: z + 1.0, lambda: C(1j)):
            try:
                bad()
            except TypeError:
                pass


def test_resident_memory_stays_flat():
    workload(20000)                 # let the allocators reach their steady state
    before = resident_bytes()
    workload(100000)                # over three million calls into the module
    grown = resident_bytes() - before
    # One leaked object per iteration would be 100000 * 32 bytes or more.
    assert grown < 2 * 1024 * 1024, "resident memory grew by %d bytes" % grown
