/*
 * tamvex_math.h - elementary functions of double-double values.
 *
 * Exponential, logarithm and power; hyperbolic sine, cosine and tangent;
 * floor, ceiling, truncation, rounding and remainder; then the circular
 * functions and their inverses.  Every function is built from the core
 * operations of tamvex.h, the tables of tamvex_consts.h and a few binary64
 * routines of the C library (round, ldexp, log, ...), in a fixed order of
 * separately rounded steps, so results are reproducible bit for bit.
 * No function reports errors: invalid arguments give NaN, overflow gives an
 * infinity.
 */
#ifndef TAMVEX_MATH_H
#define TAMVEX_MATH_H

#include <math.h>
#include <stdint.h>

#include "tamvex.h"
#include "tamvex_consts.h"
#include "tamvex_utils.h"

/* ==== Exponential, logarithm, power, hyperbolic functions, rounding ==== */

/*
 * e^x.  Reduction x = k*ln2/16 + r with k = round(hi * 16/ln2) taken from
 * the leading part alone and r = x - k*(ln2/16) formed in double-double
 * (|r| about ln2/32 or less).  e^r comes from a fitted polynomial of degree
 * 12, 1 + r + r^2 (c_0 + c_1 r + ... + c_10 r^10), by Horner's rule; then
 * with k = 16m + i, e^x = 2^m * 2^(i/16) * e^r: the table row 2^(i/16) is
 * multiplied in double-double and 2^m applied to each part with ldexp (no
 * renormalisation after it).
 * Accuracy: r carries the rounding of the double-double product k*ln2/16,
 * about |x| * 2^-106 absolute, so the relative error grows with |x|: about
 * 3e-32 up to |x| = 1, 2e-31 at 10, 1.5e-29 near 700 (measured against
 * MPFR, docs/accuracy.md).  Results below 2^-969 (about 2e-292) have a
 * subnormal trailing part and degrade towards binary64 precision.
 * Special values (tested on hi only): NaN -> {NaN, 0}; hi above
 * 709.782712893384 (+inf included) -> {+inf, 0}; hi below
 * -745.1332191019411 (-inf included) -> {+0, 0}.  Results that overflow in
 * the final scaling come out infinite in that part.
 */
static inline tamvex tamvex_exp(tamvex x)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    if (isnan(hi))
        return tamvex_from_double(NAN);
    if (hi > 0x1.62e42fefa39efp+9)      /* 709.782712893384 = 1024 * fl(ln 2) */
        return tamvex_from_double(INFINITY);
    if (hi < -0x1.74910d52d3051p+9)     /* -745.1332191019411, an ulp above fl(-1075 ln 2) */
        return tamvex_from_double(0.0);

    double k_double = round(hi * 0x1.71547652b82fep+4);   /* 16/ln 2 = 23.083120654223414 */
    int64_t k = (int64_t)k_double;      /* |k| <= 17200: exact */
    tamvex k_tvx = tamvex_from_double(k_double);
    tamvex r = tamvex_sub(x, tamvex_mul(k_tvx, _tamvex_from_raw(_tamvex_ln2_16_raw)));

    tamvex s = _tamvex_from_raw(_tamvex_exp_coefs_n16[10]);
    for (int j = 9; j >= 0; j--)
        s = tamvex_add(_tamvex_from_raw(_tamvex_exp_coefs_n16[j]), tamvex_mul(s, r));
    tamvex one = tamvex_from_double(1.0);
    tamvex er = tamvex_add(one, tamvex_mul(r, tamvex_add(one, tamvex_mul(r, s))));

    /* k = 16m + i with 0 <= i <= 15, that is m = floor(k / 16). */
    int64_t m = k / 16;
    int i = (int)(k % 16);
    if (i < 0) {
        i += 16;
        m -= 1;
    }
    tamvex res = tamvex_mul(er, _tamvex_from_raw(_tamvex_exp_table[i]));
    double res_hi, res_lo;
    tamvex_extract(res, &res_hi, &res_lo);
    return tamvex_from_hi_lo(ldexp(res_hi, (int)m), ldexp(res_lo, (int)m));
}

/*
 * Natural logarithm.  A binary64 first guess y = log(hi) from the C library,
 * then one Newton step on e^y = x written as y + 2(x - e^y)/(x + e^y), which
 * squares the relative error of the guess; no loop, no convergence test.
 * Accuracy: about 2e-32 relative away from x = 1; near 1 the error of e^y
 * makes it about 3e-32 absolute instead (so relative error grows as log x
 * approaches 0).  Near the top
 * (hi from about 2^1023) x + e^y overflows, the correction becomes zero and
 * the result has binary64 accuracy; below about 1e-295 the trailing part of
 * e^y is subnormal and the correction loses precision gradually.
 * Special values: NaN, hi < 0, or hi == 0 with lo < 0 -> {NaN, 0};
 * hi == 0 and lo == 0 (either sign) -> {-inf, 0}; +inf -> {+inf, 0}.
 */
