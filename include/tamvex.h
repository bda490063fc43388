/*
 * tamvex.h - double-double value type, error-free transformations and the
 * five core operations.
 *
 * A value is the unevaluated sum hi + lo of two binary64 numbers held in one
 * 128-bit vector (tamvex_vec.h: SSE2 on x86-64, NEON on AArch64): lane 0 is
 * the leading part hi, lane 1 the trailing part lo.  Every operation of the
 * library is a fixed sequence of separately rounded binary64 steps, so its
 * results are reproducible bit for bit wherever those steps are IEEE 754
 * binary64 operations rounded to nearest: the same on x86-64 and on AArch64,
 * with GCC and clang, at any optimisation level.  That needs round to
 * nearest with subnormals kept (the default environment), no contraction
 * into fused multiply-adds, no extended precision and no fast-math; the
 * checks below refuse builds that would break it.  Of the C library the
 * library asks only for results with one right answer: sqrt (correctly
 * rounded), round, ldexp, frexp, ilogb, fmin, fmax, and the digits of
 * integral values from snprintf; its log and atan seeds are its own.
 *
 * NaN: the NaN results that a function gives in its special cases are
 * exact, {NaN, 0.0} with hi the default quiet NaN 0x7FF8000000000000.  A
 * NaN that propagates or arises inside the arithmetic (inf - inf, 0 * inf,
 * a NaN operand) is NaN in the lanes it reaches, but its sign and payload
 * are unspecified: x86 makes the default NaN with its sign bit set and
 * AArch64 with it clear, and when two NaNs meet, the compiler's choice of
 * operand order picks the one that passes.  Test for NaN, not for its bits.
 *
 * Tested: x86-64 Linux natively, AArch64 Linux under qemu user-mode
 * emulation (both with GCC and clang, glibc); macOS is untested (nothing
 * here depends on glibc).
 */
#ifndef TAMVEX_H
#define TAMVEX_H

/* C++ users need C++17 (hexadecimal floating constants, inline variables).
 * Under an older standard the rest of the headers would bury the reason
 * under hundreds of follow-on errors, so the #error is followed by an
 * include that cannot be found, which stops the compiler at once. */
#if defined(__cplusplus) && __cplusplus < 201703L
#error "tamvex needs C++17: compile with -std=c++17 or later (the CMake target tamvex::tamvex asks for it)"
#include "tamvex: stopped, see the C++17 error above"
#endif

#include <float.h>
#include <math.h>

#include "tamvex_vec.h"

#if defined(__FAST_MATH__)
#error "tamvex: -ffast-math (or -Ofast) reassociates binary64 arithmetic and breaks the error-free transformations; build without it"
#endif
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "tamvex: binary64 expressions must be evaluated in binary64 (FLT_EVAL_METHOD == 0); use SSE2 arithmetic, not x87"
#endif
#if FLT_RADIX != 2 || DBL_MANT_DIG != 53 || DBL_MAX_EXP != 1024 || DBL_MIN_EXP != -1021
#error "tamvex: double must be IEEE 754 binary64"
#endif
/* Contraction.  Where the target has a fused multiply-add the compiler may
 * turn a*b + c into one (GCC by default across statements, clang by default
 * within an expression), and the error-free transformations need every
 * product rounded on its own.  Only x86 without any FMA extension is safe by
 * itself: FMA and FMA4 show as __FMA__ / __FMA4__, AVX-512 (whose own FMA
 * forms GCC uses without defining __FMA__) as __AVX512F__ or GCC's
 * __FP_FAST_FMA.  Every other architecture (AArch64, PowerPC, s390x,
 * RISC-V, LoongArch...) has FMA in its base instruction set.  Everywhere else
 * contraction must be off: -ffp-contract=off, promised to these headers by
 * defining TAMVEX_FP_CONTRACT_OFF.  The CMake target tamvex::tamvex does
 * both. */
#if !defined(TAMVEX_FP_CONTRACT_OFF) && \
    (!(defined(__x86_64__) || defined(__i386__)) || defined(__FMA__) || defined(__FMA4__) || \
     defined(__AVX512F__) || defined(__FP_FAST_FMA))
#error "tamvex: this target has fused multiply-add; compile with -ffp-contract=off and define TAMVEX_FP_CONTRACT_OFF (the CMake target tamvex::tamvex does both)"
#endif

