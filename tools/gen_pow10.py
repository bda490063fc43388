#!/usr/bin/env python3
"""Generate include/tamvex_pow10_tables.h, the two power-of-ten tables.

Row k of the positive table holds the binary64 number nearest to 10^k, row k
of the negative table the binary64 number nearest to 10^-k (k = 0 .. 308),
each rounded to nearest with ties to even and stored as {hi, +0.0}. The
rounding is done here with exact integer arithmetic, so the result does not
depend on the float conversions of the Python build.

Usage:
  gen_pow10.py            print the generated header
  gen_pow10.py --write F  write the generated header to file F
  gen_pow10.py --check F  exit 1 unless file F is exactly the generated header
"""
import math
import sys

import tablegen

ROWS = 309
HEAD = """\
/*
 * tamvex_pow10_tables.h - the binary64 powers of ten 10^0 .. 10^308 and
 * 10^0 .. 10^-308, for the text conversions of tamvex_io.h.
 *
 * Generated whole by tools/gen_pow10.py, which rounds with exact integer
 * arithmetic; do not edit.  Each row is {hi, lo}, loadable as one value.
 */
#ifndef TAMVEX_POW10_TABLES_H
#define TAMVEX_POW10_TABLES_H
"""
TAIL = "#endif /* TAMVEX_POW10_TABLES_H */"


def nearest_double(num, den):
    """Binary64 nearest to num/den (num, den > 0 integers), ties to even.

    Returns (m, e) with the value m * 2^e, m < 2^53, or None on overflow.
    """
    # l = floor(log2(num/den)): start from the bit lengths and correct once.
    l = num.bit_length() - den.bit_length()
    if (num << max(-l, 0)) < (den << max(l, 0)):
        l -= 1
    # 53 significant bits for normal numbers, fewer below 2^-1022.
    e = max(l - 52, -1074)
    n = num << max(-e, 0)
    d = den << max(e, 0)
    m, r = divmod(n, d)
    if 2 * r > d or (2 * r == d and m & 1):
        m += 1
    if m == 1 << 53:
        m >>= 1
        e += 1
    if e + 52 > 1023:
        return None
    return m, e


def to_double(me):
    m, e = me
    # m < 2^53 and m * 2^e is a binary64 number, so ldexp is exact.
    return math.ldexp(m, e)


def table(sign):
    rows = []
    for k in range(ROWS):
        p = 10 ** k
        hi = to_double(nearest_double(p, 1) if sign > 0 else nearest_double(1, p))
        rows.append("    {%s, 0.0}, /* 10^%d */" % (hi.hex(), sign * k))
    return rows


def header():
    out = [HEAD,
           "/* Row k holds the binary64 number nearest to 10^k (ties to even) and a",
           "   trailing part of +0.0. */",
           "static const double _tamvex_pow10_pos_table[%d][2] = {" % ROWS]
    out += table(+1)
    out += ["};", "",
            "/* Row k holds the binary64 number nearest to 10^-k (ties to even) and a",
            "   trailing part of +0.0. */",
            "static const double _tamvex_pow10_neg_table[%d][2] = {" % ROWS]
    out += table(-1)
    out += ["};", "", TAIL]
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    sys.exit(tablegen.run_header(sys.argv, __doc__, header()))