static inline tamvex tamvex_log(tamvex x)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    if (isnan(hi) || hi < 0.0 || (hi == 0.0 && lo < 0.0))
        return tamvex_from_double(NAN);
    if (hi == 0.0 && lo == 0.0)
        return tamvex_from_double(-INFINITY);
    if (isinf(hi))
        return tamvex_from_double(INFINITY);

    tamvex y = tamvex_from_double(log(hi));
    tamvex ey = tamvex_exp(y);
    tamvex num = tamvex_sub(x, ey);
    tamvex den = tamvex_add(x, ey);
    tamvex delta = tamvex_mul(tamvex_from_double(2.0), tamvex_div(num, den));
    return tamvex_add(y, delta);
}

/*
 * 1 when the integral binary64 v is odd.  Every binary64 of magnitude 2^53
 * or more is even, and so counts any value beyond the 64-bit range (where a
 * conversion would be undefined), infinities included.
 */
static inline int _tamvex_is_odd_integer(double v)
{
    if (!(fabs(v) < 0x1p53))
        return 0;
    return (int64_t)v % 2 != 0;
}

/*
 * base^exp.  Every finite non-special case is e^(exp * log(base)) with the
 * exponential and logarithm above; there is no repeated-multiplication path.
 * An integral exponent (held in its leading part alone) only decides the
 * sign for a negative base and the sign and kind of the result for a zero
 * base.  Accuracy: that of exp at exp * log(base), about 1e-32 relative for
 * moderate results (pow(2, 0.5) agrees with sqrt(2) to about 3e-33).
 * Special values, tested in this order:
 *   exp == 0 (both parts)   -> {1, 0} for every base, NaN included;
 *   base == 0 (both parts)  -> exp < 0: +inf, or -inf for base -0 with an
 *                              odd integral exp; otherwise (NaN exp
 *                              included) +0, or {-0, -0} for base -0 with
 *                              an odd integral exp;
 *   base < 0                -> exp integral in hi with lo == 0: |base|^exp,
 *                              negated for odd exp (|exp| >= 2^53 is even);
 *                              any other exp -> {NaN, 0}.
 */
static inline tamvex tamvex_pow(tamvex base, tamvex exp)
{
    double bhi, blo, ehi, elo;
    tamvex_extract(base, &bhi, &blo);
    tamvex_extract(exp, &ehi, &elo);
    if (ehi == 0.0 && elo == 0.0)
        return tamvex_from_double(1.0);

    if (bhi == 0.0 && blo == 0.0) {
        double rounded_e = round(ehi);
        int is_odd = ehi == rounded_e && elo == 0.0 && _tamvex_is_odd_integer(rounded_e);
        int is_neg_base = signbit(bhi) != 0;
        if (ehi < 0.0)
            return tamvex_from_double(is_odd && is_neg_base ? -INFINITY : INFINITY);
        if (is_odd && is_neg_base)
            return tamvex_from_hi_lo(-0.0, -0.0);
        return tamvex_from_double(0.0);
    }

    if (bhi < 0.0 || (bhi == 0.0 && blo < 0.0)) {
        double rounded_e = round(ehi);
        if (ehi == rounded_e && elo == 0.0) {
            tamvex abs_base = tamvex_abs(base);
            tamvex res = tamvex_exp(tamvex_mul(exp, tamvex_log(abs_base)));
            if (_tamvex_is_odd_integer(rounded_e))
                res = tamvex_neg(res);
            return res;
        }
        return tamvex_from_double(NAN);
    }

    return tamvex_exp(tamvex_mul(exp, tamvex_log(base)));
}

/*
 * Hyperbolic sine, (e^x - e^-x) / 2, with e^-x formed as 1 / e^x.  Straight
 * from the definition: no small-argument formula, so near zero the error is
 * about 1e-32 absolute rather than relative (relative about 1e-24 at 1e-10);
 * below about 1e-16, e^x is {1, x} and the result is accurate again.
 * Elsewhere relative, growing like exp's with |x|; for x below about -669,
 * e^x has a subnormal trailing part and 1/e^x inherits the loss (about 3e-16
 * relative near -709).
 * Special values: NaN -> x unchanged (both parts); +-inf -> x unchanged;
 * beyond about +-709.78 -> +-inf.  sinh(-0) is +0.
 */