/* hi in lane 0 (lower address), lo in lane 1. */
typedef _tamvex_vec tamvex;

/* Store lane 0 through hi and lane 1 through lo. */
static inline void tamvex_extract(tamvex x, double *hi, double *lo)
{
    _tamvex_vec_store(x, hi, lo);
}

/* {d, +0.0}. */
static inline tamvex tamvex_from_double(double d)
{
    return _tamvex_vec_make(d, 0.0);
}

/* {hi, lo} stored as given: no normalisation. */
static inline tamvex tamvex_from_hi_lo(double hi, double lo)
{
    return _tamvex_vec_make(hi, lo);
}

/* Both sign bits flipped (exact; also flips zeros, infinities and NaNs). */
static inline tamvex tamvex_neg(tamvex x)
{
    return _tamvex_vec_neg(x);
}

/* Lane accessors used by the implementation. */
static inline double _tamvex_hi(tamvex x) { return _tamvex_vec_lane0(x); }
static inline double _tamvex_lo(tamvex x) { return _tamvex_vec_lane1(x); }

/* Dekker's product error a*b - p: the Veltkamp split (constant 2^27 + 1)
 * cuts each factor into halves of at most 26 bits whose four partial
 * products are exact, and their sum less p is the error.  Exact whenever no
 * step overflows and the partial products stay clear of the subnormal range.
 * An overflow (a factor above about 1.339e300, where 134217729 * a leaves the
 * range, or a product so near the top that the rounded-up halves multiply to
 * more than the largest double) always leaves a result that is not finite,
 * since an infinity never turns finite again. */
static inline double _tamvex_dekker_err(double a, double b, double p)
{
    double t = 134217729.0 * a;   /* 2^27 + 1 */
    double ahi = t - (t - a);
    double alo = a - ahi;
    t = 134217729.0 * b;
    double bhi = t - (t - b);
    double blo = b - bhi;
    return (((ahi * bhi - p) + ahi * blo) + alo * bhi) + alo * blo;
}

/* Branch hints and out-of-line placement for the rare special-value paths,
 * so that the common path stays short and is inlined everywhere.  They only
 * move code: every path computes exactly what it would without them. */
#if defined(__GNUC__) || defined(__clang__)
#define TAMVEX_UNLIKELY(c) __builtin_expect(!!(c), 0)
#define TAMVEX_COLD_FN static __attribute__((noinline, cold, unused))
#else
#define TAMVEX_UNLIKELY(c) (c)
#define TAMVEX_COLD_FN static inline
#endif

/* The product error for finite operands whose plain Dekker error overflowed
 * (see tamvex_exact_mul_err); infinite and NaN operands get the plain result,
 * which is NaN.  The larger factor is then at least 2^511 (the square root of
 * a product near the top, or above 1.339e300), and it is scaled by 2^-28
 * below the splitting limit.  With |p| >= 1, p is scaled with it and the
 * error scaled back by 2^28.  With |p| < 1 (only when the larger factor is
 * above 1.339e300, so the smaller is below 2^-996) the smaller factor is
 * scaled up by 2^28 instead, leaving the real product unchanged.  Every
 * scaling is exact, no step overflows, and the partial products are
 * multiples of 2^-134 or more: the result is exact. */
TAMVEX_COLD_FN double _tamvex_wide_mul_err(double a, double b, double p)
{
    if (!(fabs(a) <= DBL_MAX && fabs(b) <= DBL_MAX && fabs(p) <= DBL_MAX))
        return _tamvex_dekker_err(a, b, p);
    double big = a, other = b;
    if (fabs(a) < fabs(b)) {
        big = b;
        other = a;
    }
    if (fabs(p) >= 1.0)
        return _tamvex_dekker_err(big * 0x1p-28, other, p * 0x1p-28) * 0x1p+28;
    return _tamvex_dekker_err(big * 0x1p-28, other * 0x1p+28, p);
}

