"""The two dtypes as containers: names, element access with both lanes kept,
what assignment takes (checked against exact rationals), dtype discovery,
promotion with numpy's types and Python scalars, pickling, np.save/np.load,
and the limits of tamvex_numpy.finfo."""

import io
import math
import pickle
import random
import warnings
from fractions import Fraction

import numpy as np
import pytest

import tamvex
import tamvex_numpy as tn
from numpy_helpers import (EDGE_PAIRS, C, F, bits, complex_array, f64_bits, lane, operands, random_pairs,
                           real_array, scalar_bits, value)


def test_names_are_not_numpys():
    for dt, name in [(np.dtype(tn.float128), "tamvex_numpy.float128"), (np.dtype(tn.complex128), "tamvex_numpy.complex128")]:
        assert repr(dt) == str(dt) == dt.name == name
        assert dt != np.dtype(np.longdouble) and dt != np.dtype(np.complex128)
        a = np.zeros(2, dtype=type(dt))
        assert a.dtype is dt and "dtype=" + name in repr(a)
        assert a.dtype == type(dt) and not (a.dtype != type(dt)) and a.dtype == dt
        assert a.dtype != np.float64 and a.dtype != np.dtype(np.float64)
    assert np.zeros(3, dtype=tn.float128).itemsize == 16
    assert np.zeros(3, dtype=tn.complex128).itemsize == 32
    assert np.dtype(tn.float128) is np.dtype(tn.float128) and type(np.dtype(tn.float128)) is tn.Float128DType
    assert np.dtype(tn.float128).type is tn.float128 and np.dtype(tn.complex128).type is tn.complex128
    assert type(np.dtype(tn.complex128)) is tn.Complex128DType
    # The scalar types make zeros with no argument, as np.float64() does.
    assert scalar_bits(tn.float128()) == (0, 0) and scalar_bits(tn.complex128()) == (0, 0, 0, 0)
    with pytest.raises(TypeError):
        tn.float128(1, 2)


def test_elements_are_scalars_holding_both_lanes():
    pairs = operands(seed=40, count=30)
    a = real_array(pairs)
    for p, x in zip(pairs, a):
        assert type(x) is tn.float128
        if all(map(math.isfinite, p)) and p[0] + p[1] == p[0]:
            # An independent look at the value: the scalar's own exact sum
            # of the two parts (a normalised pair adds exactly).
            assert x == F(p[0]) + F(p[1])
    # Storing each element back gives the same lanes, NaN payloads included.
    b = np.empty_like(a)
    for i, x in enumerate(a):
        b[i] = x
    assert a.view(np.uint64).tolist() == b.view(np.uint64).tolist()
    z = complex_array([(1.0, 2.0 ** -60, -0.5, -(2.0 ** -70)), (math.nan, 0.0, math.inf, 0.0)])
    assert [type(v) for v in z] == [tn.complex128, tn.complex128]
    w = np.empty_like(z)
    w[0], w[1] = z[0], z[1]
    assert bits(w) == bits(z)
    assert z[0].real == F(1.0) + F(2.0 ** -60) and z[0].imag == -(F(0.5) + F(2.0 ** -70))


INTS = [0, 1, -1, 2 ** 53 + 1, -(2 ** 63), 2 ** 64 - 1, 2 ** 105 + 3, -(2 ** 106) + 1, 2 ** 106,
        3 ** 70, -(10 ** 40) - 7, 10 ** 300 + 1, True, False]


@pytest.mark.parametrize("n", INTS)
def test_python_ints_are_exact_up_to_2_106_then_rounded_once(n):
    a = np.empty(1, dtype=tn.float128)
    a[0] = n
    hi, lo = a.view(np.float64).tolist()
    if abs(n) <= 2 ** 106:
        assert Fraction(hi) + Fraction(lo) == n
    assert hi == float(n) and lo == float(n - int(hi))


