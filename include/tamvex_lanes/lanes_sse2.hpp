/*
 * tamvex_lanes/lanes_sse2.hpp - the lane vocabulary on SSE2 (every x86-64):
 * two binary64 lanes in a __m128d, lane masks in a __m128d (all bits set
 * or clear), two 64-bit integer lanes in a __m128i.  See lanes.hpp for
 * what each operation promises.  Elements go into lanes in order.
 */
#ifndef TAMVEX_LANES_SSE2_HPP
#define TAMVEX_LANES_SSE2_HPP

#include <cstddef>
#include <cstdint>

#include <emmintrin.h>

#include "inline.hpp"

namespace tvx {
namespace lanes {
namespace {

struct sse2 {
    using v = __m128d;
    using m = __m128d;
    using u = __m128i;
    static constexpr int width = 2;
    static constexpr int groups = 4;   /* side by side in the unary loops */

    TAMVEX_LANES_INLINE static v splat(double d) { return _mm_set1_pd(d); }
    TAMVEX_LANES_INLINE static v load(const double *p) { return _mm_loadu_pd(p); }
    TAMVEX_LANES_INLINE static void store(double *p, v x) { _mm_storeu_pd(p, x); }
    TAMVEX_LANES_INLINE static void load_pairs(const char *p, ptrdiff_t s, v &hi, v &lo)
    {
        v e0 = _mm_loadu_pd((const double *)p), e1 = _mm_loadu_pd((const double *)(p + s));
        hi = _mm_unpacklo_pd(e0, e1);
        lo = _mm_unpackhi_pd(e0, e1);
    }
    TAMVEX_LANES_INLINE static void store_pairs(char *p, ptrdiff_t s, v hi, v lo)
    {
        _mm_storeu_pd((double *)p, _mm_unpacklo_pd(hi, lo));
        _mm_storeu_pd((double *)(p + s), _mm_unpackhi_pd(hi, lo));
    }

    TAMVEX_LANES_INLINE static v add(v a, v b) { return _mm_add_pd(a, b); }
    TAMVEX_LANES_INLINE static v sub(v a, v b) { return _mm_sub_pd(a, b); }
    TAMVEX_LANES_INLINE static v mul(v a, v b) { return _mm_mul_pd(a, b); }
    TAMVEX_LANES_INLINE static v div(v a, v b) { return _mm_div_pd(a, b); }
    TAMVEX_LANES_INLINE static v sqrt(v a) { return _mm_sqrt_pd(a); }
    TAMVEX_LANES_INLINE static v neg(v a) { return _mm_xor_pd(a, splat(-0.0)); }
    TAMVEX_LANES_INLINE static v abs(v a) { return _mm_andnot_pd(splat(-0.0), a); }
    TAMVEX_LANES_INLINE static v copysign(v magnitude, v sign)
    {
        return _mm_or_pd(_mm_andnot_pd(splat(-0.0), magnitude), _mm_and_pd(splat(-0.0), sign));
    }
    /* SSE2 has no rounding instruction.  Below 2^52, |a| + 2^52 - 2^52 is
     * |a| rounded to an integer (both steps exact), less one where that
     * went up: the truncation of |a|, given a's sign.  From 2^52 on (and
     * for NaN) a is integral already. */
    TAMVEX_LANES_INLINE static v trunc(v a)
    {
        v big = splat(0x1p52), ax = abs(a);
        v r = sub(add(ax, big), big);
        r = sub(r, _mm_and_pd(gt(r, ax), splat(1.0)));
        return select(lt(ax, big), copysign(r, a), a);
    }
    TAMVEX_LANES_INLINE static v floor(v a)
    {
        v t = trunc(a);
        return sub(t, _mm_and_pd(gt(t, a), splat(1.0)));
    }

    TAMVEX_LANES_INLINE static m eq(v a, v b) { return _mm_cmpeq_pd(a, b); }
    TAMVEX_LANES_INLINE static m lt(v a, v b) { return _mm_cmplt_pd(a, b); }
    TAMVEX_LANES_INLINE static m le(v a, v b) { return _mm_cmple_pd(a, b); }
    TAMVEX_LANES_INLINE static m gt(v a, v b) { return _mm_cmpgt_pd(a, b); }
    TAMVEX_LANES_INLINE static m ge(v a, v b) { return _mm_cmpge_pd(a, b); }
    TAMVEX_LANES_INLINE static m unordered(v a, v b) { return _mm_cmpunord_pd(a, b); }
    TAMVEX_LANES_INLINE static m none() { return _mm_setzero_pd(); }
    TAMVEX_LANES_INLINE static m m_or(m a, m b) { return _mm_or_pd(a, b); }
    TAMVEX_LANES_INLINE static m m_and(m a, m b) { return _mm_and_pd(a, b); }
    TAMVEX_LANES_INLINE static m m_andnot(m a, m b) { return _mm_andnot_pd(b, a); }
    TAMVEX_LANES_INLINE static m m_not(m a) { return _mm_xor_pd(a, _mm_castsi128_pd(_mm_set1_epi64x(-1))); }
    TAMVEX_LANES_INLINE static bool any(m a) { return _mm_movemask_pd(a) != 0; }
    TAMVEX_LANES_INLINE static unsigned mask_bits(m a) { return (unsigned)_mm_movemask_pd(a); }
    TAMVEX_LANES_INLINE static v select(m c, v yes, v no) { return _mm_or_pd(_mm_and_pd(c, yes), _mm_andnot_pd(c, no)); }

    TAMVEX_LANES_INLINE static u bits(v a) { return _mm_castpd_si128(a); }
    TAMVEX_LANES_INLINE static v from_bits(u a) { return _mm_castsi128_pd(a); }
    TAMVEX_LANES_INLINE static u isplat(int64_t i) { return _mm_set1_epi64x((long long)i); }
    TAMVEX_LANES_INLINE static u iadd(u a, u b) { return _mm_add_epi64(a, b); }
    TAMVEX_LANES_INLINE static u isub(u a, u b) { return _mm_sub_epi64(a, b); }
    TAMVEX_LANES_INLINE static u iand(u a, u b) { return _mm_and_si128(a, b); }
    TAMVEX_LANES_INLINE static u iandnot(u a, u b) { return _mm_andnot_si128(b, a); }
    template <int n> TAMVEX_LANES_INLINE static u shl(u a) { return _mm_slli_epi64(a, n); }
    template <int n> TAMVEX_LANES_INLINE static u shr(u a) { return _mm_srli_epi64(a, n); }
    TAMVEX_LANES_INLINE static v gather(const double *base, u index)
    {
        int64_t i0 = _mm_cvtsi128_si64(index), i1 = _mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index));
        return _mm_set_pd(base[i1], base[i0]);
    }
};

}  // namespace
}  // namespace lanes
}  // namespace tvx

#endif /* TAMVEX_LANES_SSE2_HPP */
