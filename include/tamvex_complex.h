/*
 * tamvex_complex.h - complex numbers of two double-double parts and their
 * arithmetic: sum, difference, product, quotient, squared modulus, modulus.
 *
 * The operations are the textbook formulas written with the core operations
 * of tamvex.h.  Product, quotient and modulus add one thing to them: near
 * the ends of the range the products and squares inside the formulas
 * overflow, or fall where binary64 cannot hold their trailing parts,
 * although the true results are ordinary numbers (a quotient or modulus
 * from about 1.34e154 on and below about 1.5e-154, a product part from
 * products that overflow and cancel).  These functions therefore look at
 * what the formula forms; when it is in such trouble for finite operands,
 * the operands are scaled by exact powers of two, the formula is applied to
 * the scaled operands and the scaling is undone on the result.  Whenever
 * the textbook formula has no such trouble its result is returned
 * unchanged, bit for bit.
 */
#ifndef TAMVEX_COMPLEX_H
#define TAMVEX_COMPLEX_H

#include <float.h>
#include <math.h>

#include "tamvex.h"

/* real + i*imag; either part may be NaN or infinite. */
typedef struct tamvex_complex {
    tamvex real;
    tamvex imag;
} tamvex_complex;

/*
 * Smallest magnitude at which a leading product keeps its full 106 bits:
 * from 2^-960 (about 1.0e-289) on, the partial products of the exact product
 * error lie on the binary64 grid and the cross products stay normal, so the
 * product is as accurate as anywhere else in the range.
 */
#define TAMVEX_COMPLEX_TINY 0x1p-960

/* a + b, part by part. */
static inline tamvex_complex tamvex_complex_add(tamvex_complex a, tamvex_complex b)
{
    tamvex_complex res;
    res.real = tamvex_add(a.real, b.real);
    res.imag = tamvex_add(a.imag, b.imag);
    return res;
}

/* a - b, part by part. */
static inline tamvex_complex tamvex_complex_sub(tamvex_complex a, tamvex_complex b)
{
    tamvex_complex res;
    res.real = tamvex_sub(a.real, b.real);
    res.imag = tamvex_sub(a.imag, b.imag);
    return res;
}

/*
 * real^2 + imag^2, formed directly: it overflows from about 1.34e154 and
 * loses precision below about 1.5e-154, as the value itself does.
 */
static inline tamvex tamvex_complex_abs_sqr(tamvex_complex a)
{
    return tamvex_add(tamvex_mul(a.real, a.real), tamvex_mul(a.imag, a.imag));
}

/* 1 when the leading parts of both parts are finite. */
static inline int _tamvex_complex_finite(tamvex_complex a)
{
    return fabs(_tamvex_hi(a.real)) <= DBL_MAX && fabs(_tamvex_hi(a.imag)) <= DBL_MAX;
}

/* 1 when the leading part of either part is nonzero. */
static inline int _tamvex_complex_nonzero(tamvex_complex a)
{
    return _tamvex_hi(a.real) != 0.0 || _tamvex_hi(a.imag) != 0.0;
}

/* 1 when |hi| lies in [2^-960, DBL_MAX]: full precision and finite. */
static inline int _tamvex_complex_in_range(double hi)
{
    double m = fabs(hi);
    return m >= TAMVEX_COMPLEX_TINY && m <= DBL_MAX;
}

/*
 * k such that the larger leading part of a lies in [2^(k-1), 2^k), for
 * finite a; 0 when both leading parts are zero.
 */
static inline int _tamvex_complex_exponent(tamvex_complex a)
{
    double r = fabs(_tamvex_hi(a.real)), i = fabs(_tamvex_hi(a.imag));
    int k;
    frexp(r > i ? r : i, &k);
    return k;
}

/*
 * x * 2^k for a finite x, lane by lane: exact unless a lane overflows or
 * falls into the subnormal range (there it is rounded once, by ldexp).  An
 * infinite leading part comes back as {hi, 0.0}; a nonzero finite one is
 * renormalised with a fast two-sum, since rounding a subnormal leading part
 * can leave the trailing part above half its ulp.
 */