static inline tamvex tamvex_sinh(tamvex x)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    if (isnan(hi) || isinf(hi))
        return x;
    tamvex ex = tamvex_exp(x);
    tamvex emx = tamvex_div(tamvex_from_double(1.0), ex);
    return tamvex_mul(tamvex_sub(ex, emx), tamvex_from_double(0.5));
}

/*
 * Hyperbolic cosine, (e^x + e^-x) / 2, with e^-x formed as 1 / e^x.  No
 * cancellation: relative error growing like exp's with |x|, except below
 * about -669 where e^x's trailing part is subnormal (as for sinh).
 * Special values: NaN -> x unchanged; +-inf -> {+inf, 0}; beyond about
 * +-709.78 -> {+inf, 0}.
 */
static inline tamvex tamvex_cosh(tamvex x)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    if (isnan(hi))
        return x;
    if (isinf(hi))
        return tamvex_from_double(INFINITY);
    tamvex ex = tamvex_exp(x);
    tamvex emx = tamvex_div(tamvex_from_double(1.0), ex);
    return tamvex_mul(tamvex_add(ex, emx), tamvex_from_double(0.5));
}

/*
 * Hyperbolic tangent, (e^x - e^-x) / (e^x + e^-x), with e^-x formed as
 * 1 / e^x.  Near zero the error is absolute (about 1e-32), as for sinh.
 * Where one of e^x, e^-x overflows (|x| beyond about 709.78) the quotient
 * would be infinity over infinity; tanh is +-1 to every digit there, so that
 * case returns {+-1, 0} by the sign of x.  All other inputs follow the
 * formula.
 * Special values: NaN -> x unchanged; +inf -> {1, 0}; -inf -> {-1, 0}.
 */
static inline tamvex tamvex_tanh(tamvex x)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    if (isnan(hi))
        return x;
    if (isinf(hi))
        return tamvex_from_double(hi > 0.0 ? 1.0 : -1.0);
    tamvex ex = tamvex_exp(x);
    tamvex emx = tamvex_div(tamvex_from_double(1.0), ex);
    if (tamvex_isinf(ex) || tamvex_isinf(emx))
        return tamvex_from_double(hi > 0.0 ? 1.0 : -1.0);
    return tamvex_div(tamvex_sub(ex, emx), tamvex_add(ex, emx));
}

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
 * The integral value that the part rounding `part` (floor or ceiling) gives
 * for x.  The leading part is rounded; only when it is already integral does
 * the trailing part decide, and it is rounded too.  The two parts are joined
 * by a fast two-sum.  Exact.
 * Special values: NaN -> NaN in both parts; +-inf -> {+-inf, NaN} (the fast
 * two-sum subtracts the infinity from itself).  A zero result is +0 when the
 * leading part was -0 (floor({-0, 0}) = {+0, 0}).
 */
static inline tamvex _tamvex_integral(tamvex x, double (*part)(double))
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    double ihi = part(hi);
    double ilo = 0.0;
    if (ihi == hi)
        ilo = part(lo);
    double s = ihi + ilo;
    double e = ilo - (s - ihi);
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
 * lo < 0), floor otherwise.  The whole value decides, so trunc({3, -1e-16})
 * is {2, 0}.  Exact; special values as for floor and ceil.
 */
static inline tamvex tamvex_trunc(tamvex x)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    if (hi < 0.0 || (hi == 0.0 && lo < 0.0))
        return tamvex_ceil(x);
    return tamvex_floor(x);
}

/*
 * Nearest integral value, halfway cases away from zero: floor(x + 1/2) for
 * non-negative x, ceil(x - 1/2) for negative x (sign as in tamvex_trunc).
 * The addition of one half is a double-double addition, so values just
 * below a half-integer do not reach it.  Special values as for floor.
 */
static inline tamvex tamvex_round(tamvex x)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    tamvex half = tamvex_from_double(0.5);
    if (hi < 0.0 || (hi == 0.0 && lo < 0.0))
        return tamvex_ceil(tamvex_sub(x, half));
    return tamvex_floor(tamvex_add(x, half));
}

/*
 * Remainder of the truncated division, a - trunc(a/b) * b, with the sign of
 * a.  One double-double quotient, truncation, product and difference; no
 * further correction, so the result is as exact as the quotient allows: a
 * quotient that rounds onto an integer from below can give a remainder
 * outside [0, |b|).
 * Special values: b == 0, infinite a, infinite b or a NaN operand -> NaN.
 */
