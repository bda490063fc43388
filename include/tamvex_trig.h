/*
 * tamvex_trig.h - sine, cosine and tangent of double-double values, with
 * their argument reductions.
 */
#ifndef TAMVEX_TRIG_H
#define TAMVEX_TRIG_H

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "tamvex.h"
#include "tamvex_consts.h"
#include "tamvex_utils.h"

/* n = -n modulo 2^192 (two's complement), n six 32-bit limbs, least
 * significant first. */
static inline void _tamvex_neg192(uint32_t n[6])
{
    uint64_t carry = 1;
    for (int i = 0; i < 6; i++) {
        carry += (uint32_t)~n[i];
        n[i] = (uint32_t)carry;
        carry >>= 32;
    }
}

/*
 * _tamvex_two_over_pi_mod4(d, n): n = floor(|d| * (2/pi) * 2^190) modulo
 * 2^192, negated modulo 2^192 when d < 0, as six 32-bit limbs, least
 * significant first.  d must be finite.  n / 2^190 is d * (2/pi) modulo 4,
 * in two's complement, within 2^-189 of the exact value (and exactly the
 * negation of the result for -d).
 *
 * Payne-Hanek: write |d| = m * 2^e with m an integer below 2^53.  Word j of
 * the bits of 2/pi weighs 2^(-32 (j + 1)), so in n it is multiplied by
 * m * 2^(e + 190 - 32 (j + 1)); every word for which that power is 2^192 or
 * more adds a multiple of 2^192 and is skipped.  The next ten words (320
 * bits) times m, as a 384-bit integer, hold every bit of n; the words after
 * them add less than 2^-44 to n, and the bits below the unit are dropped.
 * With e at most 971 the window never passes word 39.
 */
static inline void _tamvex_two_over_pi_mod4(double d, uint32_t n[6])
{
    uint64_t u;
    memcpy(&u, &d, sizeof u);
    int biased = (int)(u >> 52 & 0x7FF);
    uint64_t m = u & 0xFFFFFFFFFFFFFULL;
    int e = -1074;                          /* subnormals and zeros */
    if (biased != 0) {
        m |= 0x10000000000000ULL;           /* the implicit bit, 2^52 */
        e = biased - 1075;
    }
    int t = e + 190;
    int first = t >= 224 ? (t - 224) / 32 + 1 : 0;

    /* prod = m * (words first .. first + 9 read as one 320-bit integer);
     * each limb collects at most four 32-bit pieces before the carries. */
    uint64_t prod[12] = {0};
    uint64_t m_lo = m & 0xFFFFFFFFu, m_hi = m >> 32;
    for (int k = 0; k < 10; k++) {
        uint64_t w = _tamvex_two_over_pi_bits[first + 9 - k];
        uint64_t p_lo = m_lo * w, p_hi = m_hi * w;
        prod[k] += p_lo & 0xFFFFFFFFu;
        prod[k + 1] += (p_lo >> 32) + (p_hi & 0xFFFFFFFFu);
        prod[k + 2] += p_hi >> 32;
    }
    for (int k = 0; k < 11; k++) {
        prod[k + 1] += prod[k] >> 32;
        prod[k] &= 0xFFFFFFFFu;
    }

    /* The unit of n sits at bit 320 + 32 first - t of prod (above 96). */
    int shift = 320 + 32 * first - t;
    for (int i = 0; i < 6; i++) {
        int bit = shift + 32 * i, limb = bit / 32, off = bit % 32;
        uint64_t low = limb < 12 ? prod[limb] : 0;
        uint64_t high = limb + 1 < 12 ? prod[limb + 1] : 0;
        n[i] = (uint32_t)((low >> off) | (high << (32 - off)));
    }
    if (d < 0.0)
        _tamvex_neg192(n);
}

/*
 * Accurate reduction of x = hi + lo (both finite, any size): returns r and
 * writes q with x = k * pi/2 + r, |r| <= pi/4 and q = k mod 4 in 0..3.
 *
 * Both parts go through _tamvex_two_over_pi_mod4 and are added modulo 2^192,
 * giving x * (2/pi) modulo 4 to within 2^-189.  k is the nearest integer
 * (add one half, keep the two integer bits); the fraction f = x (2/pi) - k
 * in [-1/2, 1/2] becomes a double-double by summing its six limbs, and
 * r = f * pi/2.  The relative error of r is a few 2^-106 however close x
 * lies to a multiple of pi/2, so the absolute error is below about 1e-32.
 */
