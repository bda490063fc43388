"""Every ufunc loop of float128 and complex128 gives, element by element,
the bits of the scalar function of the module tamvex on that element: the
results are rebuilt from the scalars and compared lane by lane, on edge and
random operands, contiguous, strided, reversed and unaligned."""

import math
import random

import numpy as np
import pytest

import tamvex
import tamvex_numpy as tn
from numpy_helpers import (EDGE_PAIRS, C, F, bits, complex_array, layouts, operands, random_pairs, real_array,
                           scalar_bits, value)

REAL_UNARY = {
    "negative": lambda x: -x, "absolute": tamvex.abs, "sqrt": tamvex.sqrt, "exp": tamvex.exp,
    "log": tamvex.log, "sin": tamvex.sin, "cos": tamvex.cos, "tan": tamvex.tan, "sinh": tamvex.sinh,
    "cosh": tamvex.cosh, "tanh": tamvex.tanh, "arctan": tamvex.atan, "arcsin": tamvex.asin,
    "arccos": tamvex.acos, "floor": tamvex.floor, "ceil": tamvex.ceil, "trunc": tamvex.trunc,
    "square": lambda x: x * x, "positive": lambda x: x,
}
REAL_BINARY = {
    "add": lambda x, y: x + y, "subtract": lambda x, y: x - y, "multiply": lambda x, y: x * y,
    "divide": lambda x, y: x / y, "power": tamvex.pow, "arctan2": tamvex.atan2, "fmod": tamvex.fmod,
}
REAL_PREDICATES = {"isnan": tamvex.isnan, "isinf": tamvex.isinf}
COMPARISONS = {
    "equal": lambda x, y: x == y, "not_equal": lambda x, y: x != y, "less": lambda x, y: x < y,
    "less_equal": lambda x, y: x <= y, "greater": lambda x, y: x > y, "greater_equal": lambda x, y: x >= y,
}
COMPLEX_UNARY = {
    "sin": tamvex.sin, "cos": tamvex.cos, "tan": tamvex.tan, "sinh": tamvex.sinh, "cosh": tamvex.cosh,
    "tanh": tamvex.tanh, "square": lambda z: z * z, "positive": lambda z: z,
}
COMPLEX_BINARY = {
    "add": lambda x, y: x + y, "subtract": lambda x, y: x - y, "multiply": lambda x, y: x * y,
    "divide": lambda x, y: x / y,
}


UNARY_REAL_OPERANDS = real_array(operands(seed=2, count=60))


@pytest.mark.parametrize("layout", ["contiguous", "strided", "reversed", "unaligned"])
@pytest.mark.parametrize("name", sorted(REAL_UNARY))
def test_real_unary_are_the_scalar_bits(name, layout):
    a = layouts(UNARY_REAL_OPERANDS)[layout]
    got = bits(getattr(np, name)(a))
    want = [scalar_bits(REAL_UNARY[name](x)) for x in a]
    assert got == want


def binary_operands(seed):
    rng = random.Random(seed)
    xs = operands(seed=seed, count=30)
    ys = list(xs)
    rng.shuffle(ys)
    # Every edge operand against every edge operand, then random pairs.
    edge_x = [p for p in EDGE_PAIRS for _ in EDGE_PAIRS]
    edge_y = [q for _ in EDGE_PAIRS for q in EDGE_PAIRS]
    return real_array(edge_x + xs), real_array(edge_y + ys)


@pytest.mark.parametrize("layout", ["contiguous", "strided", "unaligned"])
@pytest.mark.parametrize("name", sorted(REAL_BINARY))
def test_real_binary_are_the_scalar_bits(name, layout):
    x, y = binary_operands(3)
    a, b = layouts(x)[layout], layouts(y)[layout]
    got = bits(getattr(np, name)(a, b))
    want = [scalar_bits(REAL_BINARY[name](p, q)) for p, q in zip(a, b)]
    assert got == want


@pytest.mark.parametrize("name", sorted(REAL_PREDICATES))
def test_real_predicates_are_the_scalar_results(name):
    a = UNARY_REAL_OPERANDS
    got = getattr(np, name)(a)
    assert got.dtype == np.bool_
    assert got.tolist() == [REAL_PREDICATES[name](x) for x in a]


@pytest.mark.parametrize("name", sorted(COMPARISONS))
def test_comparisons_are_the_scalar_results(name):
    x, y = binary_operands(4)
    got = getattr(np, name)(x, y)
    assert got.dtype == np.bool_
    assert got.tolist() == [COMPARISONS[name](p, q) for p, q in zip(x, y)]


def complex_operands(seed, count=40):
    rng = random.Random(seed)
    parts = operands(seed=seed, count=count, lo_exp=-8, hi_exp=8)
    quads = [(*rng.choice(parts), *rng.choice(parts)) for _ in range(len(parts))]
    quads += [(0.0, 0.0, 1000.0, 0.0), (710.5, 0.0, 2.352, 0.0), (1.5707963267948966, 6.123233995736766e-17,
                                                                 0.0, 0.0)]
    return complex_array(quads)