def test_setitem_takes_numbers_of_every_kind():
    a = np.empty(9, dtype=tn.float128)
    a[0] = 0.1
    a[1] = np.float32(0.1)
    a[2] = np.int64(-(2 ** 63))
    a[3] = np.uint64(2 ** 64 - 1)
    a[4] = np.float16(0.1)
    a[5] = np.longdouble(1) / 3
    a[6] = "0.1"
    a[7] = np.bool_(True)
    a[8] = F("2.5")
    got = [value(p) for p in a.view(np.float64).reshape(-1, 2).tolist()]
    ld = np.longdouble(1) / 3
    assert got == [Fraction(0.1), Fraction(float(np.float32(0.1))), -(2 ** 63), 2 ** 64 - 1,
                   Fraction(float(np.float16(0.1))), Fraction(*ld.as_integer_ratio()), got[6], 1, Fraction(5, 2)]
    # "0.1" is the double-double nearest to 1/10.
    assert abs(got[6] - Fraction(1, 10)) < Fraction(1, 10) * Fraction(1, 2 ** 105)
    z = np.empty(4, dtype=tn.complex128)
    z[0], z[1], z[2], z[3] = 1 - 2j, F(3), "1e-1-2j", np.complex64(1 + 1j)
    assert z.view(np.float64).reshape(-1, 4)[:, ::2].tolist() == [[1, -2], [3, 0], [0.1, -2], [1, 1]]


@pytest.mark.parametrize("bad, error", [(1j, TypeError), (C(1.0, 2.0), TypeError), ([1], TypeError),
                                        (None, TypeError), ("1.2.3", ValueError), (10 ** 400, OverflowError),
                                        (object(), TypeError), (b"1", TypeError)])
def test_setitem_refuses_and_leaves_the_element(bad, error):
    a = real_array([(1.0, 2.0 ** -60)])
    before = bits(a)
    with pytest.raises(error):
        a[0] = bad
    assert bits(a) == before


def test_uninitialised_scalar_is_refused():
    a = real_array([(1.0, 0.0)])
    with pytest.raises(TypeError, match="uninitialised"):
        a[0] = F.__new__(F)


def test_dtype_discovery():
    R, Z = tn.Float128DType, tn.Complex128DType
    assert isinstance(np.array([tn.float128(1), tn.float128(2)]).dtype, R)
    assert isinstance(np.array([tn.float128(1), 2.5, 3]).dtype, R)
    assert isinstance(np.array([tn.complex128(1.0, 2.0), tn.float128(1)]).dtype, Z)
    assert isinstance(np.array([[tn.float128(1)], [tn.float128(2)]]).dtype, R)
    x = tn.float128(F(1) + F(2.0 ** -80))
    assert scalar_bits(np.array([x])[0]) == scalar_bits(x)
    # tamvex's own classes are not numpy scalars: a list of them takes the
    # dtype, exactly.
    y = F(1) + F(2.0 ** -80)
    assert np.array([y]).dtype == object
    assert scalar_bits(np.array([y], dtype=tn.float128)[0]) == scalar_bits(y)


PROMOTIONS = [
    (lambda a: a + 1, lambda a: a + F(1.0)),
    (lambda a: 1 + a, lambda a: F(1.0) + a),
    (lambda a: a * 0.5, lambda a: a * F(0.5)),
    (lambda a: a - np.arange(len(a)), None),
    (lambda a: a / np.full(len(a), 3, np.float32), None),
    (lambda a: a + np.full(len(a), 2 ** 62 + 1, np.int64), None),
    (lambda a: np.power(a, 2), lambda a: tamvex.pow(a, F(2.0))),
    (lambda a: np.maximum(a, 0.25), None),
]


@pytest.mark.parametrize("case", range(len(PROMOTIONS)))
def test_promotion_gives_float128_and_the_bits_of_the_converted_operand(case):
    op, scalar = PROMOTIONS[case]
    a = real_array(random_pairs(random.Random(41), 12, -3, 3))
    r = op(a)
    assert isinstance(r.dtype, tn.Float128DType)
    if scalar is not None:
        assert bits(r) == [scalar_bits(scalar(x)) for x in a]
    # The same operation on the other operand converted first to float128.
    converted = {3: np.arange(len(a)), 4: np.full(len(a), 3, np.float32), 5: np.full(len(a), 2 ** 62 + 1, np.int64)}
    if case in converted:
        other = converted[case].astype(tn.float128)
        fn = {3: np.subtract, 4: np.divide, 5: np.add}[case]
        assert bits(r) == bits(fn(a, other))


