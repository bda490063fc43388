"""The scalar types tamvex_numpy.float128 and complex128 as numbers: what
they are made from (against exact rationals), their arithmetic (the bits of
tamvex's class layer), mixing with Python and numpy numbers (numpy's
promotion), and the protocols of Python's numbers (hash, int, round,
divmod, format, pickle) against Fraction and float."""

import copy
import math
import pickle
import random
import sys
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest

import tamvex
import tamvex_numpy as tn
from numpy_helpers import C, F, operands, random_pairs, real_array, scalar_bits

R, Z = tn.float128, tn.complex128
NUMPY_SCALARS = issubclass(R, np.floating)


def exact(x):
    return Fraction(*x.as_integer_ratio())


def lanes(x):
    return scalar_bits(x)


def nearest_pair(q):
    """The pair hi = nearest binary64 of q, lo = nearest of q - hi."""
    hi = float(q)
    return hi, float(q - Fraction(hi))


def pair_of(x):
    hi, lo = np.array([x]).view(np.float64).tolist()
    return hi, lo


FINITE = [p for p in operands(seed=5, count=60) if all(map(math.isfinite, p))]


@pytest.mark.parametrize("arg, want", [
    (0, Fraction(0)), (7, Fraction(7)), (-(2 ** 63), Fraction(-(2 ** 63))), (2 ** 106, Fraction(2 ** 106)),
    (2 ** 106 - 1, Fraction(2 ** 106 - 1)), (3 ** 70, None), (-(10 ** 40) - 7, None), (True, Fraction(1)),
    (0.1, Fraction(0.1)), (-0.0, Fraction(0)), ("0.1", None), (" -2.5e-3\n", None), ("1_000.5", Fraction(2001, 2)),
    (Decimal("0.1"), None), (Decimal("-1.25e-300"), None), (Fraction(1, 3), None), (Fraction(-22, 7), None),
    (np.int64(-5), Fraction(-5)), (np.uint64(2 ** 64 - 1), Fraction(2 ** 64 - 1)), (np.float32(0.1), None),
    (np.float16(0.1), None), (F(1) + F(2.0 ** -80), Fraction(1) + Fraction(2) ** -80),
])
def test_construction_is_exact_or_rounded_once(arg, want):
    x = R(arg)
    assert type(x) is R
    if want is None:
        # Not exact in a pair: the pair nearest the exact value.
        q = Fraction(arg.strip().replace("_", "")) if isinstance(arg, str) else \
            Fraction(float(arg)) if isinstance(arg, np.floating) else Fraction(arg)
        assert pair_of(x) == nearest_pair(q), arg
    else:
        assert exact(x) == want
    assert lanes(R()) == (0, 0) and lanes(Z()) == (0, 0, 0, 0)


@pytest.mark.parametrize("arg, error", [("abc", ValueError), ("1.5x", ValueError), ("", ValueError),
                                        (object(), TypeError), ([1.0], TypeError), (10 ** 400, OverflowError),
                                        (1j, TypeError)])
def test_construction_refuses(arg, error):
    with pytest.raises(error) as info:
        R(arg)
    if isinstance(arg, str) and arg:
        assert repr(arg) in str(info.value) or arg in str(info.value)


def test_text_and_special_values():
    assert math.isnan(float(R("nan"))) and R("-inf") == -math.inf and R("1e400") == math.inf
    assert str(R(1) / 3) == "0.333333333333333333333333333333332" and repr(R(0.5)) == "0.5"
    for hi, lo in FINITE:
        x = R(F(hi) + F(lo)) if hi + lo == hi else None
        if x is not None:
            assert lanes(R(str(x))) == lanes(x)


OPS = [("add", lambda a, b: a + b), ("sub", lambda a, b: a - b), ("mul", lambda a, b: a * b),
       ("div", lambda a, b: a / b), ("pow", lambda a, b: tamvex.pow(a, b) if isinstance(a, F) else a ** b)]


@pytest.mark.parametrize("name, op", OPS, ids=[o[0] for o in OPS])
def test_arithmetic_has_the_bits_of_the_class_layer(name, op):
    pairs = random_pairs(random.Random(11), 60, -20, 20)
    arr = real_array(pairs)
    for i in range(len(pairs) - 1):
        x, y = arr[i], arr[i + 1]
        fx, fy = F(pairs[i][0]) + F(pairs[i][1]), F(pairs[i + 1][0]) + F(pairs[i + 1][1])
        if name == "pow":
            x, fx = abs(x), tamvex.abs(fx)
        got = op(x, y)
        assert type(got) is R and lanes(got) == lanes(op(fx, fy)), (name, pairs[i], pairs[i + 1])


@pytest.mark.parametrize("other", [3, -2 ** 70 - 1, 0.1, True, np.int8(-4), np.uint64(2 ** 64 - 1), np.float16(1.5),
                                   np.float32(0.1), np.float64(-2.5), F("0.1")])
