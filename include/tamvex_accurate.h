/*
 * tamvex_accurate.h - the accurate family: exponentials, logarithms and the
 * integral roundings, to within 2 units of 2^-106 where the library's
 * reference functions (tamvex_math.h) are not, with the special values of C99
 * Annex F and numpy's float64.
 *
 * Naming: every function of the family carries "acc" beside the reference
 * function of the same name: tamvex_acc_exp in the flat layer (this header),
 * tvx::acc::exp in the class layer (tamvex_accurate.hpp).  The reference
 * functions keep their names and their bits.
 *
 * Functions: exp, exp2, expm1, log, log2, log10, log1p, sqrt, sinh, cosh,
 * tanh, asinh, acosh, atanh (asinh, acosh and atanh within 3u^2, tanh within
 * 4u^2 between 1/2 and 38.5), and floor, ceil, trunc, rint with numpy's
 * special values.
 *
 * Each algorithm is written once, as a template over the lane type L of
 * tamvex_acc_lane.h (namespace tvx::acc::kernel); the flat functions here
 * sort out the special values and run the kernel on the scalar lane.  A
 * vector width instantiates the same kernels on its own lane type and blends
 * in the special values the flat functions return.
 *
 * Error bounds are relative, in u^2 = 2^-106, for normalised arguments
 * (|lo| <= ulp(hi)/2) and results of magnitude 2^-969 or more; below that the
 * trailing part is subnormal and the error is at most 2^-1074 absolute per
 * part.  Each kernel states its budget step by step; docs/accuracy.md gives
 * the worst errors measured (tools/accuracy.cpp) and tests/test_accurate.cpp
 * asserts them.
 *
 * C++ only (the kernels are templates).
 */
#ifndef TAMVEX_ACCURATE_H
#define TAMVEX_ACCURATE_H

#include <float.h>
#include <math.h>

#include "tamvex.h"
#include "tamvex_acc_lane.h"
#include "tamvex_acc_tables.h"
#include "tamvex_rounding.h"
#include "tamvex_utils.h"

