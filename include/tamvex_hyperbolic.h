/*
 * tamvex_hyperbolic.h - hyperbolic sine, cosine and tangent of double-double values,
 * from the exponential.
 */
#ifndef TAMVEX_HYPERBOLIC_H
#define TAMVEX_HYPERBOLIC_H

#include <math.h>

#include "tamvex.h"
#include "tamvex_exp.h"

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

#endif /* TAMVEX_HYPERBOLIC_H */
