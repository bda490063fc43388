"""Text: to_text / from_text and the casts to and from 'U', 'S' and StringDType.
Reading follows Python's float() and complex(): every string that float()
takes gives the double-double nearest to its exact decimal value (checked
with Fraction), every string float() refuses is refused with ValueError
naming it.  Writing gives text that reads back to the same lanes; with
digits, the exact value correctly rounded (checked with Fraction)."""

import math
import random
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest

import tamvex_numpy as tn
from numpy_helpers import (C, EDGE_PAIRS, F, MAX, TINY, bits, complex_array, f64_bits, operands, random_pairs, real_array,
                           scalar_bits, value)

StringDType = np.dtypes.StringDType

GOOD = ["0.1", "  -2.5e-3\n", "+1_000.000_1", "1e400", "-1e-400", "inf", "-Infinity", "+nan", "NaN",
        "1.", ".5", "1E+05", "0", "-0", "123456789012345678901234567890123456789", "4.9e-324", "2.5e-324",
        "1.7976931348623157e308", "\u2003 7 \t",
        # Unicode decimal digits and spaces, which float() reads as ASCII
        "\u0661\u0662", "\uff11.5", "\u00a0-\u0967\u0966e\u0662\u2028", "1_\U0001d7d8"]
BAD = ["", " ", "1.2.3", "nan(1)", "_1", "1_", "1__0", "1_.5", "+-1", "--1", "0x10", "1e", "e5", "abc",
       "1 2", "infinit", "in", "1j", "\x00", "１"[:0] + "1,5",
       "\u0661\u066b5", "\uff11\uff0e5", "1\x1f\u2003", "\u00b2", "\u2160", "\ud800"]


def nearest(text):
    """The double-double nearest to the decimal value of text: hi the
    nearest binary64, lo the nearest binary64 to the rest (ties to even)."""
    q = Fraction(Decimal(text.strip().replace("_", "")))
    if q == 0:
        return (-0.0 if text.strip().startswith("-") else 0.0), 0.0
    try:
        hi = float(q)
    except OverflowError:
        return (math.inf if q > 0 else -math.inf), 0.0
    return hi, float(q - Fraction(hi)) + 0.0   # a zero rest is +0


@pytest.mark.parametrize("text", GOOD)
def test_reading_takes_what_float_takes(text):
    float(text)                                   # the grammar's judge
    x = tn.from_text(text)
    got = np.array([x]).view(np.float64).tolist()
    t = text.strip().lower().lstrip("+")
    if "inf" in t or "nan" in t:
        want = float(text)
        assert (math.isnan(got[0]) and math.isnan(want)) or got[0] == want
        return
    assert got == list(nearest(text))
    if float(text) == 0:
        assert math.copysign(1, got[0]) == math.copysign(1, float(text))


@pytest.mark.parametrize("text", BAD)
def test_reading_refuses_what_float_refuses(text):
    with pytest.raises(ValueError):
        float(text)
    with pytest.raises(ValueError, match="could not convert string to tamvex Float128"):
        tn.from_text(text)
    with pytest.raises(ValueError):
        np.array([text]).astype(tn.float128)
    with pytest.raises(ValueError):
        np.array([text], dtype=StringDType()).astype(tn.float128)


def test_random_decimal_texts_read_to_the_nearest():
    rng = random.Random(60)
    for _ in range(300):
        digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 45)))
        text = "%s%s.%se%d" % (rng.choice(["", "-"]), digits[:3] or "0", digits[3:], rng.randint(-320, 300))
        got = np.array([tn.from_text(text)]).view(np.float64).tolist()
        assert got == list(nearest(text)), text


def test_shortest_text_reads_back_to_the_same_lanes():
    pairs = [p for p in operands(seed=61, count=200, lo_exp=-1000, hi_exp=1000)]
    a = real_array(pairs)
    canonical = real_array([nearest(t) if math.isfinite(float(t)) else (float(t), 0.0) for t in tn.to_text(a)])
    for p, t, c in zip(pairs, tn.to_text(a).tolist(), bits(canonical)):
        # A normalised pair is its own canonical pair.
        # (A zero trailing part reads back as +0.)
        if all(map(math.isfinite, p)) and p[0] + p[1] == p[0] and math.copysign(1, p[1]) > 0:
            assert c == bits(real_array([p]))[0], (p, t)
    for t in ["1", "0.1", "-2.5", "1e+300"]:
        assert tn.to_text(tn.from_text(t)) == t


@pytest.mark.parametrize("digits", [1, 2, 17, 32, 40])
def test_digits_are_correctly_rounded(digits):
    pairs = random_pairs(random.Random(62), 80, -60, 60)
    for p in pairs:
        t = tn.to_text(real_array([p])[0], digits)
        q = Fraction(Decimal(t))
        v = value(p)
        # t has at most `digits` significant digits and no such number is
        # nearer to v than q.
        mant = Decimal(t).normalize().as_tuple().digits
        assert len(mant) <= digits
        e = Decimal(t).adjusted() if q else 0
        step = Fraction(10) ** (e - digits + 1)
        assert abs(q - v) <= step / 2, (p, t)
    with pytest.raises(ValueError):
        tn.to_text(F(1.0), 0)


