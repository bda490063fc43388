"""Casts against exact rationals (fractions.Fraction), binary32 rounding
included:
  into float128: every integer type, bool, float16/32/64 exactly;
  float128 -> float64 / float32: the exact value rounded once, ties to even;
  float128 -> integers: truncation toward zero, exact in range; NaN and out of
    range give the type's minimum and numpy's "invalid value" warning;
  complex casts part by part."""

import math
import random
import warnings
from fractions import Fraction

import numpy as np
import pytest

import tamvex_numpy as tn
from numpy_helpers import (EDGE_PAIRS, bits, complex_array, f64_bits, lane, layouts, operands, random_pairs,
                           real_array, value)

INT_TYPES = [np.int8, np.uint8, np.int16, np.uint16, np.int32, np.uint32, np.int64, np.uint64,
             np.longlong, np.ulonglong]


def lanes(a):
    return a.view(np.float64).reshape(-1, 2).tolist()


@pytest.mark.parametrize("t", INT_TYPES)
def test_integers_into_float128_are_exact(t):
    info = np.iinfo(t)
    rng = random.Random(50)
    vals = [info.min, info.max, 0, 1, info.max - 1, info.min + 1] + \
        [rng.randint(int(info.min), int(info.max)) for _ in range(200)]
    a = np.array(vals, dtype=t)
    got = lanes(a.astype(tn.float128))
    assert [value(p) for p in got] == vals
    assert all(p[0] + p[1] == p[0] for p in got)     # normalised
    assert np.can_cast(t, np.dtype(tn.float128), "safe")


@pytest.mark.parametrize("t", [np.float16, np.float32, np.float64, np.bool_])
def test_binary_floats_and_bool_into_float128_are_exact(t):
    rng = random.Random(51)
    vals = [0.0, -0.0, 1.0, math.inf, -math.inf] + [rng.uniform(-1, 1) * 2.0 ** rng.randint(-30, 30)
                                                    for _ in range(100)]
    with np.errstate(over="ignore"):    # float16 overflows to inf, as intended
        a = np.array(vals).astype(t)
    got = lanes(a.astype(tn.float128))
    want = a.astype(np.float64).tolist()
    assert [p[0] for p in got] == want and all(p[1] == 0.0 for p in got)
    assert [math.copysign(1, p[0]) for p in got] == [math.copysign(1, w) for w in want]


def rounding_cases():
    """Pairs whose sum sits at, or next to, a binary32 or binary64 midpoint:
    the traps of rounding twice."""
    cases = []
    for hi in [1.0 + 2.0 ** -24, 1.5 + 2.0 ** -24, -(3.0 + 3 * 2.0 ** -23), 1.0 + 2.0 ** -53 * 0]:
        for lo in [0.0, 2.0 ** -80, -(2.0 ** -80), 2.0 ** -54, -(2.0 ** -54)]:
            cases.append((hi, lo))
    for hi in [1.0, 3.0, 2.0 ** 60 + 2.0 ** 8]:
        u = math.ulp(hi)
        for lo in [u / 2, -u / 2, u / 2 * (1 - 2.0 ** -20), -u / 2 * (1 + 2.0 ** -20)]:
            cases.append((hi, lo))
    return cases


def float32_of(q):
    """q rounded once to binary32: 24 significant bits, ties to even, the
    quantum 2^-149 below 2^-126, infinity from 2^128 up."""
    if q == 0:
        return 0.0
    a = abs(q)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    quantum = Fraction(2) ** (max(e, -126) - 23)
    r = round(a / quantum) * quantum          # round() of a Fraction: halves to even
    v = math.inf if r >= Fraction(2) ** 128 else float(r)
    return v if q > 0 else -v


def test_float128_to_float64_and_float32_round_once():
    pairs = [p for p in operands(seed=52, count=200, lo_exp=-140, hi_exp=120) if all(map(math.isfinite, p))]
    pairs += rounding_cases() + [(3.4028235677973366e38, 2.0 ** 70), (3.4028235677973366e38, -(2.0 ** 70)),
                                 (1e-46, 1e-62), (7e-46, 0.0), (2.0 ** -150, 2.0 ** -200)]
    a = real_array(pairs)
    got64 = a.astype(np.float64).tolist()
    got32 = a.astype(np.float32).astype(np.float64).tolist()
    for p, g64, g32 in zip(pairs, got64, got32):
        v = value(p)
        assert g64 == float(v), p                 # Fraction -> float rounds once
        assert g32 == float32_of(v), p
    specials = real_array([(math.inf, 0.0), (-math.inf, 0.0), (math.nan, 0.0), (-0.0, 0.0)])
    s64 = specials.astype(np.float64).tolist()
    assert s64[:2] == [math.inf, -math.inf] and math.isnan(s64[2]) and math.copysign(1, s64[3]) == -1
    f = np.dtype(tn.float128)
    assert not np.can_cast(f, np.float64, "safe") and np.can_cast(f, np.float64, "same_kind")


