/*
 * tamvex_math.h - elementary functions of double-double values.
 *
 * Exponential, logarithm and power; hyperbolic sine, cosine and tangent;
 * floor, ceiling, truncation, rounding and remainder; then the circular
 * functions and their inverses.  Every function is built from the core
 * operations of tamvex.h, the tables of tamvex_consts.h and a few binary64
 * routines of the C library (round, ldexp, ...), in a fixed order of
 * separately rounded steps, so results are reproducible bit for bit.
 * No function reports errors: invalid arguments give NaN, overflow gives an
 * infinity.
 */
#ifndef TAMVEX_MATH_H
#define TAMVEX_MATH_H

#include "tamvex_exp.h"         /* exp, log, pow */
#include "tamvex_hyperbolic.h"  /* sinh, cosh, tanh */
#include "tamvex_rounding.h"    /* floor, ceil, trunc, round, fmod */
#include "tamvex_trig.h"        /* sincos, sin, cos, tan and their reductions */
#include "tamvex_invtrig.h"     /* atan, atan2, asin, acos */

#endif /* TAMVEX_MATH_H */