static inline tamvex tamvex_fmod(tamvex a, tamvex b)
{
    tamvex quotient = tamvex_div(a, b);
    tamvex t = tamvex_trunc(quotient);
    return tamvex_sub(a, tamvex_mul(t, b));
}

/* ==== end of exponential, logarithm, power, hyperbolic, rounding ==== */

/* ==== Sine, cosine and tangent; inverse tangent, sine and cosine ==== */

#include <string.h>

/* n = -n modulo 2^192 (two's complement), n six 32-bit limbs, least
 * significant first. */
static inline void _tamvex_neg192(uint32_t n[6])
{
    uint64_t carry = 1;
    for (int i = 0; i < 6; i++) {
        carry += (uint32_t)~n[i];
        n[i] = (uint32_t)carry;
        carry >>= 32;
    }
}

/*
 * _tamvex_two_over_pi_mod4(d, n): n = floor(|d| * (2/pi) * 2^190) modulo
 * 2^192, negated modulo 2^192 when d < 0, as six 32-bit limbs, least
 * significant first.  d must be finite.  n / 2^190 is d * (2/pi) modulo 4,
 * in two's complement, within 2^-189 of the exact value (and exactly the
 * negation of the result for -d).
 *
 * Payne-Hanek: write |d| = m * 2^e with m an integer below 2^53.  Word j of
 * the bits of 2/pi weighs 2^(-32 (j + 1)), so in n it is multiplied by
 * m * 2^(e + 190 - 32 (j + 1)); every word for which that power is 2^192 or
 * more adds a multiple of 2^192 and is skipped.  The next ten words (320
 * bits) times m, as a 384-bit integer, hold every bit of n; the words after
 * them add less than 2^-44 to n, and the bits below the unit are dropped.
 * With e at most 971 the window never passes word 39.
 */
static inline void _tamvex_two_over_pi_mod4(double d, uint32_t n[6])
{
    uint64_t u;
    memcpy(&u, &d, sizeof u);
    int biased = (int)(u >> 52 & 0x7FF);
    uint64_t m = u & 0xFFFFFFFFFFFFFULL;
    int e = -1074;                          /* subnormals and zeros */
    if (biased != 0) {
        m |= 0x10000000000000ULL;           /* the implicit bit, 2^52 */
        e = biased - 1075;
    }
    int t = e + 190;
    int first = t >= 224 ? (t - 224) / 32 + 1 : 0;

    /* prod = m * (words first .. first + 9 read as one 320-bit integer);
     * each limb collects at most four 32-bit pieces before the carries. */
    uint64_t prod[12] = {0};
    uint64_t m_lo = m & 0xFFFFFFFFu, m_hi = m >> 32;
    for (int k = 0; k < 10; k++) {
        uint64_t w = _tamvex_two_over_pi_bits[first + 9 - k];
        uint64_t p_lo = m_lo * w, p_hi = m_hi * w;
        prod[k] += p_lo & 0xFFFFFFFFu;
        prod[k + 1] += (p_lo >> 32) + (p_hi & 0xFFFFFFFFu);
        prod[k + 2] += p_hi >> 32;
    }
    for (int k = 0; k < 11; k++) {
        prod[k + 1] += prod[k] >> 32;
        prod[k] &= 0xFFFFFFFFu;
    }

    /* The unit of n sits at bit 320 + 32 first - t of prod (above 96). */
    int shift = 320 + 32 * first - t;
    for (int i = 0; i < 6; i++) {
        int bit = shift + 32 * i, limb = bit / 32, off = bit % 32;
        uint64_t low = limb < 12 ? prod[limb] : 0;
        uint64_t high = limb + 1 < 12 ? prod[limb + 1] : 0;
        n[i] = (uint32_t)((low >> off) | (high << (32 - off)));
    }
    if (d < 0.0)
        _tamvex_neg192(n);
}

/*
 * Accurate reduction of x = hi + lo (both finite, any size): returns r and
 * writes q with x = k * pi/2 + r, |r| <= pi/4 and q = k mod 4 in 0..3.
 *
 * Both parts go through _tamvex_two_over_pi_mod4 and are added modulo 2^192,
 * giving x * (2/pi) modulo 4 to within 2^-189.  k is the nearest integer
 * (add one half, keep the two integer bits); the fraction f = x (2/pi) - k
 * in [-1/2, 1/2] becomes a double-double by summing its six limbs, and
 * r = f * pi/2.  The relative error of r is a few 2^-106 however close x
 * lies to a multiple of pi/2, so the absolute error is below about 1e-32.
 */