@pytest.mark.parametrize("t", INT_TYPES)
def test_float128_to_integers_truncates(t):
    info = np.iinfo(t)
    lo_bound, hi_bound = int(info.min), int(info.max)
    rng = random.Random(53)
    pairs = [(float(hi_bound), -0.5), (float(hi_bound) + 1.0, -0.25), (float(lo_bound), 0.25),
             (float(lo_bound), -0.75), (0.9, 0.0), (-0.9, 0.0), (-0.0, 0.0), (2.5, -(2.0 ** -60))]
    pairs += [(float(v), rng.uniform(-0.5, 0.5)) for v in
              (rng.randint(lo_bound, hi_bound) for _ in range(100))]
    pairs = [p for p in pairs if p[0] + p[1] == p[0] or abs(p[1]) < 1]
    a = real_array(pairs)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        inside = [p for p in pairs if lo_bound - 1 < value(p) < hi_bound + 1]
        got = real_array(inside).astype(t).tolist()
    assert got == [int(value(p)) for p in inside]          # int(Fraction) truncates
    beyond = [(float(hi_bound) + 1.0, 0.5), (float(lo_bound) - 1.0, -0.5), (1e300, 0.0), (-1e300, 0.0)]
    beyond = [p for p in beyond if not lo_bound - 1 < value(p) < hi_bound + 1]
    # A NaN or infinite trailing part makes the value NaN, whatever hi is.
    outside = real_array(beyond + [(math.nan, 0.0), (math.inf, 0.0), (-math.inf, 0.0), (3.0, math.nan),
                                   (-3.0, math.inf)])
    with pytest.warns(RuntimeWarning, match="invalid value"):
        r = outside.astype(t)
    assert r.tolist() == [lo_bound] * len(outside)


def test_bool_cast():
    a = real_array([(0.0, 0.0), (-0.0, 0.0), (math.nan, 0.0), (1e-300, 0.0), (0.0, 1e-310), (-1.0, 0.0)])
    assert a.astype(np.bool_).tolist() == [False, False, True, True, True, True]


def test_complex_casts():
    rng = random.Random(54)
    vals = [complex(rng.uniform(-1, 1) * 10 ** rng.randint(-5, 5), rng.uniform(-1, 1)) for _ in range(50)]
    for t in (np.complex64, np.complex128):
        src = np.array(vals, dtype=t)
        got = src.astype(tn.complex128).view(np.float64).reshape(-1, 4).tolist()
        assert got == [[z.real, 0.0, z.imag, 0.0] for z in src.astype(np.complex128).tolist()]
    r = real_array([(1.0, 2.0 ** -60), (-0.0, 0.0)])
    z = r.astype(tn.complex128)
    assert bits(z) == [b + (0, 0) for b in bits(r)]
    for t in (np.bool_, np.int64, np.uint64, np.float32, np.float64):
        x = np.array([0, 1, 7], dtype=t)
        assert bits(x.astype(tn.complex128)) == [b + (0, 0) for b in bits(x.astype(tn.float128))]
    quads = [(*p, *q) for p, q in zip(operands(seed=55, count=30), operands(seed=56, count=30)[::-1])]
    zz = complex_array(quads)
    c128 = zz.astype(np.complex128)
    c64 = zz.astype(np.complex64)
    for q, g, g32 in zip(quads, c128.tolist(), c64.tolist()):
        for (h, l), part, part32 in [((q[0], q[1]), g.real, g32.real), ((q[2], q[3]), g.imag, g32.imag)]:
            if math.isfinite(h) and math.isfinite(l):
                assert part == float(value((h, l)))
                assert part32 == float32_of(value((h, l)))


def test_a_failing_cast_leaves_the_source():
    s = np.array(["1.5", "nope", "2"])
    before = s.copy()
    with pytest.raises(ValueError, match="nope"):
        s.astype(tn.float128)
    assert (s == before).all()


def test_casts_take_strided_and_unaligned_data():
    a = real_array(operands(seed=57, count=40))
    types = (np.float64, np.float32, np.int64, np.dtype(tn.complex128), np.dtypes.StringDType())
    with np.errstate(invalid="ignore"):     # edge operands beyond int64
        want = {t: a.astype(t) for t in types}
    for name, v in layouts(a).items():
        for t, w in want.items():
            with np.errstate(invalid="ignore"):
                got = v.astype(t)
            if t in (np.float64, np.float32, np.int64):
                assert got.view(np.uint8).tolist() == w.view(np.uint8).tolist(), (name, t)
            elif isinstance(t, np.dtypes.StringDType):
                assert got.tolist() == w.tolist(), name
            else:
                assert bits(got) == bits(w), name
    ints = np.arange(-20, 20, dtype=np.int64) * (2 ** 58 + 3)
    raw = np.zeros(ints.nbytes + 1, np.uint8)
    odd = raw[1:].view(np.int64)
    odd[...] = ints
    assert bits(odd.astype(tn.float128)) == bits(ints.astype(tn.float128)) == bits(ints[::-1].astype(tn.float128))[::-1]


