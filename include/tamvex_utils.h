/*
 * tamvex_utils.h - ordering, NaN and infinity tests and absolute value.
 *
 * The order is lexicographic on (hi, lo), which is the numeric order of
 * hi + lo for normalised values.  Every lane comparison is an ordered
 * binary64 comparison (false when a NaN takes part); +0.0 == -0.0.
 * Special-value tests look at hi only.
 */
#ifndef TAMVEX_UTILS_H
#define TAMVEX_UTILS_H

#include "tamvex.h"

/* -1, 0 or 1 as a orders before, with or after b: leading parts first, then
 * trailing parts.  No NaN test: a NaN leading part leaves the decision to
 * the trailing parts. */
static inline int tamvex_cmp(tamvex a, tamvex b)
{
    double ahi = _tamvex_hi(a), bhi = _tamvex_hi(b);
    if (ahi < bhi) return -1;
    if (ahi > bhi) return 1;
    double alo = _tamvex_lo(a), blo = _tamvex_lo(b);
    if (alo < blo) return -1;
    if (alo > blo) return 1;
    return 0;
}

/* 1 when either leading part is NaN: every predicate is then false. */
static inline int _tamvex_unordered(tamvex a, tamvex b)
{
    return isnan(_tamvex_hi(a)) || isnan(_tamvex_hi(b));
}

static inline int tamvex_eq(tamvex a, tamvex b) { return !_tamvex_unordered(a, b) && tamvex_cmp(a, b) == 0; }
static inline int tamvex_gt(tamvex a, tamvex b) { return !_tamvex_unordered(a, b) && tamvex_cmp(a, b) > 0; }
static inline int tamvex_lt(tamvex a, tamvex b) { return !_tamvex_unordered(a, b) && tamvex_cmp(a, b) < 0; }
static inline int tamvex_ge(tamvex a, tamvex b) { return !_tamvex_unordered(a, b) && tamvex_cmp(a, b) >= 0; }
static inline int tamvex_le(tamvex a, tamvex b) { return !_tamvex_unordered(a, b) && tamvex_cmp(a, b) <= 0; }

/* 1 when the leading part is NaN; lo is not examined. */
static inline int tamvex_isnan(tamvex x)
{
    return isnan(_tamvex_hi(x));
}

/* 1 when the leading part is +inf or -inf; lo is not examined. */
static inline int tamvex_isinf(tamvex x)
{
    return _tamvex_is_inf(_tamvex_hi(x));
}

/* |x|: the sign of a normalised value is that of hi, so hi alone picks the
 * branch.  Zeros and NaNs (neither > 0 nor < 0) get both sign bits cleared. */
static inline tamvex tamvex_abs(tamvex x)
{
    double hi = _tamvex_hi(x);
    if (hi > 0.0)
        return x;
    if (hi < 0.0)
        return tamvex_neg(x);
    return _tamvex_vec_abs(x);
}

#endif /* TAMVEX_UTILS_H */