static inline tamvex _tamvex_rem_pio2_large(double hi, double lo, int *q)
{
    uint32_t n[6], n_lo[6];
    _tamvex_two_over_pi_mod4(hi, n);
    _tamvex_two_over_pi_mod4(lo, n_lo);
    uint64_t carry = 0;
    for (int i = 0; i < 6; i++) {
        carry += (uint64_t)n[i] + n_lo[i];
        n[i] = (uint32_t)carry;
        carry >>= 32;
    }

    /* Limb 5 holds bits 160..191; 2^189 is its bit 29. */
    n[5] += 0x20000000u;                    /* + 1/2, modulo 4 */
    *q = (int)(n[5] >> 30);
    n[5] = (n[5] & 0x3FFFFFFFu) - 0x20000000u;  /* f * 2^190, two's complement */
    int negative = (int)(n[5] >> 31);
    if (negative)
        _tamvex_neg192(n);

    /* |f| = sum n[i] 2^(32 i - 190): each term exact, summed from the top. */
    tamvex f = tamvex_from_double((double)n[5] * 0x1p-30);
    double scale = 0x1p-62;
    for (int i = 4; i >= 0; i--) {
        f = tamvex_add(f, tamvex_from_double((double)n[i] * scale));
        scale *= 0x1p-32;
    }
    tamvex r = tamvex_mul(f, _tamvex_from_raw(_tamvex_pi_over_2_raw));
    return negative ? tamvex_neg(r) : r;
}

/* Two double-doubles side by side, lane 0 of hi and lo one value and lane 1
 * the other, so that two Horner chains run in one set of packed steps. */
typedef struct {
    __m128d hi, lo;
} _tamvex_pair;

/* tamvex_mul on both lanes: each lane takes exactly the binary64 steps of
 * the scalar operation on its own operands.  Only for operands whose leading
 * parts lie below the splitting guard (6.7e299) and whose products are
 * finite, where the scalar operation takes no special path. */
static inline _tamvex_pair _tamvex_pair_mul(_tamvex_pair a, _tamvex_pair b)
{
    __m128d p = _mm_mul_pd(a.hi, b.hi);
    __m128d split = _mm_set1_pd(134217729.0);   /* 2^27 + 1 */
    __m128d t = _mm_mul_pd(split, a.hi);
    __m128d ah = _mm_sub_pd(t, _mm_sub_pd(t, a.hi));
    __m128d al = _mm_sub_pd(a.hi, ah);
    t = _mm_mul_pd(split, b.hi);
    __m128d bh = _mm_sub_pd(t, _mm_sub_pd(t, b.hi));
    __m128d bl = _mm_sub_pd(b.hi, bh);
    __m128d e = _mm_sub_pd(_mm_mul_pd(ah, bh), p);
    e = _mm_add_pd(e, _mm_mul_pd(ah, bl));
    e = _mm_add_pd(e, _mm_mul_pd(al, bh));
    e = _mm_add_pd(e, _mm_mul_pd(al, bl));
    e = _mm_add_pd(e, _mm_add_pd(_mm_mul_pd(a.hi, b.lo), _mm_mul_pd(a.lo, b.hi)));
    _tamvex_pair r;
    r.hi = _mm_add_pd(p, e);
    r.lo = _mm_sub_pd(e, _mm_sub_pd(r.hi, p));
    return r;
}

/* tamvex_add on both lanes, each lane exactly the scalar steps; only for
 * operands whose leading sums are finite. */
static inline _tamvex_pair _tamvex_pair_add(_tamvex_pair a, _tamvex_pair b)
{
    __m128d s = _mm_add_pd(a.hi, b.hi);
    __m128d v = _mm_sub_pd(s, a.hi);
    __m128d e = _mm_add_pd(_mm_sub_pd(a.hi, _mm_sub_pd(s, v)), _mm_sub_pd(b.hi, v));
    __m128d t = _mm_add_pd(e, _mm_add_pd(a.lo, b.lo));
    _tamvex_pair r;
    r.hi = _mm_add_pd(s, t);
    r.lo = _mm_sub_pd(t, _mm_sub_pd(r.hi, s));
    return r;
}

/* Row j of the sine coefficients in lane 0 and of the cosine ones in lane 1. */
static inline _tamvex_pair _tamvex_sincos_coefs(int j)
{
    __m128d cs = _mm_loadu_pd(_tamvex_sin_coefs_n4[j]);
    __m128d cc = _mm_loadu_pd(_tamvex_cos_coefs_n4[j]);
    _tamvex_pair r;
    r.hi = _mm_unpacklo_pd(cs, cc);
    r.lo = _mm_unpackhi_pd(cs, cc);
    return r;
}

