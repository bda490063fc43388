/*
 * tamvex_rounding.h - floor, ceiling, truncation, rounding and remainder of
 * double-double values.
 */
#ifndef TAMVEX_ROUNDING_H
#define TAMVEX_ROUNDING_H

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "tamvex.h"
#include "tamvex_utils.h"

/*
 * floor and ceil of one binary64, without a library call.  Magnitudes of
 * 2^52 or more, infinities and NaN are already integral and come back as
 * they are.  Otherwise v is truncated through a 64-bit integer and moved by
 * one when truncation went the wrong way; a zero result takes the sign of v
 * (floor(-0.0) = -0.0, ceil(-0.5) = -0.0), as the IEEE operations do.
 */
static inline double _tamvex_floor_part(double v)
{
    if (!(fabs(v) < 0x1p52))
        return v;
    double t = (double)(int64_t)v;
    if (t > v)
        t -= 1.0;
    return copysign(t, v);
}

static inline double _tamvex_ceil_part(double v)
{
    if (!(fabs(v) < 0x1p52))
        return v;
    double t = (double)(int64_t)v;
    if (t < v)
        t += 1.0;
    return copysign(t, v);
}

/*
 * x itself when it is normalised (fl(hi + lo) == hi, so |lo| <= ulp(hi)/2,
 * which the rounding below relies on) or when hi is zero (the trailing part
 * is then rounded alone, exactly); otherwise its exact sum as a normalised
 * pair by a two-sum, out of line: {2.5, 1} becomes {3.5, 0}.  An infinite
 * sum (an infinite trailing part, or finite parts beyond the range) gives
 * {+-inf, 0}, which the rounding then treats as the infinity it is; NaN
 * stays NaN.
 */
TAMVEX_COLD_FN tamvex _tamvex_renormalise(double hi, double lo)
{
    double s = hi + lo;
    if (_tamvex_is_inf(s))
        return tamvex_from_double(s);
    return tamvex_from_hi_lo(s, _tamvex_two_sum_err(hi, lo, s));
}

static inline tamvex _tamvex_normalised(tamvex x)
{
    double hi = _tamvex_hi(x), lo = _tamvex_lo(x);
    if (TAMVEX_UNLIKELY(hi + lo != hi) && hi != 0.0 && !isnan(hi))
        return _tamvex_renormalise(hi, lo);
    return x;
}

/*
 * The integral value that the part rounding `part` (floor or ceiling) gives
 * for x.  x is normalised first (see _tamvex_normalised).  The leading part
 * is rounded; only when it is already integral does the trailing part
 * decide, and it is rounded too.  With |lo| <= ulp(hi)/2 a leading part
 * that is not integral is at least ulp(hi) from the integers around it, so
 * lo cannot carry x across one.  The two parts are joined by a fast
 * two-sum, exact since the rounded trailing part is no larger than hi.
 * Exact.
 * Special values: NaN -> NaN in both parts; +-inf -> {+-inf, NaN} (the fast
 * two-sum subtracts the infinity from itself).  A zero result is +0 when the
 * leading part was -0 (floor({-0, 0}) = {+0, 0}).
 */
static inline tamvex _tamvex_integral(tamvex x, double (*part)(double))
{
    double hi, lo;
    tamvex_extract(_tamvex_normalised(x), &hi, &lo);
    double ihi = part(hi);
    double ilo = 0.0;
    if (ihi == hi)
        ilo = part(lo);
    double s = ihi + ilo;
    double e = _tamvex_fast_two_sum_err(ihi, ilo, s);
    return tamvex_from_hi_lo(s, e);
}

/* Largest integral value not above x. */
static inline tamvex tamvex_floor(tamvex x)
{
    return _tamvex_integral(x, _tamvex_floor_part);
}

/* Smallest integral value not below x. */
static inline tamvex tamvex_ceil(tamvex x)
{
    return _tamvex_integral(x, _tamvex_ceil_part);
}

