"""The ufuncs that have no function in the module tamvex follow numpy's
float64 semantics; each is checked against its definition on the exact
values (fractions.Fraction) or on the operands themselves."""

import math
import random

import numpy as np
import pytest

import tamvex_numpy as tn
from numpy_helpers import EDGE_PAIRS, bits, operands, random_pairs, real_array, value


def is_nan(p):
    return math.isnan(p[0]) or math.isnan(p[1])


def finite(p):
    return math.isfinite(p[0]) and math.isfinite(p[1])


HALVES = [(k + 0.5, 0.0) for k in range(-6, 6)] + [(2.0 ** 60, 0.5), (2.0 ** 60, -0.5), (2.0 ** 61, 0.5),
                                                  (-(2.0 ** 62), 1.5), (2.0 ** 100, 0.5), (2.0 ** 52, 0.5),
                                                  (2.0 ** 53, -0.5), (0.5, 2.0 ** -80), (2.5, -2.0 ** -70)]


def test_rint_rounds_halves_to_even():
    pairs = operands(seed=11, count=60, lo_exp=-4, hi_exp=110) + HALVES
    a = real_array(pairs)
    r = np.rint(a)
    for p, got in zip(pairs, r.view(np.float64).reshape(-1, 2).tolist()):
        if not finite(p):
            assert bits(real_array([got])) == bits(real_array([p])), p
            continue
        assert value(got) == round(value(p)), p    # Fraction rounds halves to even
        assert got[0] + got[1] == got[0], p        # a normalised pair


def test_sign():
    pairs = EDGE_PAIRS
    got = np.sign(real_array(pairs)).view(np.float64).reshape(-1, 2).tolist()
    for p, g in zip(pairs, got):
        if is_nan(p):
            assert math.isnan(g[0])
        else:
            v = value(p) if finite(p) else p[0]
            want = 1.0 if v > 0 else -1.0 if v < 0 else 0.0
            assert g[0] == want and math.copysign(1, g[0]) == math.copysign(1, want) and g[1] == 0.0, p


def ordered(p):
    return value(p) if finite(p) else p[0]


@pytest.mark.parametrize("name", ["maximum", "minimum", "fmax", "fmin"])
def test_extrema_choose_an_operand(name):
    xs = EDGE_PAIRS + random_pairs(random.Random(12), 20)
    x = [p for p in xs for _ in xs]
    y = [q for _ in xs for q in xs]
    got = bits(getattr(np, name)(real_array(x), real_array(y)))
    larger = name in ("maximum", "fmax")
    for p, q, g in zip(x, y, got):
        if name in ("maximum", "minimum"):
            want = p if is_nan(p) else q if is_nan(q) else None
        else:
            want = p if is_nan(q) else q if is_nan(p) else None
        if want is None:
            a, b = ordered(p), ordered(q)
            want = p if (a > b if larger else a < b) else q
        assert g == bits(real_array([want]))[0], (name, p, q)


def test_isfinite_signbit_copysign():
    pairs = EDGE_PAIRS
    a = real_array(pairs)
    assert np.isfinite(a).tolist() == [finite(p) for p in pairs]
    assert np.signbit(a).tolist() == [math.copysign(1, p[0]) < 0 for p in pairs]
    b = a[::-1]
    got = bits(np.copysign(a, b))
    for p, q, g in zip(pairs, pairs[::-1], got):
        flip = (math.copysign(1, p[0]) < 0) != (math.copysign(1, q[0]) < 0)
        want = (-p[0], -p[1]) if flip else p
        assert g == bits(real_array([want]))[0]