static inline tamvex _tamvex_rem_pio2_large(double hi, double lo, int *q)
{
    uint32_t n[6], n_lo[6];
    _tamvex_two_over_pi_mod4(hi, n);
    _tamvex_two_over_pi_mod4(lo, n_lo);
    uint64_t carry = 0;
    for (int i = 0; i < 6; i++) {
        carry += (uint64_t)n[i] + n_lo[i];
        n[i] = (uint32_t)carry;
        carry >>= 32;
    }

    /* Limb 5 holds bits 160..191; 2^189 is its bit 29. */
    n[5] += 0x20000000u;                    /* + 1/2, modulo 4 */
    *q = (int)(n[5] >> 30);
    n[5] = (n[5] & 0x3FFFFFFFu) - 0x20000000u;  /* f * 2^190, two's complement */
    int negative = (int)(n[5] >> 31);
    if (negative)
        _tamvex_neg192(n);

    /* |f| = sum n[i] 2^(32 i - 190): each term exact, summed from the top. */
    tamvex f = tamvex_from_double((double)n[5] * 0x1p-30);
    double scale = 0x1p-62;
    for (int i = 4; i >= 0; i--) {
        f = tamvex_add(f, tamvex_from_double((double)n[i] * scale));
        scale *= 0x1p-32;
    }
    tamvex r = tamvex_mul(f, _tamvex_from_raw(_tamvex_pi_over_2_raw));
    return negative ? tamvex_neg(r) : r;
}

/* Two double-doubles side by side, lane 0 of hi and lo one value and lane 1
 * the other, so that two Horner chains run in one set of packed steps. */
typedef struct {
    _tamvex_vec hi, lo;
} _tamvex_pair;

/* The error-free transformations of tamvex.h on both lanes at once, each
 * lane exactly the scalar steps. */

/* Dekker's product error a*b - p in each lane (as _tamvex_dekker_err). */
static inline _tamvex_vec _tamvex_vec_dekker_err(_tamvex_vec a, _tamvex_vec b, _tamvex_vec p)
{
    _tamvex_vec split = _tamvex_vec_splat(134217729.0);   /* 2^27 + 1 */
    _tamvex_vec t = _tamvex_vec_mul(split, a);
    _tamvex_vec ah = _tamvex_vec_sub(t, _tamvex_vec_sub(t, a));
    _tamvex_vec al = _tamvex_vec_sub(a, ah);
    t = _tamvex_vec_mul(split, b);
    _tamvex_vec bh = _tamvex_vec_sub(t, _tamvex_vec_sub(t, b));
    _tamvex_vec bl = _tamvex_vec_sub(b, bh);
    _tamvex_vec e = _tamvex_vec_sub(_tamvex_vec_mul(ah, bh), p);
    e = _tamvex_vec_add(e, _tamvex_vec_mul(ah, bl));
    e = _tamvex_vec_add(e, _tamvex_vec_mul(al, bh));
    return _tamvex_vec_add(e, _tamvex_vec_mul(al, bl));
}

/* Two-sum a + b - s for s = fl(a + b) in each lane (as _tamvex_two_sum_err). */
static inline _tamvex_vec _tamvex_vec_two_sum_err(_tamvex_vec a, _tamvex_vec b, _tamvex_vec s)
{
    _tamvex_vec v = _tamvex_vec_sub(s, a);
    return _tamvex_vec_add(_tamvex_vec_sub(a, _tamvex_vec_sub(s, v)), _tamvex_vec_sub(b, v));
}

/* Fast two-sum a + b - s for s = fl(a + b), |a| >= |b|, in each lane (as
 * _tamvex_fast_two_sum_err). */
static inline _tamvex_vec _tamvex_vec_fast_two_sum_err(_tamvex_vec a, _tamvex_vec b, _tamvex_vec s)
{
    return _tamvex_vec_sub(b, _tamvex_vec_sub(s, a));
}

/* tamvex_mul on both lanes: each lane takes exactly the binary64 steps of
 * the scalar operation on its own operands.  Only for operands whose leading
 * parts lie far below the splitting limit (about 1.339e300) and whose
 * products lie far below the largest double, where the scalar operation
 * takes no special path. */
static inline _tamvex_pair _tamvex_pair_mul(_tamvex_pair a, _tamvex_pair b)
{
    _tamvex_vec p = _tamvex_vec_mul(a.hi, b.hi);
    _tamvex_vec e = _tamvex_vec_dekker_err(a.hi, b.hi, p);
    e = _tamvex_vec_add(e, _tamvex_vec_add(_tamvex_vec_mul(a.hi, b.lo), _tamvex_vec_mul(a.lo, b.hi)));
    _tamvex_pair r;
    r.hi = _tamvex_vec_add(p, e);
    r.lo = _tamvex_vec_fast_two_sum_err(p, e, r.hi);
    return r;
}

