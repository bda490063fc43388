/*
 * tamvex_exp.h - exponential, logarithm and power of double-double values.
 */
#ifndef TAMVEX_EXP_H
#define TAMVEX_EXP_H

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "tamvex.h"
#include "tamvex_consts.h"
#include "tamvex_seed.h"
#include "tamvex_utils.h"

/*
 * round(v) for |v| < 2^52 (NaN excluded), without a library call: the value
 * truncated through a 64-bit integer, moved one away from zero when the
 * dropped fraction v - t (exact: t lies between v/2 and v, or is zero) is a
 * half or more, with the sign of v (round(-0.3) = -0.0), as the C library's
 * round gives.
 */
static inline double _tamvex_round_small(double v)
{
    double t = (double)(int64_t)v;
    double step = fabs(v - t) >= 0.5 ? 1.0 : 0.0;
    return copysign(t + copysign(step, v), v);
}

/*
 * v * 2^m, rounded once, as ldexp(v, m) gives it.  Where 2^m is a normal
 * binary64 (-1022 <= m <= 1023) that is one multiplication by 2^m, built
 * from its bits, and a product is rounded once as well; other m go to ldexp.
 */
static inline double _tamvex_scale2(double v, int m)
{
    if (TAMVEX_UNLIKELY(m < -1022 || m > 1023))
        return ldexp(v, m);
    uint64_t bits = (uint64_t)(m + 1023) << 52;
    double p;
    memcpy(&p, &bits, sizeof p);
    return v * p;
}

/*
 * e^r * row for the reduced argument r: the polynomial of tamvex_exp by
 * Horner's rule, then the product with the table row, with the given
 * addition and multiplication.  For |r| < 1/8 (every normalised argument,
 * whose |r| is at most ln2/32 and a few ulps) they are the forms without
 * overflow tests and with the fast two-sum, which give the same bits there:
 * the coefficients fall by a factor 3 or more from one to the next, so each
 * addition's first operand (the coefficient, or 1) outweighs the second,
 * which is below 0.14 times it, and no product leaves the range.  Other r
 * (only from an unnormalised argument, whose trailing part is not below half
 * an ulp of the leading one) take the general operations, out of line.
 */
static inline tamvex _tamvex_exp_reduced(tamvex r, tamvex row, tamvex (*add)(tamvex, tamvex),
                                         tamvex (*mul)(tamvex, tamvex))
{
    tamvex s = _tamvex_from_raw(_tamvex_exp_coefs_n16[10]);
    /* Unrolled (GCC and clang read this pragma), so that no value passes
     * through a loop variable between the steps: each step then starts from
     * the leading part of the last as soon as it exists (about 10 percent
     * on the exponential).  The order of the operations is the same. */
#pragma GCC unroll 10
    for (int j = 9; j >= 0; j--)
        s = add(_tamvex_from_raw(_tamvex_exp_coefs_n16[j]), mul(s, r));
    tamvex one = tamvex_from_double(1.0);
    tamvex er = add(one, mul(r, add(one, mul(r, s))));
    return mul(er, row);
}

/* _tamvex_exp_reduced with the general addition and multiplication, for a
 * reduced argument of 1/8 or more (or NaN), out of line. */
TAMVEX_COLD_FN tamvex _tamvex_exp_reduced_wide(tamvex r, tamvex row)
{
    return _tamvex_exp_reduced(r, row, tamvex_add, tamvex_mul);
}

/*
 * e^x.  Reduction x = k*ln2/16 + r with k = round(hi * 16/ln2) taken from
 * the leading part alone and r = x - k*(ln2/16) formed in double-double
 * (|r| about ln2/32 or less).  e^r comes from a fitted polynomial of degree
 * 12, 1 + r + r^2 (c_0 + c_1 r + ... + c_10 r^10), by Horner's rule; then
 * with k = 16m + i, e^x = 2^m * 2^(i/16) * e^r: the table row 2^(i/16) is
 * multiplied in double-double and 2^m applied to each part, rounded once
 * as ldexp would (no renormalisation after it).  The polynomial and the
 * table product take the shorter forms of _tamvex_exp_reduced wherever
 * those give the same bits (every normalised argument).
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
#define TAMVEX_EXP_K_SCALE 0x1.71547652b82fep+4   /* 16/ln 2 = 23.083120654223414 */