/*
 * Integral value toward zero: ceil for negative x (hi < 0, or hi == 0 with
 * lo < 0, after normalisation), floor otherwise.  The whole value decides,
 * so trunc({3, -1e-16}) is {2, 0}.  Exact; special values as for floor and
 * ceil.
 */
static inline tamvex tamvex_trunc(tamvex x)
{
    double hi, lo;
    x = _tamvex_normalised(x);
    tamvex_extract(x, &hi, &lo);
    if (hi < 0.0 || (hi == 0.0 && lo < 0.0))
        return tamvex_ceil(x);
    return tamvex_floor(x);
}

/*
 * The nearest integer to a binary64 v, halves up (toward +inf) when up,
 * else down: t = trunc(v) and the fraction v - t (exact: the bits of v
 * below the units, with the sign of v), t moved one unit toward v when the
 * fraction is above one half in magnitude, or equal to it and halves go
 * that way.  A zero result is +0.  Magnitudes from 2^52 on are integral and
 * come back as they are.
 */
static inline double _tamvex_nearest_part(double v, int up)
{
    double t = fabs(v) < 0x1p52 ? (double)(int64_t)v : v;
    double frac = v - t;
    double step = 0.0;
    if (fabs(frac) > 0.5 || (fabs(frac) == 0.5 && (frac > 0.0) == (up != 0)))
        step = frac > 0.0 ? 1.0 : -1.0;
    return t + step;
}

/*
 * tamvex_round for a finite normalised x with |hi| >= 2^52 (hi integral),
 * given r, the result of the written steps.  There the addition of one half
 * can round: the half meets the trailing part in one binary64 addition, so
 * {2^106, 2^53 - 1} + 1/2 has the trailing part 2^53, and {2^60, 0.5 - 2^-60}
 * + 1/2 the trailing part 1.  The nearest integer is hi plus the nearest
 * integer to lo, halves away from zero (up when x is positive), joined by a
 * fast two-sum (exact: |that integer| <= |lo| + 1/2 < |hi|).  Where r has
 * that value, r is returned, so the bits of the written steps are kept
 * wherever those steps are right.
 */
TAMVEX_COLD_FN tamvex _tamvex_round_large(double hi, double lo, tamvex r)
{
    double ilo = _tamvex_nearest_part(lo, hi > 0.0);
    double s = hi + ilo;
    double e = _tamvex_fast_two_sum_err(hi, ilo, s);
    if (s == _tamvex_hi(r) && e == _tamvex_lo(r))
        return r;
    return tamvex_from_hi_lo(s, e);
}

/*
 * Nearest integral value, halfway cases away from zero: floor(x + 1/2) for
 * non-negative x, ceil(x - 1/2) for negative x (sign as in tamvex_trunc,
 * after normalisation).  The addition of one half is a double-double
 * addition, exact when |hi| < 2^52, so values just below a half-integer do
 * not reach it.  From 2^52 on it can round, and the integer is taken from
 * the parts (_tamvex_round_large).  Exact; special values as for floor.
 */
static inline tamvex tamvex_round(tamvex x)
{
    double hi, lo;
    x = _tamvex_normalised(x);
    tamvex_extract(x, &hi, &lo);
    tamvex half = tamvex_from_double(0.5);
    tamvex r;
    if (hi < 0.0 || (hi == 0.0 && lo < 0.0))
        r = tamvex_ceil(tamvex_sub(x, half));
    else
        r = tamvex_floor(tamvex_add(x, half));
    if (TAMVEX_UNLIKELY(fabs(hi) >= 0x1p52) && fabs(hi) <= DBL_MAX)
        return _tamvex_round_large(hi, lo, r);
    return r;
}

/* ---- exact remainder ----------------------------------------------------
 * Every finite binary64 is m * 2^e with an integer m < 2^53 and e >= -1074.
 * With U the smallest such e among the parts of a and b, |a| = A * 2^U and
 * |b| = B * 2^U for integers A and B of fewer than 2099 bits, and the
 * remainder is (A mod B) * 2^U with the sign of a.  The integers are held in
 * 33 limbs of 64 bits, least significant first. */