def texts(t):
    """The elements of an array of 'U', 'S' or StringDType as str."""
    return [x.decode("ascii") if isinstance(x, bytes) else x for x in t.reshape(-1).tolist()]


def test_array_text_casts():
    # Every shortest text fits the unsized 'U' and 'S' (edge values such as
    # DBL_MAX have hundreds of digits) and StringDType.
    for a in [real_array(operands(seed=63, count=20)), real_array(random_pairs(random.Random(64), 40, -300, 300))]:
        for dt in [StringDType(), "U", "S", ">U"]:
            t = a.astype(dt)
            assert texts(t) == tn.to_text(a).tolist(), dt
            assert bits(t.astype(tn.float128)) == bits(real_array(
                [nearest(s) if math.isfinite(float(s)) else (float(s), 0.0) for s in texts(t)]))
    z = complex_array([(1.0, 0.0, -2.0, 0.0), (0.5, 0.0, math.nan, 0.0), (-0.0, 0.0, -0.0, 0.0)])
    assert z.astype("U").tolist() == ["1-2j", "0.5+nanj", "-0-0j"]
    assert z.astype("S").tolist() == [b"1-2j", b"0.5+nanj", b"-0-0j"]
    back = np.array(["1-2j", "(3+4j)", "j", " -0.5 ", "1e400+1j"]).astype(tn.complex128)
    assert back.view(np.float64).reshape(-1, 4)[:, ::2].tolist() == [[1, -2], [3, 4], [0, 1], [-0.5, 0],
                                                                     [math.inf, 1]]
    with pytest.raises(ValueError, match="1 \\+ 2j"):
        np.array(["1 + 2j"]).astype(tn.complex128)
    with pytest.raises(ValueError, match="missing"):
        np.array(["1", None], dtype=StringDType(na_object=None)).astype(tn.float128)


@pytest.mark.parametrize("order", ["<", ">"])
@pytest.mark.parametrize("kind", ["U", "S"])
def test_text_of_either_byte_order(order, kind):
    # A string of the other byte order holds the same characters (numpy's
    # own view of them), and reads back to the same value.
    a = real_array(operands(seed=65, count=30))
    t = a.astype(order + kind + "700")
    assert t.dtype.byteorder in ("|", "=", order) or kind == "S"
    assert t.tolist() == a.astype(StringDType()).astype(kind + "700").tolist()
    canonical = tn.from_text(tn.to_text(a))
    assert bits(t.astype(tn.float128)) == bits(canonical)
    assert bits(np.array(["1.5", "-\u0662e3"], dtype=order + "U9").astype(tn.float128)) == [
        (f64_bits(1.5), 0), (f64_bits(-2000.0), 0)]
    with pytest.raises(ValueError, match="1.5x"):
        np.array(["1.5x"], dtype=order + kind + "9").astype(tn.float128)
    if kind == "S":                                  # ASCII only, as numpy reads 'S' into float64
        for text in [b"\xa01.5", b"1\xb2"]:
            with pytest.raises(ValueError):
                np.array([text]).astype(np.float64)
            with pytest.raises(ValueError, match="could not convert string"):
                np.array([text]).astype(tn.float128)


# The longest shortest texts: 634 significant digits (scientific or plain)
# with a sign; a complex text is two of them and a 'j'.
LONGEST = [(-MAX, -TINY), (-MAX, TINY), (MAX, 3 * TINY), (-2.2250738585072014e-308 * 2 ** 52, TINY)]


def test_unsized_strings_hold_every_shortest_text():
    a = real_array(LONGEST)
    assert max(len(t) for t in tn.to_text(a).tolist()) == 635
    for data in [a, np.sqrt(np.arange(1, 100001).astype(tn.float128)), np.array([0.1, 1 / 3]).astype(tn.float128)]:
        want = data.astype(StringDType()).tolist()
        assert data.astype("U").tolist() == want
        assert texts(data.astype("S")) == want
    z = complex_array([(p[0], p[1], q[0], q[1]) for p, q in zip(LONGEST, LONGEST[::-1])])
    assert z.astype("U").tolist() == z.astype(StringDType()).tolist()
    assert bits(z.astype("U").astype(tn.complex128)) == bits(tn.from_text(tn.to_text(z), complex=True))


