"""Float128: constructor dispatch, text, operators, comparisons, in-place
operators and the special methods it must not have."""

import math
import operator
from fractions import Fraction

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import tamvex
from conftest import exact

F = tamvex.Float128
C = tamvex.Complex128
ZERO = "0.0000000000000000000000000000000"


class HasFloat:
    def __float__(self):
        return 2.5


class HasIndex:
    def __index__(self):
        return 7


# (constructor arguments, the value's 32-digit text)
CONSTRUCTED = [
    ((), ZERO),
    ((1.5,), "1.5000000000000000000000000000000"),
    ((-0.0,), "-" + ZERO),
    ((float("nan"),), "nan"),
    ((float("-inf"),), "-inf"),
    (("2",), "2.0000000000000000000000000000000"),
    (("  -2.5",), "-2.5000000000000000000000000000000"),
    (("\t\n+7e2xyz",), "700.00000000000000000000000000000"),
    (("abc",), ZERO),
    (("",), ZERO),
    ((b"",), ZERO),
    (("-0",), ZERO),  # the parser applies the sign as 0 - value
    (("InF",), "inf"),
    (("-nan",), "nan"),
    (("1.5\x007",), "1.5000000000000000000000000000000"),  # the parse ends at NUL
    ((b"2\x00" + b"3",), "2.0000000000000000000000000000000"),
    ((bytearray(b"0.25"),), "0.2500000000000000000000000000000"),
    (("\u00e9",), ZERO),  # UTF-8 text that is no number
    ((True,), "1.0000000000000000000000000000000"),
    ((False,), ZERO),
    ((3,), "3.0000000000000000000000000000000"),
    ((HasFloat(),), "2.5000000000000000000000000000000"),
    ((HasIndex(),), "7.0000000000000000000000000000000"),
]


@pytest.mark.parametrize("args,text", CONSTRUCTED)
def test_constructor_dispatch(args, text):
    x = F(*args)
    assert type(x) is F
    assert str(x) == text


def test_text_reads_more_than_binary64():
    # 0.1 as text holds 0.1 to double-double accuracy; 0.1 as a float is the
    # binary64 number, 5.55e-18 above it.
    assert exact(F("0.1")) != Fraction(0.1)
    assert abs(exact(F("0.1")) - Fraction(1, 10)) < Fraction(1, 10**32)
    assert exact(F(0.1)) == Fraction(0.1)
    assert F(b"0.1") == F("0.1")
    assert F(bytearray(b"0.1")) == F("0.1")


def test_int_is_rounded_to_binary64():
    assert F(2**53 + 1) == F(2**53)
    assert exact(F(2**53 + 1)) == 2**53
    assert exact(F(10**20)) == Fraction(float(10**20))


@pytest.mark.parametrize("args,kwargs", [
    ((F(1.0),), {}),            # no conversion from another Float128
    ((None,), {}),
    (([1.0],), {}),
    ((1j,), {}),
    ((C(),), {}),
    ((10**400,), {}),           # does not fit binary64
    (("\ud800",), {}),          # a lone surrogate has no UTF-8 form
    ((1.0, 2.0), {}),
    ((), {"x": 1.0}),           # no keyword names
    ((), {"arg0": 1.0}),
])
def test_constructor_rejects(args, kwargs):
    with pytest.raises(TypeError):
        F(*args, **kwargs)


@pytest.mark.parametrize("value,text", [
    (F(), ZERO),
    (F(1.5), "1.5000000000000000000000000000000"),
    (F(-0.0), "-" + ZERO),
    (-F(0.0), "-" + ZERO),
    (F(123.456), "123.45600000000000306954461848363"),
    (F(float("inf")), "inf"),
    (-F(float("inf")), "-inf"),
    (F(1.0) / F(3.0), "0.3333333333333333333333333333333"),
])
def test_str_repr_to_string(value, text):
    assert str(value) == text
    assert value.to_string() == text
    assert repr(value) == "Float128('" + text + "')"


def test_to_string_takes_no_arguments():
    with pytest.raises(TypeError):
        F(1.0).to_string(10)


OPS = {"+": operator.add, "-": operator.sub, "*": operator.mul, "/": operator.truediv}


# (left, operator, right, exact value of the result)
ARITHMETIC = [
    (F(1.0), "+", F(2.0), Fraction(3)),
    (F(2.0**60), "+", F(1.0), Fraction(2**60 + 1)),       # beyond binary64
    (F(1.0), "-", F(2.0**-80), 1 - Fraction(1, 2**80)),
    (F(2.0**30 + 1), "*", F(2.0**30 - 1), Fraction(2**60 - 1)),
    (F(7.0), "/", F(2.0), Fraction(7, 2)),
    (F(1.0), "/", F(3.0), Fraction(0.3333333333333333) + Fraction(1.850371707708594e-17)),
]


@pytest.mark.parametrize("a,op,b,want", ARITHMETIC)
def test_arithmetic(a, op, b, want):
    a_before, b_before = exact(a), exact(b)
    r = OPS[op](a, b)
    assert type(r) is F and r is not a and r is not b
    assert exact(r) == want
    assert (exact(a), exact(b)) == (a_before, b_before)


@pytest.mark.parametrize("a,op,b,text", [
    (F(1.0), "/", F(0.0), "inf"),
    (F(-1.0), "/", F(0.0), "-inf"),
    (F(0.0), "/", F(0.0), "nan"),
    (F(float("inf")), "-", F(float("inf")), "nan"),
    (F(1e300), "*", F(1e300), "inf"),
])
def test_arithmetic_special_values_do_not_raise(a, op, b, text):
    assert str(OPS[op](a, b)) == text


