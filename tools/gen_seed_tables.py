#!/usr/bin/env python3
"""Generate include/tamvex_seed_tables.h, the tables of tamvex_seed.h.

- The logarithm's reduction table, 128 rows {r, L_hi, L_mid, L_lo}.  Row i
  serves the mantissas m whose bits lie in [OFF + i*2^45, OFF + (i+1)*2^45),
  OFF = LOG_OFF below, so that m*r is within 2^-7.9 of 1: r is a multiple of
  2^-12 near 2/(a + b) for the row's ends a and b, and exactly 1 in the row
  around 1.0 (which is centred on 1.0, so that no cancellation occurs there).
  L = -log(r) as a triple: L_hi a multiple of 2^-42 (so that k*ln2_hi + L_hi
  is exact for every binary exponent k), L_mid and L_lo the binary64 numbers
  nearest to the rest.
- ln 2 split the same way, {ln2_hi (a multiple of 2^-42), ln2_mid, ln2_lo}.
- The inverse tangent at the 129 points c_i = i/128, as triples {hi, mid, lo}
  of successively nearest binary64 numbers.
- pi/2 as such a triple.
- 1/j for j = 1 .. 18 as such triples (the series coefficients of the
  accurate paths).
Exact values come from MPFR (through gmpy2) at 400 bits, far beyond the 160
bits stored, so every rounding here is correct.  The script also checks the
properties that the code relies on (exact products, the bound on m*r - 1).

Usage:
  gen_seed_tables.py            print the generated header
  gen_seed_tables.py --write F  write the generated header to file F
  gen_seed_tables.py --check F  exit 1 unless file F is exactly the generated header
"""
import struct
import sys

import gmpy2
from gmpy2 import mpfr

import tablegen

WORK_BITS = 400
LOG_ROWS = 128
ATAN_POINTS = 128      # c_i = i / ATAN_POINTS, i = 0 .. ATAN_POINTS
INV_COUNT = 18
Z_BOUND_LOG2 = -7.9    # |m*r - 1| < 2^Z_BOUND_LOG2 for every row

HEAD = """\
/*
 * tamvex_seed_tables.h - the tables of tamvex_seed.h: the logarithm's
 * reduction table and ln 2, the inverse tangent at i/128, pi/2 and the
 * reciprocals 1/j, as triples of binary64 numbers.
 *
 * Generated whole by tools/gen_seed_tables.py (MPFR at 400 bits); do not
 * edit.
 */
#ifndef TAMVEX_SEED_TABLES_H
#define TAMVEX_SEED_TABLES_H
"""
TAIL = "#endif /* TAMVEX_SEED_TABLES_H */"


def bits(d):
    return struct.unpack("<Q", struct.pack("<d", d))[0]


def from_bits(u):
    return struct.unpack("<d", struct.pack("<Q", u))[0]


