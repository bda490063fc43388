#!/usr/bin/env python3
"""Generate the table of the binary digits of 2/pi used by the accurate
argument reduction of tamvex_sincos.

The table holds the first 1280 fractional bits of 2/pi as forty 32-bit
words, most significant first:

    2/pi = sum over j of word[j] * 2^(-32 (j + 1))   (plus a tail below 2^-1280)

1280 bits cover every finite binary64: the reduction of m * 2^e (m an
integer below 2^53, e at most 971) needs the bits of weight 2^-(e - 1)
down to about 2^-(e + 190 + 96), and e + 286 < 1280.

2/pi is computed with MPFR (through gmpy2) at 1400 bits; only the integer
part of 2^1280 * (2/pi) is used, so the guard of 120 bits makes every digit
certain.

Usage:
    python3 tools/gen_two_over_pi.py            print the C table
    python3 tools/gen_two_over_pi.py --check F  exit 1 unless header F holds
                                                exactly the generated rows
"""
import sys

import gmpy2
from gmpy2 import mpfr

import tablegen

WORDS = 40
WORK_BITS = 1400


def words():
    """The first 32 * WORDS fractional bits of 2/pi, as 32-bit integers."""
    with gmpy2.context(gmpy2.get_context(), precision=WORK_BITS,
                       round=gmpy2.RoundDown):
        two_over_pi = mpfr(2) / gmpy2.const_pi()
        scaled = int(gmpy2.floor(gmpy2.mul_2exp(two_over_pi, 32 * WORDS)))
    return [(scaled >> (32 * (WORDS - 1 - j))) & 0xFFFFFFFF
            for j in range(WORDS)]


def c_lines():
    w = words()
    lines = []
    for row in range(0, WORDS, 4):
        cells = ", ".join("0x%08X" % v for v in w[row:row + 4])
        lines.append("    %s, /* words %d-%d */" % (cells, row, row + 3))
    return lines


def main(argv):
    return tablegen.run(argv, __doc__, "static const uint32_t _tamvex_two_over_pi_bits[%d]" % WORDS, c_lines())


if __name__ == "__main__":
    sys.exit(main(sys.argv))
