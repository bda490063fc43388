/*
 * kernels_avx2.hpp - the AVX2 paths of kernels.hpp (x86-64 only).
 *
 * Four values are held transposed, their leading parts in one 256-bit
 * register and their trailing parts in another, and every lane takes
 * exactly the binary64 steps of the scalar function's main path, in the
 * scalar's order: the same additions, subtractions, multiplications,
 * divisions and square roots (all correctly rounded in both), and no fused
 * multiply-add (these functions are compiled for "avx2" only, never "fma",
 * and the library is built with -ffp-contract=off).  So each lane's result
 * has the bits of the scalar function wherever the scalar takes its main
 * path.
 *
 * The scalar functions send rare operands (overflow, NaN, infinities, the
 * top binade, arguments needing the accurate reduction...) to special
 * paths.  Every operation here tests, per lane, the same condition that
 * sends the scalar function away from its main path (or a wider one) and
 * ORs it into a mask `bad`; a group of four with any bad lane is discarded
 * before anything is stored and recomputed element by element with the
 * scalar function.  So the special paths never need a vector copy.
 *
 * Lane order: load4 puts elements 0, 1, 2, 3 into lanes 0, 2, 1, 3 (the
 * unpack instructions work within 128-bit halves) and store4 undoes it;
 * nothing in between depends on the order, since every step is per lane.
 */
#ifndef TVXNP_KERNELS_AVX2_HPP
#define TVXNP_KERNELS_AVX2_HPP

#include <cfloat>
#include <algorithm>
#include <cstddef>
#include <vector>

#include <immintrin.h>

#include "tamvex.h"
#include "tamvex_complex.h"
#include "tamvex_math.h"

namespace tvxnp {
namespace kernels {
namespace avx2 {

#define TVXNP_AVX2 __attribute__((target("avx2")))
#define TVXNP_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

/* Four double-doubles: lane j of hi and lo is one value. */
struct v4 {
    __m256d hi, lo;
};

TVXNP_AVX2_INLINE __m256d splat(double d) { return _mm256_set1_pd(d); }

/* Lanes where x is NaN or infinite (|x| <= DBL_MAX is false). */
TVXNP_AVX2_INLINE __m256d not_finite(__m256d x)
{
    __m256d abs = _mm256_andnot_pd(splat(-0.0), x);
    return _mm256_cmp_pd(abs, splat(DBL_MAX), _CMP_NLE_UQ);
}

/* Elements at p, p + s, p + 2s, p + 3s (any alignment, any stride). */
TVXNP_AVX2_INLINE v4 load4(const char *p, ptrdiff_t s)
{
    __m256d e01 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd((const double *)p)),
                                       _mm_loadu_pd((const double *)(p + s)), 1);
    __m256d e23 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd((const double *)(p + 2 * s))),
                                       _mm_loadu_pd((const double *)(p + 3 * s)), 1);
    return {_mm256_unpacklo_pd(e01, e23), _mm256_unpackhi_pd(e01, e23)};
}

/* The inverse of load4, storing the elements in index order. */
TVXNP_AVX2_INLINE void store4(char *p, ptrdiff_t s, v4 x)
{
    __m256d e01 = _mm256_unpacklo_pd(x.hi, x.lo);
    __m256d e23 = _mm256_unpackhi_pd(x.hi, x.lo);
    _mm_storeu_pd((double *)p, _mm256_castpd256_pd128(e01));
    _mm_storeu_pd((double *)(p + s), _mm256_extractf128_pd(e01, 1));
    _mm_storeu_pd((double *)(p + 2 * s), _mm256_castpd256_pd128(e23));
    _mm_storeu_pd((double *)(p + 3 * s), _mm256_extractf128_pd(e23, 1));
}

/* {d, +0.0} in every lane, as tamvex_from_double. */
TVXNP_AVX2_INLINE v4 from_double(__m256d d) { return {d, _mm256_setzero_pd()}; }

/* The stored pair raw in every lane. */
TVXNP_AVX2_INLINE v4 from_raw(const double *raw) { return {splat(raw[0]), splat(raw[1])}; }

