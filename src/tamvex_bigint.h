/*
 * tamvex_bigint.h - the unsigned big integers of the exact text conversions
 * (src/tamvex_charconv.cpp).  Internal: not installed, not part of the API.
 *
 * A number is little-endian 32-bit limbs with a fixed capacity of 5440
 * bits, no allocation.  The largest number the conversions form is below
 * 2^4610: a decimal significand of at most 1400 digits, or a dyadic value of
 * at most 2100 bits (2^-1076 .. 2^1024) times 5^1077 (2501 bits).  Every
 * operation keeps n exact (no leading zero limbs), so n == 0 is zero.
 * The algorithms are the schoolbook ones: products by one limb, shifts,
 * subtraction, and division one quotient bit at a time, which is slow but
 * simple to check; the converters call division only on their rare exact
 * paths.
 */
#ifndef TAMVEX_BIGINT_H
#define TAMVEX_BIGINT_H

#include <stdint.h>

namespace tamvex_text {

struct bigint {
    enum { cap = 170 };
    uint32_t w[cap];
    int n;
};

inline void big_set(bigint &a, uint64_t v)
{
    a.n = 0;
    while (v != 0) {
        a.w[a.n++] = (uint32_t)v;
        v >>= 32;
    }
}

inline void big_mul_small(bigint &a, uint32_t m)
{
    uint64_t c = 0;
    for (int i = 0; i < a.n; i++) {
        c += (uint64_t)a.w[i] * m;
        a.w[i] = (uint32_t)c;
        c >>= 32;
    }
    if (c != 0)
        a.w[a.n++] = (uint32_t)c;
    if (m == 0)
        a.n = 0;
}

inline void big_add_small(bigint &a, uint32_t v)
{
    uint64_t c = v;
    for (int i = 0; i < a.n && c != 0; i++) {
        c += a.w[i];
        a.w[i] = (uint32_t)c;
        c >>= 32;
    }
    if (c != 0)
        a.w[a.n++] = (uint32_t)c;
}

/* a * 5^e, e >= 0: by 5^13 (the largest power of five in a limb) as long as
 * it lasts, then by the rest. */
inline void big_mul_pow5(bigint &a, int e)
{
    static const uint32_t p5[13] = {1u, 5u, 25u, 125u, 625u, 3125u, 15625u, 78125u,
                                    390625u, 1953125u, 9765625u, 48828125u, 244140625u};
    for (; e >= 13; e -= 13)
        big_mul_small(a, 1220703125u);
    if (e > 0)
        big_mul_small(a, p5[e]);
}

inline void big_shl(bigint &a, int s)
{
    if (a.n == 0 || s <= 0)
        return;
    int limbs = s / 32, bits = s % 32;
    int n = a.n;
    if (bits == 0) {
        for (int i = n - 1; i >= 0; i--)
            a.w[i + limbs] = a.w[i];
    } else {
        a.w[n + limbs] = 0;
        for (int i = n - 1; i >= 0; i--) {
            a.w[i + limbs + 1] |= a.w[i] >> (32 - bits);
            a.w[i + limbs] = a.w[i] << bits;
        }
    }
    for (int i = 0; i < limbs; i++)
        a.w[i] = 0;
    a.n = n + limbs + 1;
    if (bits == 0 || a.w[a.n - 1] == 0)
        a.n--;
}

inline void big_shr(bigint &a, int s)
{
    int limbs = s / 32, bits = s % 32;
    if (limbs >= a.n) {
        a.n = 0;
        return;
    }
    int n = a.n - limbs;
    for (int i = 0; i < n; i++) {
        uint32_t v = a.w[i + limbs] >> bits;
        if (bits != 0 && i + limbs + 1 < a.n)
            v |= a.w[i + limbs + 1] << (32 - bits);
        a.w[i] = v;
    }
    a.n = n;
    while (a.n > 0 && a.w[a.n - 1] == 0)
        a.n--;
}

inline int big_bitlen(const bigint &a)
{
    if (a.n == 0)
        return 0;
    return 32 * (a.n - 1) + (32 - __builtin_clz(a.w[a.n - 1]));
}

inline int big_cmp(const bigint &a, const bigint &b)
{
    if (a.n != b.n)
        return a.n < b.n ? -1 : 1;
    for (int i = a.n - 1; i >= 0; i--)
        if (a.w[i] != b.w[i])
            return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

/* a - b for a >= b. */
inline void big_sub(bigint &a, const bigint &b)
{
    int64_t c = 0;
    for (int i = 0; i < a.n; i++) {
        c += (int64_t)a.w[i] - (i < b.n ? (int64_t)b.w[i] : 0);
        a.w[i] = (uint32_t)c;
        c = c < 0 ? -1 : 0;
    }
    while (a.n > 0 && a.w[a.n - 1] == 0)
        a.n--;
}

inline void big_add(bigint &a, const bigint &b)
{
    uint64_t c = 0;
    int n = a.n > b.n ? a.n : b.n;
    for (int i = 0; i < n; i++) {
        c += (uint64_t)(i < a.n ? a.w[i] : 0) + (i < b.n ? b.w[i] : 0);
        a.w[i] = (uint32_t)c;
        c >>= 32;
    }
    a.n = n;
    if (c != 0)
        a.w[a.n++] = (uint32_t)c;
}

inline int big_bit(const bigint &a, int i)
{
    if (i < 0 || i / 32 >= a.n)
        return 0;
    return (a.w[i / 32] >> (i % 32)) & 1;
}

/* Whether any of the bits 0 .. count-1 is set. */
inline bool big_low_nonzero(const bigint &a, int count)
{
    int i = 0;
    for (; (i + 1) * 32 <= count && i < a.n; i++)
        if (a.w[i] != 0)
            return true;
    if (i < a.n && count % 32 != 0 && i * 32 < count)
        return (a.w[i] & ((1u << (count % 32)) - 1)) != 0;
    return false;
}

/* Bits pos .. pos+count-1 as an integer, count <= 64. */
inline uint64_t big_bits(const bigint &a, int pos, int count)
{
    uint64_t v = 0;
    for (int i = count - 1; i >= 0; i--)
        v = (v << 1) | (uint64_t)big_bit(a, pos + i);
    return v;
}

/* q = floor(a / b) for b > 0; returns whether the remainder is non-zero.
 * Restoring division, one quotient bit per step: the remainder starts as
 * the bits of a above the quotient's and takes one more bit of a each step. */
inline bool big_div(const bigint &a, const bigint &b, bigint &q)
{
    int la = big_bitlen(a), lb = big_bitlen(b);
    q.n = 0;
    if (la < lb) {
        return a.n != 0;
    }
    int qbits = la - lb + 1;
    bigint r = a;
    big_shr(r, qbits);
    for (int i = 0; i < (qbits + 31) / 32; i++)
        q.w[i] = 0;
    q.n = (qbits + 31) / 32;
    for (int i = qbits - 1; i >= 0; i--) {
        big_shl(r, 1);
        if (big_bit(a, i)) {
            if (r.n == 0)
                big_set(r, 1);
            else
                r.w[0] |= 1;
        }
        if (big_cmp(r, b) >= 0) {
            big_sub(r, b);
            q.w[i / 32] |= 1u << (i % 32);
        }
    }
    while (q.n > 0 && q.w[q.n - 1] == 0)
        q.n--;
    return r.n != 0;
}

/* The decimal digits of a, most significant first, without a terminator;
 * returns their number (0 for zero).  Repeated division by 10^9. */
inline int big_to_decimal(bigint a, char *out)
{
    char tmp[bigint::cap * 10 + 10];
    int len = 0;
    while (a.n > 0) {
        uint64_t rem = 0;
        for (int i = a.n - 1; i >= 0; i--) {
            uint64_t cur = (rem << 32) | a.w[i];
            a.w[i] = (uint32_t)(cur / 1000000000u);
            rem = cur % 1000000000u;
        }
        while (a.n > 0 && a.w[a.n - 1] == 0)
            a.n--;
        for (int k = 0; k < 9; k++) {
            tmp[len++] = (char)('0' + rem % 10);
            rem /= 10;
        }
    }
    while (len > 0 && tmp[len - 1] == '0')
        len--;
    for (int i = 0; i < len; i++)
        out[i] = tmp[len - 1 - i];
    return len;
}

} // namespace tamvex_text

#endif /* TAMVEX_BIGINT_H */
