#!/usr/bin/env python3
"""Generate the 16-row table of 2^(j/16) used by tamvex_exp.

Row j holds the double-double nearest to 2^(j/16): hi is the binary64
nearest to the exact value, lo the binary64 nearest to (exact - hi).
The exact values are computed with MPFR (through gmpy2) at 300 bits, far
more than the 106 bits stored, so both roundings are correct.

Usage:
    python3 tools/gen_exp_table.py            print the C table
    python3 tools/gen_exp_table.py --check F  exit 1 unless header F holds
                                              exactly the generated rows
"""
import sys

import gmpy2
from gmpy2 import mpfr

import tablegen

WORK_BITS = 300


def nearest_double(x):
    """Round an mpfr to the nearest binary64 (ties to even)."""
    with gmpy2.context(gmpy2.get_context(), precision=53,
                       round=gmpy2.RoundToNearest):
        return float(+x)


def table_rows():
    rows = []
    with gmpy2.context(gmpy2.get_context(), precision=WORK_BITS):
        for j in range(16):
            exact = gmpy2.exp2(mpfr(j) / 16)
            hi = nearest_double(exact)
            lo = nearest_double(exact - mpfr(hi))
            rows.append((hi, lo))
    return rows


def hexfloat(d):
    """C99 hex float literal of d, trailing zero digits removed."""
    if d == 0.0:
        return "-0x0p+0" if str(d).startswith("-") else "0x0p+0"
    text = d.hex()                      # e.g. 0x1.0b5586cf9890fp+0
    mant, exp = text.split("p")
    if "." in mant:
        mant = mant.rstrip("0").rstrip(".")
    return mant + "p" + exp


def c_lines():
    lines = []
    for j, (hi, lo) in enumerate(table_rows()):
        lines.append("    {%s, %s}, /* 2^(%d/16): %r, %r */"
                     % (hexfloat(hi), hexfloat(lo), j, hi, lo))
    return lines


def main(argv):
    return tablegen.run(argv, __doc__, "static const double _tamvex_exp_table[16][2]", c_lines())


if __name__ == "__main__":
    sys.exit(main(sys.argv))
