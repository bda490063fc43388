/*
 * tamvex_acc_lane.h - the vocabulary the accurate functions (tamvex_accurate.h)
 * are written in: a lane type L and double-double arithmetic on it.
 *
 * Every algorithm of the accurate family is a template over L, so that one
 * text serves the scalar functions and any vector width.  L provides:
 *   L::D                      one binary64 per lane;
 *   L::M                      one truth value per lane (a mask);
 *   L::splat(c)               c in every lane;
 *   L::gt(a, b)               a > b per lane, as an L::M;
 *   L::select(m, a, b)        a where m holds, else b;
 *   L::exponent(v)            the binary exponent of a positive normal v,
 *                             floor(log2 v), as an L::D;
 *   L::two_sum_err(a, b, s)   a + b - s for s = a + b (Knuth), any finite a, b;
 *   L::fast_two_sum_err(a, b, s)  the same when |a| >= |b| or a == 0 (Dekker);
 *   L::mul_err(a, b, p)       a*b - p for p = a*b (Dekker's split, no FMA),
 *                             exact while the partial products stay normal;
 *   L::nearest(v)             the integer nearest v, ties to even, |v| < 2^51;
 *   L::sqrt(v)                the square root, correctly rounded (IEEE);
 *   L::row(table, k)          {table[2k], table[2k + 1]} for the integral k
 *                             (a gather on vector lanes);
 *   L::scale2(v, m)           v * 2^m for integral m in [-1022, 1023] (exact
 *                             unless the product is subnormal).
 * Plain +, -, *, / on L::D are single binary64 operations in every lane.
 * The scalar lane (scalar_lane below) is built on the library's own
 * error-free transformations (tamvex.h), so its steps are exactly the flat
 * layer's.  Nothing here branches on a value: the special values are sorted
 * out by the callers before the main path.
 *
 * The double-double operations (struct dd, each with its error bound for
 * normalised operands, u = 2^-53):
 *   dd_add     two two-sums and two fast two-sums (Joldes, Muller, Popescu's
 *              AccurateDWPlusDW): relative error below 3u^2 of the sum;
 *   dd_add_d   a double-double plus one binary64: below 2u^2;
 *   dd_add_dominant  a + b for |b| <= |a|/4 (a polynomial's coefficient
 *              plus the rest): one fast two-sum on the leading parts, the
 *              trailing parts added once: below 2u^2 of |a| + |b|, which is
 *              within 5/3 of |a + b|;
 *   dd_add_rest  a + b as a normalised double-double plus the binary64 rest
 *              it leaves, a + b - result, to within 2^-159 |a + b| (three
 *              two-sums, for a logarithm to take the rest as a correction);
 *   dd_mul     exact product of the leading parts plus the cross products:
 *              below 4u^2 (measured 2u^2);
 *   dd_mul_d   a double-double times one binary64: below 3u^2;
 *   dd_div     two quotients and the remainder: below 6u^2;
 *   dd_scale   both parts times an exact binary64 (a power of two).
 */
#ifndef TAMVEX_ACC_LANE_H
#define TAMVEX_ACC_LANE_H

#ifndef __cplusplus
#error "tamvex_acc_lane.h is C++: the accurate functions are templates over the lane type"
#endif

#include <stdint.h>
#include <math.h>
#include <string.h>

#include "tamvex.h"
#include "tamvex_exp.h"