def test_complex_to_real_casts_keep_the_real_part_with_numpys_warning():
    quads = [(1.0, 2.0 ** -60, -0.5, 0.0), (-3.0, 0.0, math.inf, 0.0), (math.nan, 0.0, 1.0, 0.0), (0.1, 1e-18, 2.0, 0.0)]
    z = complex_array(quads)
    for target, want in [(tn.float128, [(q[0], q[1]) for q in quads]),
                         (np.float64, [q[0] + q[1] for q in quads]),
                         (np.float32, [float(np.float32(q[0] + q[1])) for q in quads])]:
        with pytest.warns(np.exceptions.ComplexWarning, match="discards the imaginary part"):
            got = z.astype(target)
        if target is tn.float128:
            assert bits(got) == [tuple(lane(f64_bits(v)) for v in p) for p in want]
        else:
            assert [v if v == v else "nan" for v in got.tolist()] == [v if v == v else "nan" for v in want]
    assert not np.can_cast(np.dtype(tn.complex128), np.dtype(tn.float128), "same_kind")
    b = np.zeros(1, dtype=tn.float128)
    with pytest.warns(np.exceptions.ComplexWarning):
        b[0] = tn.complex128(1.5, 2)
    assert b[0] == 1.5


@pytest.mark.skipif(np.finfo(np.longdouble).nmant <= 52, reason="long double is binary64 here")
def test_float128_to_longdouble_rounds_once():
    pairs = [p for p in operands(seed=56, count=60) if all(map(math.isfinite, p))]
    got = list(real_array(pairs).astype(np.longdouble))
    want = [np.longdouble(hi) + np.longdouble(lo) for hi, lo in pairs]    # one rounding of the exact sum
    assert [Fraction(*np.longdouble(g).as_integer_ratio()) for g in got] == \
        [Fraction(*w.as_integer_ratio()) for w in want]


def nearest_half(q):
    """The binary16 nearest the rational q, ties to even, by search among the
    neighbours of numpy's float16 of float(q)."""
    h = np.float16(float(q))
    if not np.isfinite(h):
        # float(q) may round up to the halfway point 65520 itself.
        if abs(q) >= 65520:
            return h
        h = np.float16(math.copysign(65504.0, q))
    cands = [np.nextafter(h, np.float16(-np.inf)), h, np.nextafter(h, np.float16(np.inf))]
    cands = [c for c in cands if np.isfinite(c)]
    best = min(abs(Fraction(float(c)) - q) for c in cands)
    ties = [c for c in cands if abs(Fraction(float(c)) - q) == best]
    return min(ties, key=lambda c: int(np.array(c).view(np.uint16)) & 1)


def test_float128_to_float16_rounds_once():
    rng = random.Random(57)
    pairs = [(1.0, 2.0 ** -12), (1.0, -(2.0 ** -12)), (1.0 + 2.0 ** -10, 2.0 ** -12), (1.0 + 2.0 ** -10, -(2.0 ** -64)),
             (65504.0, 15.999), (65520.0, -(2.0 ** -40)), (65520.0, 0.0), (2.0 ** -25, 2.0 ** -80), (2.0 ** -25, 0.0),
             (-(2.0 ** -24) * 1.5, 0.0), (2.0 ** -14 - 2.0 ** -25, 2.0 ** -70)]
    pairs += [normalised_pair(rng.uniform(-1, 1) * 2.0 ** rng.randint(-27, 16), rng) for _ in range(400)]
    got = real_array(pairs).astype(np.float16)
    want = [nearest_half(value(p)) for p in pairs]
    assert got.view(np.uint16).tolist() == [int(np.array(w).view(np.uint16)) for w in want]
    specials = real_array([(math.inf, 0.0), (-math.inf, 0.0), (math.nan, 0.0), (1e300, 0.0)]).astype(np.float16)
    assert specials[0] == np.inf and specials[1] == -np.inf and np.isnan(specials[2]) and specials[3] == np.inf
    # A zero has the sign of its leading part, as in the float64 cast.
    assert real_array([(-0.0, 0.0), (0.0, -0.0)]).astype(np.float16).view(np.uint16).tolist() == [0x8000, 0]


def normalised_pair(hi, rng):
    lo = math.ulp(hi) * (rng.random() - 0.5)
    s = hi + lo
    return s, (hi - s) + lo
