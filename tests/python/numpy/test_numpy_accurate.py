"""The float128 ufuncs of the accurate family and their numpy companions
(log10, log2, exp2, expm1, log1p, arcsinh, arccosh, arctanh, reciprocal,
deg2rad, rad2deg, fabs): numpy float64's special values (signs of zero,
NaN, infinities, domain errors) on a table of edge doubles; values within
their bounds of mpmath at 300 bits on random operands spread by exponent
over each domain; the same bits whatever the layout (contiguous, strided,
reversed, unaligned, out=, where=) and on the 0-d scalar path.  modf,
frexp and ldexp against exact rationals and float64; heaviside against
float64; float_power against power.

Errors are in units of u2 = 2^-106 relative to the exact result, for
results of at least 2^-969 in magnitude (below, the trailing part of a
pair is subnormal and the error is counted in units of 2^-1074 absolute)."""

import math
import random
from fractions import Fraction

import mpmath
import numpy as np
import pytest

import tamvex_numpy as tn
from numpy_helpers import (EDGE_PAIRS, MAX, TINY, bits, f64_bits, lane, layouts, normalised, random_pairs,
                           real_array, value)

mp = mpmath.mp
U2 = mpmath.mpf(2) ** -106
SMALLEST_FULL = mpmath.mpf(2) ** -969


def near_one(rng, count, sign):
    """1 + sign 2^-k (k = 1..100) with a random trailing part."""
    out = []
    for _ in range(count):
        k = rng.randint(1, 100)
        d = math.ldexp(rng.random() + 0.5, -k)
        out.append(normalised(1.0 + sign * d, sign * d - ((1.0 + sign * d) - 1.0)))
    return out


def positive(lo, hi):
    return lambda rng, n: random_pairs(rng, n, lo, hi, sign=False)


def signed(lo, hi):
    return lambda rng, n: random_pairs(rng, n, lo, hi)