/*
 * tamvex_exact_mul_err(a, b, p): the rounding error a*b - p of p = fl(a*b).
 *
 * Exact for every finite product of magnitude 2^-968 or more: the partial
 * products are multiples of ulp(a) * ulp(b), which is then 2^-1073 or more.
 * Dekker's error is computed first; when it is not finite, one of its steps
 * overflowed, and the error is recomputed out of line on scaled operands.  A
 * finite Dekker error never went through an overflow, so it is the exact
 * error, which is unique: the scaled path cannot change a result that the
 * plain one got right.
 * Below 2^-968 the error need not be representable: the partial products
 * round to the subnormal grid, so p + error is the product to within 2 units
 * of 2^-1074 (half a unit for each of the four partial products).  That is
 * as close as the subnormal grid allows; nothing better is attempted there.
 * Infinite or NaN operands give NaN (the split of an infinity is NaN).
 */
static inline double tamvex_exact_mul_err(double a, double b, double p)
{
    double e = _tamvex_dekker_err(a, b, p);
    if (TAMVEX_UNLIKELY(!(fabs(e) <= DBL_MAX)))
        return _tamvex_wide_mul_err(a, b, p);
    return e;
}

/* True when |x| exceeds the largest finite binary64 (never for NaN). */
static inline int _tamvex_is_inf(double x)
{
    return fabs(x) > DBL_MAX;
}

/* The error-free transformations of sums.  Like tamvex_exact_mul_err for
 * products, each takes the rounded result s that the caller has formed (so
 * that callers can form it in a packed step) and returns its rounding error. */

/* Two-sum (Knuth): a + b - s for s = fl(a + b); exact for any finite a, b. */
static inline double _tamvex_two_sum_err(double a, double b, double s)
{
    double v = s - a;
    return (a - (s - v)) + (b - v);
}

/* Two-difference: a - b - s for s = fl(a - b); exact for any finite a, b. */
static inline double _tamvex_two_diff_err(double a, double b, double s)
{
    double v = s - a;
    return (a - (s - v)) - (b + v);
}

/* Fast two-sum (Dekker): a + b - s for s = fl(a + b); exact when |a| >= |b|
 * or a is zero. */
static inline double _tamvex_fast_two_sum_err(double a, double b, double s)
{
    return b - (s - a);
}

/* 2x for a value formed at half scale: {2 hi, 2 lo}, exact, or {+-inf, 0}
 * where 2 hi overflows. */
static inline tamvex _tamvex_twice(tamvex x)
{
    tamvex r = _tamvex_vec_add(x, x);
    if (_tamvex_is_inf(_tamvex_hi(r)))
        return tamvex_from_double(_tamvex_hi(r));
    return r;
}

static inline tamvex tamvex_add(tamvex a, tamvex b);

/* tamvex_add (and tamvex_sub, with b negated) when the sum s of the leading
 * parts overflowed.  With an infinite operand s stands.  With finite ones the
 * whole sum may still be finite, since the trailing parts can pull it back by
 * up to 2^971: the halves of the operands (exact) are added and the sum
 * doubled, which is infinite only where the whole sum overflows. */
TAMVEX_COLD_FN tamvex _tamvex_add_top(tamvex a, tamvex b, double s)
{
    if (_tamvex_is_inf(_tamvex_hi(a)) || _tamvex_is_inf(_tamvex_hi(b)))
        return tamvex_from_double(s);
    tamvex half = _tamvex_vec_splat(0.5);
    return _tamvex_twice(tamvex_add(_tamvex_vec_mul(a, half), _tamvex_vec_mul(b, half)));
}

/* The steps of tamvex_add (and tamvex_sub) after the leading sum s and its
 * error e: the trailing sum added to e, and s + t normalised (|s| >= |t|). */
static inline void _tamvex_add_end(double s, double e, double lo_sum, double *hi, double *lo)
{
    double t = e + lo_sum;
    *hi = s + t;
    *lo = _tamvex_fast_two_sum_err(s, t, *hi);
}

/*
 * a + b.  Two-sum of the leading parts (exact for any finite pair), the
 * trailing parts added with one rounding, then a fast two-sum to normalise.
 * Error bounded relative to |a| + |b|, not to |a + b|: under cancellation the
 * single rounding of alo + blo shows.  An infinite leading sum gives
 * {s, 0.0} when an operand is infinite or the whole sum overflows; a finite
 * sum whose leading sum alone overflowed is formed at half scale.
 * inf + -inf and NaN operands propagate NaN.
 */