/* _tamvex_dekker_err per lane. */
TVXNP_AVX2_INLINE __m256d dekker_err(__m256d a, __m256d b, __m256d p)
{
    __m256d split = splat(134217729.0);
    __m256d t = _mm256_mul_pd(split, a);
    __m256d ah = _mm256_sub_pd(t, _mm256_sub_pd(t, a));
    __m256d al = _mm256_sub_pd(a, ah);
    t = _mm256_mul_pd(split, b);
    __m256d bh = _mm256_sub_pd(t, _mm256_sub_pd(t, b));
    __m256d bl = _mm256_sub_pd(b, bh);
    __m256d e = _mm256_sub_pd(_mm256_mul_pd(ah, bh), p);
    e = _mm256_add_pd(e, _mm256_mul_pd(ah, bl));
    e = _mm256_add_pd(e, _mm256_mul_pd(al, bh));
    return _mm256_add_pd(e, _mm256_mul_pd(al, bl));
}

/* tamvex_add per lane; its special path needs a NaN leading result. */
TVXNP_AVX2_INLINE v4 add(v4 a, v4 b, __m256d &bad)
{
    __m256d s = _mm256_add_pd(a.hi, b.hi);
    __m256d lo_sum = _mm256_add_pd(a.lo, b.lo);
    __m256d v = _mm256_sub_pd(s, a.hi);
    __m256d e = _mm256_add_pd(_mm256_sub_pd(a.hi, _mm256_sub_pd(s, v)), _mm256_sub_pd(b.hi, v));
    __m256d t = _mm256_add_pd(e, lo_sum);
    __m256d hi = _mm256_add_pd(s, t);
    __m256d lo = _mm256_sub_pd(t, _mm256_sub_pd(hi, s));
    bad = _mm256_or_pd(bad, _mm256_cmp_pd(hi, hi, _CMP_UNORD_Q));
    return {hi, lo};
}

/* tamvex_sub per lane (two-difference); special path as in add. */
TVXNP_AVX2_INLINE v4 sub(v4 a, v4 b, __m256d &bad)
{
    __m256d s = _mm256_sub_pd(a.hi, b.hi);
    __m256d lo_diff = _mm256_sub_pd(a.lo, b.lo);
    __m256d v = _mm256_sub_pd(s, a.hi);
    __m256d e = _mm256_sub_pd(_mm256_sub_pd(a.hi, _mm256_sub_pd(s, v)), _mm256_add_pd(b.hi, v));
    __m256d t = _mm256_add_pd(e, lo_diff);
    __m256d hi = _mm256_add_pd(s, t);
    __m256d lo = _mm256_sub_pd(t, _mm256_sub_pd(hi, s));
    bad = _mm256_or_pd(bad, _mm256_cmp_pd(hi, hi, _CMP_UNORD_Q));
    return {hi, lo};
}

/* tamvex_mul per lane; special paths: an infinite (or NaN) leading product
 * or a Dekker error that is not finite. */
TVXNP_AVX2_INLINE v4 mul(v4 a, v4 b, __m256d &bad)
{
    __m256d p = _mm256_mul_pd(a.hi, b.hi);
    __m256d e = dekker_err(a.hi, b.hi, p);
    bad = _mm256_or_pd(bad, _mm256_or_pd(not_finite(p), not_finite(e)));
    __m256d cross = _mm256_add_pd(_mm256_mul_pd(a.hi, b.lo), _mm256_mul_pd(a.lo, b.hi));
    e = _mm256_add_pd(e, cross);
    __m256d hi = _mm256_add_pd(p, e);
    return {hi, _mm256_sub_pd(e, _mm256_sub_pd(hi, p))};
}

/* tamvex_div per lane; special paths: an infinite divisor, a first quotient
 * that is not finite, a dividend from 2^1023 on, or a Dekker error of
 * q1 * bhi that is not finite. */
TVXNP_AVX2_INLINE v4 div(v4 a, v4 b, __m256d &bad)
{
    __m256d abs_mask = splat(-0.0);
    __m256d q1 = _mm256_div_pd(a.hi, b.hi);
    __m256d p1 = _mm256_mul_pd(q1, b.hi);
    __m256d e1 = dekker_err(q1, b.hi, p1);
    __m256d special = _mm256_or_pd(not_finite(q1), not_finite(e1));
    special = _mm256_or_pd(special, _mm256_cmp_pd(_mm256_andnot_pd(abs_mask, b.hi), splat(DBL_MAX), _CMP_GT_OQ));
    special = _mm256_or_pd(special, _mm256_cmp_pd(_mm256_andnot_pd(abs_mask, a.hi), splat(0x1p+1023), _CMP_GE_OQ));
    bad = _mm256_or_pd(bad, special);
    __m256d p2 = _mm256_add_pd(e1, _mm256_mul_pd(q1, b.lo));
    __m256d s = _mm256_sub_pd(a.hi, p1);
    __m256d neg_p1 = _mm256_xor_pd(p1, abs_mask);
    __m256d v = _mm256_sub_pd(s, a.hi);
    __m256d e = _mm256_add_pd(_mm256_sub_pd(a.hi, _mm256_sub_pd(s, v)), _mm256_sub_pd(neg_p1, v));
    __m256d t = _mm256_add_pd(_mm256_sub_pd(a.lo, p2), e);
    __m256d rh = _mm256_add_pd(s, t);
    __m256d rl = _mm256_sub_pd(t, _mm256_sub_pd(rh, s));
    __m256d q2 = _mm256_div_pd(rh, b.hi);
    __m256d hi = _mm256_add_pd(q1, q2);
    __m256d lo = _mm256_add_pd(_mm256_sub_pd(q2, _mm256_sub_pd(hi, q1)), _mm256_div_pd(rl, b.hi));
    return {hi, lo};
}