namespace tvx {
namespace acc {
namespace kernel {

/*
 * The inner term of log(1 + f) = f - inner, for a double-double
 * |f| <= 0.4143 (sqrt(2) - 1); log1p_reduced gives f - inner.
 * Method (as musl's log1p, in double-double): s = f/(2 + f), so that
 * log(1 + f) = 2 atanh(s) = f - (f^2/2 - s (f^2/2 + R)),
 * R = sum_{k>=1} 2 s^(2k)/(2k + 1), |s| <= 0.1716, w = s^2 <= 0.0295 = 2^-5.08.
 * s: two quotients (q1 = f.hi/(2 + f).hi and the remainder's), within
 * 2^-103 of itself.  R: the terms k = 1..9 in double-double, as even and odd
 * Horner chains in w^2 (each coefficient 2/(2k+1) at least 30 times the rest
 * it is added to: dd_add_dominant), k = 10..21 in binary64 on the leading
 * part of w (their share of the result is below s^20/21 < 2^-55, so binary64
 * leaves less than 2^-108); the first term left out, 2 s^44/45, is below
 * 2^-117 of the result.
 * Budget (relative to the result, |result| >= 0.7 |f|): f is exact; f^2/2
 * within 4u^2 of itself, that is 4u^2 * |f|/2 / 0.7 <= 1.2u^2 at |f| = 0.414
 * (0.6u^2 measured worst of the square); s within 8u^2 and R within a few
 * u^2 enter through s (f^2/2 + R), below f^3/4 (0.043 of the result at
 * most): 0.4u^2; the inner difference within 3u^2 of a term below 0.3 of
 * the result: 0.9u^2; the last difference 1u^2 (rounding of the trailing
 * part).  The bounds are far from simultaneous: 2u^2 is the aim, 1.6u^2 the
 * worst measured.
 */
/* R = sum_{k>=1} 2 s^(2k)/(2k + 1) = 2 atanh(s)/s - 2 from w = s^2 <= 0.0295
 * (the series of log1p_inner, described there). */
template <class L> inline dd<L> atanh_series(dd<L> w)
{
    typedef typename L::D D;
    D q = L::splat(_tamvex_acc_log_d[11]);
    for (int i = 10; i >= 0; i--)
        q = L::splat(_tamvex_acc_log_d[i]) + w.hi * q;
    /* R / w = E(W) + w O(W) with W = w^2: the even and odd coefficients
     * (2/3, 2/7, ..., 2/19 and 2/5, 2/9, ..., 2/17 with the binary64 tail)
     * by two independent Horner chains in W. */
    dd<L> W = dd_mul<L>(w, w);
    dd<L> even = dd_const<L>(_tamvex_acc_log_dd + 16);
    dd<L> odd = dd_mul_d<L>(W, q);
    for (int i = 3; i >= 0; i--) {
        even = dd_add_dominant<L>(dd_const<L>(_tamvex_acc_log_dd + 4 * i), dd_mul<L>(W, even));
        odd = dd_add_dominant<L>(dd_const<L>(_tamvex_acc_log_dd + 4 * i + 2), i == 3 ? odd : dd_mul<L>(W, odd));
    }
    return dd_mul<L>(w, dd_add_dominant<L>(even, dd_mul<L>(w, odd)));
}

template <class L> inline dd<L> log1p_inner(dd<L> f)
{
    typedef typename L::D D;
    dd<L> den = dd_add_d<L>(f, L::splat(2.0));
    D q1 = f.hi / den.hi;
    dd<L> rem = dd_sub<L>(f, dd_mul_d<L>(den, q1));
    dd<L> s = dd_fast<L>(q1, rem.hi / den.hi);
    dd<L> acc = atanh_series<L>(dd_mul<L>(s, s));
    dd<L> hfsq = dd_scale<L>(dd_mul<L>(f, f), L::splat(0.5));
    return dd_sub<L>(hfsq, dd_mul<L>(s, dd_add<L>(hfsq, acc)));
}

template <class L> inline dd<L> log1p_reduced(dd<L> f) { return dd_sub<L>(f, log1p_inner<L>(f)); }

/*
 * c (f - inner) for the exact f and the inner term of log1p_inner, c a
 * double-double constant (1/ln2, 1/ln10): log1p(f) scaled without rounding
 * log1p(f) first.  f.hi c.hi exactly (two-product), less the leading part of
 * inner c by a two-sum (exact); the terms of the trailing part (each below
 * 2^-52 of the result: the two errors, f.hi c.lo, f.lo c.hi, the trailing
 * part of inner c) summed by two-sums, and the whole normalised once.
 * Budget: inner c within 4u^2 of a term below 0.18 of the result (0.7u^2),
 * inner's own error in the same proportion, the trailing sum below 2^-104
 * of it, the last normalisation 1u^2.
 */
template <class L> inline dd<L> log1p_scaled(dd<L> f, dd<L> inner, const double *c)
{
    dd<L> p = dd_two_prod<L>(f.hi, L::splat(c[0]));
    dd<L> ic = dd_mul<L>(inner, dd_const<L>(c));
    dd<L> x = dd_two_sum<L>(p.hi, -ic.hi);
    dd<L> y = dd_two_sum<L>(x.lo, p.lo);
    y = dd_add<L>(y, dd_two_sum<L>(f.hi * c[1], f.lo * c[0]));
    y = dd_add_d<L>(y, -ic.lo);
    dd<L> r = dd_fast<L>(x.hi, y.hi);
    return dd_fast<L>(r.hi, r.lo + y.lo);
}

/*
 * The two parts of log(x) for a finite positive normalised x with a normal
 * leading part, scaled by 2^eshift: x 2^-eshift = 2^e (1 + f) with
 * 1 + f = m in [sqrt(1/2), sqrt(2)): m = x 2^-e (exact), f = m - 1 exact
 * (the leading difference is exact by Sterbenz's lemma, the trailing part
 * joins by a two-sum).  Gives e (integral, |e| < 1200), f, and returns the
 * inner term of log1p(f) = f - inner (log1p_inner).
 */
template <class L> inline dd<L> log_parts(dd<L> x, typename L::D eshift, typename L::D *e_out, dd<L> *f_out)
{
    typedef typename L::D D;
    D e = L::exponent(x.hi);
    dd<L> m = dd_scale<L>(x, L::scale2(L::splat(1.0), -e));
    typename L::M big = L::gt(m.hi, L::splat(0x1.6a09e667f3bcdp+0));   /* sqrt(2) */
    m = dd<L>{L::select(big, m.hi * 0.5, m.hi), L::select(big, m.lo * 0.5, m.lo)};
    *e_out = L::select(big, e + 1.0, e) - eshift;
    *f_out = dd_two_sum<L>(m.hi - 1.0, m.lo);
    return log1p_inner<L>(*f_out);
}

/*
 * e c + lp for a constant c given in three parts of which e times the first
 * two are exact (|e| < 2^11; the third product is within 2^-137 of e c).
 * Budget: when e = 0, lp itself; otherwise |e c| >= 0.3 and the result is
 * at least half of it (log: |lp| <= 0.347 beside |e ln2| >= 0.69; log10:
 * the same scaled by 1/ln10): lp and the two small parts added within 3u^2
 * of a term below half the result (1.5u^2, far less for larger |e|), the
 * last addition of e times the leading part 1u^2.
 */
template <class L> inline dd<L> log_join(typename L::D e, const double *c, dd<L> lp)
{
    dd<L> small = dd_two_sum<L>(e * c[1], e * c[2]);
    return dd_add_d<L>(dd_add<L>(lp, small), e * c[0]);
}

/*
 * expm1(j ln2/64 + r) for an integral j in [-32, 32] and |r| <= 0.0055.
 * Method: p = expm1(r) by its Taylor polynomial (r + r^2/2 + ... + r^11/11!,
 * Horner's rule, each coefficient 1/n! over 100 times the rest it meets,
 * the terms from r^7/7! on in binary64 on the leading part of r: their share
 * of p is below r^6/7! < 2^-57; the first term left out is below 2^-111 of
 * p); then with D = expm1(j ln2/64) from the table (within u^2/2 of
 * itself), expm1(j ln2/64 + r) = D + p + D p.
 * Budget (relative to the result E): p within about 3u^2 of itself, which is
 * at most |E| (|p| <= |r| <= 0.0055, |D| >= 0.0108 when j != 0, so
 * |E| >= |D|/2 and |p| <= |E|... when j = 0, E = p); D's table error
 * u^2/2 * |D| <= u^2 |E|; D p within 4u^2 of a term below 0.006 |E|; the
 * sum D + p + D p: its leading parts added exactly, the rest within 3u^2 of
 * itself (below 0.01 |E|), one last rounding of the trailing part, 1u^2.
 */
template <class L> inline dd<L> expm1_table(dd<L> r, typename L::D j)
{
    typedef typename L::D D;
    D rh = r.hi;
    D q = L::splat(_tamvex_acc_expm1_d[4]);
    for (int i = 3; i >= 0; i--)
        q = L::splat(_tamvex_acc_expm1_d[i]) + rh * q;
    dd<L> acc = dd_mul_d<L>(r, q);
    for (int i = 3; i >= 0; i--)
        acc = dd_mul<L>(r, dd_add_dominant<L>(dd_const<L>(_tamvex_acc_expm1_dd + 2 * i), acc));
    acc = dd_add_dominant<L>(dd<L>{L::splat(0.5), L::splat(0.0)}, acc);
    dd<L> p = dd_add<L>(r, dd_mul<L>(dd_mul<L>(r, r), acc));
    dd<L> d;
    L::row(_tamvex_acc_expm1_table, j + 32.0, &d.hi, &d.lo);
    /* D + p exactly in the leading parts, the rest (D p, below 0.006 of the
     * result, and the trailing parts) in double-double, one rounding at the
     * end. */
    dd<L> x = dd_two_sum<L>(d.hi, p.hi);
    dd<L> y = dd_add<L>(dd_two_sum<L>(d.lo, p.lo), dd_mul<L>(p, d));
    y = dd_add_d<L>(y, x.lo);
    dd<L> z = dd_fast<L>(x.hi, y.hi);
    return dd_fast<L>(z.hi, z.lo + y.lo);
}

/*
 * The reduction of exp: k = nearest(x 64/ln2), m = nearest(k/64) and
 * j = k - 64 m in [-32, 32], r = x - k ln2/64.  With ln2/64 in three parts
 * (36, 36 and 53 bits) the first two products with k (|k| < 2^17) are exact,
 * x.hi - k C1 is exact (Sterbenz's lemma: the two are within a factor 2
 * when k != 0), and r is formed by a two-sum and one double-double addition
 * of its small parts: its error is below 3u^2 |r| + 2^-120, which moves
 * e^x by less than 2^-112 of itself.  |r| <= ln2/128 + 2^-40.
 */
template <class L> inline dd<L> exp_reduce(dd<L> x, typename L::D *m, typename L::D *j)
{
    typedef typename L::D D;
    D k = L::nearest(x.hi * 0x1.71547652b82fep+6);   /* 64/ln2 */
    *m = L::nearest(k * 0.015625);
    *j = k - *m * 64.0;
    D a = x.hi - k * _tamvex_acc_ln2_64[0];
    dd<L> b = dd_two_sum<L>(a, -(k * _tamvex_acc_ln2_64[1]));
    return dd_add<L>(b, dd_two_sum<L>(x.lo, -(k * _tamvex_acc_ln2_64[2])));
}

/* The reduction of exp2: k = nearest(64 x), m and j as in exp_reduce,
 * r = (x - k/64) ln2, the difference exact (Sterbenz, or k = 0), its product
 * with ln2 within 4u^2 |r|: e^r moves by less than 2^-111. */
template <class L> inline dd<L> exp2_reduce(dd<L> x, typename L::D *m, typename L::D *j)
{
    typedef typename L::D D;
    D k = L::nearest(x.hi * 64.0);
    *m = L::nearest(k * 0.015625);
    *j = k - *m * 64.0;
    dd<L> t = dd_two_sum<L>(x.hi - k * 0.015625, x.lo);
    return dd_mul<L>(t, dd_const<L>(_tamvex_acc_ln2_dd));
}

/* v * 2^m for integral |m| <= 2044, in two exact steps where the result is
 * normal (each factor a normal power of two); one rounding where it is
 * subnormal. */
template <class L> inline dd<L> scale_pow2(dd<L> v, typename L::D m)
{
    typename L::D m1 = L::nearest(m * 0.5);
    typename L::D f1 = L::scale2(L::splat(1.0), m1), f2 = L::scale2(L::splat(1.0), m - m1);
    return dd<L>{(v.hi * f1) * f2, (v.lo * f1) * f2};
}

/* e^x = 2^m (1 + E) from the reduction's m and E = expm1(j ln2/64 + r):
 * 1 + E within 2u^2 of itself (|E| <= 0.42), the scaling exact for normal
 * results: in all within 2u^2 + E's share (at most 3u^2 * 0.3): aim 2u^2. */
template <class L> inline dd<L> exp_from(dd<L> e1, typename L::D m)
{
    return scale_pow2<L>(dd_add_d<L>(e1, L::splat(1.0)), m);
}

/* e^x - 1 = 2^m E + (2^m - 1), the second term exact as a two-sum: for m = 0
 * E itself; for m != 0 (|x| > 0.34) the terms are within a factor 2.5 of
 * the result, and the addition adds at most 3u^2 of it. */
template <class L> inline dd<L> expm1_from(dd<L> e1, typename L::D m)
{
    typename L::D p = L::scale2(L::splat(1.0), m);
    return dd_add<L>(dd_scale<L>(e1, p), dd_two_sum<L>(p, L::splat(-1.0)));
}

/*
 * sum_{k>=1} w^(k-1) / (2k + off)! for 0 <= w <= 1 (w = x^2, |x| <= 1):
 * off = 1 gives the sinh series' S (sinh x = x + x w S), off = 0 the cosh
 * series' (cosh x = 1 + w S).  Terms up to 1/31! (the first left out is
 * below 2^-112 of S); those with n = 2k + off >= 19, below 2^-54 of the
 * result, in binary64 on the leading part of w, the others in
 * double-double by Horner's rule (each coefficient at least 12 times the
 * rest it meets: dd_add_dominant).  Within 2u^2 of S.
 */
template <class L> inline dd<L> even_taylor(dd<L> w, int off)
{
    typedef typename L::D D;
    int top = 30 + off, first_d = 20 - (off & 1) * 1;   /* 19 for sinh, 20 for cosh */
    D q = L::splat(_tamvex_acc_inv_fact[2 * top]);
    for (int n = top - 2; n >= first_d; n -= 2)
        q = L::splat(_tamvex_acc_inv_fact[2 * n]) + w.hi * q;
    dd<L> acc = dd_mul_d<L>(w, q);
    for (int n = first_d - 2; n >= off + 2; n -= 2) {
        acc = dd_add_dominant<L>(dd_const<L>(_tamvex_acc_inv_fact + 2 * n), acc);
        if (n > off + 2)
            acc = dd_mul<L>(w, acc);
    }
    return acc;
}

/* sinh x for |x| <= 1: x + x w S (even_taylor, off = 1).  x is exact and
 * x w S below 0.18 |x|: its error (within 4u^2 + 4u^2 + 2u^2) counts for
 * at most 0.18 of it, the last addition 1u^2.  Aim 2u^2. */
template <class L> inline dd<L> sinh_small(dd<L> x)
{
    dd<L> w = dd_mul<L>(x, x);
    return dd_add<L>(x, dd_mul<L>(x, dd_mul<L>(w, even_taylor<L>(w, 1))));
}

/* cosh x for |x| <= 1: 1 + w S (even_taylor, off = 0), w S below 0.55:
 * its error counts for a third, the last addition 1u^2.  Aim 2u^2. */
template <class L> inline dd<L> cosh_small(dd<L> x)
{
    dd<L> w = dd_mul<L>(x, x);
    return dd_add<L>(dd<L>{L::splat(1.0), L::splat(0.0)}, dd_mul<L>(w, even_taylor<L>(w, 0)));
}

/* e^x / 2 for 1 <= x <= 710.48 (exp_reduce, expm1_table, exp_from with the
 * exponent less one, so that it stays finite up to 710.47). */
template <class L> inline dd<L> half_exp(dd<L> x)
{
    typename L::D m, j;
    dd<L> r = exp_reduce<L>(x, &m, &j);
    return exp_from<L>(expm1_table<L>(r, j), m - 1.0);
}

/*
 * sinh and cosh for 1 <= x <= 40: with the reduction of e^x (exp_reduce,
 * expm1_table), e^x/2 = P + A for P = 2^(m-1) and A = P E (both exact), and
 * e^-x/2 = (1/4)/(P + A) (dd_div); sinh = P + A - e^-x/2, cosh = P + A +
 * e^-x/2, summed with one rounding at the end: P + A.hi by a two-sum
 * (exact), the rest in double-double.  From x = 1 on, e^x/2 is at least 7.4
 * times e^-x/2: sinh carries E's error (1u^2 of E, at most 0.3 of the
 * result) times 1.16 and the quotient's (about 1u^2) times 0.16, the last
 * rounding 1u^2.  Aim 2u^2 (cosh has no cancellation at all).
 */
template <class L> inline dd<L> sinh_cosh_mid(dd<L> x, bool cosh)
{
    typename L::D m, j;
    dd<L> r = exp_reduce<L>(x, &m, &j);
    typename L::D p = L::scale2(L::splat(1.0), m - 1.0);
    dd<L> a = dd_scale<L>(expm1_table<L>(r, j), p);
    dd<L> back = dd_div<L>(dd<L>{L::splat(0.25), L::splat(0.0)}, dd_add_d<L>(a, p));
    dd<L> s = dd_two_sum<L>(p, a.hi);
    dd<L> rest = dd_add<L>(dd_two_sum<L>(s.lo, a.lo), cosh ? back : dd_neg<L>(back));
    dd<L> z = dd_fast<L>(s.hi, rest.hi);
    return dd_fast<L>(z.hi, z.lo + rest.lo);
}

/*
 * tanh x for |x| <= 1/2: x - x w (S0 - S1) / cosh x, with S0, S1 the cosh and
 * sinh series (even_taylor), since tanh = x (1 + w S1)/(1 + w S0).  The
 * correction is below 0.084 of the result: its error (a dozen u^2 at most)
 * counts for at most 1u^2, the last difference 1u^2.
 */
template <class L> inline dd<L> tanh_small(dd<L> x)
{
    dd<L> w = dd_mul<L>(x, x);
    dd<L> s0 = even_taylor<L>(w, 0), s1 = even_taylor<L>(w, 1);
    dd<L> c = dd_add<L>(dd<L>{L::splat(1.0), L::splat(0.0)}, dd_mul<L>(w, s0));
    dd<L> t = dd_div<L>(dd_mul<L>(x, dd_mul<L>(w, dd_sub<L>(s0, s1))), c);
    return dd_sub<L>(x, t);
}

/*
 * tanh x for 1/2 <= x <= 38.5: 1 - 2/(e^(2x) + 1) with e^(2x) + 1 formed
 * as expm1(2x) + 2 (expm1_table, expm1_from; 2x is exact).  The quotient
 * t = 2/(expm1(2x) + 2) is at most 0.54 and the result at least 0.46:
 * t's error (expm1's 2u^2 weighted by 0.73, the sum's 1u^2, the quotient's
 * about 1u^2) counts 1.2 times, the last difference 1u^2: 4u^2 in all, 3.1u^2
 * the worst measured on 10^6 arguments, above the family's aim of 2u^2.
 */
template <class L> inline dd<L> tanh_mid(dd<L> x)
{
    typename L::D m, j;
    dd<L> x2 = dd_scale<L>(x, L::splat(2.0));
    dd<L> r = exp_reduce<L>(x2, &m, &j);
    dd<L> e = expm1_from<L>(expm1_table<L>(r, j), m);
    dd<L> t = dd_div<L>(dd<L>{L::splat(2.0), L::splat(0.0)}, dd_add_d<L>(e, L::splat(2.0)));
    return dd_sub<L>(dd<L>{L::splat(1.0), L::splat(0.0)}, t);
}

/*
 * sqrt x for a normalised x with a leading part in [2^-900, 2^900].
 * Method: y = sqrt(x.hi) correctly rounded, the residual r = x - y^2 with
 * y^2 = p + e exact (two-product) and x.hi - p exact (Sterbenz's lemma: y^2
 * lies within 2 ulps of x.hi), so r = (x.hi - p) - e + x.lo is formed with
 * one rounding below u^2 |r|; then sqrt(y^2 + r) = y + c - c^2/(2y) + ...,
 * c = r/(2y), the quotient as c.hi = r.hi/(2y) and c.lo the quotient of its
 * own remainder (exact product 2y c.hi): c within 2^-104 of itself.
 * Budget: |c| <= 2^-52 y, so c's error is below 2^-156 y, the next term of
 * the series (c^3/(2 y^2)) below 2^-158 y, c^2/(2y) in binary64 within
 * 2^-160 y; the last rounding of the trailing part 1u^2.  Aim 1u^2.
 */
template <class L> inline dd<L> sqrt_main(dd<L> x)
{
    typedef typename L::D D;
    D y = L::sqrt(x.hi);
    dd<L> sq = dd_two_prod<L>(y, y);
    dd<L> r = dd_add_d<L>(dd_two_sum<L>(x.hi - sq.hi, -sq.lo), x.lo);
    D twice = y + y;
    D ch = r.hi / twice;
    dd<L> back = dd_two_prod<L>(twice, ch);
    D cl = (((r.hi - back.hi) - back.lo) + r.lo) / twice;
    dd<L> s = dd_fast<L>(y, ch);
    return dd_fast<L>(s.hi, s.lo + (cl - (ch * ch) / twice));
}

/* atanh x for |x| <= 0.1716: x + x R/2 (atanh_series at w = x^2).  x is
 * exact and x R/2 below 0.011 |x|: its error counts for a hundredth, the
 * last addition 1u^2.  Aim 1u^2. */
template <class L> inline dd<L> atanh_small(dd<L> x)
{
    dd<L> r = atanh_series<L>(dd_mul<L>(x, x));
    return dd_add<L>(x, dd_scale<L>(dd_mul<L>(x, r), L::splat(0.5)));
}

}  // namespace kernel
}  // namespace acc
}  // namespace tvx