def above_one(rng, n):
    """1 + t for t > 0 over many binades, plus values near 1."""
    out = [normalised(1.0 + hi, lo) for hi, lo in random_pairs(rng, n // 2, -50, 1000, sign=False)]
    return out + near_one(rng, n - len(out), 1)


def inside_unit(rng, n):
    """|x| < 1: tiny values and values near +-1."""
    out = random_pairs(rng, n // 2, -1000, -1)
    return out + [(-hi, -lo) if rng.random() < 0.5 else (hi, lo) for hi, lo in near_one(rng, n - len(out), -1)]


def above_minus_one(rng, n):
    out = random_pairs(rng, n // 2, -1000, 1000, sign=False)
    return out + [(-hi, -lo) for hi, lo in random_pairs(rng, n - len(out), -1000, -1, sign=False)]


# name: (exact function, random operands, bound in u2).  The accurate
# family's stated bounds: 2 u2, 3 u2 for the inverse hyperbolic functions.
# reciprocal is the class layer's division, stated below 15 u2; deg2rad and
# rad2deg one product, stated below 4 u2, with a constant within 2^-107
# relative of the real one: 5 u2.  fabs is exact.
CASES = {
    "log10": (mpmath.log10, positive(-1074, 1023), 2),
    "log2": (lambda x: mpmath.log(x, 2), positive(-1074, 1023), 2),
    "exp2": (lambda x: mpmath.power(2, x), signed(-100, 9), 2),
    "expm1": (mpmath.expm1, lambda rng, n: [p for p in signed(-1000, 9)(rng, n) if p[0] < 709], 2),
    "log1p": (mpmath.log1p, above_minus_one, 2),
    "arcsinh": (mpmath.asinh, signed(-1000, 1023), 3),
    "arccosh": (mpmath.acosh, above_one, 3),
    "arctanh": (mpmath.atanh, inside_unit, 3),
    "reciprocal": (lambda x: 1 / x, signed(-968, 968), 15),
    "deg2rad": (lambda x: x * mpmath.pi / 180, signed(-960, 1023), 5),
    "rad2deg": (lambda x: x * 180 / mpmath.pi, signed(-1000, 1017), 5),
    "fabs": (abs, signed(-1074, 1023), 0),
}

# Edge doubles: zeros, infinities, NaN, the extremes, the domain edges.
EDGES = [0.0, -0.0, 1.0, -1.0, 2.0, -2.0, 0.5, -0.5, math.inf, -math.inf, math.nan, TINY, -TINY, MAX, -MAX,
         1e-300, -1e-300, 2.2250738585072014e-308, 1e300, -1e300, 100.0, 1e-20, -1e-20, 1.5, -1.5,
         math.nextafter(1.0, 2.0), math.nextafter(1.0, 0.0), -math.nextafter(1.0, 0.0),
         -math.nextafter(1.0, 2.0), 709.5, -709.5, 745.0, -745.0, 1023.5, -1022.0, -1100.0, 1100.0]


def exact(pair):
    return mpmath.mpf(pair[0]) + mpmath.mpf(pair[1])


def pairs_of(a):
    return [tuple(p) for p in np.ascontiguousarray(a).view(np.float64).reshape(-1, 2).tolist()]


def error(got, ref):
    """got's error in u2 relative to ref, or in units of 2^-1074 where the
    result is smaller than 2^-969."""
    diff = abs(exact(got) - ref)
    if abs(ref) < SMALLEST_FULL:
        return diff / mpmath.mpf(TINY)
    return diff / abs(ref) / U2


def worst(name, operands):
    fn, _, _ = CASES[name]
    got = pairs_of(getattr(np, name)(real_array(operands)))
    with mpmath.workprec(300):
        return max(((error(g, fn(exact(x))), x, g) for x, g in zip(operands, got)
                    if abs(fn(exact(x))) >= SMALLEST_FULL), default=(0, None, None))


@pytest.mark.parametrize("name", CASES)
def test_special_values_are_numpy_float64s(name):
    """Where float64's result is NaN, infinite or zero, the float128 result
    is the same (the sign of a zero too); finite results are within the
    bound of the exact value (the leading part of the exact result where it
    is below 2^-969)."""
    ufunc = getattr(np, name)
    with np.errstate(all="ignore"):
        want = ufunc(np.array(EDGES))
    got = pairs_of(ufunc(np.array(EDGES).astype(tn.float128)))
    fn, _, bound = CASES[name]
    for x, w, g in zip(EDGES, want.tolist(), got):
        if math.isnan(w):
            assert math.isnan(g[0]), (name, x, g)
        elif math.isinf(w) or w == 0:
            assert (g[0], math.copysign(1, g[0])) == (w, math.copysign(1, w)), (name, x, g, w)
            assert g[1] == 0 or not math.isfinite(g[0]), (name, x, g)
        else:
            with mpmath.workprec(300):
                assert error(g, fn(mpmath.mpf(x))) <= max(bound, 1), (name, x, g)


@pytest.mark.parametrize("name", CASES)
def test_values_within_the_bound(name):
    """A few hundred random operands over the domain, by exponent, with a
    full trailing part."""
    _, sample, bound = CASES[name]
    err, x, g = worst(name, sample(random.Random(name), 300))
    assert err <= bound, (name, float(err), x, g)


def test_fabs_is_absolute():
    a = real_array(EDGE_PAIRS)
    assert bits(np.fabs(a)) == bits(np.absolute(a))


def test_deg2rad_and_rad2deg_of_exact_angles():
    """180 degrees are pi radians within the bound; a turn back and forth
    stays within a few u2."""
    a = np.array([180.0, 90.0, -45.0, 360.0]).astype(tn.float128)
    with mpmath.workprec(300):
        for deg, g in zip([180, 90, -45, 360], pairs_of(np.deg2rad(a))):
            assert error(g, mpmath.pi * deg / 180) <= 5
        for g, x in zip(pairs_of(np.rad2deg(np.deg2rad(a))), [180, 90, -45, 360]):
            assert error(g, mpmath.mpf(x)) <= 10


OPERANDS = real_array(EDGE_PAIRS + [(x, 0.0) for x in EDGES]
                      + random_pairs(random.Random(7), 60, -40, 40)
                      + near_one(random.Random(8), 20, 1) + near_one(random.Random(9), 20, -1))


def results(ufunc, *args, **kwargs):
    r = ufunc(*args, **kwargs)
    return r if isinstance(r, tuple) else (r,)


def contents(a):
    """The lanes of a float128 array (bits), the values of another."""
    return bits(a) if a.dtype == np.dtype(tn.float128) else np.asarray(a).reshape(-1).tolist()


SPLITTING = ["modf", "frexp"]


@pytest.mark.parametrize("name", list(CASES) + SPLITTING)
def test_every_layout_gives_the_same_bits(name):
    """Strided, reversed and unaligned inputs, strided outputs (out=) and
    where= give the bits of the contiguous loop, element by element."""
    ufunc = getattr(np, name)
    first = results(ufunc, OPERANDS)
    want = [contents(r) for r in first]
    for layout, a in layouts(OPERANDS).items():
        assert [contents(r) for r in results(ufunc, a)] == want, (name, layout)
    n = len(OPERANDS)
    outs = [np.zeros(2 * n, dtype=r.dtype) for r in first]
    ufunc(OPERANDS, out=tuple(o[::2] for o in outs))
    assert [contents(o[::2]) for o in outs] == want
    assert all(contents(o[1::2]) == contents(np.zeros(n, dtype=o.dtype)) for o in outs)
    mask = np.arange(n) % 3 == 0
    kept = [np.full(n, 7, dtype=r.dtype) for r in first]
    ufunc(OPERANDS, out=tuple(kept), where=mask)
    for k, w in zip(kept, want):
        untouched = contents(np.full(1, 7, dtype=k.dtype))[0]
        assert contents(k) == [e if m else untouched for e, m in zip(w, mask)]


def test_modf_of_edges_is_float64s():
    """On doubles the parts are doubles: float64's, signs of zero included
    (a NaN's trailing part is left open)."""
    with np.errstate(all="ignore"):
        want = np.modf(np.array(EDGES))
    for got, w in zip(np.modf(np.array(EDGES).astype(tn.float128)), want):
        for g, d in zip(bits(got), w.tolist()):
            assert g[0] == lane(f64_bits(d)) and (g[1] == 0 or math.isnan(d)), (g, d)


def test_modf_is_exact():
    """x = fraction + integral exactly, |fraction| < 1 with the sign of x,
    integral an integer: against exact rationals, pairs with a full trailing
    part over many binades, integers with a trailing fraction of the other
    sign."""
    ops = ([p for p in EDGE_PAIRS if all(map(math.isfinite, p)) and normalised(*p) == p]
           + random_pairs(random.Random(3), 300, -80, 120)
           + [(2.0 ** 60, -0.25), (-2.0 ** 60, 0.25), (1.0, -2.0 ** -60), (-1.0, 2.0 ** -60),
              (2.0 ** 53, -0.5), (3.0, -2.0 ** -80), (-(2.0 ** 100), 2.0 ** 40 + 0.5), (0.5, -2.0 ** -60)])
    fraction, integral = np.modf(real_array(ops))
    for x, f, i in zip(ops, pairs_of(fraction), pairs_of(integral)):
        fv, iv, xv = value(f), value(i), value(x)
        assert fv + iv == xv and abs(fv) < 1 and iv.denominator == 1, (x, f, i)
        assert math.copysign(1, f[0]) == math.copysign(1, x[0]), (x, f)


def test_frexp_of_edges_is_float64s():
    with np.errstate(all="ignore"):
        mantissa, exponent = np.frexp(np.array(EDGES))
    m, e = np.frexp(np.array(EDGES).astype(tn.float128))
    assert e.dtype == exponent.dtype and e.tolist() == exponent.tolist()
    for g, d in zip(bits(m), mantissa.tolist()):
        assert g[0] == lane(f64_bits(d)) and (g[1] == 0 or math.isnan(d)), (g, d)


SCALINGS = [-2200, -1200, -1175, -1100, -1075, -1074, -1060, -1000, -3, 0, 1, 3, 900, 1024, 1100, 2200]


def test_ldexp_of_edges_is_float64s():
    """On doubles, x 2^n is float64's (one double, rounded once) for every
    n: overflow to infinity, underflow to subnormals and zeros with the
    sign of x."""
    x = np.array(EDGES)
    for n in SCALINGS:
        with np.errstate(all="ignore"):
            want = np.ldexp(x, n)
        for g, d in zip(bits(np.ldexp(x.astype(tn.float128), n)), want.tolist()):
            assert g[0] == lane(f64_bits(d)) and (g[1] == 0 or math.isnan(d)), (n, g, d)


def scaled_operands():
    return ([p for p in EDGE_PAIRS if all(map(math.isfinite, p)) and normalised(*p) == p]
            + random_pairs(random.Random(11), 200, -1074, 1023)
            + [(2.0 ** 100, 2.0 ** -1074), (2.0 ** 100, -(2.0 ** -1074)), (3.0, 2.0 ** -60), (1.0, -(2.0 ** -60)),
               (1.5 * 2.0 ** -1000, 2.0 ** -1060), (-(2.0 ** 1000), 2.0 ** -1074)])


def test_ldexp_is_the_nearest_pair():
    """Against exact rationals: x 2^n exactly where both parts scale
    exactly, else within half of 2^-1074 (the grid of the trailing part);
    below 2^-1022 one double; ties to even."""
    ops = scaled_operands()
    rng = random.Random(12)
    half = Fraction(1, 2 ** 1075)
    for n in SCALINGS + [rng.randint(-1200, 1100) for _ in range(10)]:
        for x, r in zip(ops, pairs_of(np.ldexp(real_array(ops), n))):
            want = value(x) * Fraction(2) ** n
            if not math.isfinite(r[0]):
                assert math.isinf(r[0]) and abs(want) > MAX, (x, n, r)
                continue
            err = abs(value(r) - want)
            exact = all(v == 0 or abs(math.ldexp(v, n)) >= 2.0 ** -1022 for v in x)
            assert err == 0 if exact else err <= half, (x, n, r)
            if abs(r[0]) < 2.0 ** -1022:
                assert r[1] == 0, (x, n, r)
    # A leading part at a tie, decided by the trailing part.
    got = pairs_of(np.ldexp(real_array([(2.0 ** 100, 2.0 ** -1074), (2.0 ** 100, -(2.0 ** -1074))]), -1175))
    assert got == [(2.0 ** -1074, 0.0), (0.0, 0.0)]


def test_frexp_is_exact():
    """x = m 2^e exactly, |m| in [1/2, 1), against exact rationals (the
    operands keep their trailing part above 2^-1074 once scaled); also for
    a pair that is not normalised, 2^1000 - 2^947 as {2^1000, -2^947}."""
    ops = [p for p in scaled_operands() if p[0] != 0 and (p[1] == 0 or abs(p[1] / p[0]) > 2.0 ** -1000)]
    ops += [(1.0, -(2.0 ** -60)), (-4.0, 2.0 ** -70), (0.5, -(2.0 ** -56)), (2.0 ** 1000, -(2.0 ** 946)), (2.0 ** 1000, -(2.0 ** 947))]
    m, e = np.frexp(real_array(ops))
    for x, mp_, ep in zip(ops, pairs_of(m), e.tolist()):
        mv = value(mp_)
        assert mv * Fraction(2) ** ep == value(x) and Fraction(1, 2) <= abs(mv) < 1, (x, mp_, ep)


def test_ldexp_exponent_types():
    """A Python int, int8/16/32/64 scalars and arrays give the same bits;
    unsigned 64-bit exponents are refused, as float64's ldexp refuses them."""
    x = real_array([(3.0, 2.0 ** -60), (-(2.0 ** -1000), 2.0 ** -1060)])
    want = bits(np.ldexp(x, -60))
    for n in [np.int8(-60), np.int16(-60), np.int32(-60), np.int64(-60), np.array([-60, -60], dtype=np.int32),
              np.array([-60, -60])]:
        assert bits(np.ldexp(x, n)) == want, type(n)
    with pytest.raises(TypeError):
        np.ldexp(np.ones(1), np.uint64(3))
    with pytest.raises(TypeError):
        np.ldexp(x, np.uint64(3))
    assert bits(np.ldexp(x, 2 ** 40)) == bits(real_array([(math.inf, 0.0), (-math.inf, 0.0)]))
    assert bits(np.ldexp(x, -(2 ** 40))) == bits(real_array([(0.0, 0.0), (-0.0, 0.0)]))


DIVISION_EDGES = [0.0, -0.0, 1.0, -1.0, 2.5, -2.5, 3.0, -3.0, 7.0, -0.75, 1e300, -1e-300, TINY, MAX,
                  math.inf, -math.inf, math.nan]


def test_floor_divide_remainder_divmod_of_edges_are_float64s():
    """Every pair of edge doubles, signs of zero included; divmod gives
    floor_divide and remainder.  Finite non-zero values are compared where
    float64's are exact, quotients below 2^53 (float64's -1e-300 % 1 is 1,
    float128's 1 - 1e-300); the rest against exact rationals below."""
    a, b = (g.ravel() for g in np.meshgrid(DIVISION_EDGES, DIVISION_EDGES))
    x, y = a.astype(tn.float128), b.astype(tn.float128)
    q, r = np.divmod(x, y)
    assert bits(q) == bits(np.floor_divide(x, y)) and bits(r) == bits(np.remainder(x, y))
    with np.errstate(all="ignore"):
        want = [np.floor_divide(a, b), np.remainder(a, b)]
    for got, w, integral in zip([q, r], want, [True, False]):
        for g, d, p in zip(bits(got), w.tolist(), zip(a, b)):
            if math.isnan(d):
                assert g[0] == "nan", (p, g)
            elif math.isinf(d) or d == 0 or (integral and abs(d) < 2.0 ** 53):
                assert g[0] == lane(f64_bits(d)) and g[1] in (0, 1 << 63), (p, g, d)


def test_floor_divide_and_remainder_against_exact_rationals():
    """q = floor(a / b) exactly and r = a - q b within 2^-105 |b|, with the
    sign of b, on pairs with a full trailing part and quotients up to
    2^90 (both signs of each operand)."""
    rng = random.Random(21)
    a_ops = random_pairs(rng, 300, -20, 60)
    b_ops = random_pairs(rng, 300, -30, 30)
    q, r = np.divmod(real_array(a_ops), real_array(b_ops))
    for x, y, qp, rp in zip(a_ops, b_ops, pairs_of(q), pairs_of(r)):
        A, B = value(x), value(y)
        Q = math.floor(A / B)
        R = A - Q * B
        got_r = value(rp)
        assert abs(got_r - R) <= abs(B) * Fraction(1, 2 ** 105), (x, y, rp)
        assert got_r == 0 or (got_r < 0) == (B < 0), (x, y, rp)
        # Where the remainder lies clear of 0 and b, the quotient is exact.
        if abs(B) * Fraction(1, 2 ** 100) < abs(R) < abs(B) * (1 - Fraction(1, 2 ** 100)):
            assert value(qp) == Q, (x, y, qp)
    # Integers divide exactly, remainders of exact multiples are zeros of b's sign.
    x = real_array([(7.0, 0.0), (-7.0, 0.0), (2.0 ** 80, 1.0), (6.0, 0.0), (-6.0, 0.0)])
    y = real_array([(2.0, 0.0), (2.0, 0.0), (3.0, 0.0), (-3.0, 0.0), (3.0, 0.0)])
    q, r = np.divmod(x, y)
    assert [value(p) for p in pairs_of(q)] == [3, -4, (2 ** 80 + 1) // 3, -2, -2]
    assert pairs_of(r) == [(1.0, 0.0), (1.0, 0.0), (float((2 ** 80 + 1) % 3), 0.0), (-0.0, 0.0), (0.0, 0.0)]


def test_heaviside_is_float64s():
    """0 below zero, h at both zeros (h's sign of zero and NaN kept), 1
    above, NaN for NaN: every edge against every h, on doubles."""
    x, h = np.meshgrid(np.array(EDGES), np.array([0.5, 0.0, -0.0, 1.0, math.nan, math.inf, -2.0]))
    want = np.heaviside(x.ravel(), h.ravel())
    got = np.heaviside(x.ravel().astype(tn.float128), h.ravel().astype(tn.float128))
    for g, d in zip(bits(got), want.tolist()):
        assert g[0] == lane(f64_bits(d)) and (g[1] == 0 or math.isnan(d)), (g, d)
    # Mixed operands promote to float128.
    assert bits(np.heaviside(OPERANDS, 0.5)) == bits(np.heaviside(OPERANDS, real_array([(0.5, 0.0)])))


def test_float_power_is_power():
    """float_power of float128 is power, also for mixed operands."""
    y = OPERANDS[::-1].copy()
    assert bits(np.float_power(OPERANDS, y)) == bits(np.power(OPERANDS, y))
    assert bits(np.float_power(OPERANDS, 3)) == bits(np.power(OPERANDS, 3))
    assert np.float_power(OPERANDS, 2.5).dtype == OPERANDS.dtype


@pytest.mark.parametrize("name", ["floor_divide", "remainder", "divmod", "heaviside", "float_power"])
def test_two_operand_layouts(name):
    """Strided, reversed and unaligned operands give the contiguous bits;
    so do a Python float operand and the 0-d scalar path."""
    ufunc = getattr(np, name)
    y = OPERANDS[::-1].copy()
    want = [bits(r) for r in results(ufunc, OPERANDS, y)]
    for layout, a in layouts(OPERANDS).items():
        for b in layouts(y).values():
            assert [bits(r) for r in results(ufunc, a, b)] == want, (name, layout)
    assert ([bits(r) for r in results(ufunc, OPERANDS, 2.5)]
            == [bits(r) for r in results(ufunc, OPERANDS, real_array([(2.5, 0.0)]))])
    for r, w in zip(results(ufunc, OPERANDS[3], y[3]), want):
        assert isinstance(r, tn.float128) and bits(element(r)) == [w[3]]


def element(r):
    """A float128 scalar as a one-element array."""
    a = np.empty(1, dtype=np.dtype(tn.float128))
    a[0] = r
    return a


@pytest.mark.parametrize("name", list(CASES) + SPLITTING)
def test_scalar_path(name):
    """A 0-d array and a float128 scalar give the bits of the array loop;
    float128 results are float128 scalars."""
    ufunc = getattr(np, name)
    x = real_array([(-2.75, 2.0 ** -60)])
    first = results(ufunc, x)
    want = [contents(r) for r in first]
    # numpy gives scalars for 0-d operands too (on numpy 2.0 the float128
    # scalars are plain objects, without reshape).
    for operand in (x.reshape(()), x[0]):
        for r, w, a in zip(results(ufunc, operand), want, first):
            assert contents(np.array([r], dtype=a.dtype) if a.dtype != x.dtype else element(r)) == w
            assert isinstance(r, tn.float128) == (a.dtype == x.dtype)


def test_log10_of_a_scalar():
    r = np.log10(element(100)[0])
    assert isinstance(r, tn.float128)
    with mpmath.workprec(300):
        assert error(pairs_of(element(r))[0], mpmath.mpf(2)) <= 2