def test_mixed_operands_promote_to_float128(other):
    x = R(1) / 3
    for op in (lambda a, b: a + b, lambda a, b: a * b, lambda a, b: a - b, lambda a, b: a / b):
        left, right = op(x, other), op(other, x) if not isinstance(other, F) else op(x, other)
        assert type(left) is R and lanes(left) == lanes(op(x, R(other)))
        assert type(right) is R
    assert (x < other) == (exact(x) < exact(R(other))) and (x == other) == (exact(x) == exact(R(other)))


def test_mixed_with_complex_and_arrays():
    x = R(1) / 3
    for w in (1j, np.complex128(2 - 1j), Z(1, 2)):
        got = x * w
        assert type(got) is Z and lanes(got) == lanes(Z(x) * Z(w))
    a = np.arange(3, dtype=R)
    assert isinstance((x + a).dtype, tn.Float128DType) and isinstance((a * x).dtype, tn.Float128DType)
    assert isinstance((x + np.ones(2)).dtype, tn.Float128DType)
    with pytest.raises(TypeError):
        x + "1"


def test_immutable_and_copies():
    x = R(2.5)
    y = x
    y += 1
    assert x == 2.5 and y == 3.5 and y is not x
    assert copy.copy(x) is x and copy.deepcopy(x) is x
    for v in (R(1) / 3, R("-0.0"), R("nan"), Z(R(1) / 3, -2)):
        w = pickle.loads(pickle.dumps(v))
        assert type(w) is type(v) and lanes(w) == lanes(v)
    with pytest.raises(AttributeError):
        x.real = 1


def test_hash_is_pythons_numeric_hash_of_the_exact_value():
    values = [R(F(hi) + F(lo)) for hi, lo in FINITE] + [R(2 ** 100 + 1), R(-(2 ** 80) - 3), R(-1), R(Fraction(-1, 3))]
    for x in values:
        assert hash(x) == hash(exact(x)), pair_of(x)
    assert hash(R(7)) == hash(7) and hash(R(0.1)) == hash(0.1) and hash(R(-0.0)) == hash(0.0)
    assert hash(R("inf")) == hash(math.inf) and hash(R("-inf")) == hash(-math.inf)
    assert {R(1): "one"}[1] == "one" and len({R(0.5), 0.5, Fraction(1, 2)}) == 1
    assert hash(Z(1.5, 0)) == hash(1.5) and hash(Z(1, -2)) == hash(1 - 2j)


def test_integer_conversions_and_rounding_follow_the_exact_value():
    rng = random.Random(3)
    values = [R(Fraction(rng.randint(-10 ** 35, 10 ** 35), rng.choice([1, 2, 4, 10 ** 9, 3]))) for _ in range(60)]
    values += [R(2.5), R(-2.5), R(3.5), R(-0.5), R(F(2.0 ** 60) + F(0.5)), R(F(2.0 ** 60) - F(0.5)),
               R(2 ** 106 + 2 ** 53)]
    for x in values:
        q = exact(x)
        assert int(x) == math.trunc(q) and math.trunc(x) == math.trunc(q)
        assert math.floor(x) == math.floor(q) and math.ceil(x) == math.ceil(q)
        assert round(x) == round(q), pair_of(x)
        assert x.is_integer() == (q.denominator == 1)
        for n in (0, 3, -2):
            assert pair_of(round(x, n)) == nearest_pair(round(q, n)), (pair_of(x), n)
    assert float(R(1) / 3) == 1 / 3 and float(R(F(1) + F(2.0 ** -60))) == 1.0
    assert bool(R(0)) is False and bool(R(-0.0)) is False and bool(R("nan")) is True
    with pytest.raises(ValueError):
        int(R("nan"))
    with pytest.raises(OverflowError):
        int(R("inf"))


@pytest.mark.parametrize("a, b", [(7, 2), (-7, 2), (7, -2), (-7, -2), (7.5, 2), (-7.5, 0.5), (0.0, 3), (-0.0, -3),
                                  (1e300, 3e-5), (5, 0.25), (-1, 3)])