typedef tvx::acc::dd<tvx::acc::scalar_lane> _tamvex_acc_dd;

static inline _tamvex_acc_dd _tamvex_acc_in(tamvex x) { return _tamvex_acc_dd{_tamvex_hi(x), _tamvex_lo(x)}; }
static inline tamvex _tamvex_acc_out(_tamvex_acc_dd r) { return tamvex_from_hi_lo(r.hi, r.lo); }

/*
 * The parts of log(x) (kernel::log_parts: e, f and inner) for x in the domain, or the
 * special value in *special (returning 1): log(+-0) = -inf, x < 0 (also
 * -inf) or NaN -> NaN, +inf -> +inf.  Leading parts below 2^-968 (and
 * subnormal ones) are scaled by 2^106 first, exactly.
 */
static inline int _tamvex_acc_log_parts(tamvex x, _tamvex_acc_dd *f, _tamvex_acc_dd *inner, double *e,
                                        tamvex *special)
{
    typedef tvx::acc::scalar_lane L;
    double hi = _tamvex_hi(x), lo = _tamvex_lo(x);
    double shift = 0.0;
    if (TAMVEX_UNLIKELY(!(hi > 0x1p-968 && hi <= DBL_MAX))) {
        if (hi == 0.0 || !(hi > 0.0) || hi > DBL_MAX) {
            *special = tamvex_from_double(hi == 0.0 ? -INFINITY : hi > DBL_MAX ? INFINITY : NAN);
            return 1;
        }
        hi *= 0x1p106;
        lo *= 0x1p106;
        shift = 106.0;
    }
    *inner = tvx::acc::kernel::log_parts<L>(_tamvex_acc_dd{hi, lo}, shift, e, f);
    return 0;
}

