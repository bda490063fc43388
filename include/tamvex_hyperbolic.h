/*
 * tamvex_hyperbolic.h - hyperbolic sine, cosine and tangent of double-double values,
 * from the exponential.
 */
#ifndef TAMVEX_HYPERBOLIC_H
#define TAMVEX_HYPERBOLIC_H

#include <math.h>

#include "tamvex.h"
#include "tamvex_consts.h"
#include "tamvex_exp.h"
#include "tamvex_utils.h"

/*
 * sinh (odd != 0) or cosh (odd == 0) of x where the definition overflowed:
 * e^x or 1/e^x left the range (|x| beyond about 709.78) although half of
 * e^|x| may not have.  There e^-|x| is below 2^-2000 of e^|x| and drops out,
 * so the result is e^(|x| - ln 2), with the sign of x for sinh; the
 * double-double subtraction adds an error of about 2^-106 |x|, no more than
 * the exponential's own.  Where that overflows as well (|x| beyond about
 * 710.4758, the logarithm of twice the largest double) the true value
 * overflows and the infinity already found is returned unchanged.
 */
TAMVEX_COLD_FN tamvex _tamvex_sinh_cosh_large(tamvex x, tamvex overflowed, int odd)
{
    double hi = _tamvex_hi(x);
    tamvex ax = hi < 0.0 ? tamvex_neg(x) : x;
    tamvex h = tamvex_exp(tamvex_sub(ax, _tamvex_from_raw(_tamvex_ln2_raw)));
    if (tamvex_isinf(h))
        return overflowed;
    return (odd && hi < 0.0) ? tamvex_neg(h) : h;
}

/* e^x and e^-x, the second formed as 1 / e^x: the step all three
 * functions start from. */
static inline void _tamvex_exp_both(tamvex x, tamvex *ex, tamvex *emx)
{
    *ex = tamvex_exp(x);
    *emx = tamvex_div(tamvex_from_double(1.0), *ex);
}

/* sinh (odd != 0) or cosh (odd == 0) of a finite x from the definition,
 * half of e^x - e^-x or e^x + e^-x, mended where it overflows (see
 * _tamvex_sinh_cosh_large). */
static inline tamvex _tamvex_sinh_cosh(tamvex x, int odd)
{
    tamvex ex, emx;
    _tamvex_exp_both(x, &ex, &emx);
    tamvex r = tamvex_mul(odd ? tamvex_sub(ex, emx) : tamvex_add(ex, emx), tamvex_from_double(0.5));
    if (TAMVEX_UNLIKELY(tamvex_isinf(r)))
        return _tamvex_sinh_cosh_large(x, r, odd);
    return r;
}

/*
 * Hyperbolic sine, (e^x - e^-x) / 2, with e^-x formed as 1 / e^x.  Straight
 * from the definition: no small-argument formula, so near zero the error is
 * about 1e-32 absolute rather than relative (relative about 1e-24 at 1e-10);
 * below about 1e-16, e^x is {1, x} and the result is accurate again.
 * Elsewhere relative, growing like exp's with |x|; for x below about -669,
 * e^x has a subnormal trailing part and 1/e^x inherits the loss (about 3e-16
 * relative near -709).  Where the definition overflows although the result
 * does not (|x| from about 709.78 to 710.4758), the result is
 * +-e^(|x| - ln 2) instead.
 * Special values: NaN -> x unchanged (both parts); +-inf -> x unchanged;
 * beyond about +-710.4758 -> {+-inf, 0}.  sinh(-0) is +0.
 */
static inline tamvex tamvex_sinh(tamvex x)
{
    double hi = _tamvex_hi(x);
    if (isnan(hi) || isinf(hi))
        return x;
    return _tamvex_sinh_cosh(x, 1);
}

/*
 * Hyperbolic cosine, (e^x + e^-x) / 2, with e^-x formed as 1 / e^x.  No
 * cancellation: relative error growing like exp's with |x|, except below
 * about -669 where e^x's trailing part is subnormal (as for sinh).  Where
 * the definition overflows although the result does not (|x| from about
 * 709.78 to 710.4758), the result is e^(|x| - ln 2) instead.
 * Special values: NaN -> x unchanged; +-inf -> {+inf, 0}; beyond about
 * +-710.4758 -> {+inf, 0}.
 */
static inline tamvex tamvex_cosh(tamvex x)
{
    double hi = _tamvex_hi(x);
    if (isnan(hi))
        return x;
    if (isinf(hi))
        return tamvex_from_double(INFINITY);
    return _tamvex_sinh_cosh(x, 0);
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
    double hi = _tamvex_hi(x);
    if (isnan(hi))
        return x;
    if (isinf(hi))
        return tamvex_from_double(hi > 0.0 ? 1.0 : -1.0);
    tamvex ex, emx;
    _tamvex_exp_both(x, &ex, &emx);
    if (tamvex_isinf(ex) || tamvex_isinf(emx))
        return tamvex_from_double(hi > 0.0 ? 1.0 : -1.0);
    return tamvex_div(tamvex_sub(ex, emx), tamvex_add(ex, emx));
}

#endif /* TAMVEX_HYPERBOLIC_H */