/* tamvex_sqrt per lane; special path: a leading part outside (0, 2^996). */
TVXNP_AVX2_INLINE v4 sqrt(v4 x, __m256d &bad)
{
    __m256d inside = _mm256_and_pd(_mm256_cmp_pd(x.hi, _mm256_setzero_pd(), _CMP_GT_OQ),
                                   _mm256_cmp_pd(x.hi, splat(0x1p+996), _CMP_LT_OQ));
    bad = _mm256_or_pd(bad, _mm256_andnot_pd(inside, _mm256_castsi256_pd(_mm256_set1_epi64x(-1))));
    __m256d y = _mm256_div_pd(splat(1.0), _mm256_sqrt_pd(x.hi));
    __m256d z = _mm256_mul_pd(x.hi, y);
    __m256d zlo = _mm256_add_pd(dekker_err(x.hi, y, z), _mm256_mul_pd(x.lo, y));
    __m256d est = _mm256_mul_pd(z, z);
    __m256d estlo = _mm256_add_pd(dekker_err(z, z, est), _mm256_mul_pd(_mm256_add_pd(z, z), zlo));
    __m256d err = _mm256_add_pd(_mm256_sub_pd(_mm256_sub_pd(x.hi, est), estlo), x.lo);
    __m256d corr = _mm256_add_pd(zlo, _mm256_mul_pd(_mm256_mul_pd(err, splat(0.5)), y));
    __m256d hi = _mm256_add_pd(z, corr);
    return {hi, _mm256_sub_pd(corr, _mm256_sub_pd(hi, z))};
}

/* C's round (halves away from zero) per lane, for |y| < 2^52: the
 * truncation, plus the sign of y where the exact remainder y - trunc(y)
 * reaches one half. */
TVXNP_AVX2_INLINE __m256d round_away(__m256d y)
{
    __m256d t = _mm256_round_pd(y, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    __m256d frac = _mm256_andnot_pd(splat(-0.0), _mm256_sub_pd(y, t));
    __m256d one = _mm256_or_pd(splat(1.0), _mm256_and_pd(y, splat(-0.0)));
    __m256d step = _mm256_and_pd(_mm256_cmp_pd(frac, splat(0.5), _CMP_GE_OQ), one);
    return _mm256_add_pd(t, step);
}

/* x - 2^e floor(x / 2^e) for integral x, |x| < 2^52, and a power of two
 * `period` = 2^e: every step is exact. */
TVXNP_AVX2_INLINE __m256d mod_pow2(__m256d x, double period)
{
    __m256d quot = _mm256_floor_pd(_mm256_mul_pd(x, splat(1.0 / period)));
    return _mm256_sub_pd(x, _mm256_mul_pd(quot, splat(period)));
}

/*
 * tamvex_exp per lane for |hi| <= 700 (bad otherwise, NaN included): there
 * the reduction, polynomial and table steps take their main paths, and the
 * final ldexp by m = floor(k / 16), |m| <= 1011, is a multiplication by the
 * normal binary64 2^m, which rounds the exact product once as ldexp does.
 */
TVXNP_AVX2_INLINE v4 exp(v4 x, __m256d &bad)
{
    __m256d abs_hi = _mm256_andnot_pd(splat(-0.0), x.hi);
    bad = _mm256_or_pd(bad, _mm256_cmp_pd(abs_hi, splat(700.0), _CMP_NLE_UQ));
    __m256d k = round_away(_mm256_mul_pd(x.hi, splat(0x1.71547652b82fep+4)));
    v4 r = sub(x, mul(from_double(k), from_raw(_tamvex_ln2_16_raw), bad), bad);

    v4 s = from_raw(_tamvex_exp_coefs_n16[10]);
    for (int j = 9; j >= 0; j--)
        s = add(from_raw(_tamvex_exp_coefs_n16[j]), mul(s, r, bad), bad);
    v4 one = from_double(splat(1.0));
    v4 er = add(one, mul(r, add(one, mul(r, s, bad), bad), bad), bad);

    /* k = 16 m + i: the row i of the table and the scale 2^m. */
    __m256d i = mod_pow2(k, 16.0);
    __m256d m = _mm256_mul_pd(_mm256_sub_pd(k, i), splat(1.0 / 16.0));
    __m128i row = _mm_slli_epi32(_mm256_cvtpd_epi32(i), 1);
    __m256d zero = _mm256_setzero_pd(), all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    v4 t = {_mm256_mask_i32gather_pd(zero, &_tamvex_exp_table[0][0], row, all, 8),
            _mm256_mask_i32gather_pd(zero, &_tamvex_exp_table[0][1], row, all, 8)};
    v4 res = mul(er, t, bad);
    __m256i biased = _mm256_add_epi64(_mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(m)), _mm256_set1_epi64x(1023));
    __m256d scale = _mm256_castsi256_pd(_mm256_slli_epi64(biased, 52));
    return {_mm256_mul_pd(res.hi, scale), _mm256_mul_pd(res.lo, scale)};
}