static inline tamvex _tamvex_ldexp(tamvex x, int k)
{
    double hi = ldexp(_tamvex_hi(x), k);
    double lo = ldexp(_tamvex_lo(x), k);
    if (fabs(hi) > DBL_MAX)
        return tamvex_from_double(hi);
    if (hi != 0.0) {
        double s = hi + lo;
        lo = _tamvex_fast_two_sum_err(hi, lo, s);
        hi = s;
    }
    return tamvex_from_hi_lo(hi, lo);
}

/* Both parts of a times 2^k, as _tamvex_ldexp. */
static inline tamvex_complex _tamvex_complex_ldexp(tamvex_complex a, int k)
{
    tamvex_complex res;
    res.real = _tamvex_ldexp(a.real, k);
    res.imag = _tamvex_ldexp(a.imag, k);
    return res;
}

/* The textbook product (ar*br - ai*bi) + i*(ar*bi + ai*br): four
 * double-double products and two sums. */
static inline tamvex_complex _tamvex_complex_mul_plain(tamvex_complex a, tamvex_complex b)
{
    tamvex r1r2 = tamvex_mul(a.real, b.real);
    tamvex i1i2 = tamvex_mul(a.imag, b.imag);
    tamvex r1i2 = tamvex_mul(a.real, b.imag);
    tamvex r2i1 = tamvex_mul(a.imag, b.real);
    tamvex_complex res;
    res.real = tamvex_sub(r1r2, i1i2);
    res.imag = tamvex_add(r1i2, r2i1);
    return res;
}

/* The parts of the textbook product res = a * b that are not finite, for
 * finite operands, taken from the product of a and b scaled by powers of
 * two that bring their larger parts into [0.5, 1), where nothing overflows,
 * scaled back (see tamvex_complex_mul); kept out of line. */
TAMVEX_COLD_FN tamvex_complex _tamvex_complex_mul_rescaled(tamvex_complex a, tamvex_complex b, tamvex_complex res)
{
    if (!_tamvex_complex_finite(a) || !_tamvex_complex_finite(b))
        return res;
    int ka = _tamvex_complex_exponent(a);
    int kb = _tamvex_complex_exponent(b);
    tamvex_complex s = _tamvex_complex_mul_plain(_tamvex_complex_ldexp(a, -ka), _tamvex_complex_ldexp(b, -kb));
    s = _tamvex_complex_ldexp(s, ka + kb);
    if (!(fabs(_tamvex_hi(res.real)) <= DBL_MAX))
        res.real = s.real;
    if (!(fabs(_tamvex_hi(res.imag)) <= DBL_MAX))
        res.imag = s.imag;
    return res;
}

/*
 * a * b.  The textbook product (_tamvex_complex_mul_plain), bit for bit, in
 * every part that it gives finite, and for operands that are not finite.
 * Near the top of the range a part can be finite while a product in it
 * overflows: the difference of two products that both overflow, or one
 * that overflows offset by another of the opposite sign; the textbook form
 * then gives that part as an infinity or a NaN.  Such a part (finite
 * operands) is taken instead from the product of a and b scaled by powers
 * of two that bring their larger parts into [0.5, 1), where nothing
 * overflows, scaled back: infinite only where the true part overflows.
 * Each part is accurate to a few u^2 relative to |a|*|b|.  NaN and
 * infinite operands propagate as in tamvex_mul.
 */
static inline tamvex_complex tamvex_complex_mul(tamvex_complex a, tamvex_complex b)
{
    tamvex_complex res = _tamvex_complex_mul_plain(a, b);
    /* One test for both parts: the sum of magnitudes is finite when both
     * are (save near 2 DBL_MAX, where the rescue keeps both parts). */
    if (TAMVEX_UNLIKELY(!(fabs(_tamvex_hi(res.real)) + fabs(_tamvex_hi(res.imag)) <= DBL_MAX)))
        return _tamvex_complex_mul_rescaled(a, b, res);
    return res;
}

/*
 * The textbook quotient a / b into *q:
 *   d = br^2 + bi^2, real (ar*br + ai*bi) / d, imag (ai*br - ar*bi) / d.
 * With check nonzero, returns 0 without dividing when the formula is in
 * trouble for finite operands: d has overflowed or lies below 2^-960
 * (b nonzero), a numerator has overflowed, or the largest of the four
 * products ar*br, ai*bi, ai*br, ar*bi lies below 2^-960 (a and b nonzero).
 * Small products beside a large one do not count: the numerators are then
 * accurate relative to |a|*|b|.  Returns 1 with *q set otherwise, which
 * includes every NaN or infinite operand and the zero divisor (NaN in both
 * parts, by tamvex_div's rule).  With check zero it always divides.
 */
