/*
 * tamvex_lanes/lanes.hpp - double-double values in vector lanes, and the
 * core operations on them, written once for every lane type.
 *
 * A lane type L (lanes_sse2.hpp, lanes_avx2.hpp, lanes_avx512.hpp,
 * lanes_neon.hpp) is a struct of static functions over L::width binary64
 * lanes (L::v), lane masks (L::m) and 64-bit integer lanes (L::u):
 *   splat, load/store (width consecutive doubles, any alignment),
 *   load_pairs/store_pairs (width elements {hi, lo} of 16 bytes at a byte
 *     stride, lanes in an order of the type's own that store_pairs and
 *     mask_bits undo);
 *   add, sub, mul, div, sqrt: one IEEE binary64 operation per lane,
 *     rounded to nearest, never fused;
 *   trunc, floor: the exact integral values; neg, abs, copysign: the sign
 *     bit only;
 *   eq, lt, le, gt, ge (false where a NaN takes part), unordered;
 *   none, m_or, m_and, m_andnot (a and not b), m_not, any, mask_bits (bit
 *     j for element j), select (yes where the mask is set);
 *   bits/from_bits (the same 64 bits), isplat, iadd, isub, iand, iandnot,
 *     shl<n>, shr<n> (logical), gather (base[index] per lane).
 * Every algorithm below and in functions.hpp uses only these, and does in
 * each lane the binary64 steps of the flat scalar function in the scalar's
 * order: a lane's result has the scalar's bits wherever the scalar takes
 * its main path.  Where a lane would leave that path the algorithm sets its
 * bit in the mask `bad` (the same condition the scalar tests, or a wider
 * one); the loops (loops.hpp) then recompute the whole group with the flat
 * function, so special paths never need a vector form.
 *
 * Everything here has internal linkage: each instruction set is compiled in
 * a translation unit of its own (src/lanes/), and no function compiled
 * there for a wider instruction set can stand in for another unit's.
 */
#ifndef TAMVEX_LANES_LANES_HPP
#define TAMVEX_LANES_LANES_HPP

#include <cfloat>

#include "tamvex.h"
#include "tamvex_consts.h"

#include "inline.hpp"