/* Natural logarithm, within 2u^2: e ln2 + log1p(f) (kernel::log_join).
 * Special values: log(+-0) = -inf, log(x < 0) = NaN (also x = -inf),
 * log(+inf) = +inf, log(NaN) = NaN, log(1) = +0. */
static inline tamvex tamvex_acc_log(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    _tamvex_acc_dd f, inner;
    double e;
    tamvex special;
    if (_tamvex_acc_log_parts(x, &f, &inner, &e, &special))
        return special;
    return _tamvex_acc_out(tvx::acc::kernel::log_join<L>(e, _tamvex_acc_ln2, tvx::acc::dd_sub<L>(f, inner)));
}

/* Base-2 logarithm: e + log1p(f)/ln2 (kernel::log1p_scaled with 1/ln2,
 * within u^2/2 of itself), exact at powers of two; the addition of e 1u^2.
 * Special values as tamvex_acc_log. */
static inline tamvex tamvex_acc_log2(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    _tamvex_acc_dd f, inner;
    double e;
    tamvex special;
    if (_tamvex_acc_log_parts(x, &f, &inner, &e, &special))
        return special;
    _tamvex_acc_dd q = tvx::acc::kernel::log1p_scaled<L>(f, inner, _tamvex_acc_inv_ln2);
    return _tamvex_acc_out(tvx::acc::dd_add_d<L>(q, e));
}

