/*
 * tamvex_rounding.h - floor, ceiling, truncation, rounding and remainder of
 * double-double values.
 */
#ifndef TAMVEX_ROUNDING_H
#define TAMVEX_ROUNDING_H

#include <math.h>
#include <stdint.h>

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

#endif /* TAMVEX_ROUNDING_H */
