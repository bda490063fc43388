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


def exact_mp(p):
    import mpmath
    return mpmath.mpf(p[0]) + mpmath.mpf(p[1])


def test_cbrt_and_hypot_are_double_double_accurate():
    import mpmath
    mpmath.mp.prec = 300
    pairs = [p for p in operands(seed=13, count=1500, lo_exp=-1070, hi_exp=1020)
             if finite(p) and p[0] != 0]
    got = np.cbrt(real_array(pairs)).view(np.float64).reshape(-1, 2).tolist()
    for p, g in zip(pairs, got):
        v = exact_mp(p)
        want = mpmath.sign(v) * mpmath.cbrt(abs(v))
        assert abs(exact_mp(g) - want) <= abs(want) * mpmath.mpf(2) ** -102, p
    qs = pairs[::-1]
    got = np.hypot(real_array(pairs), real_array(qs)).view(np.float64).reshape(-1, 2).tolist()
    checked = 0
    for p, q, g in zip(pairs, qs, got):
        want = mpmath.hypot(exact_mp(p), exact_mp(q))
        if want >= mpmath.mpf(2) ** -969 and want < mpmath.mpf(2) ** 1023:   # full precision, no overflow
            assert abs(exact_mp(g) - want) <= want * mpmath.mpf(2) ** -102, (p, q)
            checked += 1
    assert checked > 1000


def test_cbrt_and_hypot_special_values():
    inf, nan = math.inf, math.nan
    c = np.cbrt(real_array([(0.0, 0.0), (-0.0, 0.0), (inf, 0.0), (-inf, 0.0), (nan, 0.0), (-27.0, 0.0),
                            (2.0 ** -1074, 0.0)])).view(np.float64).reshape(-1, 2).tolist()
    assert [math.copysign(1, v[0]) for v in c[:2]] == [1, -1] and c[0][0] == 0 == c[1][0]
    assert c[2][0] == inf and c[3][0] == -inf and math.isnan(c[4][0]) and c[5] == [-3.0, 0.0]
    assert abs(c[6][0] - 2.0 ** (-1074 / 3)) < 1e-20 * 2.0 ** (-1074 / 3)
    xs = [(inf, 0.0), (nan, 0.0), (nan, 0.0), (0.0, 0.0), (1e308, 0.0), (1.7e308, 0.0), (3.0, 0.0), (-1e-320, 0.0)]
    ys = [(nan, 0.0), (1.0, 0.0), (-inf, 0.0), (-0.0, 0.0), (1e308, 0.0), (1.7e308, 0.0), (-4.0, 0.0), (0.0, 0.0)]
    h = np.hypot(real_array(xs), real_array(ys)).view(np.float64).reshape(-1, 2).tolist()
    assert h[0][0] == inf and math.isnan(h[1][0]) and h[2][0] == inf and h[3] == [0.0, 0.0]
    assert abs(h[4][0] - 1e308 * math.sqrt(2)) <= 1e292 and h[5][0] == inf and h[6] == [5.0, 0.0]
    assert h[7] == [1e-320, 0.0]