/* Base-10 logarithm: e log10(2) + log1p(f)/ln10 (kernel::log_join with
 * log10(2) in three parts, kernel::log1p_scaled with 1/ln10).
 * Special values as tamvex_acc_log. */
static inline tamvex tamvex_acc_log10(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    _tamvex_acc_dd f, inner;
    double e;
    tamvex special;
    if (_tamvex_acc_log_parts(x, &f, &inner, &e, &special))
        return special;
    _tamvex_acc_dd q = tvx::acc::kernel::log1p_scaled<L>(f, inner, _tamvex_acc_inv_ln10);
    return _tamvex_acc_out(tvx::acc::kernel::log_join<L>(e, _tamvex_acc_log10_2, q));
}

/*
 * log(1 + x), within 2u^2.  For x in [sqrt(1/2) - 1, sqrt(2) - 1] the kernel
 * log1p_reduced on x itself (exact argument); for |x| below 2^-108, x (the
 * error x/2 is below 2^-109 of it); elsewhere u = 1 + x is formed exactly as
 * a double-double plus a rest e (two two-sums), and log1p(x) = log(u) + e/u
 * (e/u below 2^-104 of the result, in binary64).
 * Special values: log1p(-1) = -inf, log1p(x < -1) = NaN, log1p(+inf) = +inf,
 * log1p(+-0) = +-0, NaN -> NaN.
 */
static inline tamvex tamvex_acc_log1p(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    double hi = _tamvex_hi(x);
    if (hi >= -0x1.2bec333018867p-2 && hi <= 0x1.a827999fcef32p-2) {   /* sqrt(1/2) - 1, sqrt(2) - 1 */
        if (fabs(hi) < 0x1p-108)
            return x;
        return _tamvex_acc_out(tvx::acc::kernel::log1p_reduced<L>(_tamvex_acc_in(x)));
    }
    if (TAMVEX_UNLIKELY(!(hi > -1.0 && hi <= DBL_MAX))) {
        if (hi == -1.0 && _tamvex_lo(x) == 0.0)
            return tamvex_from_double(-INFINITY);
        if (hi > DBL_MAX)
            return tamvex_from_double(INFINITY);
        if (!(hi == -1.0 && _tamvex_lo(x) > 0.0))
            return tamvex_from_double(NAN);
    }
    _tamvex_acc_dd a = tvx::acc::dd_two_sum<L>(1.0, hi);
    _tamvex_acc_dd b = tvx::acc::dd_two_sum<L>(a.lo, _tamvex_lo(x));
    _tamvex_acc_dd u = tvx::acc::dd_fast<L>(a.hi, b.hi);
    _tamvex_acc_dd l = _tamvex_acc_in(tamvex_acc_log(_tamvex_acc_out(u)));
    return _tamvex_acc_out(tvx::acc::dd_add_d<L>(l, b.lo / u.hi));
}

/*
 * e^x, within 2u^2 for results from 2^-969 up (kernel::exp_reduce,
 * expm1_table, exp_from); smaller results lose the trailing part's bits to
 * the subnormal range, and those below 2^-1022 the leading part's too.
 * Special values: e^(-inf) = +0, e^(+inf) = +inf, NaN -> NaN, +inf where the
 * result overflows (x > 709.78...), +0 where it underflows (x < -745.2).
 */
static inline tamvex tamvex_acc_exp(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    double hi = _tamvex_hi(x);
    if (TAMVEX_UNLIKELY(!(fabs(hi) < 709.0))) {
        if (isnan(hi))
            return tamvex_from_double(NAN);
        if (hi > 709.79)
            return tamvex_from_double(INFINITY);
        if (hi < -745.2)
            return tamvex_from_double(0.0);
    }
    double m, j;
    _tamvex_acc_dd r = tvx::acc::kernel::exp_reduce<L>(_tamvex_acc_in(x), &m, &j);
    _tamvex_acc_dd e = tvx::acc::kernel::exp_from<L>(tvx::acc::kernel::expm1_table<L>(r, j), m);
    if (TAMVEX_UNLIKELY(!(e.hi <= DBL_MAX)))
        return tamvex_from_double(INFINITY);
    return _tamvex_acc_out(e);
}

/* 2^x, within 2u^2 as tamvex_acc_exp (kernel::exp2_reduce); exact for
 * integral x.  Special values: 2^(-inf) = +0, 2^(+inf) = +inf, NaN -> NaN,
 * +inf from x >= 1024, +0 below -1075. */