@pytest.mark.parametrize("other", [1, 1.0, True, 1j, C(1.0), None, "1", [F(1.0)]])
@pytest.mark.parametrize("op", [operator.add, operator.sub, operator.mul, operator.truediv,
                                operator.lt, operator.le, operator.gt, operator.ge])
def test_other_operand_kinds_raise(op, other):
    with pytest.raises(TypeError):
        op(F(1.0), other)
    with pytest.raises(TypeError):
        op(other, F(1.0))


@pytest.mark.parametrize("other", [1, 1.0, True, 1j, C(1.0), None, "1"])
def test_equality_with_other_kinds_is_identity(other):
    assert (F(1.0) == other) is False
    assert (F(1.0) != other) is True
    assert F(1.0).__eq__(other) is NotImplemented
    assert F(1.0).__add__(other) is NotImplemented


NAN = F(float("nan"))


# (a, b, results of ==, !=, <, <=, >, >=)
COMPARISONS = [
    (F(1.0), F(2.0), (False, True, True, True, False, False)),
    (F(2.0), F(1.0), (False, True, False, False, True, True)),
    (F(1.0), F(1.0), (True, False, False, True, False, True)),
    (F(0.0), F(-0.0), (True, False, False, True, False, True)),
    (F(1.0) + F(2.0**-80), F(1.0), (False, True, False, False, True, True)),  # trailing part
    (F(1.0) - F(2.0**-80), F(1.0), (False, True, True, True, False, False)),
    (F(float("-inf")), F(-1e308), (False, True, True, True, False, False)),
    (NAN, NAN, (False, True, False, False, False, False)),
    (NAN, F(1.0), (False, True, False, False, False, False)),
    (F(1.0), NAN, (False, True, False, False, False, False)),
]


@pytest.mark.parametrize("a,b,want", COMPARISONS)
def test_comparisons(a, b, want):
    got = (a == b, a != b, a < b, a <= b, a > b, a >= b)
    assert all(type(g) is bool for g in got)
    assert got == want


@pytest.mark.parametrize("op,rhs,want", [
    (operator.iadd, F(2.0), Fraction(3)),
    (operator.isub, F(2.0), Fraction(-1)),
    (operator.imul, F(2.0), Fraction(2)),
    (operator.itruediv, F(4.0), Fraction(1, 4)),
])
def test_in_place_operators_mutate_the_same_object(op, rhs, want):
    a = F(1.0)
    b = a
    r = op(a, rhs)
    assert r is b
    assert exact(b) == want
    assert exact(rhs) in (2, 4)


def test_in_place_chain_and_alias():
    a = F(1.0)
    b = a
    a += F(2.0)
    assert str(a) == str(b) == "3.0000000000000000000000000000000"
    a *= a
    assert b is a and exact(b) == 9


@pytest.mark.parametrize("rhs", [1, 2.0, 1j, None, C(1.0)])
def test_in_place_with_other_kinds_raises_and_keeps_value(rhs):
    a = F(1.0)
    b = a
    with pytest.raises(TypeError):
        a += rhs
    assert a is b and exact(b) == 1


def test_negation():
    x = F(1.0) + F(2.0**-70)
    n = -x
    assert type(n) is F and n is not x
    assert exact(n) == -exact(x)
    assert str(-F(float("nan"))) == "nan"


def test_unhashable():
    assert F.__hash__ is None
    with pytest.raises(TypeError):
        hash(F(1.0))
    with pytest.raises(TypeError):
        {F(1.0): 1}


@pytest.mark.parametrize("use", [
    lambda x: +x, lambda x: abs(x), lambda x: x ** x, lambda x: x % x, lambda x: x // x,
    float, int, complex, round, math.floor, math.trunc, lambda x: [0][x],
])
def test_no_other_number_protocols(use):
    with pytest.raises(TypeError):
        use(F(1.0))


def test_no_reflected_or_other_special_methods():
    names = {"__radd__", "__rsub__", "__rmul__", "__rtruediv__", "__pos__", "__abs__",
             "__pow__", "__mod__", "__floordiv__", "__float__", "__int__", "__bool__",
             "__index__", "__round__", "__complex__", "__hash__"}
    defined = {n for n in names if F.__dict__.get(n) is not None}
    assert defined == set()


def test_truth_value_is_object_default():
    # No __bool__: every instance is true, zero included.
    assert bool(F(0.0)) is True


# --- Properties against exact rational arithmetic ---------------------------

# Binary64 numbers whose sums and products stay far from overflow and from
# the subnormal range, where double-double results are exact.
moderate = st.floats(min_value=-2.0**400, max_value=2.0**400, allow_nan=False).filter(
    lambda v: v == 0.0 or abs(v) > 2.0**-400)


@settings(max_examples=400, deadline=None, database=None)
@given(moderate, moderate)
def test_sum_difference_product_of_two_doubles_are_exact(a, b):
    # Each fits in 106 bits, so double-double arithmetic must hold it exactly.
    x, y = F(a), F(b)
    assert exact(x + y) == Fraction(a) + Fraction(b)
    assert exact(x - y) == Fraction(a) - Fraction(b)
    assert exact(x * y) == Fraction(a) * Fraction(b)


@settings(max_examples=300, deadline=None, database=None)
@given(moderate.filter(lambda v: v != 0.0), moderate.filter(lambda v: v != 0.0))
def test_quotient_is_accurate(a, b):
    q = Fraction(a) / Fraction(b)
    assert abs(exact(F(a) / F(b)) - q) <= abs(q) * Fraction(1, 2**102)