/*
 * Sine and cosine of x together, written to *s and *c.
 *
 * Reduction x = k pi/2 + r: k = round(hi of x * 2/pi) and
 * r = x - k * pi/2 with the double-double pi/2.  Then
 * sin r = r (1 + r^2 P(r^2)) and cos r = 1 + r^2 Q(r^2), P and Q of degree
 * 11 in r^2 with fitted coefficients, both always evaluated in full by
 * Horner's rule, and the quadrant k mod 4 picks and signs the results.
 * Where |hi of x * 2/pi| reaches 2^52 (or |hi| exceeds 9e18) the count k
 * would ignore the trailing part of x * 2/pi and r would leave
 * [-pi/4, pi/4] by whole quadrants; there x = hi + lo is reduced exactly
 * instead, against 1280 bits of 2/pi (_tamvex_rem_pio2_large).
 * Accuracy: about 1e-32 relative for moderate arguments.  Below the 2^52
 * bound the absolute error of r grows with |x|, up to about 2.4e-32 |x|
 * (the rounding of k * pi/2 and the error of the stored pi/2 times k): the
 * relative error of sin 1e5 is about 5e-27, of sin 1e15 about 1e-18.  Above
 * the bound the results agree with the true sine and cosine of hi + lo to
 * about 3e-32 absolute, however close x lies to a multiple of pi/2.
 * Special values: NaN or infinite hi -> the NaN result {NaN, 0} in both
 * outputs, lo not examined; a NaN or infinite lo with finite hi -> the NaN
 * result as well.  sin(+-0) = {+0, +0}, cos(+-0) = {1, 0}.
 */
static inline void tamvex_sincos(tamvex x, tamvex *s, tamvex *c)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    if (isnan(hi) || _tamvex_is_inf(hi)) {
        *s = tamvex_from_double(NAN);
        *c = tamvex_from_double(NAN);
        return;
    }

    /* The count k below is exact only while |hi of x * 2/pi| < 2^52; from
     * there on (and for every |hi| above 9e18) the accurate reduction. */
    int accurate = fabs(hi) > 9e18;
    double x_scaled_hi = 0.0;
    if (!accurate) {
        x_scaled_hi = _tamvex_hi(tamvex_mul(x, _tamvex_from_raw(_tamvex_two_over_pi_raw)));
        accurate = !(fabs(x_scaled_hi) < 0x1p52);     /* NaN too: lo is not finite */
    }
    tamvex r;
    int q;
    if (!accurate) {
        double k_double = round(x_scaled_hi);
        int64_t k = (int64_t)k_double;      /* |k| <= 2^52: exact */
        r = tamvex_sub(x, tamvex_mul(tamvex_from_double(k_double),
                                     _tamvex_from_raw(_tamvex_pi_over_2_raw)));
        q = (int)(k % 4);
        if (q < 0)
            q += 4;
    } else {
        if (!isfinite(lo)) {
            *s = tamvex_from_double(NAN);
            *c = tamvex_from_double(NAN);
            return;
        }
        r = _tamvex_rem_pio2_large(hi, lo, &q);
    }

    /* The two polynomials by Horner's rule in rsq = r * r:
     *   sin r = r * (1 + rsq * S),  S = s_11 rsq^11 + ... + s_0,
     *   cos r = 1 + rsq * C,        C = c_11 rsq^11 + ... + c_0,
     * the sine chain in lane 0 and the cosine chain in lane 1 of packed
     * steps.  r is finite and about pi/4 at most, so rsq < 0.62: no step can
     * overflow, meet the splitting guard or make a NaN, and each lane gets
     * exactly the bits of the scalar tamvex_mul and tamvex_add. */
    tamvex rsq = tamvex_mul(r, r);
    _tamvex_pair x2;
    x2.hi = _mm_unpacklo_pd(rsq, rsq);
    x2.lo = _mm_unpackhi_pd(rsq, rsq);
    _tamvex_pair acc = _tamvex_sincos_coefs(11);
    for (int j = 10; j >= 0; j--)
        acc = _tamvex_pair_add(_tamvex_sincos_coefs(j), _tamvex_pair_mul(acc, x2));
    _tamvex_pair one;
    one.hi = _mm_set1_pd(1.0);
    one.lo = _mm_setzero_pd();
    acc = _tamvex_pair_add(one, _tamvex_pair_mul(x2, acc));
    tamvex sin_r = tamvex_mul(r, _mm_unpacklo_pd(acc.hi, acc.lo));
    tamvex cos_r = _mm_unpackhi_pd(acc.hi, acc.lo);

    switch (q) {
    case 0:
        *s = sin_r;
        *c = cos_r;
        break;
    case 1:
        *s = cos_r;
        *c = tamvex_neg(sin_r);
        break;
    case 2:
        *s = tamvex_neg(sin_r);
        *c = tamvex_neg(cos_r);
        break;
    default:
        *s = tamvex_neg(cos_r);
        *c = sin_r;
        break;
    }
}