static inline tamvex tamvex_add(tamvex a, tamvex b)
{
    /* One packed addition gives both s = ahi + bhi and alo + blo. */
    tamvex sums = _tamvex_vec_add(a, b);
    double ahi = _tamvex_hi(a), bhi = _tamvex_hi(b);
    double s = _tamvex_hi(sums);
    double hi, lo;
    _tamvex_add_end(s, _tamvex_two_sum_err(ahi, bhi, s), _tamvex_lo(sums), &hi, &lo);
    /* An infinite s always leaves e NaN (an inf - inf in the two-sum), and so
     * hi: the infinite sum needs testing only behind one NaN test of hi. */
    if (TAMVEX_UNLIKELY(isnan(hi)) && _tamvex_is_inf(s))
        return _tamvex_add_top(a, b, s);
    return tamvex_from_hi_lo(hi, lo);
}

/* tamvex_add for finite operands with |bhi| <= |ahi| and a finite sum, as
 * where a polynomial's coefficient outweighs the rest of the sum: the error
 * of the leading sum by the fast two-sum, exact for such operands and so
 * equal to the two-sum's; the rest as in tamvex_add, without the overflow
 * test: the same bits. */
static inline tamvex _tamvex_add_ordered(tamvex a, tamvex b)
{
    double ahi = _tamvex_hi(a), bhi = _tamvex_hi(b);
    double s = ahi + bhi;
    double hi, lo;
    /* Scalar sums, for the reason given at _tamvex_mul_in_range. */
    _tamvex_add_end(s, _tamvex_fast_two_sum_err(ahi, bhi, s), _tamvex_lo(a) + _tamvex_lo(b), &hi, &lo);
    return tamvex_from_hi_lo(hi, lo);
}

/* a - b: tamvex_add with differences (two-difference on the leading parts). */
static inline tamvex tamvex_sub(tamvex a, tamvex b)
{
    tamvex diffs = _tamvex_vec_sub(a, b);             /* {ahi - bhi, alo - blo} */
    double ahi = _tamvex_hi(a), bhi = _tamvex_hi(b);
    double s = _tamvex_hi(diffs);
    double hi, lo;
    _tamvex_add_end(s, _tamvex_two_diff_err(ahi, bhi, s), _tamvex_lo(diffs), &hi, &lo);
    if (TAMVEX_UNLIKELY(isnan(hi)) && _tamvex_is_inf(s))   /* as in tamvex_add */
        return _tamvex_add_top(a, tamvex_neg(b), s);
    return tamvex_from_hi_lo(hi, lo);
}

static inline tamvex tamvex_mul(tamvex a, tamvex b);

/* tamvex_mul when the product p of the leading parts overflowed.  With an
 * infinite factor, or where half of it overflows as well, p stands.
 * Otherwise the whole product may still be finite (the trailing parts can
 * pull it back below the largest double): a is halved (exact, as both
 * factors exceed 1 in magnitude), the product formed and doubled, infinite
 * only where the whole product overflows. */
TAMVEX_COLD_FN tamvex _tamvex_mul_top(tamvex a, tamvex b, double p)
{
    double ahi = _tamvex_hi(a), bhi = _tamvex_hi(b);
    if (_tamvex_is_inf(ahi) || _tamvex_is_inf(bhi) || _tamvex_is_inf(ahi * 0.5 * bhi))
        return tamvex_from_double(p);
    return _tamvex_twice(tamvex_mul(_tamvex_vec_mul(a, _tamvex_vec_splat(0.5)), b));
}

/*
 * a * b.  Exact product of the leading parts (Dekker), plus the two cross
 * products; alo * blo is dropped.  Relative error below about 4u^2
 * (u = 2^-53).  An infinite leading product gives {p, 0.0} when a factor is
 * infinite or the whole product overflows; a finite product whose leading
 * product alone overflowed is formed at half scale.  0 * inf and NaN
 * operands propagate NaN.
 */
static inline tamvex tamvex_mul(tamvex a, tamvex b)
{
    double ahi = _tamvex_hi(a), bhi = _tamvex_hi(b);
    double p = ahi * bhi;
    if (TAMVEX_UNLIKELY(_tamvex_is_inf(p)))
        return _tamvex_mul_top(a, b, p);
    double e = tamvex_exact_mul_err(ahi, bhi, p);
    /* Both cross products in one packed multiplication: a times b with its
     * lanes swapped is {ahi * blo, alo * bhi}. */
    tamvex cross = _tamvex_vec_mul(a, _tamvex_vec_swap(b));
    e = e + (_tamvex_hi(cross) + _tamvex_lo(cross));
    double hi = p + e;
    double lo = _tamvex_fast_two_sum_err(p, e, hi);
    return tamvex_from_hi_lo(hi, lo);
}

