"""The ufuncs that have no function in the module tamvex follow numpy's
float64 semantics; each is checked against its definition on the exact
values (fractions.Fraction) or on the operands themselves."""

import math
import random

import numpy as np
import pytest

import tamvex_numpy as tn
from numpy_helpers import EDGE_PAIRS, bits, complex_array, operands, random_pairs, real_array, value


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


def test_complex_sqrt_is_double_double_accurate_per_part():
    import mpmath
    mpmath.mp.prec = 300
    rng = random.Random(14)
    parts = [p for p in operands(seed=15, count=400, lo_exp=-1060, hi_exp=1020) if finite(p)]
    quads = [(*rng.choice(parts), *rng.choice(parts)) for _ in range(1500)]
    quads += [(-4.0, 0.0, 0.0, 0.0), (-4.0, 0.0, -0.0, 0.0), (1.7e308, 0.0, 1.7e308, 0.0),
              (-1.7e308, 0.0, 1e-300, 0.0), (5e-324, 0.0, -5e-324, 0.0), (1.0, 2.0 ** -70, 1e-40, 0.0)]
    from numpy_helpers import complex_array
    got = np.sqrt(complex_array(quads)).view(np.float64).reshape(-1, 4).tolist()
    for q, g in zip(quads, got):
        z = mpmath.mpc(exact_mp(q[:2]), exact_mp(q[2:]))
        w = mpmath.sqrt(z)
        if exact_mp(q[2:]) == 0 and math.copysign(1, q[2]) < 0:
            w = mpmath.conj(w)          # -0 imaginary part: the root below the cut
        for part, want in ((exact_mp(g[:2]), w.real), (exact_mp(g[2:]), w.imag)):
            if abs(want) >= mpmath.mpf(2) ** -969:
                assert abs(part - want) <= abs(want) * mpmath.mpf(2) ** -101, q
            else:      # a part too small for full precision: within its lanes' resolution
                assert abs(part - want) <= mpmath.mpf(2) ** -1074 * 4 + abs(w) * mpmath.mpf(2) ** -101, q
        if q[2] == 0.0:                # on the real axis the sign of the zero picks the side
            assert math.copysign(1, g[2]) == math.copysign(1, q[2]) or q[0] >= 0


SQRT_SPECIALS = [
    # (re, im) -> (re, im) as C99 Annex G csqrt; None for "NaN".
    ((0.0, 0.0), (0.0, 0.0)), ((-0.0, -0.0), (0.0, -0.0)), ((1.0, math.inf), (math.inf, math.inf)),
    ((math.nan, -math.inf), (math.inf, -math.inf)), ((-math.inf, 1.0), (0.0, math.inf)),
    ((-math.inf, -1.0), (0.0, -math.inf)), ((math.inf, -1.0), (math.inf, -0.0)),
    ((math.inf, math.nan), (math.inf, None)), ((math.nan, 1.0), (None, None)), ((1.0, math.nan), (None, None)),
    ((-4.0, 0.0), (0.0, 2.0)), ((-4.0, -0.0), (0.0, -2.0)), ((4.0, -0.0), (2.0, -0.0)),
]


def test_complex_sqrt_special_values():
    from numpy_helpers import complex_array
    got = np.sqrt(complex_array([(r, 0.0, i, 0.0) for (r, i), _ in SQRT_SPECIALS])).view(np.float64)
    for (z, want), g in zip(SQRT_SPECIALS, got.reshape(-1, 4).tolist()):
        for w, v in zip(want, (g[0], g[2])):
            if w is None:
                assert math.isnan(v), z
            else:
                assert v == w and math.copysign(1, v) == math.copysign(1, w), (z, g)


def test_real_and_imag_views_of_complex128():
    # numpy's z.real / z.imag see only its own complex types; tn.real and
    # tn.imag are the parts, as views, for any strides.
    quads = [(float(k), 2.0 ** -60 * k, -0.5 * k, 2.0 ** -70) for k in range(24)]
    z = complex_array(quads).reshape(4, 6)
    for view in (z, z.T, z[::2, ::-3], z[1]):
        re, im = tn.real(view), tn.imag(view)
        assert re.shape == im.shape == view.shape and np.shares_memory(re, view)
        assert bits(re) == [q[:2] for q in bits(view)] and bits(im) == [q[2:] for q in bits(view)]
    w = z.copy()
    tn.imag(w)[0, 0] = 7
    assert w[0, 0].imag == 7 and w[0, 0].real == z[0, 0].real
    a = tn.real(z).copy()
    assert tn.real(a) is a and not tn.imag(a).any() and not tn.imag(a).flags.writeable
    assert tn.real(np.array([1 + 2j])).tolist() == [1.0] and tn.imag(3.0) == 0