#define TAMVEX_FMOD_LIMBS 33

/* The product a * b of two 64-bit words as two words: the high one through
 * *high, the low one returned.  From 32-bit halves, for compilers without a
 * 128-bit integer type; exact. */
static inline uint64_t _tamvex_mul_wide_halves(uint64_t a, uint64_t b, uint64_t *high)
{
    uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);   /* < 3 * 2^32 */
    *high = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    return (mid << 32) | (p00 & 0xFFFFFFFFu);
}

/* a * b as _tamvex_mul_wide_halves, by the compiler's 128-bit integers where
 * it has them (one instruction on 64-bit targets). */
static inline uint64_t _tamvex_mul_wide(uint64_t a, uint64_t b, uint64_t *high)
{
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 u128;
    u128 p = (u128)a * b;
    *high = (uint64_t)(p >> 64);
    return (uint64_t)p;
#else
    return _tamvex_mul_wide_halves(a, b, high);
#endif
}

/* m and e with |x| = m * 2^e, m < 2^53 and e >= -1074, for a finite x. */
static inline uint64_t _tamvex_fmod_split(double x, int *e)
{
    uint64_t u;
    memcpy(&u, &x, sizeof u);
    int biased = (int)(u >> 52 & 0x7FF);
    uint64_t m = u & 0xFFFFFFFFFFFFFull;
    *e = biased == 0 ? -1074 : biased - 1075;
    return biased == 0 ? m : m | (uint64_t)1 << 52;
}

/* n += m * 2^s, or n -= m * 2^s when sub (the result stays non-negative). */
static inline void _tamvex_fmod_add(uint64_t *n, uint64_t m, int s, int sub)
{
    int k = s / 64, b = s % 64;
    uint64_t w[2] = {m << b, b ? m >> (64 - b) : 0};
    uint64_t carry = 0;
    for (int i = k; i < TAMVEX_FMOD_LIMBS && (i < k + 2 || carry); i++) {
        uint64_t d = (i < k + 2 ? w[i - k] : 0) + carry;
        carry = d < carry;                        /* w all ones plus a carry */
        if (sub) {
            carry |= n[i] < d;
            n[i] -= d;
        } else {
            n[i] += d;
            carry |= n[i] < d;
        }
    }
}

/* n = |hi + lo| / 2^U (an integer by the choice of U); returns -1.0 when
 * hi + lo is negative, else 1.0.  Parts of equal sign add; otherwise the
 * smaller magnitude is taken from the larger, which decides the sign. */
static inline double _tamvex_fmod_integer(uint64_t *n, double hi, double lo, int U)
{
    double big = fabs(hi) >= fabs(lo) ? hi : lo, small = fabs(hi) >= fabs(lo) ? lo : hi;
    int e;
    memset(n, 0, TAMVEX_FMOD_LIMBS * sizeof *n);
    if (big != 0.0) {
        uint64_t m = _tamvex_fmod_split(big, &e);
        _tamvex_fmod_add(n, m, e - U, 0);
    }
    if (small != 0.0) {
        uint64_t m = _tamvex_fmod_split(small, &e);
        _tamvex_fmod_add(n, m, e - U, (small < 0.0) != (big < 0.0));
    }
    return big < 0.0 ? -1.0 : 1.0;
}

/* Number of significant bits of n. */
static inline int _tamvex_fmod_bits(const uint64_t *n)
{
    for (int i = TAMVEX_FMOD_LIMBS - 1; i >= 0; i--)
        if (n[i])
            return 64 * i + 64 - __builtin_clzll(n[i]);
    return 0;
}

