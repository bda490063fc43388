/*
 * tamvex_invtrig.h - inverse tangent (one and two arguments), inverse sine and
 * inverse cosine of double-double values.
 */
#ifndef TAMVEX_INVTRIG_H
#define TAMVEX_INVTRIG_H

#include <math.h>

#include "tamvex.h"
#include "tamvex_consts.h"
#include "tamvex_seed.h"
#include "tamvex_trig.h"
#include "tamvex_utils.h"

/*
 * Inverse tangent for |x| <= 1 (no range test).  Seed y = atan(hi) in
 * binary64, correctly rounded by the library's own _tamvex_atan_seed
 * (tamvex_seed.h, so the same on every machine), then one Newton step on
 * tan y = x written without a division:
 * y + cos y (x cos y - sin y), which is y - (tan y - x) cos^2 y.  The seed's
 * error of about 1e-16 becomes about 1e-32.
 */
static inline tamvex _tamvex_atan_near_zero(tamvex x)
{
    tamvex y = tamvex_from_double(_tamvex_atan_seed(_tamvex_hi(x)));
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

/* The special values of asin and acos: returns 1 with *res set when x lies
 * outside [-1, 1] or hi is NaN or infinite ({NaN, 0}; the trailing part
 * decides at hi = +-1), or x is exactly -1 (at_minus_one) or 1 (at_one);
 * 0 otherwise. */
static inline int _tamvex_asin_acos_special(tamvex x, tamvex at_minus_one, tamvex at_one, tamvex *res)
{
    double hi = _tamvex_hi(x), lo = _tamvex_lo(x);
    if (isnan(hi) || _tamvex_is_inf(hi) || hi > 1.0 || hi < -1.0 || (hi == 1.0 && lo > 0.0) ||
        (hi == -1.0 && lo < 0.0))
        *res = tamvex_from_double(NAN);
    else if (hi == 1.0 && lo == 0.0)
        *res = at_one;
    else if (hi == -1.0 && lo == 0.0)
        *res = at_minus_one;
    else
        return 0;
    return 1;
}

/* sqrt(1 - x^2) for |x| < 1, the root that asin and acos take: 1 - x^2 as
 * one double-double subtraction of the square. */
static inline tamvex _tamvex_unit_root(tamvex x)
{
    return tamvex_sqrt(tamvex_sub(tamvex_from_double(1.0), tamvex_mul(x, x)));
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
    tamvex pi_over_2 = _tamvex_from_raw(_tamvex_pi_over_2_raw), res;
    if (_tamvex_asin_acos_special(x, tamvex_neg(pi_over_2), pi_over_2, &res))
        return res;
    return tamvex_atan(tamvex_div(x, _tamvex_unit_root(x)));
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
    double hi = _tamvex_hi(x), lo = _tamvex_lo(x);
    tamvex pi = _tamvex_from_raw(_tamvex_pi_raw), res;
    if (_tamvex_asin_acos_special(x, pi, tamvex_from_double(0.0), &res))
        return res;
    if (hi == 0.0 && lo == 0.0)
        return _tamvex_from_raw(_tamvex_pi_over_2_raw);
    tamvex num = _tamvex_unit_root(x);
    if (hi > 0.0 || (hi == 0.0 && lo > 0.0))
        return tamvex_atan(tamvex_div(num, x));
    tamvex neg_x = tamvex_neg(x);
    return tamvex_sub(pi, tamvex_atan(tamvex_div(num, neg_x)));
}

#endif /* TAMVEX_INVTRIG_H */
