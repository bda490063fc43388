"""Complex128: constructor dispatch, parts, text, operators, the implicit
conversion from Python complex, identity equality."""

import operator
from fractions import Fraction

import mpmath
import pytest

import tamvex
from conftest import exact, mp, rel_err

F = tamvex.Float128
C = tamvex.Complex128
INF = float("inf")
NAN = float("nan")


def parts(z):
    return exact(z.real()), exact(z.imag())


# (positional arguments, keyword arguments, exact parts)
CONSTRUCTED = [
    ((), {}, (0, 0)),
    ((0.0,), {}, (0, 0)),
    ((1.0,), {}, (1, 0)),
    ((1.0, 2.0), {}, (1, 2)),
    ((), {"real": 1.0, "imag": 2.0}, (1, 2)),
    ((1.0,), {"imag": -3.0}, (1, -3)),
    ((1, 2), {}, (1, 2)),                                   # ints, second pass
    ((2**53 + 1, True), {}, (2**53, 1)),                    # rounded to binary64
    ((F(1.0),), {}, (1, 0)),
    ((F("0.1"), F(2.0)), {}, (exact(F("0.1")), 2)),
    ((), {"real": F(1.0), "imag": F(2.0)}, (1, 2)),
]


@pytest.mark.parametrize("args,kwargs,want", CONSTRUCTED)
def test_constructor_dispatch(args, kwargs, want):
    z = C(*args, **kwargs)
    assert type(z) is C
    assert parts(z) == want


def test_float128_constructor_keeps_trailing_parts():
    x = F(1.0) + F(2.0**-80)
    z = C(x, -x)
    assert parts(z) == (exact(x), -exact(x))


def test_default_imaginary_part_is_a_float128_zero():
    im = C(F(1.0)).imag()
    assert type(im) is F and str(im) == "0.0000000000000000000000000000000"


@pytest.mark.parametrize("args,kwargs", [
    ((1.0, F(2.0)), {}),      # a mixture of float and Float128
    ((F(1.0), 2.0), {}),
    ((1j,), {}),              # no constructor takes a complex
    ((1.0 + 0j, 0.0), {}),
    ((C(),), {}),
    ((None,), {}),
    (("1",), {}),
    (([1.0, 2.0],), {}),
    ((1.0, 2.0, 3.0), {}),
    ((), {"real": 1j}),
    ((), {"imag": 1.0}),
    ((), {"re": 1.0}),
    ((10**400,), {}),
])
def test_constructor_rejects(args, kwargs):
    with pytest.raises(TypeError):
        C(*args, **kwargs)


def test_parts_are_new_float128_copies():
    z = C(1.0, 2.0)
    r = z.real()
    assert type(r) is F and r is not z.real()
    r += F(10.0)
    assert parts(z) == (1, 2)
    assert callable(z.real) and not isinstance(z.real, F)
    with pytest.raises(AttributeError):
        z.real = F(3.0)


ONE = "1.0000000000000000000000000000000"
TWO = "2.0000000000000000000000000000000"
ZERO = "0.0000000000000000000000000000000"


@pytest.mark.parametrize("z,text", [
    (C(), ZERO + " + " + ZERO + "i"),
    (C(1.0, 2.0), ONE + " + " + TWO + "i"),
    (C(1.0, -2.0), ONE + " - " + TWO + "i"),
    (C(1.0, -0.0), ONE + " + " + ZERO + "i"),
    (C(-0.0, 1.0), "-" + ZERO + " + " + ONE + "i"),
    (C(1.0, -INF), ONE + " - infi"),
    (C(1.0, INF), ONE + " + infi"),
    (C(NAN, 1.0), "nan + " + ONE + "i"),
    (C(1.0, NAN), ONE + " + nani"),
    (C(F(1.0), -(F(1.0) + F(2.0**-80))), ONE + " - 1.0000000000000000000000008271806i"),
    (C(F(1.0), F(0.0) - F(2.0**-10)), ONE + " - 0.0009765625000000000000000000000i"),
])
def test_text(z, text):
    assert str(z) == text
    assert repr(z) == text
    assert z.to_string() == text