@pytest.mark.parametrize("layout", ["contiguous", "strided", "unaligned"])
@pytest.mark.parametrize("name", sorted(COMPLEX_UNARY))
def test_complex_unary_are_the_scalar_bits(name, layout):
    a = layouts(complex_operands(5))[layout]
    got = bits(getattr(np, name)(a))
    want = [scalar_bits(COMPLEX_UNARY[name](z)) for z in a]
    assert got == want


@pytest.mark.parametrize("name", sorted(COMPLEX_BINARY))
def test_complex_binary_are_the_scalar_bits(name):
    a, b = complex_operands(6), complex_operands(7)
    got = bits(getattr(np, name)(a, b))
    want = [scalar_bits(COMPLEX_BINARY[name](p, q)) for p, q in zip(a, b)]
    assert got == want


def flip(lane_bits):
    return lane_bits if lane_bits == "nan" else lane_bits ^ (1 << 63)


def test_complex_absolute_negative_conjugate():
    a = complex_operands(8)
    assert isinstance(np.absolute(a).dtype, tn.Float128DType)
    assert bits(np.absolute(a)) == [scalar_bits(tamvex.abs(z)) for z in a]
    # negative and conjugate flip sign bits only: every lane of the real
    # part (negative) and of the imaginary part (both).
    neg = [tuple(flip(v) for v in z) for z in bits(a)]
    conj = [(r0, r1, flip(i0), flip(i1)) for r0, r1, i0, i1 in bits(a)]
    assert bits(np.negative(a)) == neg
    assert bits(np.conjugate(a)) == conj
    parts = [(z.real, z.imag) for z in a]
    assert np.isnan(a).tolist() == [tamvex.isnan(r) or tamvex.isnan(i) for r, i in parts]
    assert np.isinf(a).tolist() == [tamvex.isinf(r) or tamvex.isinf(i) for r, i in parts]
    assert np.isfinite(a).tolist() == [not (tamvex.isnan(r) or tamvex.isnan(i) or tamvex.isinf(r)
                                            or tamvex.isinf(i)) for r, i in parts]
    assert np.isnan(a).any() and np.isinf(a).any() and np.isfinite(a).any()
    eq = np.equal(a, a[::-1])
    assert eq.tolist() == [z.real == w.real and z.imag == w.imag for z, w in zip(a, a[::-1])]


def test_negative_flips_both_sign_bits():
    a = real_array(EDGE_PAIRS)
    assert bits(np.negative(a)) == [(flip(h), flip(l)) for h, l in bits(a)]


def test_outputs_that_are_inputs():
    # out= the first input, and an output shifted against its input by one
    # element: elements are read before they are written, in index order.
    x, y = binary_operands(9)
    want = [scalar_bits(p * q) for p, q in zip(x, y)]
    a = x.copy()
    np.multiply(a, y, out=a)
    assert bits(a) == want
    s = real_array(operands(seed=10, count=20))
    want = [scalar_bits(tamvex.exp(v)) for v in s]
    buf = np.empty(len(s) + 1, dtype=tn.float128)
    buf[1:] = s
    np.exp(buf[1:], out=buf[:-1])
    assert bits(buf[:-1]) == want


# (hi, lo) of x, then hi of the nearest integer (halves to even) and its lo.
RINT_CASES = [
    ((2.0 ** 106, 2.0 ** 53 - 1), (2.0 ** 106, 2.0 ** 53 - 1)),    # an integer where hi + 1/2 rounds
    ((2.0 ** 110, 0.25), (2.0 ** 110, 0.0)),                       # a fraction beyond 2^110
    ((2.0 ** 110, -0.75), (2.0 ** 110, -1.0)),
    ((2.0 ** 60, 0.5 - 2.0 ** -60), (2.0 ** 60, 0.0)),
    ((2.5, 0.0), (2.0, 0.0)), ((3.5, 0.0), (4.0, 0.0)), ((-2.5, 0.0), (-2.0, 0.0)),
    ((2.5, 2.0 ** -60), (3.0, 0.0)), ((2.0 ** 52 + 1, 0.5), (2.0 ** 52 + 2, 0.0)),
    ((2.0 ** 53, -0.5), (2.0 ** 53, 0.0)),
]


def test_rint_and_round_are_the_nearest_integer_halves_to_even():
    xs = real_array([x for x, _ in RINT_CASES])
    want = bits(real_array([w for _, w in RINT_CASES]))
    for (x, w) in RINT_CASES:
        assert value(w) == round(value(x))          # the table itself (Python rounds halves to even)
    assert bits(np.rint(xs)) == want
    assert bits(np.round(xs)) == want
    # As numpy's float64: infinities kept, a zero result with the sign of x.
    got = np.rint(real_array([(np.inf, 0.0), (-np.inf, 0.0), (-0.25, 0.0)])).astype(np.float64)
    assert got[0] == np.inf and got[1] == -np.inf and got[2] == 0.0 and math.copysign(1.0, got[2]) == -1.0
