#!/usr/bin/env python3
"""Generate src/tamvex_charconv_tables.h, the 192-bit powers of ten of the
fast paths of the exact text (src/tamvex_charconv_*.cpp).

Row k - POW10_MIN holds 10^k for k = POW10_MIN .. POW10_MAX as a 192-bit
significand m (2^191 <= m < 2^192, three 64-bit words, least significant
first) and a binary exponent e with m = floor(10^k / 2^e): the power
truncated, never rounded up, so that m * 2^e <= 10^k < (m + 1) * 2^e.  It is
exact (m * 2^e == 10^k) for k = 0 .. 82, where 5^k < 2^192.  Computed here
with exact integer arithmetic.

Usage:
  gen_charconv_pow10.py            print the generated header
  gen_charconv_pow10.py --write F  write the generated header to file F
  gen_charconv_pow10.py --check F  exit 1 unless file F is exactly the generated header
"""
import sys

import tablegen

POW10_MIN = -370
POW10_MAX = 370

HEAD = """\
/*
 * tamvex_charconv_tables.h - 10^k for k = %d .. %d as 192-bit significands
 * truncated toward zero and binary exponents: m * 2^e <= 10^k < (m + 1) * 2^e
 * with 2^191 <= m < 2^192, exact for k = 0 .. 82.  For the fast paths of
 * the exact text (src/tamvex_charconv_common.h); internal.
 *
 * Generated whole by tools/gen_charconv_pow10.py with exact integer
 * arithmetic; do not edit.
 */
#ifndef TAMVEX_CHARCONV_TABLES_H
#define TAMVEX_CHARCONV_TABLES_H

#include <stdint.h>

#define TAMVEX_POW10_MIN (%d)
#define TAMVEX_POW10_MAX %d
#define TAMVEX_POW10_EXACT_MAX 82

namespace tamvex_text __attribute__((visibility("hidden"))) {

struct tamvex_pow10_192 {
    uint64_t m[3];
    int e;
};

// One table for the whole program (an inline variable), whichever sources
// include it.
""" % (POW10_MIN, POW10_MAX, POW10_MIN, POW10_MAX)
TAIL = "\n\n} // namespace tamvex_text\n\n#endif /* TAMVEX_CHARCONV_TABLES_H */\n"


def truncated(k):
    """(m, e) with m = floor(10^k / 2^e) and 2^191 <= m < 2^192."""
    num, den = (10 ** k, 1) if k >= 0 else (1, 10 ** -k)
    # floor(log2(10^k)) from the bit lengths, corrected once.
    l = num.bit_length() - den.bit_length()
    if (num << max(-l, 0)) < (den << max(l, 0)):
        l -= 1
    e = l - 191
    m = (num << max(-e, 0)) // (den << max(e, 0))
    assert 1 << 191 <= m < 1 << 192
    return m, e


def rows():
    lines = []
    for k in range(POW10_MIN, POW10_MAX + 1):
        m, e = truncated(k)
        words = ", ".join("0x%016x" % ((m >> (64 * i)) & ((1 << 64) - 1)) for i in range(3))
        lines.append("    {{%s}, %d}, /* 10^%d */" % (words, e, k))
    return lines


def main(argv):
    body = tablegen.block("inline constexpr tamvex_pow10_192 tamvex_pow10_192_table[%d]"
                          % (POW10_MAX - POW10_MIN + 1), rows())
    return tablegen.run_header(argv, __doc__, HEAD + body + TAIL)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