static inline int _tamvex_complex_div_plain(tamvex_complex a, tamvex_complex b, int check, tamvex_complex *q)
{
    tamvex d = tamvex_add(tamvex_mul(b.real, b.real), tamvex_mul(b.imag, b.imag));
    tamvex rr = tamvex_mul(a.real, b.real);
    tamvex ii = tamvex_mul(a.imag, b.imag);
    tamvex ir = tamvex_mul(a.imag, b.real);
    tamvex ri = tamvex_mul(a.real, b.imag);
    tamvex num_r = tamvex_add(rr, ii);
    tamvex num_i = tamvex_sub(ir, ri);
    if (check && _tamvex_complex_finite(a) && _tamvex_complex_finite(b) && _tamvex_complex_nonzero(b)) {
        double m = fabs(_tamvex_hi(rr));
        if (fabs(_tamvex_hi(ii)) > m) m = fabs(_tamvex_hi(ii));
        if (fabs(_tamvex_hi(ir)) > m) m = fabs(_tamvex_hi(ir));
        if (fabs(_tamvex_hi(ri)) > m) m = fabs(_tamvex_hi(ri));
        if (!_tamvex_complex_in_range(_tamvex_hi(d))
            || !(fabs(_tamvex_hi(num_r)) <= DBL_MAX) || !(fabs(_tamvex_hi(num_i)) <= DBL_MAX)
            || (_tamvex_complex_nonzero(a) && m < TAMVEX_COMPLEX_TINY))
            return 0;
    }
    q->real = tamvex_div(num_r, d);
    q->imag = tamvex_div(num_i, d);
    return 1;
}

/*
 * a / b.  The textbook quotient (see _tamvex_complex_div_plain), bit for bit,
 * whenever it is free of overflow and of precision loss in its squares and
 * products.  Otherwise (finite operands, b nonzero) a and b are scaled by
 * powers of two that bring their larger parts into [0.5, 1), the formula is
 * applied to the scaled operands, where nothing can overflow and nothing
 * that matters underflows, and the result is scaled back.  Either way the
 * quotient is accurate to a few u^2 relative to |a/b| wherever that is a
 * normal number with room for a trailing part (above about 2^-916), and
 * overflows to infinity only when |a/b| does.
 * Special values: a zero divisor gives NaN in both parts; NaN and infinite
 * operands follow the textbook formula.
 */
static inline tamvex_complex tamvex_complex_div(tamvex_complex a, tamvex_complex b)
{
    tamvex_complex q;
    if (_tamvex_complex_div_plain(a, b, 1, &q))
        return q;
    int ka = _tamvex_complex_exponent(a);
    int kb = _tamvex_complex_exponent(b);
    /* The scaled operands cannot be in trouble: no need to check. */
    _tamvex_complex_div_plain(_tamvex_complex_ldexp(a, -ka), _tamvex_complex_ldexp(b, -kb), 0, &q);
    return _tamvex_complex_ldexp(q, ka - kb);
}

/*
 * |a| = sqrt(real^2 + imag^2).  The textbook form, bit for bit, whenever the
 * sum of squares of a nonzero finite a lies in [2^-960, DBL_MAX].  Otherwise
 * a is scaled by the power of two 2^-k that brings its larger part into
 * [0.5, 1), the modulus of the scaled value is taken and multiplied by 2^k:
 * accurate to a few u^2 wherever |a| is a normal number above about 2^-916,
 * and infinite only when |a| exceeds DBL_MAX.
 * Special values: NaN and infinite parts follow the textbook form.
 */
static inline tamvex tamvex_complex_abs(tamvex_complex a)
{
    tamvex s = tamvex_complex_abs_sqr(a);
    if (_tamvex_complex_in_range(_tamvex_hi(s)) || !_tamvex_complex_finite(a) || !_tamvex_complex_nonzero(a))
        return tamvex_sqrt(s);
    int k = _tamvex_complex_exponent(a);
    return _tamvex_ldexp(tamvex_sqrt(tamvex_complex_abs_sqr(_tamvex_complex_ldexp(a, -k))), k);
}

#endif /* TAMVEX_COMPLEX_H */