namespace tvx {
namespace acc {

/* One binary64: the scalar instantiation of every accurate function. */
struct scalar_lane {
    typedef double D;
    typedef bool M;
    static D splat(double c) { return c; }
    static M gt(D a, D b) { return a > b; }
    static D select(M m, D a, D b) { return m ? a : b; }
    static D exponent(D v)
    {
        uint64_t u;
        memcpy(&u, &v, sizeof u);
        return (double)((int)(u >> 52 & 0x7FF) - 1023);
    }
    static D two_sum_err(D a, D b, D s) { return _tamvex_two_sum_err(a, b, s); }
    static D fast_two_sum_err(D a, D b, D s) { return _tamvex_fast_two_sum_err(a, b, s); }
    static D mul_err(D a, D b, D p) { return _tamvex_dekker_err(a, b, p); }
    /* Adding and taking away 1.5 * 2^52 leaves the integer nearest v. */
    static D nearest(D v) { return (v + 0x1.8p52) - 0x1.8p52; }
    static D sqrt(D v) { return ::sqrt(v); }
    static void row(const double *table, D k, D *hi, D *lo)
    {
        int i = (int)k;
        *hi = table[2 * i];
        *lo = table[2 * i + 1];
    }
    static D scale2(D v, D m) { return _tamvex_scale2(v, (int)m); }
};

template <class L> struct dd {
    typename L::D hi, lo;
};

template <class L> inline dd<L> dd_make(typename L::D hi, typename L::D lo) { return dd<L>{hi, lo}; }

/* hi + lo normalised by a fast two-sum (|hi| >= |lo|). */
template <class L> inline dd<L> dd_fast(typename L::D hi, typename L::D lo)
{
    typename L::D s = hi + lo;
    return dd<L>{s, L::fast_two_sum_err(hi, lo, s)};
}

/* a + b exactly, as a normalised pair (two-sum). */
template <class L> inline dd<L> dd_two_sum(typename L::D a, typename L::D b)
{
    typename L::D s = a + b;
    return dd<L>{s, L::two_sum_err(a, b, s)};
}

/* a * b exactly (while the partial products stay normal). */
template <class L> inline dd<L> dd_two_prod(typename L::D a, typename L::D b)
{
    typename L::D p = a * b;
    return dd<L>{p, L::mul_err(a, b, p)};
}

template <class L> inline dd<L> dd_add(dd<L> a, dd<L> b)
{
    typename L::D s = a.hi + b.hi, t = a.lo + b.lo;
    typename L::D e = L::two_sum_err(a.hi, b.hi, s);
    typename L::D f = L::two_sum_err(a.lo, b.lo, t);
    dd<L> r = dd_fast<L>(s, e + t);
    return dd_fast<L>(r.hi, r.lo + f);
}

template <class L> inline dd<L> dd_add_dominant(dd<L> a, dd<L> b)
{
    typename L::D s = a.hi + b.hi;
    typename L::D e = L::fast_two_sum_err(a.hi, b.hi, s);
    return dd_fast<L>(s, e + (a.lo + b.lo));
}

template <class L> inline dd<L> dd_add_rest(dd<L> a, dd<L> b, typename L::D *rest)
{
    dd<L> s = dd_two_sum<L>(a.hi, b.hi), t = dd_two_sum<L>(a.lo, b.lo);
    dd<L> u = dd_two_sum<L>(s.lo, t.hi);                 /* a + b = s.hi + u + t.lo */
    dd<L> r = dd_two_sum<L>(s.hi, u.hi);                 /*       = r + u.lo + t.lo */
    typename L::D w = r.lo + u.lo;
    typename L::D werr = L::two_sum_err(r.lo, u.lo, w);
    *rest = werr + t.lo;                                 /*       = r.hi + w + rest */
    return dd_fast<L>(r.hi, w);
}

template <class L> inline dd<L> dd_neg(dd<L> a) { return dd<L>{-a.hi, -a.lo}; }

template <class L> inline dd<L> dd_sub(dd<L> a, dd<L> b) { return dd_add<L>(a, dd_neg<L>(b)); }

template <class L> inline dd<L> dd_add_d(dd<L> a, typename L::D b)
{
    dd<L> s = dd_two_sum<L>(a.hi, b);
    return dd_fast<L>(s.hi, s.lo + a.lo);
}

template <class L> inline dd<L> dd_mul(dd<L> a, dd<L> b)
{
    dd<L> p = dd_two_prod<L>(a.hi, b.hi);
    return dd_fast<L>(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

template <class L> inline dd<L> dd_mul_d(dd<L> a, typename L::D b)
{
    dd<L> p = dd_two_prod<L>(a.hi, b);
    return dd_fast<L>(p.hi, p.lo + a.lo * b);
}

template <class L> inline dd<L> dd_div(dd<L> a, dd<L> b)
{
    typename L::D q1 = a.hi / b.hi;
    dd<L> r = dd_sub<L>(a, dd_mul_d<L>(b, q1));
    typename L::D q2 = r.hi / b.hi;
    r = dd_sub<L>(r, dd_mul_d<L>(b, q2));
    typename L::D q3 = r.hi / b.hi;
    dd<L> q = dd_fast<L>(q1, q2);
    return dd_add_d<L>(q, q3);
}

template <class L> inline dd<L> dd_scale(dd<L> a, typename L::D c) { return dd<L>{a.hi * c, a.lo * c}; }

/* A double-double constant from its table entry {hi, lo}. */
template <class L> inline dd<L> dd_const(const double *raw) { return dd<L>{L::splat(raw[0]), L::splat(raw[1])}; }

}  // namespace acc
}  // namespace tvx

#endif /* TAMVEX_ACC_LANE_H */