# Bits of the smallest reduced mantissa, near sqrt(1/2): congruent to
# bits(1.0) - 2^44 modulo 2^45, so that 1.0 is the middle (in bits) of row
# (bits(1.0) - OFF) >> 45, whose values are [1 - 2^-9, 1 + 2^-8).
LOG_OFF = bits(1.0) - 2**44 - 2**45 * ((bits(1.0) - 2**44 - bits(0.5 ** 0.5)) // 2**45)


def nearest(x):
    """The binary64 nearest to the mpfr x (ties to even)."""
    with gmpy2.context(gmpy2.get_context(), precision=53, round=gmpy2.RoundToNearest):
        return float(+x)


def triple(x):
    """x as hi + mid + lo, each the binary64 nearest to what is left."""
    hi = nearest(x)
    mid = nearest(x - mpfr(hi))
    lo = nearest(x - mpfr(hi) - mpfr(mid))
    return hi, mid, lo


def triple_42(x):
    """x as hi + mid + lo with hi a multiple of 2^-42 (nearest), then as triple()."""
    if x == 0:
        return 0.0, 0.0, 0.0
    hi = float(gmpy2.rint(x * 2**42)) / 2**42
    mid = nearest(x - mpfr(hi))
    lo = nearest(x - mpfr(hi) - mpfr(mid))
    return hi, mid, lo


def hexfloat(d):
    """C99 hex float literal of d, trailing zero digits removed."""
    if d == 0.0:
        return "-0x0p+0" if str(d).startswith("-") else "0x0p+0"
    mant, exp = d.hex().split("p")
    if "." in mant:
        mant = mant.rstrip("0").rstrip(".")
    return mant + "p" + exp


def row(values, comment):
    return "    {%s}, /* %s */" % (", ".join(hexfloat(v) for v in values), comment)


def log_rows():
    lines = []
    one_row = (bits(1.0) - LOG_OFF) >> 45
    worst = mpfr(0)
    for i in range(LOG_ROWS):
        a = from_bits(LOG_OFF + i * 2**45)
        b = from_bits(LOG_OFF + (i + 1) * 2**45)      # excluded end
        if i == one_row:
            r = 1.0
        else:
            r = float(gmpy2.rint(mpfr(2) / (mpfr(a) + mpfr(b)) * 2**12)) / 2**12
        assert r * 2**12 == int(r * 2**12) and r < 2.0      # 13 bits at most
        top = from_bits(bits(b) - 1)
        worst = max(worst, abs(mpfr(a) * mpfr(r) - 1), abs(mpfr(top) * mpfr(r) - 1))
        big = gmpy2.log(mpfr(r))
        l_hi, l_mid, l_lo = triple_42(-big)
        lines.append(row((r, l_hi, l_mid, l_lo), "m in [%.17g, %.17g): r = %r, -log r = %.17g"
                         % (a, b, r, float(-big) + 0.0)))
    assert worst < mpfr(2) ** Z_BOUND_LOG2, float(gmpy2.log2(worst))
    return lines


def main_text():
    with gmpy2.context(gmpy2.get_context(), precision=WORK_BITS):
        ln2 = triple_42(gmpy2.const_log2())
        pi_2 = triple(gmpy2.const_pi() / 2)
        out = [HEAD,
               "/* The logarithm's reduction: mantissas are taken from the bits 0x%016x" % LOG_OFF,
               "   (%.17g) on; row i serves the mantissas m whose bits exceed it by" % from_bits(LOG_OFF),
               "   i*2^45 .. (i+1)*2^45 - 1.  Columns: r (a multiple of 2^-12, so that",
               "   |m*r - 1| < 2^%g), then -log(r) as a multiple of 2^-42 and two" % Z_BOUND_LOG2,
               "   binary64 numbers nearest to the rest. */",
               "#define TAMVEX_LOG_SEED_OFF UINT64_C(0x%016x)" % LOG_OFF,
               "static const double _tamvex_log_seed_table[%d][4] = {" % LOG_ROWS]
        out += log_rows()
        out += ["};", "",
                "/* ln 2 = %.17g as a multiple of 2^-42 and two binary64 numbers nearest to",
                "   the rest. */",
                "static const double _tamvex_seed_ln2[3] = {%s, %s, %s};" % tuple(hexfloat(v) for v in ln2),
                "",
                "/* Row i is atan(i/%d) as hi + mid + lo, each the binary64 nearest to" % ATAN_POINTS,
                "   what the previous ones leave. */",
                "static const double _tamvex_atan_seed_table[%d][3] = {" % (ATAN_POINTS + 1)]
        for i in range(ATAN_POINTS + 1):
            a = gmpy2.atan(mpfr(i) / ATAN_POINTS)
            out.append(row(triple(a), "atan(%d/%d) = %.17g" % (i, ATAN_POINTS, float(a))))
        out += ["};", "",
                "/* pi/2 = %.17g as such a triple. */" % float(gmpy2.const_pi() / 2),
                "static const double _tamvex_seed_pi_over_2[3] = {%s, %s, %s};" % tuple(hexfloat(v) for v in pi_2),
                "",
                "/* Row j - 1 is 1/j as such a triple, j = 1 .. %d. */" % INV_COUNT,
                "static const double _tamvex_seed_inv[%d][3] = {" % INV_COUNT]
        for j in range(1, INV_COUNT + 1):
            out.append(row(triple(mpfr(1) / j), "1/%d" % j))
        out += ["};", "", TAIL]
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    sys.exit(tablegen.run_header(sys.argv, __doc__, main_text()))