/* Sine: the first output of tamvex_sincos. */
static inline tamvex tamvex_sin(tamvex x)
{
    tamvex s, c;
    tamvex_sincos(x, &s, &c);
    return s;
}

/* Cosine: the second output of tamvex_sincos. */
static inline tamvex tamvex_cos(tamvex x)
{
    tamvex s, c;
    tamvex_sincos(x, &s, &c);
    return c;
}

/*
 * Tangent as sin x / cos x from one tamvex_sincos, no test of its own.
 * Accuracy: about that of the quotient, 1e-32 relative for moderate x away
 * from the poles.  Where the cosine has a zero leading part the division's
 * zero-divisor rule applies: tan of the double-double pi/2 is -inf (its
 * cosine is -0).  NaN and infinities -> NaN.
 */
static inline tamvex tamvex_tan(tamvex x)
{
    tamvex s, c;
    tamvex_sincos(x, &s, &c);
    return tamvex_div(s, c);
}

/*
 * Inverse tangent for |x| <= 1 (no range test).  Seed y = atan(hi) in
 * binary64, then one Newton step on tan y = x written without a division:
 * y + cos y (x cos y - sin y), which is y - (tan y - x) cos^2 y.  The seed's
 * error of about 1e-16 becomes about 1e-32.
 */
static inline tamvex _tamvex_atan_near_zero(tamvex x)
{
    tamvex y = tamvex_from_double(atan(_tamvex_hi(x)));
    tamvex sy, cy;
    tamvex_sincos(y, &sy, &cy);
    tamvex term = tamvex_sub(tamvex_mul(x, cy), sy);
    term = tamvex_mul(cy, term);
    return tamvex_add(y, term);
}

/*
 * Inverse tangent, in [-pi/2, pi/2].  For |hi| > 1 (strictly) the argument
 * is inverted, atan x = pi/2 - atan(1/|x|) with the sign of x; otherwise
 * the Newton-refined seed above.  Accuracy: about 1e-32.
 * Special values: NaN -> {NaN, 0}; +-inf -> +-pi/2 exactly (the
 * double-double constant); +-0 -> +0; +-1 take the near-zero path.
 */
static inline tamvex tamvex_atan(tamvex x)
{
    double hi = _tamvex_hi(x);
    tamvex pi_over_2 = _tamvex_from_raw(_tamvex_pi_over_2_raw);
    if (isnan(hi))
        return tamvex_from_double(NAN);
    if (_tamvex_is_inf(hi))
        return hi > 0.0 ? pi_over_2 : tamvex_neg(pi_over_2);
    if (fabs(hi) > 1.0) {
        tamvex one = tamvex_from_double(1.0);
        tamvex abs_x = hi > 0.0 ? x : tamvex_neg(x);
        tamvex inv_x = tamvex_div(one, abs_x);
        tamvex atan_inv = _tamvex_atan_near_zero(inv_x);
        tamvex res = tamvex_sub(pi_over_2, atan_inv);
        return hi > 0.0 ? res : tamvex_neg(res);
    }
    return _tamvex_atan_near_zero(x);
}

/*
 * Angle of the point (x, y), in [-pi, pi]; the first argument is the
 * ordinate.  From tamvex_atan(y / x), moved by +-pi for x < 0.  Only the
 * leading parts choose the case; the first that holds decides:
 *   yhi or xhi NaN            -> {NaN, 0}
 *   all four lanes zero       -> x sign bit set: pi, or -pi if y's sign bit
 *                                is set; clear: {+0, +0}, or {-0, +0}
 *   xhi > 0                   -> atan(y / x)
 *   xhi < 0, yhi >= 0 (-0 too)-> atan(y / x) + pi
 *   xhi < 0, yhi < 0          -> atan(y / x) - pi
 *   otherwise (xhi zero)      -> pi/2 if yhi > 0, else -pi/2
 * Infinite operands take the quotient rows: two infinities give NaN, an
 * infinite y gives +-pi/2, an infinite x gives +0 or +-pi.
 * Accuracy: that of tamvex_atan, about 1e-32.
 */