@pytest.mark.parametrize("dtype, longest", [(tn.float128, 641), (tn.complex128, 1283)])
def test_can_cast_agrees_with_the_cast(dtype, longest):
    # As numpy's float64 -> 'U5': a string too short for some text is a
    # same_kind cast, which keeps the text's first characters; one that
    # holds every text is a safe cast.
    a = real_array(LONGEST + [(1 / 3, 1.850371707708594e-17)]).astype(dtype)
    for kind in ["U", "S"]:
        for width in [1, 5, longest - 1, longest, longest + 9]:
            target = np.dtype(kind + str(width))
            safe = np.can_cast(a.dtype, target)
            assert safe == (width >= longest), target
            assert np.can_cast(a.dtype, target, "same_kind")
            full = tn.to_text(a).tolist()
            cut = texts(a.astype(target))
            assert cut == [t[:width] for t in full]
            if not safe:
                with pytest.raises(TypeError, match="safe"):
                    a.astype(target, casting="safe")
    assert np.can_cast(np.float64, "U5") == np.can_cast(a.dtype, "U5") == False
    assert np.array([1 / 3]).astype("U5").tolist() == ["0.333"]


def test_from_text_gives_a_scalar_for_a_str_and_an_array_for_arrays():
    assert scalar_bits(tn.from_text("1.5")) == scalar_bits(tn.from_text(np.str_("1.5"))) == (f64_bits(1.5), 0)
    zero_d = tn.from_text(np.array("2.5"))
    assert isinstance(zero_d, np.ndarray) and zero_d.shape == () and bits(zero_d) == [(f64_bits(2.5), 0)]
    grid = tn.from_text(np.array([["1", "2"], ["3", "4"]], dtype=StringDType()))
    assert grid.shape == (2, 2) and bits(grid)[3] == (f64_bits(4.0), 0)
    assert tn.from_text(["1+2j", "3"], complex=True).dtype == tn.complex128
    assert tn.from_text([]).shape == (0,)
    for not_text in [1.5, 2, b"1.5", None, np.float64(1.0), np.array([1.5])]:
        with pytest.raises(TypeError, match="from_text takes"):
            tn.from_text(not_text)


@pytest.mark.parametrize("digits", [None, 1, 17, 40])
def test_array_text_is_the_text_of_each_element(digits):
    a = real_array(operands(seed=66, count=31) + LONGEST).reshape(-1, 2)[::-1, ::-1]
    z = complex_array([(p[0], p[1], q[0], q[1]) for p, q in zip(EDGE_PAIRS, EDGE_PAIRS[::-1])])[::2]
    for arr in [a, z]:
        t = tn.to_text(arr, digits)
        want = [tn.to_text(v, digits) for v in arr.reshape(-1)]
        assert t.shape == arr.shape and t.reshape(-1).tolist() == want
        assert t.dtype == np.dtype("U%d" % max(map(len, want)))
    assert tn.to_text(a[:0]).shape == (0, 2)
    with pytest.raises(TypeError, match="digits"):
        tn.to_text(a, 2.0)
    with pytest.raises(ValueError, match="digits"):
        tn.to_text(a, 961)
    with pytest.raises(TypeError):
        tn.to_text(np.arange(3.0))


def test_array_constructor_reads_text():
    a = np.array(["0.1", "1e400", " -2_5 "], dtype=tn.float128)
    assert bits(a) == bits(real_array([nearest("0.1"), (math.inf, 0.0), (-25.0, 0.0)]))
    with pytest.raises(ValueError, match="0.1x"):
        np.array(["0.1x"], dtype=tn.float128)


def test_entry_points_agree_with_the_general_functions():
    # to_text and from_text take one scalar or one str straight to the
    # conversions and hand every other call to the package's general
    # functions: both routes give the same results and the same errors.
    class Text(str):
        def strip(self, *args):          # float() does not call it: neither may reading
            return "999"

    class Sub(F):
        pass

    x = real_array([(math.pi, 1.2246467991473532e-16)])[0]
    z = complex_array([(0.1, 0.0, -2.5, 1e-20)])[0]
    text_calls = [((x,), {}), ((x, 5), {}), ((x,), {"digits": 7}), ((x, None), {}), ((z,), {}),
                  ((z,), {"digits": 3}), ((Sub(1.5),), {}), ((x, True), {}), ((x, 10 ** 30), {}),
                  ((x, 0), {}), ((1.5,), {}), ((x,), {"precision": 3})]
    for args, kwargs in text_calls:
        outcome = []
        for f in (tn.to_text, tn._to_text_general):
            try:
                outcome.append(f(*args, **kwargs))
            except (TypeError, ValueError) as e:
                outcome.append(type(e))
        assert outcome[0] == outcome[1], (args, kwargs, outcome)
    read_calls = [(("0.1",), {}), (("  -2.5e-3\n",), {}), ((Text("1.5"),), {}), (("1+2j",), {"complex": True}),
                  (("1+2j", True), {}), (("1\x1f",), {}), (("\u2003 7 \t",), {}), ((b"1.5",), {}), (("x",), {})]
    for args, kwargs in read_calls:
        outcome = []
        for f in (tn.from_text, tn._from_text_general):
            try:
                outcome.append(scalar_bits(f(*args, **kwargs)))
            except (TypeError, ValueError) as e:
                outcome.append(type(e))
        assert outcome[0] == outcome[1], (args, kwargs, outcome)
    with pytest.raises(ValueError, match="1\\\\x1f"):    # float() refuses it too
        tn.from_text("1\x1f")
