// tamvex_charconv_common.h - what both directions of the exact text share:
// binary64 numbers as integers times powers of two, the rounding of an exact
// dyadic value to the nearest pair, and the 192-bit powers of ten of the fast
// paths.  Internal: not installed, not part of the API.
//
// Every conversion is exact, done on big integers (tamvex_bigint.h):
//
// * A pair {hi, lo} is the dyadic number N * 2^E (hi and lo are integers
//   times powers of two), whose decimal expansion is finite: N * 5^-E
//   digits times 10^E for E < 0.
// * Reading (tamvex_charconv_read.cpp): the decimal value D * 10^k becomes
//   the dyadic N * 2^E, exact or with a sticky bit below every rounding
//   boundary, and N * 2^E is rounded to hi, then the exact remainder to lo.
// * Writing (tamvex_charconv_write.cpp): the shortest text is the multiple
//   of the largest power of ten inside the interval of values that read
//   back to x, nearest to hi + lo; a text with a precision is the exact
//   value rounded.
// The fast paths decide on 128-bit integers and the table of 192-bit powers
// of ten whatever they can prove; the rest goes to the exact path.
#ifndef TAMVEX_CHARCONV_COMMON_H
#define TAMVEX_CHARCONV_COMMON_H

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "tamvex_bigint.h"
#include "tamvex_charconv_tables.h"

namespace tamvex_text __attribute__((visibility("hidden"))) {

__extension__ typedef unsigned __int128 u128;   // GCC and clang, 64-bit targets

// |d| = m * 2^e with m < 2^53 an integer: the significand and exponent of a
// finite binary64 (e = -1074 for subnormals).
struct parts {
    uint64_t m;
    int e;
};

// The parts of a finite binary64, read from its bits.
inline parts decompose(double d)
{
    uint64_t u;
    memcpy(&u, &d, sizeof u);
    int be = (int)((u >> 52) & 0x7FF);
    uint64_t frac = u & ((1ULL << 52) - 1);
    if (be == 0)
        return {frac, -1074};
    return {frac | (1ULL << 52), be - 1075};
}

// 2^k as a binary64 for -1074 <= k <= 1023, built from its bits.
inline double pow2(int k)
{
    uint64_t u = k >= -1022 ? (uint64_t)(k + 1023) << 52 : 1ULL << (k + 1074);
    double d;
    memcpy(&d, &u, sizeof d);
    return d;
}

// The exponent of half the gap from the binary64 p to its neighbour below:
// a quarter of the upper gap at a power of two (the lower gap being half the
// upper one), half of it elsewhere; the gap above is always 2^(p.e - 1).
inline int half_gap_below(parts p)
{
    return (p.m == (1ULL << 52) && p.e > -1074) ? p.e - 2 : p.e - 1;
}

// The positive value N * 2^E (N > 0) rounded to nearest binary64, ties to
// even.  The lowest bit of N may be a sticky bit that only marks "more
// below"; it never sits at or above a rounding boundary.  Returns +inf on
// overflow; otherwise the result is m * 2^q exactly with m, q stored.
inline double round_to_double(const bigint &N, int E, uint64_t *m_out, int *q_out)
{
    int len = big_bitlen(N);
    int top = len - 1 + E;              // N * 2^E is in [2^top, 2^(top+1))
    if (top >= 1024)
        return INFINITY;
    int q = top - 52 < -1074 ? -1074 : top - 52;   // weight of the last kept bit
    int drop = q - E;
    uint64_t m;
    if (drop <= 0) {
        m = big_bits(N, 0, len) << -drop;
    } else {
        m = drop >= len ? 0 : big_bits(N, drop, len - drop);
        if (big_bit(N, drop - 1) && ((m & 1) || big_low_nonzero(N, drop - 1)))
            m++;
    }
    if (m == (1ULL << 53) && q == 971)
        return INFINITY;
    *m_out = m;
    *q_out = q;
    return (double)m * pow2(q);         // exact: m * 2^q is a binary64
}

// The positive value N * 2^E rounded to the nearest double-double: hi the
// binary64 nearest to it, lo the binary64 nearest to the exact remainder
// (+0 when it is zero).  Returns false when hi overflows.
inline bool round_to_pair(const bigint &N, int E, double *hi, double *lo)
{
    uint64_t m = 0;   // set unless hi overflows
    int q = 0;
    *hi = round_to_double(N, E, &m, &q);
    *lo = 0.0;
    if (isinf(*hi))
        return false;
    if (q <= E)
        return true;                    // no bit was dropped: exact
    bigint M;
    big_set(M, m);
    big_shl(M, q - E);
    int c = big_cmp(N, M);
    if (c == 0)
        return true;
    bigint R;
    if (c > 0) {
        R = N;
        big_sub(R, M);
    } else {
        R = M;
        big_sub(R, N);
    }
    uint64_t m2 = 0;
    int q2 = 0;
    double r = round_to_double(R, E, &m2, &q2);
    *lo = (c > 0 || r == 0.0) ? r : -r;   // a zero lo is +0
    return true;
}

// The row of the table of 192-bit powers of ten for 10^k,
// TAMVEX_POW10_MIN <= k <= TAMVEX_POW10_MAX.
inline const tamvex_pow10_192 &pow10_entry(int k) { return tamvex_pow10_192_table[k - TAMVEX_POW10_MIN]; }

// x * m for a 192-bit m (three words): the 320-bit product, five words,
// least significant first.
inline void mul_128_192(u128 x, const uint64_t m[3], uint64_t r[5])
{
    uint64_t xs[2] = {(uint64_t)x, (uint64_t)(x >> 64)};
    for (int i = 0; i < 5; i++)
        r[i] = 0;
    for (int i = 0; i < 2; i++) {
        u128 carry = 0;
        for (int j = 0; j < 3; j++) {
            u128 t = (u128)xs[i] * m[j] + r[i + j] + carry;
            r[i + j] = (uint64_t)t;
            carry = t >> 64;
        }
        r[i + 3] = (uint64_t)carry;
    }
}

} // namespace tamvex_text

#endif // TAMVEX_CHARCONV_COMMON_H
