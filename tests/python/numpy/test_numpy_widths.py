"""The ufuncs with vector kernels give the scalar bits on every vector
width: each width forced through TAMVEX_SIMD in a fresh interpreter (the
library reads it on its first kernel), the results rebuilt there from the
module tamvex's scalar functions.  A width the processor lacks falls back
to the default one, which must be right as well."""

import pytest

from numpy_helpers import run_child

CHILD = r'''
import os
os.environ["TAMVEX_SIMD"] = "{width}"
import random
import numpy as np
import tamvex
import tamvex_numpy
from numpy_helpers import EDGE_PAIRS, bits, random_pairs, real_array, scalar_bits

rng = random.Random(26)
def mixed(lo_exp, hi_exp, sign=True):
    pairs = random_pairs(rng, 300, lo_exp, hi_exp, sign) + EDGE_PAIRS
    rng.shuffle(pairs)
    return real_array(pairs)

wide, positive, unit = mixed(-3, 3), mixed(-20, 20, sign=False), mixed(-30, -1)
UNARY = {{
    "sqrt": (tamvex.sqrt, positive), "exp": (tamvex.exp, wide), "log": (tamvex.log, positive),
    "sin": (tamvex.sin, wide), "cos": (tamvex.cos, wide), "tan": (tamvex.tan, wide),
    "sinh": (tamvex.sinh, wide), "cosh": (tamvex.cosh, wide), "tanh": (tamvex.tanh, wide),
    "arctan": (tamvex.atan, wide), "arcsin": (tamvex.asin, unit), "arccos": (tamvex.acos, unit),
    "floor": (tamvex.floor, wide), "ceil": (tamvex.ceil, wide), "trunc": (tamvex.trunc, wide),
}}
other, small = mixed(-3, 3), mixed(-6, 1)
BINARY = {{
    "add": (lambda x, y: x + y, wide, other), "subtract": (lambda x, y: x - y, wide, other),
    "multiply": (lambda x, y: x * y, wide, other), "divide": (lambda x, y: x / y, wide, other),
    "power": (tamvex.pow, positive, small), "arctan2": (tamvex.atan2, wide, other),
}}
COMPARE = {{
    "equal": lambda x, y: x == y, "not_equal": lambda x, y: x != y, "less": lambda x, y: x < y,
    "less_equal": lambda x, y: x <= y, "greater": lambda x, y: x > y, "greater_equal": lambda x, y: x >= y,
}}
wrong = []
for name, (f, a) in UNARY.items():
    if bits(getattr(np, name)(a)) != [scalar_bits(f(x)) for x in a]:
        wrong.append(name)
for name, (f, a, b) in BINARY.items():
    if bits(getattr(np, name)(a, b)) != [scalar_bits(f(x, y)) for x, y in zip(a, b)]:
        wrong.append(name)
near = wide.copy()
near[::3] = other[::3]
for name, f in COMPARE.items():
    if getattr(np, name)(wide, near).tolist() != [f(x, y) for x, y in zip(wide, near)]:
        wrong.append(name)
print(" ".join(wrong))
'''


@pytest.mark.parametrize("width", ["scalar", "sse2", "avx2", "avx512", "neon"])
def test_vector_ufuncs_are_the_scalar_bits_on_every_width(width):
    child = run_child(CHILD.format(width=width))
    assert child.returncode == 0, child.stderr
    assert child.stdout.strip() == "", f"{width}: {child.stdout.strip()} differ from the scalar functions"