static inline tamvex tamvex_atan2(tamvex y, tamvex x)
{
    double yhi, ylo, xhi, xlo;
    tamvex_extract(y, &yhi, &ylo);
    tamvex_extract(x, &xhi, &xlo);
    tamvex pi = _tamvex_from_raw(_tamvex_pi_raw);
    tamvex pi_over_2 = _tamvex_from_raw(_tamvex_pi_over_2_raw);
    if (isnan(yhi) || isnan(xhi))
        return tamvex_from_double(NAN);
    if (xhi == 0.0 && xlo == 0.0 && yhi == 0.0 && ylo == 0.0) {
        if (signbit(xhi))
            return signbit(yhi) ? tamvex_neg(pi) : pi;
        return tamvex_from_double(signbit(yhi) ? -0.0 : 0.0);
    }
    if (xhi > 0.0)
        return tamvex_atan(tamvex_div(y, x));
    if (xhi < 0.0 && yhi >= 0.0)
        return tamvex_add(tamvex_atan(tamvex_div(y, x)), pi);
    if (xhi < 0.0 && yhi < 0.0)
        return tamvex_sub(tamvex_atan(tamvex_div(y, x)), pi);
    return yhi > 0.0 ? pi_over_2 : tamvex_neg(pi_over_2);
}

/* 1 when x = hi + lo lies outside [-1, 1] or hi is NaN or infinite; the
 * trailing part decides at hi = +-1. */
static inline int _tamvex_outside_unit(double hi, double lo)
{
    return isnan(hi) || _tamvex_is_inf(hi) || hi > 1.0 || hi < -1.0
        || (hi == 1.0 && lo > 0.0) || (hi == -1.0 && lo < 0.0);
}

/*
 * Inverse sine, in [-pi/2, pi/2]: atan(x / sqrt(1 - x^2)), with 1 - x^2
 * formed as one double-double subtraction of the square.  Accuracy: about
 * 1e-31 relative for binary64 arguments (their square is exact) and away
 * from +-1.  Near +-1 the square of a double-double drops lo^2 and rounds
 * 2 hi lo, an absolute error of about 2^-106 in 1 - x^2, which the square
 * root turns into about 2^-106 / sqrt(1 - |x|) absolute in the result:
 * about 1e-25 relative at 1 - |x| = 2^-52.
 * Special values: outside [-1, 1] (hi beyond +-1, or hi = 1 with lo > 0,
 * or hi = -1 with lo < 0), NaN and infinities -> {NaN, 0}; exactly +-1 ->
 * +-pi/2 exactly; +-0 -> +0.
 */
static inline tamvex tamvex_asin(tamvex x)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    if (_tamvex_outside_unit(hi, lo))
        return tamvex_from_double(NAN);
    tamvex pi_over_2 = _tamvex_from_raw(_tamvex_pi_over_2_raw);
    if (hi == 1.0 && lo == 0.0)
        return pi_over_2;
    if (hi == -1.0 && lo == 0.0)
        return tamvex_neg(pi_over_2);
    tamvex one = tamvex_from_double(1.0);
    tamvex denom = tamvex_sqrt(tamvex_sub(one, tamvex_mul(x, x)));
    return tamvex_atan(tamvex_div(x, denom));
}

/*
 * Inverse cosine, in [0, pi]: atan(sqrt(1 - x^2) / x) for positive x and
 * pi - atan(sqrt(1 - x^2) / -x) for negative x.  Accuracy as for asin,
 * the same absolute loss near +-1; near +1 the result is that small root
 * itself, so the relative error there reaches about 1e-17 at
 * 1 - x = 2^-52 for double-double arguments.
 * Special values: the domain of asin; exactly 1 -> {+0, +0}; exactly -1 ->
 * pi exactly; +-0 -> pi/2 exactly.
 */
static inline tamvex tamvex_acos(tamvex x)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    if (_tamvex_outside_unit(hi, lo))
        return tamvex_from_double(NAN);
    tamvex pi = _tamvex_from_raw(_tamvex_pi_raw);
    if (hi == 1.0 && lo == 0.0)
        return tamvex_from_double(0.0);
    if (hi == -1.0 && lo == 0.0)
        return pi;
    if (hi == 0.0 && lo == 0.0)
        return _tamvex_from_raw(_tamvex_pi_over_2_raw);
    tamvex one = tamvex_from_double(1.0);
    tamvex num = tamvex_sqrt(tamvex_sub(one, tamvex_mul(x, x)));
    if (hi > 0.0 || (hi == 0.0 && lo > 0.0))
        return tamvex_atan(tamvex_div(num, x));
    tamvex neg_x = tamvex_neg(x);
    return tamvex_sub(pi, tamvex_atan(tamvex_div(num, neg_x)));
}

/* ==== end of the circular functions and their inverses ==== */

#endif /* TAMVEX_MATH_H */