def test_quotient():
    q = C(1.0, 2.0) / C(3.0, 4.0)
    assert rel_err(mp(q.real()), mpmath.mpf(11) / 25) < 1e-31
    assert rel_err(mp(q.imag()), mpmath.mpf(2) / 25) < 1e-31


@pytest.mark.parametrize("op,want", [
    (operator.add, (4, 6)),
    (operator.sub, (-2, -2)),
    (operator.mul, (-5, 10)),
])
def test_operators_exact(op, want):
    a, b = C(1.0, 2.0), C(3.0, 4.0)
    r = op(a, b)
    assert type(r) is C and r is not a and r is not b
    assert parts(r) == want
    assert parts(a) == (1, 2) and parts(b) == (3, 4)


def test_division_by_zero_gives_nan_parts():
    q = C(1.0, 2.0) / C()
    assert tamvex.isnan(q.real()) and tamvex.isnan(q.imag())


# Python complex right operands convert: (operator, right, exact parts of 1+2i op right)
CONVERTED = [
    (operator.add, 1j, (1, 3)),
    (operator.sub, 1 + 1j, (0, 1)),
    (operator.mul, 2j, (-4, 2)),
    (operator.truediv, 2 + 0j, (Fraction(1, 2), 1)),
    (operator.iadd, 1j, (1, 3)),
    (operator.imul, 1j, (-2, 1)),
]


@pytest.mark.parametrize("op,rhs,want", CONVERTED)
def test_python_complex_converts_as_right_operand(op, rhs, want):
    r = op(C(1.0, 2.0), rhs)
    assert type(r) is C
    assert parts(r) == want


class MyComplex(complex):
    pass


class HasComplex:
    def __complex__(self):
        return 1j


def test_complex_subclass_converts_other_objects_do_not():
    assert parts(C(1.0, 2.0) + MyComplex(1, 1)) == (2, 3)
    with pytest.raises(TypeError):
        C(1.0, 2.0) + HasComplex()


def test_conversion_keeps_binary64_parts_exactly():
    z = C() + complex(0.1, -1e-300)
    assert parts(z) == (Fraction(0.1), Fraction(-1e-300))


@pytest.mark.parametrize("other", [1, 1.0, True, F(1.0), None, "1j", [1j]])
@pytest.mark.parametrize("op", [operator.add, operator.sub, operator.mul, operator.truediv])
def test_other_operand_kinds_raise(op, other):
    z = C(1.0, 2.0)
    with pytest.raises(TypeError):
        op(z, other)
    with pytest.raises(TypeError):
        op(other, z)      # no reflected operators, not even for complex
    assert z.__add__(other) is NotImplemented


@pytest.mark.parametrize("left", [1j, 2.0, 2])
def test_no_reflected_operators(left):
    with pytest.raises(TypeError):
        left + C(1.0)
    with pytest.raises(TypeError):
        left * C(1.0)


@pytest.mark.parametrize("op,want", [
    (operator.iadd, (4, 6)),
    (operator.isub, (-2, -2)),
    (operator.imul, (-5, 10)),
    (operator.itruediv, None),
])
def test_in_place_operators_mutate_the_same_object(op, want):
    a = C(1.0, 2.0)
    b = a
    r = op(a, C(3.0, 4.0))
    assert r is b
    if want is None:
        assert rel_err(mp(b.real()), mpmath.mpf(11) / 25) < 1e-31
    else:
        assert parts(b) == want


def test_in_place_with_other_kind_raises_and_keeps_value():
    a = C(1.0, 2.0)
    b = a
    with pytest.raises(TypeError):
        a += 1.0
    assert a is b and parts(b) == (1, 2)


def test_identity_equality_and_hash():
    z = C(1.0, 2.0)
    assert z == z
    assert (C(1.0, 2.0) == C(1.0, 2.0)) is False
    assert C(1.0, 2.0) != C(1.0, 2.0)
    assert hash(z) == hash(z)
    assert {z: "key"}[z] == "key"
    assert (z == 1 + 2j) is False


@pytest.mark.parametrize("use", [
    lambda z: z < z, lambda z: z <= z, lambda z: -z, lambda z: +z, lambda z: abs(z),
    complex, float, int, lambda z: z ** 2,
])
def test_no_comparisons_negation_or_conversions(use):
    with pytest.raises(TypeError):
        use(C(1.0, 2.0))