/* tamvex_mul for operands whose leading product and Dekker error are known
 * to stay finite (both factors well inside the range, as on the reduced
 * argument of a function): the same steps without the overflow tests, which
 * would not divert such operands, so the same bits.  The cross products
 * are scalar here: in a chain of such steps (a polynomial) each step then
 * reads the leading part of the last result as soon as it is formed,
 * without waiting for the trailing part to be packed beside it. */
static inline tamvex _tamvex_mul_in_range(tamvex a, tamvex b)
{
    double ahi = _tamvex_hi(a), bhi = _tamvex_hi(b);
    double p = ahi * bhi;
    double e = _tamvex_dekker_err(ahi, bhi, p);
    e = e + (ahi * _tamvex_lo(b) + _tamvex_lo(a) * bhi);
    double hi = p + e;
    return tamvex_from_hi_lo(hi, _tamvex_fast_two_sum_err(p, e, hi));
}

/* The main path of tamvex_div from the first quotient q1 on. */
static inline tamvex _tamvex_div_from_q1(double ahi, double alo, double bhi, double blo, double q1)
{
    double p1 = q1 * bhi;
    double p2 = tamvex_exact_mul_err(q1, bhi, p1) + q1 * blo;
    double s = ahi - p1;
    double e = _tamvex_two_sum_err(ahi, -p1, s);   /* s + e == ahi - p1 */
    double t = (alo - p2) + e;
    double rh = s + t;
    double rl = _tamvex_fast_two_sum_err(s, t, rh);   /* rh + rl: the remainder a - q1*b */
    double q2 = rh / bhi;
    double hi = q1 + q2;
    double lo = _tamvex_fast_two_sum_err(q1, q2, hi) + rl / bhi;
    return tamvex_from_hi_lo(hi, lo);
}

/* tamvex_div when bhi is infinite, q1 is not finite or |ahi| >= 2^1023:
 * the special values in their order.  A finite dividend from 2^1023 on, or
 * one whose first quotient overflowed, is divided at half scale and the
 * quotient doubled: q1 * bhi may round past the largest double there (about
 * |ahi| (1 + 2^-53)), and a quotient may be finite although ahi / bhi is
 * not.  Halving changes no bit of the steps where they stay finite.  An
 * overflowing quotient gives {+-inf, 0}; a NaN q1 takes the main path. */
TAMVEX_COLD_FN tamvex _tamvex_div_special(double ahi, double alo, double bhi, double blo)
{
    if (bhi == 0.0) {
        if (ahi == 0.0)
            return tamvex_from_double(NAN);
        return tamvex_from_double(ahi / bhi);
    }
    if (_tamvex_is_inf(bhi)) {
        if (_tamvex_is_inf(ahi) || isnan(ahi))
            return tamvex_from_double(NAN);
        return tamvex_from_double(signbit(ahi) == signbit(bhi) ? 0.0 : -0.0);
    }
    double q1 = ahi / bhi;
    if (_tamvex_is_inf(q1) || fabs(ahi) >= 0x1p+1023) {
        double q1h = (ahi * 0.5) / bhi;
        if (_tamvex_is_inf(q1h))
            return tamvex_from_double(q1);
        return _tamvex_twice(_tamvex_div_from_q1(ahi * 0.5, alo * 0.5, bhi, blo, q1h));
    }
    return _tamvex_div_from_q1(ahi, alo, bhi, blo, q1);
}

/*
 * a / b.  q1 = ahi / bhi, the remainder a - q1*b formed in double-double
 * with an exact product, a second quotient q2 of the remainder, and the
 * remainder's trailing part divided in as a last correction.  Relative error
 * below about 15u^2.
 * Special values (blo is never examined): 0/0 -> NaN; x/±0 -> ±inf with the
 * sign by exclusive-or (NaN/0 -> NaN); finite/±inf -> ±0; inf/inf and
 * NaN/inf -> NaN; an infinite dividend or an overflowing quotient ->
 * {±inf, 0.0}.
 */
