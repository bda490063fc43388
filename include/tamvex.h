/*
 * tamvex.h - double-double value type, error-free transformations and the
 * five core operations.
 *
 * A value is the unevaluated sum hi + lo of two binary64 numbers held in one
 * SSE2 vector: lane 0 is the leading part hi, lane 1 the trailing part lo.
 * Every operation below is a fixed sequence of separately rounded binary64
 * steps, so results are reproducible bit for bit on any conforming x86-64.
 * That guarantee needs round-to-nearest, no FMA contraction, no extended
 * precision and no fast-math; the checks below refuse builds that break it.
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

/* The binary64 nearest to 6.7e299, bits 0x7E3001E0E03DBF70: above it the
 * Veltkamp split of a factor may overflow (its limit is about 1.339e300). */
#define TAMVEX_SPLIT_GUARD 0x1.001e0e03dbf70p+996

/* Dekker's product error a*b - p for factors below the splitting limit:
 * the Veltkamp split (constant 2^27 + 1) cuts each factor into halves of at
 * most 26 bits whose four partial products are exact.  Exact when the splits
 * and partial products stay finite and clear of the subnormal range. */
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

/* Error of a product whose factor big exceeds 6.7e299 when the usual
 * rescaling (big by 2^-28, partner by 2^28) cannot serve: the partner is 1.0
 * or more (its scaled split may overflow), or the product is within 2^4 of
 * overflow (the rounded-up halves of the split then overflow when
 * multiplied).  big and p are scaled by 2^-28 instead, exact as both are far
 * above the subnormal range, and the error is scaled back: exact for every
 * finite product. */