static inline tamvex tamvex_exp(tamvex x)
{
    double hi = _tamvex_hi(x);
    if (isnan(hi))
        return tamvex_from_double(NAN);
    if (hi > 0x1.62e42fefa39efp+9)      /* 709.782712893384 = 1024 * fl(ln 2) */
        return tamvex_from_double(INFINITY);
    if (hi < -0x1.74910d52d3051p+9)     /* -745.1332191019411, an ulp above fl(-1075 ln 2) */
        return tamvex_from_double(0.0);

    double k_double = _tamvex_round_small(hi * TAMVEX_EXP_K_SCALE);
    int64_t k = (int64_t)k_double;      /* |k| <= 17200: exact */
    tamvex k_tvx = tamvex_from_double(k_double);
    tamvex r = tamvex_sub(x, tamvex_mul(k_tvx, _tamvex_from_raw(_tamvex_ln2_16_raw)));

    /* k = 16m + i with 0 <= i <= 15, that is m = floor(k / 16): divided
     * with k moved up by 2048 * 16 to be non-negative, so that the division
     * rounds down without a test of the sign. */
    int64_t m = (k + 32768) / 16 - 2048;
    int i = (int)((k + 32768) % 16);
    tamvex row = _tamvex_from_raw(_tamvex_exp_table[i]);
    tamvex res = TAMVEX_UNLIKELY(!(fabs(_tamvex_hi(r)) < 0.125)) ? _tamvex_exp_reduced_wide(r, row)
                                                               : _tamvex_exp_reduced(r, row, _tamvex_add_ordered, _tamvex_mul_in_range);
    return tamvex_from_hi_lo(_tamvex_scale2(_tamvex_hi(res), (int)m), _tamvex_scale2(_tamvex_lo(res), (int)m));
}

/*
 * Natural logarithm.  A binary64 first guess y = log(hi), correctly rounded
 * by the library's own _tamvex_log_seed (tamvex_seed.h, so the same on every
 * machine), then one Newton step on e^y = x written as
 * y + 2(x - e^y)/(x + e^y), which squares the relative error of the guess;
 * no loop, no convergence test.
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

    tamvex y = tamvex_from_double(_tamvex_log_seed(hi));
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
 * base^exp for a positive base where e^(exp * log(base)) came out infinite.
 * The logarithm has binary64 accuracy in the top binade and near the
 * subnormal range, enough to push a result within about 2^-44 of the
 * largest double over it.  Here it is taken of the base scaled into [1, 2)
 * (exactly, by 2^-k) plus k ln 2, accurate to about 2^-104 relative; the
 * result of that stands if it is finite, else the infinity already found.
 * A base with a zero leading part (not normalised: {0, lo > 0}) has no
 * binade to scale by and keeps that infinity too.
 */
TAMVEX_COLD_FN tamvex _tamvex_pow_top(tamvex base, tamvex exp, tamvex overflowed)
{
    double bhi = _tamvex_hi(base);
    if (!(fabs(bhi) <= DBL_MAX && fabs(_tamvex_hi(exp)) <= DBL_MAX) || bhi == 0.0)
        return overflowed;
    int k = ilogb(bhi);
    tamvex scaled = tamvex_from_hi_lo(ldexp(bhi, -k), ldexp(_tamvex_lo(base), -k));
    tamvex log_base = tamvex_add(tamvex_log(scaled),
                                 tamvex_mul(tamvex_from_double((double)k), _tamvex_from_raw(_tamvex_ln2_raw)));
    tamvex r = tamvex_exp(tamvex_mul(exp, log_base));
    return tamvex_isinf(r) ? overflowed : r;
}

/* e^(exp * log(base)) for a positive base, mended where it overflows. */
static inline tamvex _tamvex_pow_positive(tamvex base, tamvex exp)
{
    tamvex r = tamvex_exp(tamvex_mul(exp, tamvex_log(base)));
    if (TAMVEX_UNLIKELY(tamvex_isinf(r)))
        return _tamvex_pow_top(base, exp, r);
    return r;
}

/*
 * base^exp.  Every finite non-special case is e^(exp * log(base)) with the
 * exponential and logarithm above; there is no repeated-multiplication path.
 * An integral exponent (held in its leading part alone) only decides the
 * sign for a negative base and the sign and kind of the result for a zero
 * base.  Accuracy: that of exp at exp * log(base), about 1e-32 relative for
 * moderate results (pow(2, 0.5) agrees with sqrt(2) to about 3e-33); a
 * base in the top binade or near the subnormal range brings the logarithm's
 * binary64 accuracy there.  A result that overflows is recomputed with a
 * scaled logarithm and is infinite only where that overflows too.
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
            tamvex res = _tamvex_pow_positive(tamvex_abs(base), exp);
            if (_tamvex_is_odd_integer(rounded_e))
                res = tamvex_neg(res);
            return res;
        }
        return tamvex_from_double(NAN);
    }

    return _tamvex_pow_positive(base, exp);
}

#endif /* TAMVEX_EXP_H */
