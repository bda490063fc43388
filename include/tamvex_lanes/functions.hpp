/*
 * tamvex_lanes/functions.hpp - the elementary functions, rounding,
 * comparisons and complex arithmetic on double-doubles in lanes, written
 * once for every lane type (see lanes.hpp for the vocabulary and the rule:
 * each lane does the flat function's binary64 steps in its order, and a
 * lane that would leave the flat function's main path is marked bad).
 *
 * The unary functions take G groups of lanes at once and advance their
 * chains side by side, so that one group's steps fill another's waiting
 * time (on AVX2, four groups against one: exp 18.7 against 39.0 ns an
 * element, sin 20.1 against 43.0, tan 40.4 against 51.8, atan 50.4 against
 * 68.7).
 */
#ifndef TAMVEX_LANES_FUNCTIONS_HPP
#define TAMVEX_LANES_FUNCTIONS_HPP

#include "tamvex.h"
#include "tamvex_complex.h"
#include "tamvex_consts.h"
#include "tamvex_exp.h"
#include "tamvex_seed.h"
#include "tamvex_trig.h"

#include "lanes.hpp"

namespace tvx {
namespace lanes {
namespace {

/* The range of leading parts that the vector exponential takes: there
 * tamvex_exp's reduction, polynomial and table steps stay on their main
 * paths, and the final scaling by 2^m (|m| <= 1011) is a multiplication by
 * a normal binary64, which rounds once as ldexp does. */
constexpr double exp_lanes_limit = 700.0;

/* 1.5 * 2^52: a small integral binary64 added to it lands in the low bits
 * of its representation (and comes back by subtracting it), exactly. */
constexpr double integer_bias = 0x1.8p52;

/* _tamvex_round_small per lane (C's round, halves away from zero, the sign
 * kept) for |v| < 2^52. */
template <class L>
TAMVEX_LANES_INLINE typename L::v round_small(typename L::v v)
{
    typename L::v t = L::trunc(v);
    typename L::v step = L::select(L::ge(L::abs(L::sub(v, t)), L::splat(0.5)), L::splat(1.0), L::splat(0.0));
    return L::copysign(L::add(t, L::copysign(step, v)), v);
}

/* x - p floor(x / p) for integral x, |x| < 2^52, and a power of two p:
 * every step is exact. */
template <class L>
TAMVEX_LANES_INLINE typename L::v mod_pow2(typename L::v x, double p)
{
    return L::sub(x, L::mul(L::floor(L::mul(x, L::splat(1.0 / p))), L::splat(p)));
}

/* The 64-bit integer of an integral binary64 below 2^51 in magnitude. */
template <class L>
TAMVEX_LANES_INLINE typename L::u to_integer(typename L::v x)
{
    typename L::v bias = L::splat(integer_bias);
    return L::isub(L::bits(L::add(x, bias)), L::bits(bias));
}

/* tamvex_sqrt on G groups. */
template <class L, int G>
TAMVEX_LANES_INLINE void sqrt(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    for (int g = 0; g < G; g++)
        out[g] = sqrt<L>(x[g], bad);
}

/* tamvex_exp per lane for |hi| <= exp_lanes_limit (bad otherwise, NaN
 * included), G groups side by side.  The polynomial and the table product
 * take the general operations, which give the bits of both of tamvex_exp's
 * forms where they apply. */
template <class L, int G>
TAMVEX_LANES_INLINE void exp(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    typename L::v k[G];
    dd<L> r[G], s[G];
    for (int g = 0; g < G; g++) {
        bad = L::m_or(bad, L::m_not(L::le(L::abs(x[g].hi), L::splat(exp_lanes_limit))));
        k[g] = round_small<L>(L::mul(x[g].hi, L::splat(TAMVEX_EXP_K_SCALE)));
        r[g] = sub<L>(x[g], mul<L>(from_double<L>(k[g]), from_raw<L>(_tamvex_ln2_16_raw), bad), bad);
        s[g] = from_raw<L>(_tamvex_exp_coefs_n16[10]);
    }
    for (int j = 9; j >= 0; j--)
        for (int g = 0; g < G; g++)
            s[g] = add<L>(from_raw<L>(_tamvex_exp_coefs_n16[j]), mul<L>(s[g], r[g], bad), bad);
    dd<L> one = from_double<L>(L::splat(1.0));
    for (int g = 0; g < G; g++)
        s[g] = add<L>(one, mul<L>(r[g], s[g], bad), bad);
    for (int g = 0; g < G; g++)
        s[g] = add<L>(one, mul<L>(r[g], s[g], bad), bad);   /* e^r */
    /* k = 16 m + i: the table row i and the scale 2^m. */
    for (int g = 0; g < G; g++) {
        typename L::v i = mod_pow2<L>(k[g], 16.0);
        typename L::v m = L::mul(L::sub(k[g], i), L::splat(1.0 / 16.0));
        /* i in 0..15; the mask keeps a bad lane's gather inside the table. */
        typename L::u row = L::template shl<1>(L::iand(to_integer<L>(i), L::isplat(15)));
        dd<L> t = {L::gather(&_tamvex_exp_table[0][0], row), L::gather(&_tamvex_exp_table[0][1], row)};
        dd<L> res = mul<L>(s[g], t, bad);
        typename L::v scale = L::from_bits(L::template shl<52>(L::iadd(to_integer<L>(m), L::isplat(1023))));
        out[g] = {L::mul(res.hi, scale), L::mul(res.lo, scale)};
    }
}

/* _tamvex_log_seed per lane for a positive normal x (bad otherwise): the
 * steps of _tamvex_log_reduce and _tamvex_log_seed_fast (exponent offset
 * 0) in their order, the integer steps on the 64-bit lanes and the table
 * rows gathered; bad also where the fast path cannot decide the rounding
 * (about one argument in 5000), which the scalar takes to its accurate
 * path. */
template <class L>
TAMVEX_LANES_INLINE typename L::v log_seed(typename L::v x, typename L::m &bad)
{
    typename L::m normal = L::m_and(L::ge(x, L::splat(DBL_MIN)), L::le(x, L::splat(DBL_MAX)));
    bad = L::m_or(bad, L::m_not(normal));
    typename L::u d = L::isub(L::bits(x), L::isplat((int64_t)TAMVEX_LOG_SEED_OFF));
    /* k = floor(d / 2^52) in [-1023, 1024], biased by 2^10 to stay
     * unsigned, and as a binary64 through integer_bias. */
    typename L::u k = L::isub(L::template shr<52>(L::iadd(d, L::isplat(INT64_C(0x400) << 52))), L::isplat(0x400));
    typename L::v bias = L::splat(integer_bias);
    typename L::v kd = L::sub(L::from_bits(L::iadd(L::bits(bias), k)), bias);
    typename L::u row = L::template shl<2>(L::iand(L::template shr<45>(d), L::isplat(127)));
    typename L::v r = L::gather(&_tamvex_log_seed_table[0][0], row);
    typename L::v row1 = L::gather(&_tamvex_log_seed_table[0][1], row);
    typename L::v row2 = L::gather(&_tamvex_log_seed_table[0][2], row);
    typename L::u mb = L::iadd(L::isplat((int64_t)TAMVEX_LOG_SEED_OFF), L::iand(d, L::isplat(INT64_C(0x000fffffffffffff))));
    typename L::v m = L::from_bits(mb);
    typename L::v mh = L::from_bits(L::iandnot(mb, L::isplat(0x1fff)));
    typename L::v z1 = L::sub(L::mul(mh, r), L::splat(1.0));
    typename L::v z2 = L::mul(L::sub(m, mh), r);
    typename L::v zh = L::add(z1, z2);
    typename L::v zl = two_sum_err<L>(z1, z2, zh);

    typename L::v sq = L::mul(zh, zh);
    typename L::v sq_err = dekker_err<L>(zh, zh, sq);
    typename L::v q = L::splat(_tamvex_log_seed_poly[0]);
    for (int j = 1; j < 7; j++)
        q = L::add(L::splat(_tamvex_log_seed_poly[j]), L::mul(zh, q));
    typename L::v cubic = L::mul(L::mul(sq, zh), q);
    typename L::v half_sq = L::mul(L::splat(-0.5), sq);
    typename L::v s1 = L::add(zh, half_sq);
    typename L::v e1 = fast_two_sum_err<L>(zh, half_sq, s1);
    typename L::v a = L::add(L::mul(kd, L::splat(_tamvex_seed_ln2[0])), row1);
    typename L::v s2 = L::add(a, s1);
    typename L::v e2 = two_sum_err<L>(a, s1, s2);
    typename L::v small = L::add(L::sub(zl, L::add(L::mul(L::splat(0.5), sq_err), L::mul(zh, zl))), e1);
    typename L::v lo = L::add(L::add(L::add(cubic, small), e2), L::add(L::mul(kd, L::splat(_tamvex_seed_ln2[1])), row2));
    /* The rounding test of _tamvex_log_seed. */
    typename L::v eps = L::mul(s2, L::splat(0x1p-66));
    typename L::v left = L::add(s2, L::sub(lo, eps)), right = L::add(s2, L::add(lo, eps));
    bad = L::m_or(bad, L::m_not(L::eq(left, right)));
    return left;
}

/* tamvex_log per lane for a leading part in (0, DBL_MAX] (bad otherwise,
 * and where the seed or the exponential of the seed leaves its main path):
 * the seed and the Newton step y + 2 (x - e^y) / (x + e^y). */
template <class L, int G>
TAMVEX_LANES_INLINE void log(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    dd<L> y[G], ey[G];
    for (int g = 0; g < G; g++)
        y[g] = from_double<L>(log_seed<L>(x[g].hi, bad));   /* bad unless hi is positive and normal */
    exp<L, G>(y, ey, bad);
    for (int g = 0; g < G; g++) {
        dd<L> quot = div<L>(sub<L>(x[g], ey[g], bad), add<L>(x[g], ey[g], bad), bad);
        out[g] = add<L>(y[g], mul<L>(from_double<L>(L::splat(2.0)), quot, bad), bad);
    }
}

/* The short reduction of tamvex_sincos per lane, x = k pi/2 + r, with the
 * quadrant k mod 4 in q; bad where the scalar takes the accurate reduction
 * (|hi| above TAMVEX_SINCOS_HI_LIMIT, |hi of x * 2/pi| from
 * TAMVEX_SINCOS_K_LIMIT on, NaN and infinities). */
template <class L>
TAMVEX_LANES_INLINE dd<L> reduce_pio2(dd<L> x, typename L::v &q, typename L::m &bad)
{
    bad = L::m_or(bad, L::m_not(L::le(L::abs(x.hi), L::splat(TAMVEX_SINCOS_HI_LIMIT))));
    typename L::v scaled = mul<L>(x, from_raw<L>(_tamvex_two_over_pi_raw), bad).hi;
    bad = L::m_or(bad, L::m_not(L::lt(L::abs(scaled), L::splat(TAMVEX_SINCOS_K_LIMIT))));
    typename L::v k = round_small<L>(scaled);
    q = mod_pow2<L>(k, 4.0);
    return sub<L>(x, mul<L>(from_double<L>(k), from_raw<L>(_tamvex_pi_over_2_raw), bad), bad);
}

/* Row j of the sine coefficients where use_cos is clear and of the cosine
 * ones where it is set. */
template <class L>
TAMVEX_LANES_INLINE dd<L> sincos_coefs(int j, typename L::m use_cos)
{
    return {L::select(use_cos, L::splat(_tamvex_cos_coefs_n4[j][0]), L::splat(_tamvex_sin_coefs_n4[j][0])),
            L::select(use_cos, L::splat(_tamvex_cos_coefs_n4[j][1]), L::splat(_tamvex_sin_coefs_n4[j][1]))};
}

/* One chain of _tamvex_sincos_poly per lane, the sine's or (where use_cos
 * is set) the cosine's: sin r = r (1 + rsq S) or cos r = 1 + rsq C. */
template <class L, int G>
TAMVEX_LANES_INLINE void sincos_chain(const dd<L> *r, const typename L::m *use_cos, dd<L> *out, typename L::m &bad)
{
    dd<L> rsq[G], acc[G];
    for (int g = 0; g < G; g++) {
        rsq[g] = mul<L>(r[g], r[g], bad);
        acc[g] = sincos_coefs<L>(11, use_cos[g]);
    }
    for (int j = 10; j >= 0; j--)
        for (int g = 0; g < G; g++)
            acc[g] = add<L>(sincos_coefs<L>(j, use_cos[g]), mul<L>(acc[g], rsq[g], bad), bad);
    for (int g = 0; g < G; g++)
        acc[g] = add<L>(from_double<L>(L::splat(1.0)), mul<L>(rsq[g], acc[g], bad), bad);
    for (int g = 0; g < G; g++) {
        dd<L> sin_r = mul<L>(r[g], acc[g], bad);
        out[g] = {L::select(use_cos[g], acc[g].hi, sin_r.hi), L::select(use_cos[g], acc[g].lo, sin_r.lo)};
    }
}

/* yes where the mask is set, else no. */
template <class L>
TAMVEX_LANES_INLINE dd<L> select(typename L::m c, dd<L> yes, dd<L> no)
{
    return {L::select(c, yes.hi, no.hi), L::select(c, yes.lo, no.lo)};
}

/* x negated where the mask is set, as tamvex_neg. */
template <class L>
TAMVEX_LANES_INLINE dd<L> negate_where(typename L::m c, dd<L> x)
{
    return {L::select(c, L::neg(x.hi), x.hi), L::select(c, L::neg(x.lo), x.lo)};
}

/* tamvex_sin (want_sin) or tamvex_cos per lane.  The scalar evaluates both
 * chains and the quadrant q picks one: sin is sin r, cos r, -sin r, -cos r
 * and cos is cos r, -sin r, -cos r, sin r in quadrants 0 to 3.  Here each
 * lane runs only the chain its quadrant picks. */
template <bool want_sin, class L, int G>
TAMVEX_LANES_INLINE void sin_or_cos(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    dd<L> r[G];
    typename L::m use_cos[G], negate[G];
    for (int g = 0; g < G; g++) {
        typename L::v q;
        r[g] = reduce_pio2<L>(x[g], q, bad);
        typename L::m odd = L::eq(mod_pow2<L>(q, 2.0), L::splat(1.0));
        use_cos[g] = want_sin ? odd : L::m_not(odd);
        negate[g] = want_sin ? L::ge(q, L::splat(2.0)) : L::m_and(L::ge(q, L::splat(1.0)), L::le(q, L::splat(2.0)));
    }
    sincos_chain<L, G>(r, use_cos, out, bad);
    for (int g = 0; g < G; g++)
        out[g] = negate_where<L>(negate[g], out[g]);
}

/* tamvex_sin and tamvex_cos per lane. */
template <class L, int G>
TAMVEX_LANES_INLINE void sin(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    sin_or_cos<true, L, G>(x, out, bad);
}

template <class L, int G>
TAMVEX_LANES_INLINE void cos(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    sin_or_cos<false, L, G>(x, out, bad);
}

/* tamvex_sincos per lane: both chains of the reduced argument, picked and
 * signed by the quadrant (sin: sin r, cos r, -sin r, -cos r; cos: cos r,
 * -sin r, -cos r, sin r in quadrants 0 to 3). */
template <class L, int G>
TAMVEX_LANES_INLINE void sincos(const dd<L> *x, dd<L> *s, dd<L> *c, typename L::m &bad)
{
    dd<L> r[2 * G], chains[2 * G];
    typename L::m use_cos[2 * G], odd[G], negate_sin[G], negate_cos[G];
    for (int g = 0; g < G; g++) {
        typename L::v q;
        r[2 * g] = r[2 * g + 1] = reduce_pio2<L>(x[g], q, bad);
        use_cos[2 * g] = L::none();
        use_cos[2 * g + 1] = L::m_not(L::none());
        odd[g] = L::eq(mod_pow2<L>(q, 2.0), L::splat(1.0));
        negate_sin[g] = L::ge(q, L::splat(2.0));
        negate_cos[g] = L::m_and(L::ge(q, L::splat(1.0)), L::le(q, L::splat(2.0)));
    }
    sincos_chain<L, 2 * G>(r, use_cos, chains, bad);
    for (int g = 0; g < G; g++) {
        dd<L> sin_r = chains[2 * g], cos_r = chains[2 * g + 1];
        s[g] = negate_where<L>(negate_sin[g], select<L>(odd[g], cos_r, sin_r));
        c[g] = negate_where<L>(negate_cos[g], select<L>(odd[g], sin_r, cos_r));
    }
}

/* tamvex_tan per lane: sin x / cos x; bad also where the cosine's leading
 * part is zero (the scalar's accurate path near a pole). */
template <class L, int G>
TAMVEX_LANES_INLINE void tan(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    dd<L> s[G], c[G];
    sincos<L, G>(x, s, c, bad);
    for (int g = 0; g < G; g++) {
        bad = L::m_or(bad, L::eq(c[g].hi, L::splat(0.0)));
        out[g] = div<L>(s[g], c[g], bad);
    }
}

/* _tamvex_atan_seed per lane for 2^-27 <= |x| < 2^53 (bad otherwise, NaN
 * included): the steps of _tamvex_atan_seed_fast in their order, both
 * sides of its test a > 1 taken and the lane's side kept, the table row
 * gathered; bad also where the fast path cannot decide the rounding, which
 * the scalar takes to its accurate path. */
template <class L>
TAMVEX_LANES_INLINE typename L::v atan_seed(typename L::v x, typename L::m &bad)
{
    typename L::v a = L::abs(x), one = L::splat(1.0);
    bad = L::m_or(bad, L::m_not(L::m_and(L::ge(a, L::splat(0x1p-27)), L::lt(a, L::splat(0x1p53)))));
    typename L::m big = L::gt(a, one);
    typename L::v inv = L::div(one, a), p = L::mul(inv, a);
    typename L::v vh = L::select(big, inv, a);
    typename L::v vl = L::select(big, L::mul(L::sub(L::sub(one, p), dekker_err<L>(inv, a, p)), inv), L::splat(0.0));
    typename L::v two52 = L::splat(0x1p52);
    typename L::v ci = L::sub(L::add(L::mul(vh, L::splat(128.0)), two52), two52);   /* round(128 v), exact */
    /* ci in 0..128; a bad lane's row is 0, inside the table. */
    typename L::m in_table = L::m_and(L::ge(ci, L::splat(0.0)), L::le(ci, L::splat(128.0)));
    typename L::u row = to_integer<L>(L::select(in_table, ci, L::splat(0.0)));
    row = L::iadd(L::template shl<1>(row), row);   /* rows of three */
    typename L::v row0 = L::gather(&_tamvex_atan_seed_table[0][0], row);
    typename L::v row1 = L::gather(&_tamvex_atan_seed_table[0][1], row);
    typename L::v c = L::mul(ci, L::splat(0x1p-7));
    typename L::v vc = L::sub(vh, c);
    typename L::v nh = L::add(vc, vl);
    typename L::v nl = two_sum_err<L>(vc, vl, nh);
    typename L::v va = L::from_bits(L::iandnot(L::bits(vh), L::isplat(0xff)));
    typename L::v vac = L::mul(va, c);
    typename L::v dh = L::add(one, vac);
    typename L::v dl = L::add(fast_two_sum_err<L>(one, vac, dh), L::add(L::mul(L::sub(vh, va), c), L::mul(vl, c)));
    typename L::v dinv = L::div(one, dh);
    typename L::v th = L::mul(nh, dinv);
    typename L::v pd = L::mul(th, dh);
    typename L::v tl = L::mul(L::add(L::sub(L::sub(nh, pd), dekker_err<L>(th, dh, pd)), L::sub(nl, L::mul(th, dl))), dinv);
    typename L::v u = L::mul(th, th);
    typename L::v q = L::splat(_tamvex_atan_seed_poly[0]);
    for (int j = 1; j < 4; j++)
        q = L::add(L::splat(_tamvex_atan_seed_poly[j]), L::mul(u, q));
    typename L::v cubic = L::mul(L::mul(u, th), q);
    typename L::v hi = L::add(row0, th);
    typename L::v lo = L::add(fast_two_sum_err<L>(row0, th, hi), L::add(L::add(row1, tl), cubic));
    typename L::v ph = L::splat(_tamvex_seed_pi_over_2[0]);
    typename L::v s = L::sub(ph, hi);
    typename L::v big_lo = L::add(fast_two_sum_err<L>(ph, L::neg(hi), s), L::sub(L::splat(_tamvex_seed_pi_over_2[1]), lo));
    hi = L::select(big, s, hi);
    lo = L::select(big, big_lo, lo);
    /* The rounding test of _tamvex_atan_seed. */
    typename L::v eps = L::mul(hi, L::splat(0x1p-66));
    typename L::v left = L::add(hi, L::sub(lo, eps)), right = L::add(hi, L::add(lo, eps));
    bad = L::m_or(bad, L::m_not(L::eq(left, right)));
    return L::select(L::lt(x, L::splat(0.0)), L::neg(left), left);
}

/* _tamvex_atan_near_zero per lane: the seed y and the step
 * y + cos y (x cos y - sin y). */
template <class L, int G>
TAMVEX_LANES_INLINE void atan_near_zero(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    dd<L> y[G], sy[G], cy[G];
    for (int g = 0; g < G; g++)
        y[g] = from_double<L>(atan_seed<L>(x[g].hi, bad));
    sincos<L, G>(y, sy, cy, bad);
    for (int g = 0; g < G; g++) {
        dd<L> term = sub<L>(mul<L>(x[g], cy[g], bad), sy[g], bad);
        out[g] = add<L>(y[g], mul<L>(cy[g], term, bad), bad);
    }
}

/* tamvex_atan per lane: for |hi| > 1, pi/2 - atan(1/|x|) with the sign of
 * x, else atan_near_zero; both forms computed and the lane's kept (NaN and
 * infinities leave the seed's range: bad). */
template <class L, int G>
TAMVEX_LANES_INLINE void atan(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    dd<L> z[G], an[G];
    typename L::m big[G], positive[G];
    for (int g = 0; g < G; g++) {
        big[g] = L::gt(L::abs(x[g].hi), L::splat(1.0));
        positive[g] = L::gt(x[g].hi, L::splat(0.0));
        dd<L> abs_x = select<L>(positive[g], x[g], neg<L>(x[g]));
        typename L::m unused = L::none();   /* the quotient counts only where big */
        dd<L> inv = div<L>(from_double<L>(L::splat(1.0)), abs_x, unused);
        bad = L::m_or(bad, L::m_and(big[g], unused));
        z[g] = select<L>(big[g], inv, x[g]);
    }
    atan_near_zero<L, G>(z, an, bad);
    for (int g = 0; g < G; g++) {
        typename L::m unused = L::none();   /* the difference counts only where big */
        dd<L> res = sub<L>(from_raw<L>(_tamvex_pi_over_2_raw), an[g], unused);
        bad = L::m_or(bad, L::m_and(big[g], unused));
        res = select<L>(positive[g], res, neg<L>(res));
        out[g] = select<L>(big[g], res, an[g]);
    }
}

/* tamvex_atan2 per lane for a non-zero leading part of x (bad otherwise:
 * the scalar's zero and NaN cases): atan(y / x), moved by +-pi for x < 0 by
 * the sign of y. */
template <class L, int G>
TAMVEX_LANES_INLINE void atan2(const dd<L> *y, const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    dd<L> q[G], a[G];
    typename L::v zero = L::splat(0.0);
    for (int g = 0; g < G; g++) {
        bad = L::m_or(bad, L::m_not(L::m_or(L::gt(x[g].hi, zero), L::lt(x[g].hi, zero))));
        q[g] = div<L>(y[g], x[g], bad);
    }
    atan<L, G>(q, a, bad);
    dd<L> pi = from_raw<L>(_tamvex_pi_raw);
    for (int g = 0; g < G; g++) {
        dd<L> moved = select<L>(L::ge(y[g].hi, zero), add<L>(a[g], pi, bad), sub<L>(a[g], pi, bad));
        out[g] = select<L>(L::gt(x[g].hi, zero), a[g], moved);
    }
}

/* _tamvex_unit_root per lane: sqrt(1 - x^2). */
template <class L>
TAMVEX_LANES_INLINE dd<L> unit_root(dd<L> x, typename L::m &bad)
{
    return sqrt<L>(sub<L>(from_double<L>(L::splat(1.0)), mul<L>(x, x, bad), bad), bad);
}

/* tamvex_asin per lane for |hi| < 1 (bad otherwise: the scalar's special
 * values, +-1 included): atan(x / sqrt(1 - x^2)). */
template <class L, int G>
TAMVEX_LANES_INLINE void asin(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    dd<L> q[G];
    for (int g = 0; g < G; g++) {
        bad = L::m_or(bad, L::m_not(L::lt(L::abs(x[g].hi), L::splat(1.0))));
        q[g] = div<L>(x[g], unit_root<L>(x[g], bad), bad);
    }
    atan<L, G>(q, out, bad);
}

/* tamvex_acos per lane for |hi| < 1 and x not zero (bad otherwise):
 * atan(sqrt(1 - x^2) / x) for positive x, pi - atan(sqrt(1 - x^2) / -x)
 * for negative x. */
template <class L, int G>
TAMVEX_LANES_INLINE void acos(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    dd<L> q[G], a[G];
    typename L::m positive[G];
    typename L::v zero = L::splat(0.0);
    for (int g = 0; g < G; g++) {
        bad = L::m_or(bad, L::m_not(L::lt(L::abs(x[g].hi), L::splat(1.0))));
        bad = L::m_or(bad, L::m_and(L::eq(x[g].hi, zero), L::eq(x[g].lo, zero)));
        positive[g] = L::m_or(L::gt(x[g].hi, zero), L::m_and(L::eq(x[g].hi, zero), L::gt(x[g].lo, zero)));
        q[g] = div<L>(unit_root<L>(x[g], bad), select<L>(positive[g], x[g], neg<L>(x[g])), bad);
    }
    atan<L, G>(q, a, bad);
    for (int g = 0; g < G; g++) {
        typename L::m unused = L::none();   /* the difference counts only where negative */
        dd<L> res = sub<L>(from_raw<L>(_tamvex_pi_raw), a[g], unused);
        bad = L::m_or(bad, L::m_andnot(unused, positive[g]));
        out[g] = select<L>(positive[g], a[g], res);
    }
}

/* e^x and e^-x = 1 / e^x per lane, as _tamvex_exp_both. */
template <class L, int G>
TAMVEX_LANES_INLINE void exp_both(const dd<L> *x, dd<L> *ex, dd<L> *emx, typename L::m &bad)
{
    exp<L, G>(x, ex, bad);
    for (int g = 0; g < G; g++)
        emx[g] = div<L>(from_double<L>(L::splat(1.0)), ex[g], bad);
}

/* tamvex_sinh and tamvex_cosh per lane: half of e^x -+ e^-x; the scalar's
 * special paths (NaN, infinities, an infinite result) lie beyond the
 * exponential's range here, or show as an infinite product. */
template <bool odd, class L, int G>
TAMVEX_LANES_INLINE void sinh_or_cosh(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    dd<L> ex[G], emx[G];
    exp_both<L, G>(x, ex, emx, bad);
    for (int g = 0; g < G; g++)
        out[g] = mul<L>(odd ? sub<L>(ex[g], emx[g], bad) : add<L>(ex[g], emx[g], bad),
                        from_double<L>(L::splat(0.5)), bad);
}

/* tamvex_sinh and tamvex_cosh per lane. */
template <class L, int G>
TAMVEX_LANES_INLINE void sinh(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    sinh_or_cosh<true, L, G>(x, out, bad);
}

template <class L, int G>
TAMVEX_LANES_INLINE void cosh(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    sinh_or_cosh<false, L, G>(x, out, bad);
}

/* tamvex_tanh per lane: (e^x - e^-x) / (e^x + e^-x); the scalar's special
 * cases (NaN, infinities, an infinite e^x or e^-x) lie beyond the
 * exponential's range here. */
template <class L, int G>
TAMVEX_LANES_INLINE void tanh(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    dd<L> ex[G], emx[G];
    exp_both<L, G>(x, ex, emx, bad);
    for (int g = 0; g < G; g++)
        out[g] = div<L>(sub<L>(ex[g], emx[g], bad), add<L>(ex[g], emx[g], bad), bad);
}

/* tamvex_pow per lane for a positive base and a non-zero exponent (bad
 * otherwise: the scalar's special cases all start from a zero, negative or
 * NaN base or a zero exponent): e^(exp * log(base)); its mending of an
 * infinite result lies beyond the exponential's range here. */
template <class L, int G>
TAMVEX_LANES_INLINE void pow(const dd<L> *base, const dd<L> *e, dd<L> *out, typename L::m &bad)
{
    dd<L> lg[G], t[G];
    for (int g = 0; g < G; g++)
        bad = L::m_or(bad, L::m_or(L::m_not(L::gt(base[g].hi, L::splat(0.0))), L::eq(e[g].hi, L::splat(0.0))));
    log<L, G>(base, lg, bad);
    for (int g = 0; g < G; g++)
        t[g] = mul<L>(e[g], lg[g], bad);
    exp<L, G>(t, out, bad);
}

/* ---- Rounding: exact, no special path ------------------------------------ */

/* _tamvex_integral per lane with the part rounding floor (up = false) or
 * ceil: the leading part rounded, the trailing part too only where that
 * left the leading part unchanged, joined by a fast two-sum.  The lane
 * floor is IEEE's, which is _tamvex_floor_part's value (sign of zero
 * included); ceil v is -floor(-v). */
template <bool up, class L>
TAMVEX_LANES_INLINE dd<L> integral(dd<L> x)
{
    auto part = [](typename L::v v) { return up ? L::neg(L::floor(L::neg(v))) : L::floor(v); };
    typename L::v ihi = part(x.hi);
    typename L::v ilo = L::select(L::eq(ihi, x.hi), part(x.lo), L::splat(0.0));
    typename L::v s = L::add(ihi, ilo);
    return {s, fast_two_sum_err<L>(ihi, ilo, s)};
}

/* The sign test of tamvex_trunc and tamvex_round: hi < 0, or hi == 0 and
 * lo < 0. */
template <class L>
TAMVEX_LANES_INLINE typename L::m below_zero(dd<L> x)
{
    typename L::v zero = L::splat(0.0);
    return L::m_or(L::lt(x.hi, zero), L::m_and(L::eq(x.hi, zero), L::lt(x.lo, zero)));
}

/* The lanes the rounding functions leave to the flat ones: the pairs that
 * _tamvex_normalised renormalises first (hi + lo != hi and hi != 0; NaN
 * leading parts too, which the flat functions pass through). */
template <class L>
TAMVEX_LANES_INLINE typename L::m not_normalised(dd<L> x)
{
    return L::m_andnot(L::m_not(L::eq(L::add(x.hi, x.lo), x.hi)), L::eq(x.hi, L::splat(0.0)));
}

/* tamvex_floor, tamvex_ceil and tamvex_trunc per lane (ceil below zero,
 * floor else); bad where the pair is not normalised. */
template <class L, int G>
TAMVEX_LANES_INLINE void floor(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    for (int g = 0; g < G; g++) {
        bad = L::m_or(bad, not_normalised<L>(x[g]));
        out[g] = integral<false, L>(x[g]);
    }
}

template <class L, int G>
TAMVEX_LANES_INLINE void ceil(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    for (int g = 0; g < G; g++) {
        bad = L::m_or(bad, not_normalised<L>(x[g]));
        out[g] = integral<true, L>(x[g]);
    }
}

template <class L, int G>
TAMVEX_LANES_INLINE void trunc(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    for (int g = 0; g < G; g++) {
        bad = L::m_or(bad, not_normalised<L>(x[g]));
        out[g] = select<L>(below_zero<L>(x[g]), integral<true, L>(x[g]), integral<false, L>(x[g]));
    }
}

/* tamvex_round per lane: ceil(x - 1/2) below zero, floor(x + 1/2) else;
 * bad where the pair is not normalised or |hi| >= 2^52 (the flat function
 * then takes the integer from the parts). */
template <class L, int G>
TAMVEX_LANES_INLINE void round(const dd<L> *x, dd<L> *out, typename L::m &bad)
{
    dd<L> half = from_double<L>(L::splat(0.5));
    for (int g = 0; g < G; g++) {
        bad = L::m_or(bad, L::m_or(not_normalised<L>(x[g]), L::m_not(L::lt(L::abs(x[g].hi), L::splat(0x1p52)))));
        typename L::m below = below_zero<L>(x[g]);
        dd<L> down = integral<true, L>(sub<L>(x[g], half, bad)), up = integral<false, L>(add<L>(x[g], half, bad));
        out[g] = select<L>(below, down, up);
    }
}

/* ---- Comparisons: tamvex_cmp's order, false where a leading part is NaN - */

/* Where neither leading part is NaN. */
template <class L>
TAMVEX_LANES_INLINE typename L::m ordered(dd<L> a, dd<L> b)
{
    return L::m_not(L::unordered(a.hi, b.hi));
}

/* tamvex_eq (the trailing parts decide at equal leading parts, a NaN there
 * compares equal as in tamvex_cmp), its negation, tamvex_lt, _le, _gt and
 * _ge, per lane. */
template <class L>
TAMVEX_LANES_INLINE typename L::m equal(dd<L> a, dd<L> b)
{
    typename L::m lo_apart = L::m_or(L::lt(a.lo, b.lo), L::gt(a.lo, b.lo));
    return L::m_andnot(L::m_and(ordered<L>(a, b), L::eq(a.hi, b.hi)), lo_apart);
}

template <class L>
TAMVEX_LANES_INLINE typename L::m not_equal(dd<L> a, dd<L> b)
{
    return L::m_not(equal<L>(a, b));
}

template <class L>
TAMVEX_LANES_INLINE typename L::m less(dd<L> a, dd<L> b)
{
    return L::m_and(ordered<L>(a, b), L::m_or(L::lt(a.hi, b.hi), L::m_and(L::eq(a.hi, b.hi), L::lt(a.lo, b.lo))));
}

template <class L>
TAMVEX_LANES_INLINE typename L::m less_equal(dd<L> a, dd<L> b)
{
    typename L::m lo_le = L::m_not(L::gt(a.lo, b.lo));
    return L::m_and(ordered<L>(a, b), L::m_or(L::lt(a.hi, b.hi), L::m_and(L::eq(a.hi, b.hi), lo_le)));
}

template <class L>
TAMVEX_LANES_INLINE typename L::m greater(dd<L> a, dd<L> b)
{
    return less<L>(b, a);
}

template <class L>
TAMVEX_LANES_INLINE typename L::m greater_equal(dd<L> a, dd<L> b)
{
    return less_equal<L>(b, a);
}

/* ---- Complex arithmetic: the real and imaginary parts in lanes ----------- */

/* width complex double-doubles: real and imaginary parts in lanes. */
template <class L>
struct cdd {
    dd<L> re, im;
};

/* tamvex_complex_add and _sub per lane: part by part. */
template <class L>
TAMVEX_LANES_INLINE cdd<L> complex_add(cdd<L> a, cdd<L> b, typename L::m &bad)
{
    return {add<L>(a.re, b.re, bad), add<L>(a.im, b.im, bad)};
}

template <class L>
TAMVEX_LANES_INLINE cdd<L> complex_sub(cdd<L> a, cdd<L> b, typename L::m &bad)
{
    return {sub<L>(a.re, b.re, bad), sub<L>(a.im, b.im, bad)};
}

/* tamvex_complex_mul per lane: the textbook product; its rescaling path
 * needs |hi of the real part| + |hi of the imaginary part| above DBL_MAX
 * (or NaN). */
template <class L>
TAMVEX_LANES_INLINE cdd<L> complex_mul(cdd<L> a, cdd<L> b, typename L::m &bad)
{
    dd<L> r1r2 = mul<L>(a.re, b.re, bad), i1i2 = mul<L>(a.im, b.im, bad);
    dd<L> r1i2 = mul<L>(a.re, b.im, bad), r2i1 = mul<L>(a.im, b.re, bad);
    cdd<L> res = {sub<L>(r1r2, i1i2, bad), add<L>(r1i2, r2i1, bad)};
    typename L::v size = L::add(L::abs(res.re.hi), L::abs(res.im.hi));
    bad = L::m_or(bad, L::m_not(L::le(size, L::splat(DBL_MAX))));
    return res;
}

/* tamvex_complex_abs per lane where |z|^2 has a leading part in
 * [TAMVEX_COMPLEX_TINY, DBL_MAX] and the root is taken unscaled (bad
 * otherwise: NaN, infinities, zero and the scaled cases). */
template <class L>
TAMVEX_LANES_INLINE dd<L> complex_abs(cdd<L> z, typename L::m &bad)
{
    dd<L> s = add<L>(mul<L>(z.re, z.re, bad), mul<L>(z.im, z.im, bad), bad);
    typename L::v m = L::abs(s.hi);
    bad = L::m_or(bad, L::m_not(L::m_and(L::ge(m, L::splat(TAMVEX_COMPLEX_TINY)), L::le(m, L::splat(DBL_MAX)))));
    return sqrt<L>(s, bad);
}

/* tvx::hypot per lane: tamvex_complex_abs of (x, y) where it takes its
 * root unscaled; tvx::hypot's infinities and NaN are bad there too. */
template <class L, int G>
TAMVEX_LANES_INLINE void hypot(const dd<L> *x, const dd<L> *y, dd<L> *out, typename L::m &bad)
{
    for (int g = 0; g < G; g++)
        out[g] = complex_abs<L>({x[g], y[g]}, bad);
}

/* tamvex_complex_div per lane where the textbook quotient of
 * _tamvex_complex_div_plain stands: bad where any operation leaves its
 * main path (NaN and infinite operands among them) and where the quotient
 * checks for trouble (d = |b|^2 outside [TAMVEX_COMPLEX_TINY, DBL_MAX], a
 * numerator not finite, the largest of the four products below
 * TAMVEX_COMPLEX_TINY: a zero a or b among them), which the scalar then
 * takes to its scaled form. */
template <class L>
TAMVEX_LANES_INLINE cdd<L> complex_div(cdd<L> a, cdd<L> b, typename L::m &bad)
{
    dd<L> d = add<L>(mul<L>(b.re, b.re, bad), mul<L>(b.im, b.im, bad), bad);
    dd<L> rr = mul<L>(a.re, b.re, bad), ii = mul<L>(a.im, b.im, bad);
    dd<L> ir = mul<L>(a.im, b.re, bad), ri = mul<L>(a.re, b.im, bad);
    dd<L> num_r = add<L>(rr, ii, bad), num_i = sub<L>(ir, ri, bad);
    typename L::v tiny = L::splat(TAMVEX_COMPLEX_TINY), big = L::splat(DBL_MAX);
    typename L::v m = L::abs(rr.hi);
    m = L::select(L::gt(L::abs(ii.hi), m), L::abs(ii.hi), m);
    m = L::select(L::gt(L::abs(ir.hi), m), L::abs(ir.hi), m);
    m = L::select(L::gt(L::abs(ri.hi), m), L::abs(ri.hi), m);
    typename L::m fine = L::m_and(L::ge(L::abs(d.hi), tiny), L::le(L::abs(d.hi), big));
    fine = L::m_and(fine, L::m_and(L::le(L::abs(num_r.hi), big), L::le(L::abs(num_i.hi), big)));
    fine = L::m_and(fine, L::ge(m, tiny));
    bad = L::m_or(bad, L::m_not(fine));
    return {div<L>(num_r, d, bad), div<L>(num_i, d, bad)};
}

}  // namespace
}  // namespace lanes
}  // namespace tvx

#endif /* TAMVEX_LANES_FUNCTIONS_HPP */