static inline tamvex tamvex_acc_exp2(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    double hi = _tamvex_hi(x);
    if (TAMVEX_UNLIKELY(!(fabs(hi) < 1023.0))) {
        if (isnan(hi))
            return tamvex_from_double(NAN);
        if (hi >= 1024.0)
            return tamvex_from_double(INFINITY);
        if (hi < -1075.0)
            return tamvex_from_double(0.0);
    }
    double m, j;
    _tamvex_acc_dd r = tvx::acc::kernel::exp2_reduce<L>(_tamvex_acc_in(x), &m, &j);
    _tamvex_acc_dd e = tvx::acc::kernel::exp_from<L>(tvx::acc::kernel::expm1_table<L>(r, j), m);
    if (TAMVEX_UNLIKELY(!(e.hi <= DBL_MAX)))
        return tamvex_from_double(INFINITY);
    return _tamvex_acc_out(e);
}

/*
 * e^x - 1, within 2u^2 (kernel::expm1_from): tiny arguments keep their
 * trailing part (expm1(x) = x + x^2/2 + ... in double-double).
 * Special values: expm1(+-0) = +-0, expm1(-inf) = -1, expm1(+inf) = +inf,
 * NaN -> NaN; from x > 709 as e^x (-1 is far below its last bit); below
 * -80, -1 + e^x, the second a binary64 below 2^-115.
 */
static inline tamvex tamvex_acc_expm1(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    double hi = _tamvex_hi(x);
    if (TAMVEX_UNLIKELY(!(fabs(hi) < 80.0) || hi == 0.0)) {
        if (hi == 0.0 || isnan(hi))
            return x;
        if (hi > 0.0)
            return tamvex_acc_exp(x);
        return tamvex_from_hi_lo(-1.0, _tamvex_hi(tamvex_acc_exp(x)));
    }
    double m, j;
    _tamvex_acc_dd r = tvx::acc::kernel::exp_reduce<L>(_tamvex_acc_in(x), &m, &j);
    return _tamvex_acc_out(tvx::acc::kernel::expm1_from<L>(tvx::acc::kernel::expm1_table<L>(r, j), m));
}

/*
 * Square root, within 1u^2 (kernel::sqrt_main) for every positive x, the
 * subnormal range included: leading parts below 2^-900 are scaled by 2^200
 * and the root by 2^-100, those above 2^900 by 2^-200 and 2^100 (exact).
 * Special values: sqrt(+-0) = +-0, sqrt(x < 0) = NaN (also -inf),
 * sqrt(+inf) = +inf, NaN -> NaN.
 */
static inline tamvex tamvex_acc_sqrt(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    double hi = _tamvex_hi(x), lo = _tamvex_lo(x);
    double in = 1.0, out = 1.0;
    if (TAMVEX_UNLIKELY(!(hi >= 0x1p-900 && hi <= 0x1p900))) {
        if (hi == 0.0 && lo == 0.0)
            return x;
        if (!(hi >= 0.0) || (hi == 0.0 && lo < 0.0))
            return tamvex_from_double(NAN);
        if (hi > DBL_MAX)
            return x;
        if (hi == 0.0) {
            hi = lo;
            lo = 0.0;
        }
        in = hi < 1.0 ? 0x1p200 : 0x1p-200;
        out = hi < 1.0 ? 0x1p-100 : 0x1p100;
    }
    _tamvex_acc_dd r = tvx::acc::kernel::sqrt_main<L>(_tamvex_acc_dd{hi * in, lo * in});
    return tamvex_from_hi_lo(r.hi * out, r.lo * out);
}

/* |x| and the sign of hi, for the odd and even hyperbolic functions. */
static inline _tamvex_acc_dd _tamvex_acc_abs(tamvex x, double *sign)
{
    double hi = _tamvex_hi(x), lo = _tamvex_lo(x);
    *sign = signbit(hi) ? -1.0 : 1.0;
    return _tamvex_acc_dd{*sign * hi, *sign * lo};
}

/*
 * sinh x = -sinh(-x), within 2u^2 for every finite x whose result is finite:
 * the series for |x| <= 1 (kernel::sinh_small, which keeps tiny arguments'
 * trailing parts), (e^x - e^-x)/2 up to 40 (kernel::sinh_cosh_mid), e^x/2
 * beyond (kernel::half_exp, finite up to 710.47).  Negative x takes the
 * same steps on |x|, so x in [-710.47, -669] is as accurate as the positive
 * side.  Special values: sinh(+-0) = +-0, sinh(+-inf) = +-inf, NaN -> NaN,
 * +-inf where the result overflows.
 */
static inline tamvex tamvex_acc_sinh(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    double sign;
    _tamvex_acc_dd a = _tamvex_acc_abs(x, &sign), r;
    if (a.hi == 0.0 || isnan(a.hi))
        return x;
    if (a.hi <= 1.0)
        r = tvx::acc::kernel::sinh_small<L>(a);
    else if (a.hi > 710.48)
        return tamvex_from_double(sign * INFINITY);
    else if (a.hi <= 40.0)
        r = tvx::acc::kernel::sinh_cosh_mid<L>(a, false);
    else
        r = tvx::acc::kernel::half_exp<L>(a);
    if (!(r.hi <= DBL_MAX))
        return tamvex_from_double(sign * INFINITY);
    return tamvex_from_hi_lo(sign * r.hi, sign * r.lo);
}

/* cosh x = cosh |x|, within 2u^2: the series for |x| <= 1
 * (kernel::cosh_small), (e^x + e^-x)/2 up to 40, e^x/2 beyond.  Special
 * values: cosh(+-0) = 1, cosh(+-inf) = +inf, NaN -> NaN, +inf where the
 * result overflows. */
static inline tamvex tamvex_acc_cosh(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    double sign;
    _tamvex_acc_dd a = _tamvex_acc_abs(x, &sign), r;
    if (isnan(a.hi))
        return x;
    if (a.hi <= 1.0)
        r = tvx::acc::kernel::cosh_small<L>(a);
    else if (a.hi > 710.48)
        return tamvex_from_double(INFINITY);
    else if (a.hi <= 40.0)
        r = tvx::acc::kernel::sinh_cosh_mid<L>(a, true);
    else
        r = tvx::acc::kernel::half_exp<L>(a);
    if (!(r.hi <= DBL_MAX))
        return tamvex_from_double(INFINITY);
    return _tamvex_acc_out(r);
}

/* tanh x = -tanh(-x), within 4u^2 (2u^2 for |x| <= 1/2 and from 38.5):
 * the series quotient for |x| <= 1/2
 * (kernel::tanh_small), 1 - 2/(e^(2x) + 1) up to 38.5 (kernel::tanh_mid),
 * then {1, -2 e^(-2x)} (the second part's rounding is far below 2^-106).
 * Special values: tanh(+-0) = +-0, tanh(+-inf) = +-1, NaN -> NaN. */