static inline double _tamvex_band_mul_err(double big, double other, double p)
{
    return _tamvex_dekker_err(big * 0x1p-28, other, p * 0x1p-28) * 0x1p+28;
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

/* tamvex_exact_mul_err for a factor above 6.7e299 (see below); kept out of
 * line so that the common path inlines. */
TAMVEX_COLD_FN double _tamvex_huge_mul_err(double a, double b, double p)
{
    if (fabs(a) > TAMVEX_SPLIT_GUARD) {
        if (!(fabs(b) < 1.0 && fabs(p) < 0x1p+1020))
            return _tamvex_band_mul_err(a, b, p);
        a *= 0x1p-28;
        b *= 0x1p+28;
    } else {
        if (!(fabs(a) < 1.0 && fabs(p) < 0x1p+1020))
            return _tamvex_band_mul_err(b, a, p);
        b *= 0x1p-28;
        a *= 0x1p+28;
    }
    return _tamvex_dekker_err(a, b, p);
}

/*
 * tamvex_exact_mul_err(a, b, p): the rounding error a*b - p of p = fl(a*b).
 *
 * Exact for every finite product whose partial products stay clear of the
 * subnormal range.  A factor above 6.7e299 would overflow in the split: with
 * a partner below 1.0 it is scaled by 2^-28 and the partner by 2^28, which
 * leaves the real product unchanged; otherwise (or when the product is about
 * to overflow) the product is scaled instead.  Ordered comparisons: a NaN
 * factor takes the same branches as in the plain guard and gives NaN, and so
 * do infinite factors (the split of an infinity is NaN).
 */
static inline double tamvex_exact_mul_err(double a, double b, double p)
{
    /* One branch for both factors: | rather than || on the two tests. */
    if (TAMVEX_UNLIKELY((fabs(a) > TAMVEX_SPLIT_GUARD) | (fabs(b) > TAMVEX_SPLIT_GUARD)))
        return _tamvex_huge_mul_err(a, b, p);
    return _tamvex_dekker_err(a, b, p);
}

/* True when |x| exceeds the largest finite binary64 (never for NaN). */
static inline int _tamvex_is_inf(double x)
{
    return fabs(x) > DBL_MAX;
}

/*
 * a + b.  Two-sum of the leading parts (exact for any finite pair), the
 * trailing parts added with one rounding, then a fast two-sum to normalise.
 * Error bounded relative to |a| + |b|, not to |a + b|: under cancellation the
 * single rounding of alo + blo shows.  An infinite leading sum gives
 * {s, 0.0}; inf + -inf and NaN operands propagate NaN.
 */
static inline tamvex tamvex_add(tamvex a, tamvex b)
{
    /* One packed addition gives both s = ahi + bhi and alo + blo. */
    tamvex sums = _tamvex_vec_add(a, b);
    double ahi = _tamvex_hi(a), bhi = _tamvex_hi(b);
    double s = _tamvex_hi(sums);
    double v = s - ahi;
    double e = (ahi - (s - v)) + (bhi - v);       /* two-sum: s + e == ahi + bhi */
    double t = e + _tamvex_lo(sums);              /* e + (alo + blo) */
    double hi = s + t;                            /* fast two-sum: exact as |s| >= |t| */
    double lo = t - (hi - s);
    /* An infinite s always leaves hi NaN (s - v or v is inf - inf), so the
     * infinite sum needs testing only behind one NaN test of hi. */
    if (TAMVEX_UNLIKELY(isnan(hi)) && _tamvex_is_inf(s))
        return tamvex_from_double(s);
    return tamvex_from_hi_lo(hi, lo);
}

/* a - b: tamvex_add with differences (two-difference on the leading parts). */
static inline tamvex tamvex_sub(tamvex a, tamvex b)
{
    tamvex diffs = _tamvex_vec_sub(a, b);             /* {ahi - bhi, alo - blo} */
    double ahi = _tamvex_hi(a), bhi = _tamvex_hi(b);
    double s = _tamvex_hi(diffs);
    double v = s - ahi;
    double e = (ahi - (s - v)) - (bhi + v);       /* two-difference: s + e == ahi - bhi */
    double t = e + _tamvex_lo(diffs);             /* e + (alo - blo) */
    double hi = s + t;
    double lo = t - (hi - s);
    if (TAMVEX_UNLIKELY(isnan(hi)) && _tamvex_is_inf(s))   /* as in tamvex_add */
        return tamvex_from_double(s);
    return tamvex_from_hi_lo(hi, lo);
}

/*
 * a * b.  Exact product of the leading parts (Dekker), plus the two cross
 * products; alo * blo is dropped.  Relative error below about 4u^2
 * (u = 2^-53).  An infinite leading product gives {p, 0.0}; 0 * inf and NaN
 * operands propagate NaN.
 */
static inline tamvex tamvex_mul(tamvex a, tamvex b)
{
    double ahi = _tamvex_hi(a), bhi = _tamvex_hi(b);
    double p = ahi * bhi;
    if (TAMVEX_UNLIKELY(_tamvex_is_inf(p)))
        return tamvex_from_double(p);
    double e = tamvex_exact_mul_err(ahi, bhi, p);
    /* Both cross products in one packed multiplication: a times b with its
     * lanes swapped is {ahi * blo, alo * bhi}. */
    tamvex cross = _tamvex_vec_mul(a, _tamvex_vec_swap(b));
    e = e + (_tamvex_hi(cross) + _tamvex_lo(cross));
    double hi = p + e;
    double lo = e - (hi - p);
    return tamvex_from_hi_lo(hi, lo);
}

/* The main path of tamvex_div from the first quotient q1 on. */
static inline tamvex _tamvex_div_from_q1(double ahi, double alo, double bhi, double blo, double q1)
{
    double p1 = q1 * bhi;
    double p2 = tamvex_exact_mul_err(q1, bhi, p1) + q1 * blo;
    double s = ahi - p1;
    double v = s - ahi;
    double e = (ahi - (s - v)) + (-p1 - v);       /* two-difference: s + e == ahi - p1 */
    double t = (alo - p2) + e;
    double rh = s + t;
    double rl = t - (rh - s);                     /* rh + rl: the remainder a - q1*b */
    double q2 = rh / bhi;
    double hi = q1 + q2;
    double lo = (q2 - (hi - q1)) + rl / bhi;
    return tamvex_from_hi_lo(hi, lo);
}

/* tamvex_div when bhi is infinite or q1 is not finite: the special values
 * in their order, else (a NaN q1 from finite operands) the main path. */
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
    if (_tamvex_is_inf(q1))
        return tamvex_from_double(q1);
    return _tamvex_div_from_q1(ahi, alo, bhi, blo, q1);
}

