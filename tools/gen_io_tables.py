#!/usr/bin/env python3
"""Generate src/tamvex_io_tables.h, the private tables of the text functions.

1. _tamvex_io_exp10_min[n + 323], n = -323 .. 308: the smallest positive
   binary64 x whose correctly rounded log10 is n or more, that is, the
   smallest x with log10(x) above the midpoint between n and the binary64
   number below it.  The formatter's exponent is the largest n with
   x >= row n.  Computed with mpmath at 400 bits, far more than the distance
   of any row's bound from a binary64 number needs.

2. _tamvex_io_frac_weight[k], k = 0 .. 100: the weight of the k-th fraction
   digit in the parser, row 0 = {1, 0} and row k = tamvex_div(row k-1,
   {10, 0}).  The division is replayed here step by step in binary64 (Python
   floats are binary64 with round-to-nearest, each operation rounded on its
   own), so the rows are the parser's running weights bit for bit.

The test suite checks each table whole against an independent derivation
(tests/test_tamvex_io.cpp, IoTables): every bound with MPFR's correctly
rounded log10, every weight by the recurrence with the compiled tamvex_div.

Usage:
  gen_io_tables.py            print the generated header
  gen_io_tables.py --write F  write the generated header to file F
  gen_io_tables.py --check F  exit 1 unless file F is exactly the generated header
"""
import math
import sys
from fractions import Fraction

import mpmath

import tablegen

EXP10_MIN, EXP10_MAX = -323, 308
WEIGHT_ROWS = 101
SPLIT_GUARD = float.fromhex("0x1.001e0e03dbf70p+996")

HEAD = """\
/*
 * tamvex_io_tables.h - private tables of the text functions in
 * tamvex_io.cpp: the bounds that give the formatter its decimal exponent, and
 * the running weights of the parser's fraction digits.
 *
 * Generated whole by tools/gen_io_tables.py; do not edit.
 */
#ifndef TAMVEX_IO_TABLES_H
#define TAMVEX_IO_TABLES_H
"""
TAIL = "#endif /* TAMVEX_IO_TABLES_H */"


def exp10_min(n):
    """Smallest positive binary64 x with round-to-nearest(log10 x) >= n."""
    below = math.nextafter(float(n), -math.inf)
    mid = (Fraction(n) + Fraction(below)) / 2      # exact: a dyadic number
    mpmath.mp.prec = 400
    bound = mpmath.power(10, mpmath.mpf(mid.numerator) / mid.denominator)
    x = float(bound)
    # The bound is 10 to a dyadic power, never a binary64 number; step to the
    # smallest binary64 above it.
    while mpmath.mpf(x) < bound:
        x = math.nextafter(x, math.inf)
    while x > 0 and mpmath.mpf(math.nextafter(x, 0.0)) > bound:
        x = math.nextafter(x, 0.0)
    return x


def binary_exponent_estimate_is_exact():
    """floor(e * log10(2)) == (e * 1262611) >> 22 for every binary exponent
    of a positive finite binary64 (e = -1074 .. 1023), checked exactly:
    n = floor(e log10 2) is the n with 10^n <= 2^e < 10^(n+1)."""
    for e in range(-1074, 1024):
        n = (e * 1262611) >> 22
        two_e = Fraction(2) ** e
        if not (Fraction(10) ** n <= two_e < Fraction(10) ** (n + 1)):
            return False
    return True


# ---- tamvex_div(a, {10, 0}) replayed in binary64 ----------------------------

def dekker_err(a, b, p):
    t = 134217729.0 * a
    ahi = t - (t - a)
    alo = a - ahi
    t = 134217729.0 * b
    bhi = t - (t - b)
    blo = b - bhi
    return (((ahi * bhi - p) + ahi * blo) + alo * bhi) + alo * blo


def div_by_ten(ahi, alo):
    bhi, blo = 10.0, 0.0
    q1 = ahi / bhi
    # The rows stay far inside the range where tamvex_div takes its main path
    # and the product error its plain Dekker form.
    assert math.isfinite(q1) and abs(q1) <= SPLIT_GUARD and abs(q1) > 2.0 ** -900
    p1 = q1 * bhi
    p2 = dekker_err(q1, bhi, p1) + q1 * blo
    s = ahi - p1
    v = s - ahi
    e = (ahi - (s - v)) + (-p1 - v)
    t = (alo - p2) + e
    rh = s + t
    rl = t - (rh - s)
    q2 = rh / bhi
    hi = q1 + q2
    lo = (q2 - (hi - q1)) + rl / bhi
    return hi, lo


def frac_weights():
    rows = [(1.0, 0.0)]
    for _ in range(1, WEIGHT_ROWS):
        rows.append(div_by_ten(*rows[-1]))
    return rows


def header():
    assert binary_exponent_estimate_is_exact()
    out = [HEAD,
           "/* Row n + 323 (n = %d .. %d): the smallest positive binary64 whose"
           % (EXP10_MIN, EXP10_MAX),
           "   correctly rounded log10 is n or more. */",
           "static const double _tamvex_io_exp10_min[%d] = {" % (EXP10_MAX - EXP10_MIN + 1)]
    for n in range(EXP10_MIN, EXP10_MAX + 1):
        out.append("    %s, /* n = %d */" % (exp10_min(n).hex(), n))
    out += ["};", "",
            "/* Row k (k = 0 .. %d): the weight of the k-th fraction digit, row 0"
            % (WEIGHT_ROWS - 1),
            "   = {1, 0} and row k = tamvex_div(row k-1, {10, 0}). */",
            "static const double _tamvex_io_frac_weight[%d][2] = {" % WEIGHT_ROWS]
    for k, (hi, lo) in enumerate(frac_weights()):
        out.append("    {%s, %s}, /* k = %d */" % (hi.hex(), lo.hex(), k))
    out += ["};", "", TAIL]
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    sys.exit(tablegen.run_header(sys.argv, __doc__, header()))