namespace tvx {
namespace lanes {
namespace {

/* width double-doubles: lane j of hi and lo is one value. */
template <class L>
struct dd {
    typename L::v hi, lo;
};

/* {d, +0.0} per lane, as tamvex_from_double. */
template <class L>
TAMVEX_LANES_INLINE dd<L> from_double(typename L::v d)
{
    return {d, L::splat(0.0)};
}

/* A stored {hi, lo} pair in every lane. */
template <class L>
TAMVEX_LANES_INLINE dd<L> from_raw(const double *raw)
{
    return {L::splat(raw[0]), L::splat(raw[1])};
}

/* Lanes where x is NaN or infinite: |x| <= DBL_MAX is false. */
template <class L>
TAMVEX_LANES_INLINE typename L::m not_finite(typename L::v x)
{
    return L::m_not(L::le(L::abs(x), L::splat(DBL_MAX)));
}

/* Lanes where x is NaN. */
template <class L>
TAMVEX_LANES_INLINE typename L::m is_nan(typename L::v x)
{
    return L::unordered(x, x);
}

/* tamvex_neg per lane: both sign bits flipped. */
template <class L>
TAMVEX_LANES_INLINE dd<L> neg(dd<L> x)
{
    return {L::neg(x.hi), L::neg(x.lo)};
}

/* _tamvex_dekker_err per lane. */
template <class L>
TAMVEX_LANES_INLINE typename L::v dekker_err(typename L::v a, typename L::v b, typename L::v p)
{
    typename L::v split = L::splat(134217729.0);   /* 2^27 + 1 */
    typename L::v t = L::mul(split, a);
    typename L::v ah = L::sub(t, L::sub(t, a)), al = L::sub(a, ah);
    t = L::mul(split, b);
    typename L::v bh = L::sub(t, L::sub(t, b)), bl = L::sub(b, bh);
    typename L::v e = L::sub(L::mul(ah, bh), p);
    e = L::add(e, L::mul(ah, bl));
    e = L::add(e, L::mul(al, bh));
    return L::add(e, L::mul(al, bl));
}

/* _tamvex_two_sum_err, _tamvex_two_diff_err and _tamvex_fast_two_sum_err
 * per lane (the three below). */
template <class L>
TAMVEX_LANES_INLINE typename L::v two_sum_err(typename L::v a, typename L::v b, typename L::v s)
{
    typename L::v v = L::sub(s, a);
    return L::add(L::sub(a, L::sub(s, v)), L::sub(b, v));
}
template <class L>
TAMVEX_LANES_INLINE typename L::v two_diff_err(typename L::v a, typename L::v b, typename L::v s)
{
    typename L::v v = L::sub(s, a);
    return L::sub(L::sub(a, L::sub(s, v)), L::add(b, v));
}
template <class L>
TAMVEX_LANES_INLINE typename L::v fast_two_sum_err(typename L::v a, typename L::v b, typename L::v s)
{
    return L::sub(b, L::sub(s, a));
}

/* tamvex_add per lane; it leaves its main path only where the leading
 * result is NaN. */
template <class L>
TAMVEX_LANES_INLINE dd<L> add(dd<L> a, dd<L> b, typename L::m &bad)
{
    typename L::v s = L::add(a.hi, b.hi);
    typename L::v t = L::add(two_sum_err<L>(a.hi, b.hi, s), L::add(a.lo, b.lo));
    typename L::v hi = L::add(s, t);
    bad = L::m_or(bad, is_nan<L>(hi));
    return {hi, fast_two_sum_err<L>(s, t, hi)};
}

/* tamvex_sub per lane (two-difference); special path as in add. */
template <class L>
TAMVEX_LANES_INLINE dd<L> sub(dd<L> a, dd<L> b, typename L::m &bad)
{
    typename L::v s = L::sub(a.hi, b.hi);
    typename L::v t = L::add(two_diff_err<L>(a.hi, b.hi, s), L::sub(a.lo, b.lo));
    typename L::v hi = L::add(s, t);
    bad = L::m_or(bad, is_nan<L>(hi));
    return {hi, fast_two_sum_err<L>(s, t, hi)};
}

/* tamvex_mul per lane from the Dekker error e of p = ahi * bhi; special
 * paths: p or e not finite (checked by the callers). */
template <class L>
TAMVEX_LANES_INLINE dd<L> mul_end(dd<L> a, dd<L> b, typename L::v p, typename L::v e)
{
    e = L::add(e, L::add(L::mul(a.hi, b.lo), L::mul(a.lo, b.hi)));
    typename L::v hi = L::add(p, e);
    return {hi, fast_two_sum_err<L>(p, e, hi)};
}

/* tamvex_mul per lane; special paths: a leading product or a Dekker error
 * that is not finite. */
template <class L>
TAMVEX_LANES_INLINE dd<L> mul(dd<L> a, dd<L> b, typename L::m &bad)
{
    typename L::v p = L::mul(a.hi, b.hi);
    typename L::v e = dekker_err<L>(a.hi, b.hi, p);
    bad = L::m_or(bad, L::m_or(not_finite<L>(p), not_finite<L>(e)));
    return mul_end<L>(a, b, p, e);
}

/* tamvex_div per lane; special paths: an infinite divisor, a first
 * quotient or a Dekker error of q1 * bhi that is not finite, a dividend
 * from 2^1023 on. */
template <class L>
TAMVEX_LANES_INLINE dd<L> div(dd<L> a, dd<L> b, typename L::m &bad)
{
    typename L::v q1 = L::div(a.hi, b.hi);
    typename L::v p1 = L::mul(q1, b.hi);
    typename L::v e1 = dekker_err<L>(q1, b.hi, p1);
    typename L::m special = L::m_or(not_finite<L>(q1), not_finite<L>(e1));
    special = L::m_or(special, L::gt(L::abs(b.hi), L::splat(DBL_MAX)));
    special = L::m_or(special, L::ge(L::abs(a.hi), L::splat(0x1p+1023)));
    bad = L::m_or(bad, special);
    typename L::v p2 = L::add(e1, L::mul(q1, b.lo));
    typename L::v s = L::sub(a.hi, p1);
    typename L::v e = two_sum_err<L>(a.hi, L::neg(p1), s);
    typename L::v t = L::add(L::sub(a.lo, p2), e);
    typename L::v rh = L::add(s, t);
    typename L::v rl = fast_two_sum_err<L>(s, t, rh);
    typename L::v q2 = L::div(rh, b.hi);
    typename L::v hi = L::add(q1, q2);
    return {hi, L::add(fast_two_sum_err<L>(q1, q2, hi), L::div(rl, b.hi))};
}

/* tamvex_sqrt per lane; special path: a leading part outside
 * (0, TAMVEX_SQRT_MAIN_LIMIT). */
template <class L>
TAMVEX_LANES_INLINE dd<L> sqrt(dd<L> x, typename L::m &bad)
{
    typename L::m inside = L::m_and(L::gt(x.hi, L::splat(0.0)), L::lt(x.hi, L::splat(TAMVEX_SQRT_MAIN_LIMIT)));
    bad = L::m_or(bad, L::m_not(inside));
    typename L::v y = L::div(L::splat(1.0), L::sqrt(x.hi));
    typename L::v z = L::mul(x.hi, y);
    typename L::v zlo = L::add(dekker_err<L>(x.hi, y, z), L::mul(x.lo, y));
    typename L::v est = L::mul(z, z);
    typename L::v estlo = L::add(dekker_err<L>(z, z, est), L::mul(L::add(z, z), zlo));
    typename L::v err = L::add(L::sub(L::sub(x.hi, est), estlo), x.lo);
    typename L::v corr = L::add(zlo, L::mul(L::mul(err, L::splat(0.5)), y));
    typename L::v hi = L::add(z, corr);
    return {hi, fast_two_sum_err<L>(z, corr, hi)};
}

}  // namespace
}  // namespace lanes
}  // namespace tvx

#endif /* TAMVEX_LANES_LANES_HPP */