/*
 * a / b.  q1 = ahi / bhi, the remainder a - q1*b formed in double-double
 * with an exact product, a second quotient q2 of the remainder, and the
 * remainder's trailing part divided in as a last correction.  Relative error
 * below about 15u^2.
 * Special values (blo is never examined): 0/0 -> NaN; x/±0 -> ±inf with the
 * sign by exclusive-or (NaN/0 -> NaN); finite/±inf -> ±0; inf/inf and
 * NaN/inf -> NaN; an infinite first quotient -> {q1, 0.0}.
 */
static inline tamvex tamvex_div(tamvex a, tamvex b)
{
    double ahi = _tamvex_hi(a), alo = _tamvex_lo(a);
    double bhi = _tamvex_hi(b), blo = _tamvex_lo(b);
    double q1 = ahi / bhi;
    /* Every special case has an infinite bhi or a q1 that is not finite (a
     * zero bhi gives inf or NaN); one test sends them all out of line. */
    if (TAMVEX_UNLIKELY(_tamvex_is_inf(bhi) | !(fabs(q1) <= DBL_MAX)))
        return _tamvex_div_special(ahi, alo, bhi, blo);
    return _tamvex_div_from_q1(ahi, alo, bhi, blo, q1);
}

/* The main path of tamvex_sqrt, for a positive finite leading part.
 * y = 1/sqrt(xhi) lies below 2^538 and z = xhi * y below 2^513, far under
 * the splitting limit, so of the guards of tamvex_exact_mul_err only the one
 * on xhi can ever fire; the others are left out (same result bits). */
static inline tamvex _tamvex_sqrt_main(double xhi, double xlo)
{
    double y = 1.0 / sqrt(xhi);
    double z = xhi * y;
    double zlo = (TAMVEX_UNLIKELY(fabs(xhi) > TAMVEX_SPLIT_GUARD)
                  ? _tamvex_huge_mul_err(xhi, y, z)
                  : _tamvex_dekker_err(xhi, y, z)) + xlo * y;
    double est = z * z;
    double estlo = _tamvex_dekker_err(z, z, est) + (z + z) * zlo;
    double err = ((xhi - est) - estlo) + xlo;
    double corr = zlo + (err * 0.5) * y;
    double hi = z + corr;
    double lo = corr - (hi - z);
    return tamvex_from_hi_lo(hi, lo);
}

/* tamvex_sqrt for a leading part that is not positive and finite: the
 * special values in their order; a NaN takes the main path. */
TAMVEX_COLD_FN tamvex _tamvex_sqrt_special(tamvex x)
{
    double xhi = _tamvex_hi(x), xlo = _tamvex_lo(x);
    if (xhi < 0.0)
        return tamvex_from_double(NAN);
    if (xhi == 0.0)
        return xlo < 0.0 ? tamvex_from_double(NAN) : x;
    if (xhi == INFINITY)
        return tamvex_from_double(INFINITY);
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
    /* Negative, zero, infinite and NaN leading parts out of line. */
    if (TAMVEX_UNLIKELY(!(xhi > 0.0 && xhi < INFINITY)))
        return _tamvex_sqrt_special(x);
    return _tamvex_sqrt_main(xhi, xlo);
}

#endif /* TAMVEX_H */
