"""Helpers of the tamvex_numpy tests: arrays from raw lanes, lanes of
results, scalars' lanes, and tables of edge and random operands.

An element's lanes are read with numpy's own view as float64/uint64, never
through the extension's code, and a scalar's lanes by storing it in a
one-element array (the store is checked on its own in test_numpy_dtype.py
against the scalar's own arithmetic)."""

import math
import random
import struct
from fractions import Fraction

import numpy as np

import tamvex
import tamvex_numpy as tn

F = tamvex.Float128
C = tamvex.Complex128
MAX = 1.7976931348623157e308
TINY = 5e-324


def real_array(pairs):
    """A float128 array whose elements hold the (hi, lo) pairs as given."""
    flat = np.array([x for p in pairs for x in p], dtype=np.float64)
    return flat.view(np.dtype(tn.float128))


def complex_array(quads):
    flat = np.array([x for q in quads for x in q], dtype=np.float64)
    return flat.view(np.dtype(tn.complex128))


def lane(u):
    """A lane's bits as an int, or "nan" for every NaN: a NaN lane's sign
    and payload depend on the order in which the compiler gave a binary64
    operation its operands, so results are compared with NaN lanes as NaN."""
    u = int(u)
    return "nan" if (u >> 52) & 0x7FF == 0x7FF and u & ((1 << 52) - 1) else u


def bits(a):
    """The lanes of every element of a float128/complex128 array (see lane),
    as tuples in index order (any strides)."""
    a = np.ascontiguousarray(a)
    per = a.dtype.itemsize // 8
    u = a.reshape(-1).view(np.uint64).reshape(-1, per)
    return [tuple(lane(v) for v in row) for row in u]


def scalar_bits(x):
    """The lanes of a Float128 or Complex128 scalar."""
    dt = tn.complex128 if isinstance(x, (C, tn.complex128)) else tn.float128
    a = np.empty(1, dtype=dt)
    a[0] = x
    return bits(a)[0]


def f64_bits(d):
    return struct.unpack("<Q", struct.pack("<d", d))[0]


def value(pair):
    """The exact value hi + lo of a finite pair, as a Fraction."""
    return Fraction(pair[0]) + Fraction(pair[1])


def normalised(hi, lo):
    s = hi + lo
    return (s, (hi - s) + lo) if math.isfinite(s) else (hi, lo)


EDGE_PAIRS = [
    (0.0, 0.0), (-0.0, -0.0), (-0.0, 0.0), (1.0, 0.0), (-1.0, 0.0), (0.5, 0.0), (2.5, 0.0), (-3.5, 0.0),
    (MAX, 0.0), (-MAX, 0.0), (MAX, 9.9e291), (math.nextafter(MAX, 0), 0.0), (2.2250738585072014e-308, 0.0),
    (TINY, 0.0), (-TINY, 0.0), (1e-310, 0.0), (math.inf, 0.0), (-math.inf, 0.0), (math.nan, 0.0),
    (-math.nan, 0.0), (1.0, 2.0 ** -60), (1.0, -2.0 ** -60), (math.pi, 1.2246467991473532e-16),
    (0.1, -5.551115123125783e-18), (1e300, 1e283), (709.78, 1e-14), (-745.1, 1e-15), (0.5, 1e-17),
    (0.5, -1e-17), (2.0 ** 60, 0.5), (2.0 ** 60, -0.5), (2.0 ** 60, 1.5), (-(2.0 ** 70), 0.5),
    (3.0, -2.0 ** -60), (1e16, 1.0), (123456.75, -2.0 ** -40), (1e-300, 1e-317), (-0.75, 0.0), (4.0, 0.0),
]


def random_pairs(rng, count, lo_exp=-30, hi_exp=30, sign=True):
    """Normalised pairs with a full trailing part: hi random in
    [2^lo_exp, 2^hi_exp), lo a random fraction of half an ulp of hi."""
    out = []
    for _ in range(count):
        hi = math.ldexp(rng.random() + 0.5, rng.randint(lo_exp, hi_exp))
        if sign and rng.random() < 0.5:
            hi = -hi
        lo = math.ulp(hi) * (rng.random() - 0.5)
        out.append(normalised(hi, lo))
    return out


def operands(seed=1, count=40, lo_exp=-30, hi_exp=30):
    return EDGE_PAIRS + random_pairs(random.Random(seed), count, lo_exp, hi_exp)


def layouts(a):
    """The same elements as a, laid out contiguously, with a stride of two
    elements, reversed, and at an odd byte address."""
    n = len(a)
    spread = np.empty(2 * n, dtype=a.dtype)
    spread[::2] = a
    backwards = np.empty(n, dtype=a.dtype)
    backwards[::-1] = a
    raw = np.zeros(n * a.itemsize + 1, dtype=np.uint8)
    odd = raw[1:].view(a.dtype)
    odd[...] = a
    assert odd.ctypes.data % 2 == 1
    return {"contiguous": a, "strided": spread[::2], "reversed": backwards[::-1], "unaligned": odd}


def run_child(code, timeout=600):
    """Run code in a fresh interpreter with this one's environment: a crash
    there fails one test instead of the run.  Returns the finished process."""
    import os
    import subprocess
    import sys
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.pathsep.join([p for p in [os.environ.get("PYTHONPATH")] if p] + [here])
    env = dict(os.environ, PYTHONPATH=path)
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env,
                          timeout=timeout)
