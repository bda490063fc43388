/*
 * tamvex_lanes/lanes_avx512.hpp - the lane vocabulary on AVX-512 (avx512f
 * and avx512dq): eight binary64 lanes in a __m512d, lane masks in a
 * __mmask8, eight 64-bit integer lanes in a __m512i.
 *
 * Only for a translation unit compiled with -mavx512f -mavx512dq and
 * -ffp-contract=off (these imply FMA, which must not contract): see
 * lanes.hpp for what each operation promises.  Element order: load_pairs
 * puts element k (0 <= k < 4) in lane 2k and element k + 4 in lane 2k + 1
 * (the unpack instructions work within 128-bit quarters); store_pairs and
 * mask_bits undo it.
 */
#ifndef TAMVEX_LANES_AVX512_HPP
#define TAMVEX_LANES_AVX512_HPP

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "inline.hpp"

namespace tvx {
namespace lanes {
namespace {

struct avx512 {
    using v = __m512d;
    using m = __mmask8;
    using u = __m512i;
    static constexpr int width = 8;
    static constexpr int groups = 4;   /* side by side in the unary loops */

    TAMVEX_LANES_INLINE static v splat(double d) { return _mm512_set1_pd(d); }
    TAMVEX_LANES_INLINE static v load(const double *p) { return _mm512_loadu_pd(p); }
    TAMVEX_LANES_INLINE static void store(double *p, v x) { _mm512_storeu_pd(p, x); }
    /* Four elements at p, p + s, p + 2s, p + 3s, one a 128-bit quarter. */
    TAMVEX_LANES_INLINE static v load4(const char *p, ptrdiff_t s)
    {
        __m256d e01 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd((const double *)p)),
                                           _mm_loadu_pd((const double *)(p + s)), 1);
        __m256d e23 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd((const double *)(p + 2 * s))),
                                           _mm_loadu_pd((const double *)(p + 3 * s)), 1);
        return _mm512_insertf64x4(_mm512_castpd256_pd512(e01), e23, 1);
    }
    TAMVEX_LANES_INLINE static void store4(char *p, ptrdiff_t s, v x)
    {
        __m256d e01 = _mm512_castpd512_pd256(x), e23 = _mm512_extractf64x4_pd(x, 1);
        _mm_storeu_pd((double *)p, _mm256_castpd256_pd128(e01));
        _mm_storeu_pd((double *)(p + s), _mm256_extractf128_pd(e01, 1));
        _mm_storeu_pd((double *)(p + 2 * s), _mm256_castpd256_pd128(e23));
        _mm_storeu_pd((double *)(p + 3 * s), _mm256_extractf128_pd(e23, 1));
    }
    TAMVEX_LANES_INLINE static void load_pairs(const char *p, ptrdiff_t s, v &hi, v &lo)
    {
        v e0123 = load4(p, s), e4567 = load4(p + 4 * s, s);
        hi = _mm512_unpacklo_pd(e0123, e4567);
        lo = _mm512_unpackhi_pd(e0123, e4567);
    }
    TAMVEX_LANES_INLINE static void store_pairs(char *p, ptrdiff_t s, v hi, v lo)
    {
        store4(p, s, _mm512_unpacklo_pd(hi, lo));
        store4(p + 4 * s, s, _mm512_unpackhi_pd(hi, lo));
    }

    TAMVEX_LANES_INLINE static v add(v a, v b) { return _mm512_add_pd(a, b); }
    TAMVEX_LANES_INLINE static v sub(v a, v b) { return _mm512_sub_pd(a, b); }
    TAMVEX_LANES_INLINE static v mul(v a, v b) { return _mm512_mul_pd(a, b); }
    TAMVEX_LANES_INLINE static v div(v a, v b) { return _mm512_div_pd(a, b); }
    TAMVEX_LANES_INLINE static v sqrt(v a) { return _mm512_sqrt_pd(a); }
    TAMVEX_LANES_INLINE static v trunc(v a) { return _mm512_roundscale_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    TAMVEX_LANES_INLINE static v floor(v a) { return _mm512_roundscale_pd(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
    TAMVEX_LANES_INLINE static v neg(v a) { return _mm512_xor_pd(a, splat(-0.0)); }
    TAMVEX_LANES_INLINE static v abs(v a) { return _mm512_andnot_pd(splat(-0.0), a); }
    TAMVEX_LANES_INLINE static v copysign(v magnitude, v sign)
    {
        return _mm512_or_pd(_mm512_andnot_pd(splat(-0.0), magnitude), _mm512_and_pd(splat(-0.0), sign));
    }

    TAMVEX_LANES_INLINE static m eq(v a, v b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
    TAMVEX_LANES_INLINE static m lt(v a, v b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    TAMVEX_LANES_INLINE static m le(v a, v b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
    TAMVEX_LANES_INLINE static m gt(v a, v b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    TAMVEX_LANES_INLINE static m ge(v a, v b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
    TAMVEX_LANES_INLINE static m unordered(v a, v b) { return _mm512_cmp_pd_mask(a, b, _CMP_UNORD_Q); }
    TAMVEX_LANES_INLINE static m none() { return 0; }
    TAMVEX_LANES_INLINE static m m_or(m a, m b) { return (m)(a | b); }
    TAMVEX_LANES_INLINE static m m_and(m a, m b) { return (m)(a & b); }
    TAMVEX_LANES_INLINE static m m_andnot(m a, m b) { return (m)(a & ~b); }
    TAMVEX_LANES_INLINE static m m_not(m a) { return (m)~a; }
    TAMVEX_LANES_INLINE static bool any(m a) { return a != 0; }
    TAMVEX_LANES_INLINE static unsigned mask_bits(m a)
    {
        unsigned r = 0;
        for (int k = 0; k < 4; k++)
            r |= ((a >> (2 * k)) & 1u) << k | ((a >> (2 * k + 1)) & 1u) << (k + 4);
        return r;
    }
    TAMVEX_LANES_INLINE static v select(m c, v yes, v no) { return _mm512_mask_blend_pd(c, no, yes); }

    TAMVEX_LANES_INLINE static u bits(v a) { return _mm512_castpd_si512(a); }
    TAMVEX_LANES_INLINE static v from_bits(u a) { return _mm512_castsi512_pd(a); }
    TAMVEX_LANES_INLINE static u isplat(int64_t i) { return _mm512_set1_epi64((long long)i); }
    TAMVEX_LANES_INLINE static u iadd(u a, u b) { return _mm512_add_epi64(a, b); }
    TAMVEX_LANES_INLINE static u isub(u a, u b) { return _mm512_sub_epi64(a, b); }
    TAMVEX_LANES_INLINE static u iand(u a, u b) { return _mm512_and_epi64(a, b); }
    TAMVEX_LANES_INLINE static u iandnot(u a, u b) { return _mm512_andnot_epi64(b, a); }
    template <int n> TAMVEX_LANES_INLINE static u shl(u a) { return _mm512_slli_epi64(a, n); }
    template <int n> TAMVEX_LANES_INLINE static u shr(u a) { return _mm512_srli_epi64(a, n); }
    TAMVEX_LANES_INLINE static v gather(const double *base, u index) { return _mm512_i64gather_pd(index, base, 8); }
};

}  // namespace
}  // namespace lanes
}  // namespace tvx

#endif /* TAMVEX_LANES_AVX512_HPP */