/*
 * tamvex_log per lane for a leading part in (0, DBL_MAX] (bad otherwise,
 * and where the exponential of the seed leaves the vector range): the
 * binary64 seeds come from the scalar _tamvex_log_seed, one lane at a
 * time, and the Newton step y + 2 (x - e^y) / (x + e^y) runs packed.
 */
TVXNP_AVX2_INLINE v4 log(v4 x, __m256d &bad)
{
    __m256d inside = _mm256_and_pd(_mm256_cmp_pd(x.hi, _mm256_setzero_pd(), _CMP_GT_OQ),
                                   _mm256_cmp_pd(x.hi, splat(DBL_MAX), _CMP_LE_OQ));
    bad = _mm256_or_pd(bad, _mm256_andnot_pd(inside, _mm256_castsi256_pd(_mm256_set1_epi64x(-1))));
    alignas(32) double h[4];
    _mm256_store_pd(h, x.hi);
    for (int j = 0; j < 4; j++)
        h[j] = h[j] > 0.0 && h[j] <= DBL_MAX ? _tamvex_log_seed(h[j]) : 0.0;
    v4 y = from_double(_mm256_load_pd(h));
    v4 ey = exp(y, bad);
    v4 num = sub(x, ey, bad);
    v4 den = add(x, ey, bad);
    v4 delta = mul(from_double(splat(2.0)), div(num, den, bad), bad);
    return add(y, delta, bad);
}

/* Row j of the sine coefficients in the lanes where use_cos is clear and of
 * the cosine ones where it is set. */
TVXNP_AVX2_INLINE v4 sincos_coefs(int j, __m256d use_cos)
{
    return {_mm256_blendv_pd(splat(_tamvex_sin_coefs_n4[j][0]), splat(_tamvex_cos_coefs_n4[j][0]), use_cos),
            _mm256_blendv_pd(splat(_tamvex_sin_coefs_n4[j][1]), splat(_tamvex_cos_coefs_n4[j][1]), use_cos)};
}

/*
 * tamvex_sin (want_sin) or tamvex_cos per lane, for arguments that take the
 * short reduction (bad otherwise: |hi| above 9e18, |hi of x * 2/pi| from
 * 2^52 on, NaN and infinities).  The scalar evaluates both polynomial
 * chains and the quadrant q picks one; here each lane runs only the chain
 * its quadrant picks (the sine chain for sin in even quadrants and for cos
 * in odd ones), with the same steps as that chain of
 * _tamvex_sincos_poly, and the quadrant's sign is applied as tamvex_neg.
 */