/* tamvex_add on both lanes, each lane exactly the scalar steps; only for
 * operands whose leading sums are finite. */
static inline _tamvex_pair _tamvex_pair_add(_tamvex_pair a, _tamvex_pair b)
{
    _tamvex_vec s = _tamvex_vec_add(a.hi, b.hi);
    _tamvex_vec e = _tamvex_vec_two_sum_err(a.hi, b.hi, s);
    _tamvex_vec t = _tamvex_vec_add(e, _tamvex_vec_add(a.lo, b.lo));
    _tamvex_pair r;
    r.hi = _tamvex_vec_add(s, t);
    r.lo = _tamvex_vec_fast_two_sum_err(s, t, r.hi);
    return r;
}

/* Row j of the sine coefficients in lane 0 and of the cosine ones in lane 1. */
static inline _tamvex_pair _tamvex_sincos_coefs(int j)
{
    _tamvex_vec cs = _tamvex_vec_load(_tamvex_sin_coefs_n4[j]);
    _tamvex_vec cc = _tamvex_vec_load(_tamvex_cos_coefs_n4[j]);
    _tamvex_pair r;
    r.hi = _tamvex_vec_lanes0(cs, cc);
    r.lo = _tamvex_vec_lanes1(cs, cc);
    return r;
}

/*
 * sin r and cos r of a reduced argument r by the two polynomials, by
 * Horner's rule in rsq = r * r:
 *   sin r = r * (1 + rsq * S),  S = s_11 rsq^11 + ... + s_0,
 *   cos r = 1 + rsq * C,        C = c_11 rsq^11 + ... + c_0,
 * the sine chain in lane 0 and the cosine chain in lane 1 of packed
 * steps.  r is finite and about pi/4 at most, so rsq < 0.62: no step can
 * overflow, meet the splitting guard or make a NaN, and each lane gets
 * exactly the bits of the scalar tamvex_mul and tamvex_add.
 */
static inline void _tamvex_sincos_poly(tamvex r, tamvex *sin_r, tamvex *cos_r)
{
    tamvex rsq = tamvex_mul(r, r);
    _tamvex_pair x2;
    x2.hi = _tamvex_vec_lanes0(rsq, rsq);
    x2.lo = _tamvex_vec_lanes1(rsq, rsq);
    _tamvex_pair acc = _tamvex_sincos_coefs(11);
    for (int j = 10; j >= 0; j--)
        acc = _tamvex_pair_add(_tamvex_sincos_coefs(j), _tamvex_pair_mul(acc, x2));
    _tamvex_pair one;
    one.hi = _tamvex_vec_splat(1.0);
    one.lo = _tamvex_vec_splat(0.0);
    acc = _tamvex_pair_add(one, _tamvex_pair_mul(x2, acc));
    *sin_r = tamvex_mul(r, _tamvex_vec_lanes0(acc.hi, acc.lo));
    *cos_r = _tamvex_vec_lanes1(acc.hi, acc.lo);
}

/*
 * Sine and cosine of x together, written to *s and *c.
 *
 * Reduction x = k pi/2 + r: k = round(hi of x * 2/pi) and
 * r = x - k * pi/2 with the double-double pi/2.  Then
 * sin r = r (1 + r^2 P(r^2)) and cos r = 1 + r^2 Q(r^2), P and Q of degree
 * 11 in r^2 with fitted coefficients, both always evaluated in full by
 * Horner's rule, and the quadrant k mod 4 picks and signs the results.
 * Where |hi of x * 2/pi| reaches 2^52 (or |hi| exceeds 9e18) the count k
 * would ignore the trailing part of x * 2/pi and r would leave
 * [-pi/4, pi/4] by whole quadrants; there x = hi + lo is reduced exactly
 * instead, against 1280 bits of 2/pi (_tamvex_rem_pio2_large).
 * Accuracy: about 1e-32 relative for moderate arguments.  Below the 2^52
 * bound the absolute error of r grows with |x|, up to about 2.4e-32 |x|
 * (the rounding of k * pi/2 and the error of the stored pi/2 times k): the
 * relative error of sin 1e5 is about 5e-27, of sin 1e15 about 1e-18.  Above
 * the bound the results agree with the true sine and cosine of hi + lo to
 * about 3e-32 absolute, however close x lies to a multiple of pi/2.
 * Special values: NaN or infinite hi -> the NaN result {NaN, 0} in both
 * outputs, lo not examined; a NaN or infinite lo with finite hi -> the NaN
 * result as well.  sin(+-0) = {+0, +0}, cos(+-0) = {1, 0}.
 */