static inline tamvex tamvex_acc_tanh(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    double sign;
    _tamvex_acc_dd a = _tamvex_acc_abs(x, &sign), r;
    if (a.hi == 0.0 || isnan(a.hi))
        return x;
    if (a.hi <= 0.5) {
        r = tvx::acc::kernel::tanh_small<L>(a);
    } else if (a.hi <= 38.5) {
        r = tvx::acc::kernel::tanh_mid<L>(a);
    } else {
        double t = a.hi < 400.0 ? -2.0 * _tamvex_hi(tamvex_acc_exp(tamvex_from_double(-2.0 * a.hi))) : 0.0;
        r = _tamvex_acc_dd{1.0, t};
    }
    return tamvex_from_hi_lo(sign * r.hi, sign * r.lo);
}

/*
 * Inverse hyperbolic tangent, atanh x = -atanh(-x): the series for
 * |x| <= 0.1716 (kernel::atanh_small, within 1u^2, tiny arguments keep
 * their trailing part); beyond, log1p(q)/2 for q = 2|x|/(1 - |x|): 1 - |x|
 * exactly as a double-double v and a rest (two-sums), q by dd_div, and the
 * quotient's own error passed on: with the remainder rho = 2|x| - q (v +
 * rest) (exact products of the parts, below 2^-100 of 2|x|),
 * log1p(2|x|/(v + rest)) = log1p(q) + rho/(1 + |x|) to within 2^-150.
 * Budget: log1p's 2u^2 at q (measured 1.7u^2 just above sqrt(2) - 1, where
 * log1p takes ln2 + log1p(f) with a cancellation of 2), and the last
 * additions: within 3u^2 (2.6u^2 the worst measured on 10^6 arguments).
 * Special values: atanh(+-0) = +-0, atanh(+-1) = +-inf, |x| > 1 -> NaN,
 * NaN -> NaN.
 */
static inline tamvex tamvex_acc_atanh(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    double sign;
    _tamvex_acc_dd a = _tamvex_acc_abs(x, &sign), r;
    if (a.hi == 0.0 || isnan(a.hi))
        return x;
    if (a.hi <= 0.1716) {
        r = tvx::acc::kernel::atanh_small<L>(a);
    } else {
        if (!(a.hi < 1.0 || (a.hi == 1.0 && a.lo < 0.0)))
            return tamvex_from_double(a.hi == 1.0 && a.lo == 0.0 ? sign * INFINITY : NAN);
        /* v + verr = 1 - |x| exactly: a two-sum, then the trailing sum's
         * own error. */
        _tamvex_acc_dd w = tvx::acc::dd_two_sum<L>(1.0, -a.hi);
        double c = w.lo - a.lo;
        double verr = _tamvex_two_sum_err(w.lo, -a.lo, c);
        _tamvex_acc_dd v = tvx::acc::dd_fast<L>(w.hi, c);
        _tamvex_acc_dd a2 = {2.0 * a.hi, 2.0 * a.lo};
        _tamvex_acc_dd q = tvx::acc::dd_div<L>(a2, v);
        /* rho = a2 - q v: the products of the parts exact, the terms of
         * size u |a2|, which cancel down to u^2 |a2|, summed in
         * double-double. */
        _tamvex_acc_dd p0 = tvx::acc::dd_two_prod<L>(q.hi, v.hi);
        _tamvex_acc_dd p1 = tvx::acc::dd_two_prod<L>(q.hi, v.lo);
        _tamvex_acc_dd p2 = tvx::acc::dd_two_prod<L>(q.lo, v.hi);
        _tamvex_acc_dd t = tvx::acc::dd_two_sum<L>(a2.hi - p0.hi, -p0.lo);
        t = tvx::acc::dd_add<L>(t, tvx::acc::dd_two_sum<L>(a2.lo, -p1.hi));
        t = tvx::acc::dd_add_d<L>(t, -p2.hi);
        double rho = t.hi + ((((t.lo - p1.lo) - p2.lo) - q.lo * v.lo) - q.hi * verr);
        _tamvex_acc_dd l = _tamvex_acc_in(tamvex_acc_log1p(_tamvex_acc_out(q)));
        l = tvx::acc::dd_add_d<L>(l, rho / (1.0 + a.hi));
        r = _tamvex_acc_dd{l.hi * 0.5, l.lo * 0.5};
    }
    return tamvex_from_hi_lo(sign * r.hi, sign * r.lo);
}

/* log(2^k x) for a positive finite x: the parts of log x with the exponent
 * moved by k, joined once (kernel::log_join), as accurate as tamvex_acc_log
 * and finite where 2^k x would overflow. */
static inline _tamvex_acc_dd _tamvex_acc_log_scaled(tamvex x, double k)
{
    _tamvex_acc_dd f = {0.0, 0.0}, inner = {0.0, 0.0};
    double e = 0.0;
    tamvex special;
    _tamvex_acc_log_parts(x, &f, &inner, &e, &special);
    return tvx::acc::kernel::log_join<tvx::acc::scalar_lane>(e + k, _tamvex_acc_ln2,
                                                             tvx::acc::dd_sub<tvx::acc::scalar_lane>(f, inner));
}

/*
 * Inverse hyperbolic sine, asinh x = -asinh(-x), for a = |x|:
 * log1p(a + a^2/(1 + sqrt(1 + a^2))) below 2 (no cancellation, tiny
 * arguments keep their trailing part), log(a + sqrt(a^2 + 1)) up to 2^54,
 * log(2a) beyond (the rest, 1/(4a^2), is below 2^-108 of it).  Below 2 the
 * last sum's rounding is kept (dd_add_rest) and passed to log1p as the
 * correction rest/(1 + y).  Budget: the argument's other errors (the square
 * within 1u^2 and the quotient's 1u^2, in a term below 0.38 of the sum;
 * tamvex_acc_sqrt's 1u^2 halved above 2), passed on damped by at most 1,
 * and the logarithm's 2u^2: within 3u^2 (2.0u^2 the worst measured).
 * Special values: asinh(+-0) = +-0, asinh(+-inf) = +-inf, NaN -> NaN.
 */