template <bool want_sin>
TVXNP_AVX2_INLINE v4 sin_or_cos(v4 x, __m256d &bad)
{
    __m256d sign = splat(-0.0);
    bad = _mm256_or_pd(bad, _mm256_cmp_pd(_mm256_andnot_pd(sign, x.hi), splat(9e18), _CMP_NLE_UQ));
    __m256d scaled = mul(x, from_raw(_tamvex_two_over_pi_raw), bad).hi;
    bad = _mm256_or_pd(bad, _mm256_cmp_pd(_mm256_andnot_pd(sign, scaled), splat(0x1p52), _CMP_NLT_UQ));
    __m256d k = round_away(scaled);
    v4 r = sub(x, mul(from_double(k), from_raw(_tamvex_pi_over_2_raw), bad), bad);

    __m256d q = mod_pow2(k, 4.0);                       /* k mod 4 in 0..3 */
    __m256d odd = _mm256_cmp_pd(mod_pow2(q, 2.0), splat(1.0), _CMP_EQ_OQ);
    __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    __m256d use_cos = want_sin ? odd : _mm256_andnot_pd(odd, all);
    /* sin: -sin r in quadrant 2, -cos r in 3; cos: -sin r in 1, -cos r in 2. */
    __m256d negate = want_sin ? _mm256_cmp_pd(q, splat(2.0), _CMP_GE_OQ)
                              : _mm256_and_pd(_mm256_cmp_pd(q, splat(1.0), _CMP_GE_OQ),
                                              _mm256_cmp_pd(q, splat(2.0), _CMP_LE_OQ));

    v4 rsq = mul(r, r, bad);
    v4 acc = sincos_coefs(11, use_cos);
    for (int j = 10; j >= 0; j--)
        acc = add(sincos_coefs(j, use_cos), mul(acc, rsq, bad), bad);
    acc = add(from_double(splat(1.0)), mul(rsq, acc, bad), bad);
    v4 sin_r = mul(r, acc, bad);
    __m256d flip = _mm256_and_pd(negate, sign);
    return {_mm256_xor_pd(_mm256_blendv_pd(sin_r.hi, acc.hi, use_cos), flip),
            _mm256_xor_pd(_mm256_blendv_pd(sin_r.lo, acc.lo, use_cos), flip)};
}

/* Element at p and its store, for the scalar steps. */
inline tamvex load1(const char *p)
{
    double d[2];
    __builtin_memcpy(d, p, sizeof d);
    return tamvex_from_hi_lo(d[0], d[1]);
}
inline void store1(char *p, tamvex x)
{
    double d[2];
    tamvex_extract(x, &d[0], &d[1]);
    __builtin_memcpy(p, d, sizeof d);
}

/* Four complex numbers: real parts and imaginary parts, four lanes each. */
struct c4 {
    v4 re, im;
};

/* A complex element is its real part followed by its imaginary part. */
inline tamvex_complex load_complex1(const char *p) { return {load1(p), load1(p + 16)}; }
inline void store_complex1(char *p, tamvex_complex z)
{
    store1(p, z.real);
    store1(p + 16, z.imag);
}

/* The element types as the loops take them: four elements in lanes, and
 * one element through the scalar function F. */
struct real_elements {
    using lanes = v4;
    TVXNP_AVX2_INLINE static v4 load(const char *p, ptrdiff_t s) { return load4(p, s); }
    TVXNP_AVX2_INLINE static void store(char *p, ptrdiff_t s, v4 x) { store4(p, s, x); }
    template <tamvex (*F)(tamvex, tamvex)>
    static void scalar(const char *a, const char *b, char *o) { store1(o, F(load1(a), load1(b))); }
    template <tamvex (*F)(tamvex)>
    static void scalar(const char *a, char *o) { store1(o, F(load1(a))); }
};
struct complex_elements {
    using lanes = c4;
    TVXNP_AVX2_INLINE static c4 load(const char *p, ptrdiff_t s) { return {load4(p, s), load4(p + 16, s)}; }
    TVXNP_AVX2_INLINE static void store(char *p, ptrdiff_t s, c4 z)
    {
        store4(p, s, z.re);
        store4(p + 16, s, z.im);
    }
    template <tamvex_complex (*F)(tamvex_complex, tamvex_complex)>
    static void scalar(const char *a, const char *b, char *o)
    {
        store_complex1(o, F(load_complex1(a), load_complex1(b)));
    }
};

/* tamvex_complex_add and _sub per lane: part by part. */
TVXNP_AVX2_INLINE c4 complex_add(c4 a, c4 b, __m256d &bad) { return {add(a.re, b.re, bad), add(a.im, b.im, bad)}; }
TVXNP_AVX2_INLINE c4 complex_sub(c4 a, c4 b, __m256d &bad) { return {sub(a.re, b.re, bad), sub(a.im, b.im, bad)}; }

/* tamvex_complex_mul per lane: the textbook product; its rescaling path
 * needs |hi of the real part| + |hi of the imaginary part| above DBL_MAX
 * (or NaN). */