/* The short reduction's bounds: |hi| up to 9e18 and |hi of x * 2/pi| below
 * 2^52, where the count k is exact. */
#define TAMVEX_SINCOS_HI_LIMIT 9e18
#define TAMVEX_SINCOS_K_LIMIT 0x1p52

static inline void tamvex_sincos(tamvex x, tamvex *s, tamvex *c)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    if (isnan(hi) || _tamvex_is_inf(hi)) {
        *s = tamvex_from_double(NAN);
        *c = tamvex_from_double(NAN);
        return;
    }

    /* The count k below is exact only while |hi of x * 2/pi| < 2^52; from
     * there on (and for every |hi| above 9e18) the accurate reduction. */
    int accurate = fabs(hi) > TAMVEX_SINCOS_HI_LIMIT;
    double x_scaled_hi = 0.0;
    if (!accurate) {
        x_scaled_hi = _tamvex_hi(tamvex_mul(x, _tamvex_from_raw(_tamvex_two_over_pi_raw)));
        accurate = !(fabs(x_scaled_hi) < TAMVEX_SINCOS_K_LIMIT);     /* NaN too: lo is not finite */
    }
    tamvex r;
    int q;
    if (!accurate) {
        double k_double = round(x_scaled_hi);
        int64_t k = (int64_t)k_double;      /* |k| <= 2^52: exact */
        r = tamvex_sub(x, tamvex_mul(tamvex_from_double(k_double),
                                     _tamvex_from_raw(_tamvex_pi_over_2_raw)));
        q = (int)(k % 4);
        if (q < 0)
            q += 4;
    } else {
        if (!isfinite(lo)) {
            *s = tamvex_from_double(NAN);
            *c = tamvex_from_double(NAN);
            return;
        }
        r = _tamvex_rem_pio2_large(hi, lo, &q);
    }

    tamvex sin_r, cos_r;
    _tamvex_sincos_poly(r, &sin_r, &cos_r);

    switch (q) {
    case 0:
        *s = sin_r;
        *c = cos_r;
        break;
    case 1:
        *s = cos_r;
        *c = tamvex_neg(sin_r);
        break;
    case 2:
        *s = tamvex_neg(sin_r);
        *c = tamvex_neg(cos_r);
        break;
    default:
        *s = tamvex_neg(cos_r);
        *c = sin_r;
        break;
    }
}

/* Sine: the first output of tamvex_sincos. */
static inline tamvex tamvex_sin(tamvex x)
{
    tamvex s, c;
    tamvex_sincos(x, &s, &c);
    return s;
}

/* Cosine: the second output of tamvex_sincos. */
static inline tamvex tamvex_cos(tamvex x)
{
    tamvex s, c;
    tamvex_sincos(x, &s, &c);
    return c;
}

/*
 * tan x for a finite x whose cosine came out as an exact zero: x is a
 * double-double so close to an odd multiple of pi/2 that the short reduction
 * cancels to r = 0 (x = k * pi/2 as a double-double itself, for instance),
 * while the true tangent is finite, about 1/(x - k pi/2) with
 * |x - k pi/2| >= 1e-33 or so.  The accurate reduction gives that r to
 * within 2^-188, and tan x = sin r / cos r in the even quadrants and
 * -cos r / sin r in the odd ones.  About 1e-24 relative at the double-double
 * pi/2 (the 192-bit window of the reduction against a distance of 2^-110).
 */
TAMVEX_COLD_FN tamvex _tamvex_tan_near_pole(tamvex x)
{
    int q;
    tamvex r = _tamvex_rem_pio2_large(_tamvex_hi(x), _tamvex_lo(x), &q);
    tamvex sin_r, cos_r;
    _tamvex_sincos_poly(r, &sin_r, &cos_r);
    if (q & 1)
        return tamvex_neg(tamvex_div(cos_r, sin_r));
    return tamvex_div(sin_r, cos_r);
}

/*
 * Tangent as sin x / cos x from one tamvex_sincos.  Accuracy: about that of
 * the quotient, 1e-32 relative for moderate x away from the poles.  Where
 * the cosine has a zero leading part (x within about 1e-32 of a pole, as the
 * double-double pi/2 is) the quotient would be an infinity for a finite
 * tangent; the accurate reduction takes over there.  NaN and infinities ->
 * NaN.
 */
static inline tamvex tamvex_tan(tamvex x)
{
    tamvex s, c;
    tamvex_sincos(x, &s, &c);
    if (TAMVEX_UNLIKELY(_tamvex_hi(c) == 0.0))
        return _tamvex_tan_near_pole(x);
    return tamvex_div(s, c);
}

#endif /* TAMVEX_TRIG_H */
