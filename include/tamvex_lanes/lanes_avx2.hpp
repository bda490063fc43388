/*
 * tamvex_lanes/lanes_avx2.hpp - the lane vocabulary on AVX2: four binary64
 * lanes in a __m256d, lane masks in a __m256d (all bits set or clear), four
 * 64-bit integer lanes in a __m256i.
 *
 * Only for a translation unit compiled with -mavx2 (and no -mfma, or with
 * -ffp-contract=off): see lanes.hpp for what each operation promises.
 * Element order: load_pairs takes elements 0, 1, 2, 3 into lanes 0, 2, 1, 3
 * (the unpack instructions work within 128-bit halves); store_pairs and
 * mask_bits undo it.
 */
#ifndef TAMVEX_LANES_AVX2_HPP
#define TAMVEX_LANES_AVX2_HPP

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "inline.hpp"

namespace tvx {
namespace lanes {
namespace {

struct avx2 {
    using v = __m256d;
    using m = __m256d;
    using u = __m256i;
    static constexpr int width = 4;
    static constexpr int groups = 4;   /* side by side in the unary loops */

    TAMVEX_LANES_INLINE static v splat(double d) { return _mm256_set1_pd(d); }
    TAMVEX_LANES_INLINE static v load(const double *p) { return _mm256_loadu_pd(p); }
    TAMVEX_LANES_INLINE static void store(double *p, v x) { _mm256_storeu_pd(p, x); }
    TAMVEX_LANES_INLINE static void load_pairs(const char *p, ptrdiff_t s, v &hi, v &lo)
    {
        v e01 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd((const double *)p)),
                                     _mm_loadu_pd((const double *)(p + s)), 1);
        v e23 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd((const double *)(p + 2 * s))),
                                     _mm_loadu_pd((const double *)(p + 3 * s)), 1);
        hi = _mm256_unpacklo_pd(e01, e23);
        lo = _mm256_unpackhi_pd(e01, e23);
    }
    TAMVEX_LANES_INLINE static void store_pairs(char *p, ptrdiff_t s, v hi, v lo)
    {
        v e01 = _mm256_unpacklo_pd(hi, lo), e23 = _mm256_unpackhi_pd(hi, lo);
        _mm_storeu_pd((double *)p, _mm256_castpd256_pd128(e01));
        _mm_storeu_pd((double *)(p + s), _mm256_extractf128_pd(e01, 1));
        _mm_storeu_pd((double *)(p + 2 * s), _mm256_castpd256_pd128(e23));
        _mm_storeu_pd((double *)(p + 3 * s), _mm256_extractf128_pd(e23, 1));
    }

    TAMVEX_LANES_INLINE static v add(v a, v b) { return _mm256_add_pd(a, b); }
    TAMVEX_LANES_INLINE static v sub(v a, v b) { return _mm256_sub_pd(a, b); }
    TAMVEX_LANES_INLINE static v mul(v a, v b) { return _mm256_mul_pd(a, b); }
    TAMVEX_LANES_INLINE static v div(v a, v b) { return _mm256_div_pd(a, b); }
    TAMVEX_LANES_INLINE static v sqrt(v a) { return _mm256_sqrt_pd(a); }
    TAMVEX_LANES_INLINE static v trunc(v a) { return _mm256_round_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    TAMVEX_LANES_INLINE static v floor(v a) { return _mm256_round_pd(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
    TAMVEX_LANES_INLINE static v neg(v a) { return _mm256_xor_pd(a, splat(-0.0)); }
    TAMVEX_LANES_INLINE static v abs(v a) { return _mm256_andnot_pd(splat(-0.0), a); }
    TAMVEX_LANES_INLINE static v copysign(v magnitude, v sign)
    {
        return _mm256_or_pd(_mm256_andnot_pd(splat(-0.0), magnitude), _mm256_and_pd(splat(-0.0), sign));
    }

    TAMVEX_LANES_INLINE static m eq(v a, v b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
    TAMVEX_LANES_INLINE static m lt(v a, v b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    TAMVEX_LANES_INLINE static m le(v a, v b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
    TAMVEX_LANES_INLINE static m gt(v a, v b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    TAMVEX_LANES_INLINE static m ge(v a, v b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    TAMVEX_LANES_INLINE static m unordered(v a, v b) { return _mm256_cmp_pd(a, b, _CMP_UNORD_Q); }
    TAMVEX_LANES_INLINE static m none() { return _mm256_setzero_pd(); }
    TAMVEX_LANES_INLINE static m m_or(m a, m b) { return _mm256_or_pd(a, b); }
    TAMVEX_LANES_INLINE static m m_and(m a, m b) { return _mm256_and_pd(a, b); }
    TAMVEX_LANES_INLINE static m m_andnot(m a, m b) { return _mm256_andnot_pd(b, a); }
    TAMVEX_LANES_INLINE static m m_not(m a) { return _mm256_xor_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(-1))); }
    TAMVEX_LANES_INLINE static bool any(m a) { return _mm256_movemask_pd(a) != 0; }
    TAMVEX_LANES_INLINE static unsigned mask_bits(m a)
    {
        unsigned b = (unsigned)_mm256_movemask_pd(a);   /* lanes 0..3 hold elements 0, 2, 1, 3 */
        return (b & 9u) | ((b & 2u) << 1) | ((b & 4u) >> 1);
    }
    TAMVEX_LANES_INLINE static v select(m c, v yes, v no) { return _mm256_blendv_pd(no, yes, c); }

    TAMVEX_LANES_INLINE static u bits(v a) { return _mm256_castpd_si256(a); }
    TAMVEX_LANES_INLINE static v from_bits(u a) { return _mm256_castsi256_pd(a); }
    TAMVEX_LANES_INLINE static u isplat(int64_t i) { return _mm256_set1_epi64x((long long)i); }
    TAMVEX_LANES_INLINE static u iadd(u a, u b) { return _mm256_add_epi64(a, b); }
    TAMVEX_LANES_INLINE static u isub(u a, u b) { return _mm256_sub_epi64(a, b); }
    TAMVEX_LANES_INLINE static u iand(u a, u b) { return _mm256_and_si256(a, b); }
    TAMVEX_LANES_INLINE static u iandnot(u a, u b) { return _mm256_andnot_si256(b, a); }
    template <int n> TAMVEX_LANES_INLINE static u shl(u a) { return _mm256_slli_epi64(a, n); }
    template <int n> TAMVEX_LANES_INLINE static u shr(u a) { return _mm256_srli_epi64(a, n); }
    TAMVEX_LANES_INLINE static v gather(const double *base, u index) { return _mm256_i64gather_pd(base, index, 8); }
};

}  // namespace
}  // namespace lanes
}  // namespace tvx

#endif /* TAMVEX_LANES_AVX2_HPP */