def test_divmod_is_pythons_float_divmod(a, b):
    # Values exact in binary64 with exact quotients: float's results are the
    # exact ones, which float128 must give too.
    q, r = divmod(R(a), R(b))
    fq, fr = divmod(float(a), float(b))
    assert (float(q), float(r)) == (fq, fr) and math.copysign(1, float(r)) == math.copysign(1, fr)
    assert float(R(a) // b) == a // b and float(R(a) % b) == float(a) % b


FORMATS = [".3", ".3g", "g", ".10e", "e", ".2f", "f", "012.3f", "*^20.4e", ",.2f", "#.0f", "-.0e", ".20g",
                "G", ".0", ".1", "#g", ".0g", "_.3f", "=+12.2e", " .5E", ".17", "#.3", "#.3e"]
if sys.version_info >= (3, 11):
    FORMATS.append("z.1f")     # the 'z' option is Python 3.11's


def test_format_specs_are_floats_on_binary64_values():
    rng = random.Random(8)
    values = [1 / 3, -2.5, 1234567.891, 1e-7, 0.0, -0.0, 1e300, 123.0, 12.0, 0.5, 2.675, 5e-324, 9.995, 99.5, 1e16,
              1e-5, 0.0001, 1.7976931348623157e308, math.inf, -math.inf, math.nan]
    values += [rng.uniform(-1e6, 1e6) * 10.0 ** rng.randint(-20, 20) for _ in range(80)]
    for v in values:
        for fmt in FORMATS:
            assert format(R(v), fmt) == format(v, fmt), (v, fmt)


def test_format_rounds_the_exact_value_once():
    x = R(1) / 3
    q = exact(x)
    for digits in (20, 31, 34, 40):
        text = format(x, ".%df" % digits)
        scaled = q * 10 ** digits
        n = round(scaled)      # ties to even, as format
        assert text == "0." + str(n).rjust(digits, "0"), digits
    assert format(R(F(1) + F(2.0 ** -80)), ".25e") == "1.0000000000000000000000008e+00"
    assert format(R(0.5), "%") == "50.000000%" and f"{R(2) / 3:>12.4f}" == "      0.6667"


def test_complex_scalars():
    z = Z(R(1) / 3, -2)
    assert type(z.real) is R and type(z.imag) is R and z.real == R(1) / 3 and z.imag == -2
    assert lanes(z.conjugate()) == lanes(Z(z.real, -z.imag)) and complex(z) == complex(1 / 3, -2)
    assert type(abs(z)) is R and lanes(abs(z)) == lanes(tamvex.abs(C(F(1) / F(3), F(-2.0))))
    w = Z("1.5-2.5j")
    assert w.real == 1.5 and w.imag == -2.5 and Z(1 + 2j) == 1 + 2j and Z(3) == 3
    for op in (lambda a, b: a + b, lambda a, b: a - b, lambda a, b: a * b, lambda a, b: a / b):
        assert lanes(op(z, w)) == lanes(op(C(F(1) / F(3), F(-2.0)), C(1.5, -2.5)))
    assert R(2).real == 2 and R(2).imag == 0 and R(2).conjugate() == 2
    with pytest.raises(TypeError):
        z < w


def test_tamvex_functions_take_the_scalars_with_the_same_bits():
    pairs = random_pairs(random.Random(2), 20, -5, 5, sign=False)
    arr = real_array(pairs)
    for (hi, lo), x in zip(pairs, arr):
        f = F(hi) + F(lo)
        for fn in (tamvex.sqrt, tamvex.exp, tamvex.log, tamvex.sin, tamvex.floor):
            assert lanes(fn(x)) == lanes(fn(f))
        assert lanes(f * x) == lanes(f * f) and lanes(x * f) == lanes(f * f)


@pytest.mark.skipif(not NUMPY_SCALARS, reason="numpy 2.0: the scalar types are not numpy scalars")
def test_numpy_sees_numpy_scalars():
    x = R(1) / 3
    assert isinstance(x, np.floating) and isinstance(Z(1, 2), np.complexfloating)
    assert np.issubdtype(np.dtype(R), np.floating) and np.issubdtype(np.dtype(Z), np.complexfloating)
    assert x.dtype == np.dtype(R) and np.asarray(x).dtype == np.dtype(R)
    a = np.array([1, np.nan, 2.5], dtype=R)
    assert np.nansum(a) == 3.5 and np.nanmax(a) == 2.5 and np.nanmean(a) == 1.75
    assert np.finfo(np.dtype(R)).eps == R(2.0 ** -102)


ERROR_CASES = [lambda a, b: a / b, lambda a, b: a // b, lambda a, b: a % b, lambda a, b: a ** b,
               lambda a, b: a * b, lambda a, b: a + b, lambda a, b: a - b, divmod]
ERROR_OPERANDS = [(1.0, 0.0), (0.0, 0.0), (-1.0, 0.5), (0.0, -1.0), (1e308, 10.0), (1e308, 1e308), (math.inf, math.inf),
                  (math.nan, 0.0), (2.0, 3.0)]


def test_floating_point_errors_are_float64s():
    import warnings
    for op in ERROR_CASES:
        for a, b in ERROR_OPERANDS:
            with warnings.catch_warnings(record=True) as w64:
                warnings.simplefilter("always")
                op(np.float64(a), np.float64(b))
            with warnings.catch_warnings(record=True) as w128:
                warnings.simplefilter("always")
                op(R(a), R(b))
            assert [str(m.message) for m in w128] == [str(m.message) for m in w64], (op, a, b)
    with np.errstate(divide="raise"):
        with pytest.raises(FloatingPointError):
            R(1) / 0
    with np.errstate(all="raise"):
        # A finite result raises nothing, whatever the steps' binary64 flags.
        assert R(1e308) * 1e-10 == R(1e308) * R(1e-10) and R(1e308) / 3 > 0
    with np.errstate(all="ignore"):
        assert math.isinf(float(R(1) / 0))