TVXNP_AVX2_INLINE c4 complex_mul(c4 a, c4 b, __m256d &bad)
{
    v4 r1r2 = mul(a.re, b.re, bad);
    v4 i1i2 = mul(a.im, b.im, bad);
    v4 r1i2 = mul(a.re, b.im, bad);
    v4 r2i1 = mul(a.im, b.re, bad);
    c4 res = {sub(r1r2, i1i2, bad), add(r1i2, r2i1, bad)};
    __m256d sign = splat(-0.0);
    __m256d size = _mm256_add_pd(_mm256_andnot_pd(sign, res.re.hi), _mm256_andnot_pd(sign, res.im.hi));
    bad = _mm256_or_pd(bad, _mm256_cmp_pd(size, splat(DBL_MAX), _CMP_NLE_UQ));
    return res;
}

/* The operations above as the element loops take them: the lanes' steps
 * and the scalar function for one element. */
struct op_add : real_elements {
    TVXNP_AVX2_INLINE static v4 vec(v4 a, v4 b, __m256d &bad) { return add(a, b, bad); }
    static void scalar(const char *a, const char *b, char *o) { real_elements::scalar<tamvex_add>(a, b, o); }
};
struct op_sub : real_elements {
    TVXNP_AVX2_INLINE static v4 vec(v4 a, v4 b, __m256d &bad) { return sub(a, b, bad); }
    static void scalar(const char *a, const char *b, char *o) { real_elements::scalar<tamvex_sub>(a, b, o); }
};
struct op_mul : real_elements {
    TVXNP_AVX2_INLINE static v4 vec(v4 a, v4 b, __m256d &bad) { return mul(a, b, bad); }
    static void scalar(const char *a, const char *b, char *o) { real_elements::scalar<tamvex_mul>(a, b, o); }
};
struct op_div : real_elements {
    TVXNP_AVX2_INLINE static v4 vec(v4 a, v4 b, __m256d &bad) { return div(a, b, bad); }
    static void scalar(const char *a, const char *b, char *o) { real_elements::scalar<tamvex_div>(a, b, o); }
};
struct op_sqrt : real_elements {
    TVXNP_AVX2_INLINE static v4 vec(v4 x, __m256d &bad) { return sqrt(x, bad); }
    static void scalar(const char *a, char *o) { real_elements::scalar<tamvex_sqrt>(a, o); }
};
struct op_exp : real_elements {
    TVXNP_AVX2_INLINE static v4 vec(v4 x, __m256d &bad) { return exp(x, bad); }
    static void scalar(const char *a, char *o) { real_elements::scalar<tamvex_exp>(a, o); }
};
struct op_log : real_elements {
    TVXNP_AVX2_INLINE static v4 vec(v4 x, __m256d &bad) { return log(x, bad); }
    static void scalar(const char *a, char *o) { real_elements::scalar<tamvex_log>(a, o); }
};
struct op_sin : real_elements {
    TVXNP_AVX2_INLINE static v4 vec(v4 x, __m256d &bad) { return sin_or_cos<true>(x, bad); }
    static void scalar(const char *a, char *o) { real_elements::scalar<tamvex_sin>(a, o); }
};
struct op_cos : real_elements {
    TVXNP_AVX2_INLINE static v4 vec(v4 x, __m256d &bad) { return sin_or_cos<false>(x, bad); }
    static void scalar(const char *a, char *o) { real_elements::scalar<tamvex_cos>(a, o); }
};
struct op_complex_add : complex_elements {
    TVXNP_AVX2_INLINE static c4 vec(c4 a, c4 b, __m256d &bad) { return complex_add(a, b, bad); }
    static void scalar(const char *a, const char *b, char *o) { complex_elements::scalar<tamvex_complex_add>(a, b, o); }
};
struct op_complex_sub : complex_elements {
    TVXNP_AVX2_INLINE static c4 vec(c4 a, c4 b, __m256d &bad) { return complex_sub(a, b, bad); }
    static void scalar(const char *a, const char *b, char *o) { complex_elements::scalar<tamvex_complex_sub>(a, b, o); }
};
struct op_complex_mul : complex_elements {
    TVXNP_AVX2_INLINE static c4 vec(c4 a, c4 b, __m256d &bad) { return complex_mul(a, b, bad); }
    static void scalar(const char *a, const char *b, char *o) { complex_elements::scalar<tamvex_complex_mul>(a, b, o); }
};