static inline tamvex tamvex_acc_asinh(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    double sign;
    _tamvex_acc_dd a = _tamvex_acc_abs(x, &sign), r;
    if (a.hi == 0.0 || !(a.hi <= DBL_MAX))
        return x;
    if (a.hi > 0x1p54) {
        r = _tamvex_acc_log_scaled(_tamvex_acc_out(a), 1.0);
    } else {
        _tamvex_acc_dd sq = tvx::acc::dd_mul<L>(a, a);
        _tamvex_acc_dd root = _tamvex_acc_in(tamvex_acc_sqrt(_tamvex_acc_out(tvx::acc::dd_add_d<L>(sq, 1.0))));
        if (a.hi < 2.0) {
            double rest;
            _tamvex_acc_dd y = tvx::acc::dd_add_rest<L>(a, tvx::acc::dd_div<L>(sq, tvx::acc::dd_add_d<L>(root, 1.0)), &rest);
            r = _tamvex_acc_in(tamvex_acc_log1p(_tamvex_acc_out(y)));
            r = tvx::acc::dd_add_d<L>(r, rest / (1.0 + y.hi));
        } else {
            r = _tamvex_acc_in(tamvex_acc_log(_tamvex_acc_out(tvx::acc::dd_add<L>(a, root))));
        }
    }
    return tamvex_from_hi_lo(sign * r.hi, sign * r.lo);
}

/*
 * Inverse hyperbolic cosine for x >= 1: with t = x - 1 (exact),
 * log1p(t + sqrt(2t + t^2)) below 2, log(x + sqrt(x^2 - 1)) up to 2^54,
 * log(2x) beyond.  Below 2 the roundings of both sums are kept
 * (dd_add_rest; the first moves the root by rest/(2 root)) and passed to
 * log1p as a correction.  Budget: the root's 1u^2 (it is most of the
 * argument near 1), log1p's 2u^2: within 3u^2 (2.6u^2 the worst measured).
 * Special values: acosh(1) = +0, acosh(x < 1) = NaN (also -inf), acosh(+inf)
 * = +inf, NaN -> NaN.
 */
static inline tamvex tamvex_acc_acosh(tamvex x)
{
    typedef tvx::acc::scalar_lane L;
    _tamvex_acc_dd a = _tamvex_acc_in(x), r;
    if (!(a.hi > 1.0 || (a.hi == 1.0 && a.lo >= 0.0)))
        return tamvex_from_double(NAN);
    if (a.hi > DBL_MAX)
        return x;
    if (a.hi > 0x1p54) {
        r = _tamvex_acc_log_scaled(x, 1.0);
    } else if (a.hi < 2.0) {
        _tamvex_acc_dd t = tvx::acc::dd_two_sum<L>(a.hi - 1.0, a.lo);
        if (t.hi == 0.0)
            return tamvex_from_double(0.0);
        /* t (2 + t) = 2t + t^2 and the rest of that sum, which moves the
         * root by rest/(2 root). */
        double prest, rest;
        _tamvex_acc_dd prod = tvx::acc::dd_add_rest<L>(tvx::acc::dd_scale<L>(t, 2.0), tvx::acc::dd_mul<L>(t, t), &prest);
        _tamvex_acc_dd root = _tamvex_acc_in(tamvex_acc_sqrt(_tamvex_acc_out(prod)));
        _tamvex_acc_dd y = tvx::acc::dd_add_rest<L>(t, root, &rest);
        rest += prest / (2.0 * root.hi);
        r = _tamvex_acc_in(tamvex_acc_log1p(_tamvex_acc_out(y)));
        r = tvx::acc::dd_add_d<L>(r, rest / (1.0 + y.hi));
    } else {
        _tamvex_acc_dd sq = tvx::acc::dd_add_d<L>(tvx::acc::dd_mul<L>(a, a), -1.0);
        _tamvex_acc_dd root = _tamvex_acc_in(tamvex_acc_sqrt(_tamvex_acc_out(sq)));
        r = _tamvex_acc_in(tamvex_acc_log(_tamvex_acc_out(tvx::acc::dd_add<L>(a, root))));
    }
    return _tamvex_acc_out(r);
}

/* ---- integral roundings with numpy's special values ------------------------
 * The reference floor, ceil, trunc and round (tamvex_rounding.h) give
 * {+-inf, NaN} for an infinity and +0 for several zero results; numpy's
 * float64 keeps infinities and the sign of x for zero results
 * (floor(-0.0) = -0.0, ceil(-0.5) = -0.0).  These take the reference exact
 * result and mend exactly those cases: an infinite or NaN x comes back as
 * {x, 0} (NaN as NaN), a zero result takes the sign of hi. */
static inline tamvex _tamvex_acc_integral(tamvex x, tamvex r)
{
    double hi = _tamvex_hi(x);
    if (TAMVEX_UNLIKELY(!(fabs(hi) <= DBL_MAX)))
        return tamvex_from_double(hi);
    if (_tamvex_hi(r) == 0.0)
        return tamvex_from_double(copysign(0.0, hi + _tamvex_lo(x) == 0.0 ? hi : hi + _tamvex_lo(x)));
    return r;
}

/* Largest integer not above x. */
static inline tamvex tamvex_acc_floor(tamvex x) { return _tamvex_acc_integral(x, tamvex_floor(x)); }

/* Smallest integer not below x. */
static inline tamvex tamvex_acc_ceil(tamvex x) { return _tamvex_acc_integral(x, tamvex_ceil(x)); }

/* The integer toward zero from x. */
static inline tamvex tamvex_acc_trunc(tamvex x) { return _tamvex_acc_integral(x, tamvex_trunc(x)); }

/*
 * The nearest integer, halfway cases to even (numpy's rint and round):
 * tamvex_round (halves away from zero, exact), moved one unit back toward
 * zero when x is halfway between two integers (2x, both parts doubled
 * exactly, is integral and x is not) and that result is odd (half of it,
 * both parts halved exactly, is not integral).  From 2^1022 on every value
 * is integral.  Special values and zeros as tamvex_acc_floor.
 */
static inline tamvex tamvex_acc_rint(tamvex x)
{
    tamvex r = tamvex_round(x);
    double hi = _tamvex_hi(x);
    if (fabs(hi) < 0x1p1022) {
        tamvex twice = tamvex_from_hi_lo(2.0 * hi, 2.0 * _tamvex_lo(x));
        tamvex half = tamvex_from_hi_lo(0.5 * _tamvex_hi(r), 0.5 * _tamvex_lo(r));
        if (tamvex_eq(tamvex_floor(twice), twice) && !tamvex_eq(tamvex_floor(x), x) &&
            !tamvex_eq(tamvex_floor(half), half))
            r = tamvex_sub(r, tamvex_from_double(copysign(1.0, _tamvex_hi(r))));
    }
    return _tamvex_acc_integral(x, r);
}

#endif /* TAMVEX_ACCURATE_H */
