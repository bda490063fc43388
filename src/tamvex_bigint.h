/*
 * tamvex_bigint.h - the unsigned big integers of the exact text conversions
 * (src/tamvex_charconv_*.cpp).  Internal: not installed, not part of the API.
 *
 * A number is little-endian 32-bit limbs with a fixed capacity of 5440
 * bits, no allocation.  The largest number the conversions form is below
 * 2^4610: a decimal significand of at most 1400 digits, or a dyadic value of
 * at most 2100 bits (2^-1076 .. 2^1024) times 5^1077 (2501 bits).  Every
 * operation keeps n exact (no leading zero limbs), so n == 0 is zero.
 * The algorithms are the schoolbook ones: products by one limb, shifts,
 * subtraction, and Knuth's long division; the converters use them on their
 * exact paths only.
 */
#ifndef TAMVEX_BIGINT_H
#define TAMVEX_BIGINT_H

#include <stdint.h>
#include <string.h>

namespace tamvex_text __attribute__((visibility("hidden"))) {

struct bigint {
    enum { cap = 170 };
    uint32_t w[cap];
    int n;

    bigint() : n(0) {}
    // Copies move the limbs in use only.
    bigint(const bigint &o) : n(o.n) { memcpy(w, o.w, sizeof(uint32_t) * (size_t)n); }
    bigint &operator=(const bigint &o)
    {
        n = o.n;
        memcpy(w, o.w, sizeof(uint32_t) * (size_t)n);
        return *this;
    }
};

/* a = v. */
inline void big_set(bigint &a, uint64_t v)
{
    a.n = 0;
    while (v != 0) {
        a.w[a.n++] = (uint32_t)v;
        v >>= 32;
    }
}

/* a * m for one limb m. */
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

/* a + v for one limb v. */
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

/* a * 2^s (a unchanged for s <= 0). */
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

/* The number of bits of a (0 for zero). */
inline int big_bitlen(const bigint &a)
{
    if (a.n == 0)
        return 0;
    return 32 * (a.n - 1) + (32 - __builtin_clz(a.w[a.n - 1]));
}

/* -1, 0 or 1 as a is below, equal to or above b. */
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

/* a + b. */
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

/* Bit i of a (0 beyond its top). */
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

/* Bits pos .. pos+count-1 as an integer, 0 <= count <= 64: from the three
 * limbs that hold them. */
inline uint64_t big_bits(const bigint &a, int pos, int count)
{
    if (count == 0)
        return 0;
    int i = pos / 32;
    __extension__ unsigned __int128 acc = 0;
    for (int j = 2; j >= 0; j--) {
        acc <<= 32;
        if (i + j < a.n)
            acc |= a.w[i + j];
    }
    acc >>= pos % 32;
    return (uint64_t)acc & (count == 64 ? ~0ULL : ((1ULL << count) - 1));
}

/* a from 64-bit words, least significant first. */
inline void big_from_words(bigint &a, const uint64_t *w, int count)
{
    for (int i = 0; i < count; i++) {
        a.w[2 * i] = (uint32_t)w[i];
        a.w[2 * i + 1] = (uint32_t)(w[i] >> 32);
    }
    a.n = 2 * count;
    while (a.n > 0 && a.w[a.n - 1] == 0)
        a.n--;
}

/* q = floor(a / b) for b > 0; returns whether the remainder is non-zero.
 * Knuth's long division (TAOCP 4.3.1, algorithm D) in base 2^32: both
 * numbers shifted so that the divisor's top limb has its top bit set, each
 * quotient limb estimated from the top two limbs of the remainder and the
 * top limb of the divisor, corrected with the next limb (then the estimate
 * is at most one too large), and, when the subtraction goes negative,
 * lowered by one with the divisor added back. */
inline bool big_div(const bigint &a, const bigint &b, bigint &q)
{
    q.n = 0;
    if (big_cmp(a, b) < 0)
        return a.n != 0;
    int n = b.n, m = a.n - b.n;
    if (n == 1) {
        uint64_t r = 0, d = b.w[0];
        for (int i = a.n - 1; i >= 0; i--) {
            uint64_t cur = (r << 32) | a.w[i];
            q.w[i] = (uint32_t)(cur / d);
            r = cur % d;
        }
        q.n = a.n;
        while (q.n > 0 && q.w[q.n - 1] == 0)
            q.n--;
        return r != 0;
    }
    int s = __builtin_clz(b.w[n - 1]);
    uint32_t vn[bigint::cap], un[bigint::cap + 1];
    for (int i = n - 1; i > 0; i--)
        vn[i] = (b.w[i] << s) | (uint32_t)((uint64_t)b.w[i - 1] >> (32 - s));
    vn[0] = b.w[0] << s;
    un[a.n] = (uint32_t)((uint64_t)a.w[a.n - 1] >> (32 - s));
    for (int i = a.n - 1; i > 0; i--)
        un[i] = (a.w[i] << s) | (uint32_t)((uint64_t)a.w[i - 1] >> (32 - s));
    un[0] = a.w[0] << s;
    const uint64_t base = 1ULL << 32;
    for (int j = m; j >= 0; j--) {
        uint64_t num = ((uint64_t)un[j + n] << 32) | un[j + n - 1];
        uint64_t qhat = num / vn[n - 1], rhat = num % vn[n - 1];
        while (qhat >= base || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
            qhat--;
            rhat += vn[n - 1];
            if (rhat >= base)
                break;
        }
        int64_t borrow = 0, t;
        for (int i = 0; i < n; i++) {
            uint64_t p = qhat * vn[i];
            t = (int64_t)un[i + j] - borrow - (int64_t)(p & 0xFFFFFFFFu);
            un[i + j] = (uint32_t)t;
            borrow = (int64_t)(p >> 32) - (t >> 32);
        }
        t = (int64_t)un[j + n] - borrow;
        un[j + n] = (uint32_t)t;
        q.w[j] = (uint32_t)qhat;
        if (t < 0) {
            q.w[j]--;
            uint64_t c = 0;
            for (int i = 0; i < n; i++) {
                c += (uint64_t)un[i + j] + vn[i];
                un[i + j] = (uint32_t)c;
                c >>= 32;
            }
            un[j + n] += (uint32_t)c;
        }
    }
    q.n = m + 1;
    while (q.n > 0 && q.w[q.n - 1] == 0)
        q.n--;
    for (int i = 0; i < n; i++)
        if (un[i] != 0)
            return true;
    return false;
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