/* o[i] = Op(a[i], b[i]), four at a time; a group with a bad lane, and the
 * last n mod 4 elements, element by element with the scalar function.  The
 * caller has ruled out overlaps other than o being a exactly. */
template <class Op>
TVXNP_AVX2 void binary(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so,
                       ptrdiff_t n)
{
    ptrdiff_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m256d bad = _mm256_setzero_pd();
        auto r = Op::vec(Op::load(a + i * sa, sa), Op::load(b + i * sb, sb), bad);
        if (TAMVEX_UNLIKELY(_mm256_movemask_pd(bad) != 0)) {
            for (ptrdiff_t j = i; j < i + 4; j++)
                Op::scalar(a + j * sa, b + j * sb, o + j * so);
        } else {
            Op::store(o + i * so, so, r);
        }
    }
    for (; i < n; i++)
        Op::scalar(a + i * sa, b + i * sb, o + i * so);
}

/* o[i] = Op(a[i]), as binary. */
template <class Op>
TVXNP_AVX2 void unary(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n)
{
    ptrdiff_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m256d bad = _mm256_setzero_pd();
        auto r = Op::vec(Op::load(a + i * sa, sa), bad);
        if (TAMVEX_UNLIKELY(_mm256_movemask_pd(bad) != 0)) {
            for (ptrdiff_t j = i; j < i + 4; j++)
                Op::scalar(a + j * sa, o + j * so);
        } else {
            Op::store(o + i * so, so, r);
        }
    }
    for (; i < n; i++)
        Op::scalar(a + i * sa, o + i * so);
}

/*
 * C = A B, C[i, j] = the sum over kk in index order of
 * tamvex_mul(A[i, kk], B[kk, j]) added with tamvex_add to an accumulator
 * starting at {+0, +0}.
 *
 * Columns go in panels of 16, four vectors of four lanes, and each row of
 * A runs sixteen independent chains, each lane the scalar's steps in kk
 * order.  The panel of B is copied transposed, in blocks of 256 values of
 * kk (128 KiB, in cache), with the Veltkamp halves of its leading parts:
 * the split that Dekker's product error takes of its second factor,
 * computed once per block instead of once per row.  Rows go in blocks of
 * 64, whose accumulators stay in memory from one block of kk to the next,
 * so the copy is made once per 64 rows and the memory used is bounded
 * whatever the sizes.
 *
 * A finite leading part at the end of a chain shows that every product and
 * sum in it took the scalar's main path: each special path of tamvex_mul or
 * tamvex_add starts from an infinite or NaN leading part, which the main
 * path would carry on as NaN to the end.  A row whose panel has any other
 * leading part is recomputed with the scalar functions.  C must not
 * overlap A, B or itself; the caller sees to it.
 */