def test_complex_promotion():
    a = real_array([(1.0, 2.0 ** -60), (-2.0, 0.0)])
    z = a + 1j
    assert isinstance(z.dtype, tn.Complex128DType)
    assert bits(z) == [scalar_bits(C(x, F(0.0)) + C(0.0, 1.0)) for x in a]
    w = complex_array([(1.0, 0.0, 2.0, 0.0)])
    assert isinstance((w * 2).dtype, tn.Complex128DType) and isinstance((w + np.ones(1)).dtype, tn.Complex128DType)
    assert isinstance((w - a[:1]).dtype, tn.Complex128DType)
    assert (a > 0).dtype == np.bool_ and (a == 1).tolist() == [False, False]


def test_reductions_with_numpy_helpers():
    a = real_array(random_pairs(random.Random(42), 30, -2, 2))
    m = np.mean(a)
    assert isinstance(m, tn.float128) and m == np.sum(a) / F(30.0)
    x = np.linspace(0, 1, 5, dtype=tn.float128)
    assert isinstance(x.dtype, tn.Float128DType) and x[0] == F(0.0) and x[-1] == F(1.0)
    b = a.reshape(5, 6)
    assert np.max(b) == max(a, key=lambda v: Fraction(value(tuple(np.array([v]).view(np.float64)))))


def roundtrips(a):
    out = [pickle.loads(pickle.dumps(a, protocol=p)) for p in range(pickle.HIGHEST_PROTOCOL + 1)]
    buf = io.BytesIO()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)    # numpy: custom dtypes are pickled in .npy files
        np.save(buf, a)
    buf.seek(0)
    out.append(np.load(buf, allow_pickle=True))
    return out


def test_pickle_and_save_keep_the_bits():
    a = real_array(operands(seed=43, count=10)).reshape(7, -1)
    z = complex_array([(1.0, 2.0 ** -60, math.nan, 0.0), (-0.0, -0.0, math.inf, 1.0)])
    for orig in (a, z, a[::2, ::-1]):
        for back in roundtrips(orig):
            assert back.dtype is orig.dtype and back.shape == orig.shape
            assert back.view(np.uint64).tolist() == np.ascontiguousarray(orig).view(np.uint64).tolist()
    assert pickle.loads(pickle.dumps(np.dtype(tn.float128))) is np.dtype(tn.float128)


def test_printing_reads_back():
    a = real_array([(0.1, -5.551115123125783e-18), (1.0, 2.0 ** -100), (-3.0, 0.0)])
    texts = tn.to_text(a)
    assert bits(tn.from_text(texts)) == bits(a)
    assert str(np.dtype(tn.float128)) in repr(a)


def test_finfo():
    fi = tn.finfo(tn.float128)
    assert scalar_bits(fi.eps) == (f64_bits(2.0 ** -102), 0)
    mx = np.array([fi.max]).view(np.float64).tolist()
    assert mx == [1.7976931348623157e308, 2.0 ** 970 - 2.0 ** 917]
    # max is the largest pair whose binary64 sum does not overflow.
    assert math.isfinite(mx[0] + mx[1]) and math.isinf(mx[0] + math.nextafter(mx[1], math.inf))
    assert fi.min == -fi.max and fi.tiny == F(2.0 ** -968) and fi.smallest_subnormal == F(5e-324)


def test_finfo_eps_bounds_the_operations():
    # eps is the promise of the four operations: on random operands the
    # result of each lies within eps (relative) of the exact rational.
    eps = Fraction(2) ** -102
    rng = random.Random(43)
    a = real_array(random_pairs(rng, 2000, -30, 30))
    b = real_array(random_pairs(rng, 2000, -30, 30))
    exact = lambda v: [Fraction(hi) + Fraction(lo) for hi, lo in v.view(np.float64).reshape(-1, 2).tolist()]
    xa, xb = exact(a), exact(b)
    for ufunc, op in ((np.add, lambda p, q: p + q), (np.multiply, lambda p, q: p * q),
                      (np.divide, lambda p, q: p / q)):
        for got, p, q in zip(exact(ufunc(a, b)), xa, xb):
            want = op(p, q)
            scale = abs(p) + abs(q) if ufunc is np.add else abs(want)
            assert abs(got - want) <= eps * scale, (ufunc.__name__, p, q)