/* The 64 bits of n from bit pos up, as one integer (pos >= 0). */
static inline uint64_t _tamvex_fmod_field(const uint64_t *n, int pos)
{
    int k = pos / 64, b = pos % 64;
    uint64_t v = n[k] >> b;
    if (b && k + 1 < TAMVEX_FMOD_LIMBS)
        v |= n[k + 1] << (64 - b);
    return v;
}

/* Whether n has a set bit below bit pos. */
static inline int _tamvex_fmod_any_below(const uint64_t *n, int pos)
{
    for (int i = 0; i < pos / 64; i++)
        if (n[i])
            return 1;
    return pos % 64 && (n[pos / 64] & (((uint64_t)1 << (pos % 64)) - 1));
}

/* R = R mod B (B not zero) by long division, about 48 bits of the quotient
 * per step.  A step takes a digit q < 2^61 of R / (B * 2^s), with s chosen
 * so that the digit has 60 bits or so, from the leading 64 bits of R and B
 * in binary64, lowered by 2^-45 so that it never exceeds the true digit,
 * and subtracts q * B * 2^s; at most about 2^13 * B * 2^s is left over.
 * When no digit is left (q = 0) one last comparison decides. */
static inline void _tamvex_fmod_reduce(uint64_t *R, const uint64_t *B)
{
    int nb = _tamvex_fmod_bits(B);
    int bpos = nb > 64 ? nb - 64 : 0;
    double btop = (double)_tamvex_fmod_field(B, bpos);
    for (;;) {
        int nr = _tamvex_fmod_bits(R);
        if (nr < nb)
            return;
        int s = nr - nb - 60 > 0 ? nr - nb - 60 : 0;
        int rpos = nr > 64 ? nr - 64 : 0;
        double q = ldexp((double)_tamvex_fmod_field(R, rpos) / btop, rpos - bpos - s) * (1.0 - 0x1p-45);
        uint64_t digit = (uint64_t)q;
        if (digit == 0) {                         /* R < 2B: subtract B if R >= B */
            int i = TAMVEX_FMOD_LIMBS - 1;
            while (i > 0 && R[i] == B[i])
                i--;
            if (R[i] < B[i])
                return;
            digit = 1;
        }
        int k = s / 64, b = s % 64;
        int n = (nb + b + 63) / 64 + 1;           /* limbs of digit * (B << b) */
        uint64_t carry = 0, borrow = 0, prev = 0;
        for (int i = 0; i < n && i + k < TAMVEX_FMOD_LIMBS; i++) {
            uint64_t cur = i < TAMVEX_FMOD_LIMBS ? B[i] : 0;
            uint64_t w = b ? cur << b | prev >> (64 - b) : cur;
            prev = cur;
            uint64_t high, d = _tamvex_mul_wide(w, digit, &high) + carry;
            carry = high + (d < carry);               /* w * digit + carry < 2^128 */
            uint64_t x = R[i + k];
            R[i + k] = x - d - borrow;
            borrow = (x < d) | (x - d < borrow);
        }
    }
}

/* n * 2^U, rounded once to nearest (n not zero): its leading 64 bits with a
 * sticky bit for anything below convert correctly. */
static inline double _tamvex_fmod_round(const uint64_t *n, int U)
{
    int nb = _tamvex_fmod_bits(n);
    int low = nb > 64 ? nb - 64 : 0;
    uint64_t top = _tamvex_fmod_field(n, low) | (uint64_t)_tamvex_fmod_any_below(n, low);
    return ldexp((double)top, low + U);
}

/* sign * n * 2^U (n < 2^2099, not zero) as a normalised double-double:
 * hi is n rounded to 53 bits (to nearest, ties to even), lo the rest
 * rounded once.  Every ldexp here is exact, since each value is a multiple
 * of 2^-1074 with at most 53 significant bits.  The result is exact when
 * the rest has at most 53 significant bits, else within half an ulp of lo. */