TVXNP_AVX2 inline void matmul(const char *A, ptrdiff_t sAi, ptrdiff_t sAk, const char *B, ptrdiff_t sBk,
                              ptrdiff_t sBj, char *C, ptrdiff_t sCi, ptrdiff_t sCj, ptrdiff_t n, ptrdiff_t k,
                              ptrdiff_t m)
{
    constexpr int W = 16, V = W / 4;
    constexpr ptrdiff_t KB = 256, R = 64;
    /* Per kk and vector: 4 leading parts, 4 trailing parts, and the two
     * halves of the leading parts. */
    std::vector<double> panel(KB * V * 16);
    std::vector<double> acc(R * V * 8);   /* per row and vector: 4 leading, 4 trailing parts */
    __m256d split = splat(134217729.0);
    for (ptrdiff_t j0 = 0; j0 < m; j0 += W) {
        int w = m - j0 < W ? (int)(m - j0) : W;
        for (ptrdiff_t i0 = 0; i0 < n; i0 += R) {
            ptrdiff_t rows = n - i0 < R ? n - i0 : R;
            std::fill(acc.begin(), acc.end(), 0.0);
            for (ptrdiff_t k0 = 0; k0 < k; k0 += KB) {
                ptrdiff_t kn = k - k0 < KB ? k - k0 : KB;
                for (ptrdiff_t kk = 0; kk < kn; kk++) {
                    double *row = &panel[kk * V * 16];
                    for (int c = 0; c < W; c++) {
                        tamvex b = c < w ? load1(B + (k0 + kk) * sBk + (j0 + c) * sBj) : tamvex_from_hi_lo(0.0, 0.0);
                        row[c / 4 * 16 + c % 4] = _tamvex_hi(b);
                        row[c / 4 * 16 + 4 + c % 4] = _tamvex_lo(b);
                    }
                    for (int v = 0; v < V; v++) {
                        __m256d bh = _mm256_loadu_pd(row + v * 16);
                        __m256d t = _mm256_mul_pd(split, bh);
                        __m256d big = _mm256_sub_pd(t, _mm256_sub_pd(t, bh));
                        _mm256_storeu_pd(row + v * 16 + 8, big);
                        _mm256_storeu_pd(row + v * 16 + 12, _mm256_sub_pd(bh, big));
                    }
                }
                for (ptrdiff_t r = 0; r < rows; r++) {
                    v4 chains[V];
                    for (int v = 0; v < V; v++)
                        chains[v] = {_mm256_loadu_pd(&acc[(r * V + v) * 8]), _mm256_loadu_pd(&acc[(r * V + v) * 8 + 4])};
                    const char *a_row = A + (i0 + r) * sAi + k0 * sAk;
                    for (ptrdiff_t kk = 0; kk < kn; kk++) {
                        tamvex a = load1(a_row + kk * sAk);
                        __m256d ahi = splat(_tamvex_hi(a)), alo = splat(_tamvex_lo(a));
                        __m256d t = _mm256_mul_pd(split, ahi);
                        __m256d a_big = _mm256_sub_pd(t, _mm256_sub_pd(t, ahi));
                        __m256d a_small = _mm256_sub_pd(ahi, a_big);
                        const double *row = &panel[kk * V * 16];
                        for (int v = 0; v < V; v++) {
                            __m256d bhi = _mm256_loadu_pd(row + v * 16), blo = _mm256_loadu_pd(row + v * 16 + 4);
                            __m256d b_big = _mm256_loadu_pd(row + v * 16 + 8);
                            __m256d b_small = _mm256_loadu_pd(row + v * 16 + 12);
                            /* tamvex_mul(a, b), its Dekker error from the halves. */
                            __m256d p = _mm256_mul_pd(ahi, bhi);
                            __m256d e = _mm256_sub_pd(_mm256_mul_pd(a_big, b_big), p);
                            e = _mm256_add_pd(e, _mm256_mul_pd(a_big, b_small));
                            e = _mm256_add_pd(e, _mm256_mul_pd(a_small, b_big));
                            e = _mm256_add_pd(e, _mm256_mul_pd(a_small, b_small));
                            e = _mm256_add_pd(e, _mm256_add_pd(_mm256_mul_pd(ahi, blo), _mm256_mul_pd(alo, bhi)));
                            __m256d ph = _mm256_add_pd(p, e);
                            v4 prod = {ph, _mm256_sub_pd(e, _mm256_sub_pd(ph, p))};
                            __m256d unchecked = _mm256_setzero_pd();   /* checked once at the end */
                            chains[v] = add(chains[v], prod, unchecked);
                        }
                    }
                    for (int v = 0; v < V; v++) {
                        _mm256_storeu_pd(&acc[(r * V + v) * 8], chains[v].hi);
                        _mm256_storeu_pd(&acc[(r * V + v) * 8 + 4], chains[v].lo);
                    }
                }
            }
            for (ptrdiff_t r = 0; r < rows; r++) {
                const double *out = &acc[r * V * 8];   /* vector v: leading parts at 8v, trailing at 8v + 4 */
                const char *a_row = A + (i0 + r) * sAi;
                char *c_row = C + (i0 + r) * sCi + j0 * sCj;
                __m256d bad = _mm256_setzero_pd();
                for (int v = 0; v < V; v++)
                    bad = _mm256_or_pd(bad, not_finite(_mm256_loadu_pd(out + 8 * v)));
                if (TAMVEX_UNLIKELY(_mm256_movemask_pd(bad) != 0)) {
                    for (int c = 0; c < w; c++) {
                        tamvex s = tamvex_from_hi_lo(0.0, 0.0);
                        for (ptrdiff_t kk = 0; kk < k; kk++)
                            s = tamvex_add(s, tamvex_mul(load1(a_row + kk * sAk), load1(B + kk * sBk + (j0 + c) * sBj)));
                        store1(c_row + c * sCj, s);
                    }
                } else {
                    for (int c = 0; c < w; c++)
                        store1(c_row + c * sCj, tamvex_from_hi_lo(out[c / 4 * 8 + c % 4], out[c / 4 * 8 + 4 + c % 4]));
                }
            }
        }
    }
}

}  // namespace avx2
}  // namespace kernels
}  // namespace tvxnp

#endif /* TVXNP_KERNELS_AVX2_HPP */