static inline tamvex tamvex_div(tamvex a, tamvex b)
{
    double ahi = _tamvex_hi(a), alo = _tamvex_lo(a);
    double bhi = _tamvex_hi(b), blo = _tamvex_lo(b);
    double q1 = ahi / bhi;
    /* Every special case has an infinite bhi or a q1 that is not finite (a
     * zero bhi gives inf or NaN), and the top binade of dividends is taken
     * at half scale: one test sends them all out of line. */
    if (TAMVEX_UNLIKELY(_tamvex_is_inf(bhi) | !(fabs(q1) <= DBL_MAX) | (fabs(ahi) >= 0x1p+1023)))
        return _tamvex_div_special(ahi, alo, bhi, blo);
    return _tamvex_div_from_q1(ahi, alo, bhi, blo, q1);
}

/* The bound of tamvex_sqrt's main path: leading parts in (0, 2^996). */
#define TAMVEX_SQRT_MAIN_LIMIT 0x1p+996

/* The main path of tamvex_sqrt, for a leading part in (0, 2^996).  There
 * xhi, y = 1/sqrt(xhi) (at most 2^537) and z (below 2^498) lie below the
 * splitting limit and z*z below 2^996, so Dekker's errors cannot overflow
 * and are taken without the overflow test of tamvex_exact_mul_err. */
static inline tamvex _tamvex_sqrt_main(double xhi, double xlo)
{
    double y = 1.0 / sqrt(xhi);
    double z = xhi * y;
    double zlo = _tamvex_dekker_err(xhi, y, z) + xlo * y;
    double est = z * z;
    double estlo = _tamvex_dekker_err(z, z, est) + (z + z) * zlo;
    double err = ((xhi - est) - estlo) + xlo;
    double corr = zlo + (err * 0.5) * y;
    double hi = z + corr;
    double lo = _tamvex_fast_two_sum_err(z, corr, hi);
    return tamvex_from_hi_lo(hi, lo);
}

/* tamvex_sqrt for a leading part that is not in (0, 2^996): the special
 * values in their order; a NaN takes the main path.  From 2^996 on the root
 * is taken of x * 2^-56 and scaled by 2^28: every step of the main path
 * scales exactly by these powers of two, so the bits are those of the
 * unscaled steps wherever those stay finite, and near the largest double,
 * where z*z or the halves of its split would overflow, the result stays
 * finite. */
TAMVEX_COLD_FN tamvex _tamvex_sqrt_special(tamvex x)
{
    double xhi = _tamvex_hi(x), xlo = _tamvex_lo(x);
    if (xhi < 0.0)
        return tamvex_from_double(NAN);
    if (xhi == 0.0)
        return xlo < 0.0 ? tamvex_from_double(NAN) : x;
    if (xhi == INFINITY)
        return tamvex_from_double(INFINITY);
    if (xhi >= TAMVEX_SQRT_MAIN_LIMIT)
        return _tamvex_vec_mul(_tamvex_sqrt_main(xhi * 0x1p-56, xlo * 0x1p-56), _tamvex_vec_splat(0x1p+28));
    return _tamvex_sqrt_main(xhi, xlo);
}

/*
 * Square root.  y = 1/sqrt(xhi) in binary64, the product x*y as a first
 * approximation z + zlo, and one Newton correction from the residual
 * x - (z + zlo)^2 scaled by y/2.  Relative error below 10u^2 (8.6u^2 is the
 * largest seen on millions of random operands): the rounding of y and the
 * dropped square of zlo each leave a few u^2.
 * Negative leading part (including -inf) -> NaN; a zero leading part gives
 * NaN if lo < 0 and x unchanged otherwise (sqrt(-0) = -0); +inf -> +inf.
 */
static inline tamvex tamvex_sqrt(tamvex x)
{
    double xhi = _tamvex_hi(x), xlo = _tamvex_lo(x);
    /* Negative, zero, infinite and NaN leading parts, and those from 2^996
     * on, out of line. */
    if (TAMVEX_UNLIKELY(!(xhi > 0.0 && xhi < TAMVEX_SQRT_MAIN_LIMIT)))
        return _tamvex_sqrt_special(x);
    return _tamvex_sqrt_main(xhi, xlo);
}

#endif /* TAMVEX_H */