static inline tamvex _tamvex_fmod_to_tamvex(uint64_t *n, int U, double sign)
{
    int nb = _tamvex_fmod_bits(n);
    if (nb <= 53)
        return tamvex_from_double(sign * ldexp((double)n[0], U));
    int cut = nb - 53;
    uint64_t h = _tamvex_fmod_field(n, cut) & (((uint64_t)1 << 53) - 1);
    int half = (int)(n[(cut - 1) / 64] >> ((cut - 1) % 64) & 1);
    int up = half && (_tamvex_fmod_any_below(n, cut - 1) || (h & 1));
    double hi = sign * ldexp((double)(h + (uint64_t)up), cut + U);
    for (int i = 0; i < TAMVEX_FMOD_LIMBS; i++)   /* the rest: the bits below cut */
        n[i] = 64 * i >= cut ? 0 : 64 * i + 64 <= cut ? n[i] : n[i] & (((uint64_t)1 << (cut - 64 * i)) - 1);
    if (up) {                                     /* n - 2^cut < 0: take 2^cut - n */
        uint64_t carry = 1;
        for (int i = 0; i < TAMVEX_FMOD_LIMBS; i++) {
            n[i] = ~n[i] + carry;
            carry = carry && n[i] == 0;
            if (64 * i + 64 > cut)
                n[i] &= 64 * i >= cut ? 0 : ((uint64_t)2 << (cut - 64 * i - 1)) - 1;
        }
        sign = -sign;
    }
    double lo = _tamvex_fmod_bits(n) > 0 ? sign * _tamvex_fmod_round(n, U) : 0.0;
    double s = hi + lo;
    return tamvex_from_hi_lo(s, _tamvex_fast_two_sum_err(hi, lo, s));
}

/*
 * The exact remainder of the truncated division of a by b, for finite a and
 * b (b not zero; otherwise `written` is returned): A mod B by long division
 * on the integers that the parts make, rounded once to a double-double with
 * the sign of a (a zero remainder is {+0, +0}).  Its magnitude is below |b|,
 * or equal to it when the remainder rounds up to |b|.  A few dozen steps of
 * a few limbs each at most.
 */
TAMVEX_COLD_FN tamvex _tamvex_fmod_exact(tamvex a, tamvex b, tamvex written)
{
    double part[4];
    tamvex_extract(a, &part[0], &part[1]);
    tamvex_extract(b, &part[2], &part[3]);
    int U = 1024, e;
    for (int i = 0; i < 4; i++) {
        if (!(fabs(part[i]) <= DBL_MAX))
            return written;
        if (part[i] != 0.0) {
            _tamvex_fmod_split(part[i], &e);
            U = e < U ? e : U;
        }
    }
    uint64_t R[TAMVEX_FMOD_LIMBS], B[TAMVEX_FMOD_LIMBS];
    double sign = _tamvex_fmod_integer(R, part[0], part[1], U);
    _tamvex_fmod_integer(B, part[2], part[3], U);
    if (_tamvex_fmod_bits(B) == 0)
        return written;
    _tamvex_fmod_reduce(R, B);
    if (_tamvex_fmod_bits(R) == 0)
        return tamvex_from_hi_lo(0.0, 0.0);
    return _tamvex_fmod_to_tamvex(R, U, sign);
}

/*
 * The written steps of tamvex_fmod for every operand: one double-double
 * quotient, truncation, product and difference, the result r checked and
 * mended as tamvex_fmod describes.  Out of line: tamvex_fmod takes most
 * operands by a shorter path with the same bits.
 */
TAMVEX_COLD_FN tamvex _tamvex_fmod_written(tamvex a, tamvex b)
{
    tamvex t = tamvex_trunc(tamvex_div(a, b));
    tamvex r = tamvex_sub(a, tamvex_mul(t, b));
    double thi = _tamvex_hi(t), ahi = _tamvex_hi(a);
    double s = copysign(1.0, ahi), bs = copysign(1.0, _tamvex_hi(b));
    double srhi = s * _tamvex_hi(r);
    double g = (bs * _tamvex_hi(b) - srhi) + (bs * _tamvex_lo(b) - s * _tamvex_lo(r));
    double eps = 0x1p-100 * fabs(ahi);
    if (!((thi == 0.0) | ((fabs(thi) < 0x1p+53) & (srhi > eps) & (g > eps))))
        return _tamvex_fmod_exact(a, b, r);
    return r;
}

/*
 * Remainder of the truncated division, a - trunc(a/b) * b: the sign of a,
 * and a magnitude below |b| (equal to |b| only where the exact remainder
 * rounds up to it).
 * Written steps: one double-double quotient, truncation, product and
 * difference.  Their result r is kept when the integral quotient t is 0 (r
 * is then a itself), or when |t| < 2^53 and r lies inside the remainder's
 * range by a margin: s rhi > eps and g > eps, with s the sign of a,
 * eps = 2^-100 |a| and g = (|b|hi - s rhi) + (|b|lo - s rlo), which is
 * |b| - s r to within 2^-104 |b| (the first difference is exact wherever g
 * is small, by Sterbenz's lemma).  With |t| < 2^53 the product t*b and the
 * difference round only in their trailing parts, by less than 2^-103 |a| in
 * all, so a t off by one would put r outside that range: an accepted r is
 * the remainder to within 2^-103 |a| (at most 2^-50 |b|).
 * Everywhere else (a quotient of 2^53 or more, or infinite, or a remainder
 * within the margin of 0 or |b|) the remainder is computed exactly by long
 * division on the integers that the parts make, out of line (a microsecond
 * or two), and rounded once to a double-double (relative error at most
 * 2^-106).  A zero remainder is {+0, +0} on both paths.
 * Special values: b == 0, infinite a, infinite b or a NaN operand -> NaN.
 *
 * The short path, for most operands, gives the same bits with fewer steps.
 * With normalised operands (|alo| <= 2^-50 |ahi|, |blo| <= 2^-50 |bhi|) and
 * 2^-900 <= |ahi| < 2^1023, the leading quotient q1 = ahi / bhi lies within
 * 2^-49 |q1| of a/b, and the double-double quotient's leading part within
 * 2^-48 |q1| of q1.  Where q1 is farther than 2^-46 |q1| from every integer
 * (|q1| < 2^46, tested first so that the conversion is defined), all three
 * lie strictly between the same two integers, so the truncation is
 * {copysign(trunc(q1), q1) + 0.0, +0.0}, built here as the truncation
 * builds it for a non-integral leading part.  And a/b is then more than
 * 0.7 * 2^-46 |q1| from every integer: the remainder lies that far inside
 * (0, |b|) relative to |a|, far beyond the margin, so the check would keep
 * r and is left out.
 */
static inline tamvex tamvex_fmod(tamvex a, tamvex b)
{
    double ahi = _tamvex_hi(a), bhi = _tamvex_hi(b);
    double q1 = ahi / bhi;
    double aq = fabs(q1) < 0x1p46 ? fabs(q1) : 0.0;
    double frac = aq - (double)(int64_t)aq;       /* exact */
    double dist = frac < 1.0 - frac ? frac : 1.0 - frac;
    /* One branch (the tests joined with & on ints rather than &&): they
     * are cheap, and a quotient near an integer is rare and hard to
     * predict. */
    int common = dist > 0x1p-46 * aq;
    common &= fabs(_tamvex_lo(a)) <= 0x1p-50 * fabs(ahi);
    common &= fabs(_tamvex_lo(b)) <= 0x1p-50 * fabs(bhi);
    common &= fabs(ahi) >= 0x1p-900;
    common &= fabs(ahi) < 0x1p+1023;
    if (TAMVEX_UNLIKELY(!common))
        return _tamvex_fmod_written(a, b);
    tamvex t = tamvex_from_hi_lo(copysign(aq - frac, q1) + 0.0, 0.0);
    return tamvex_sub(a, tamvex_mul(t, b));
}

#endif /* TAMVEX_ROUNDING_H */
