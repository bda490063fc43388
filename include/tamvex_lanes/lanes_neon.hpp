/*
 * tamvex_lanes/lanes_neon.hpp - the lane vocabulary on AArch64 NEON: two
 * binary64 lanes in a float64x2_t, lane masks in a uint64x2_t (all bits
 * set or clear), two 64-bit integer lanes in a uint64x2_t.  See lanes.hpp
 * for what each operation promises (compiled with -ffp-contract=off, so
 * that no multiplication and addition fuse).  Elements go into lanes in
 * order.
 */
#ifndef TAMVEX_LANES_NEON_HPP
#define TAMVEX_LANES_NEON_HPP

#include <cstddef>
#include <cstdint>

#include <arm_neon.h>

#include "inline.hpp"

namespace tvx {
namespace lanes {
namespace {

struct neon {
    using v = float64x2_t;
    using m = uint64x2_t;
    using u = uint64x2_t;
    static constexpr int width = 2;
    static constexpr int groups = 4;   /* side by side in the unary loops */

    TAMVEX_LANES_INLINE static v splat(double d) { return vdupq_n_f64(d); }
    TAMVEX_LANES_INLINE static v load(const double *p) { return vld1q_f64(p); }
    TAMVEX_LANES_INLINE static void store(double *p, v x) { vst1q_f64(p, x); }
    TAMVEX_LANES_INLINE static void load_pairs(const char *p, ptrdiff_t s, v &hi, v &lo)
    {
        v e0 = vld1q_f64((const double *)p), e1 = vld1q_f64((const double *)(p + s));
        hi = vzip1q_f64(e0, e1);
        lo = vzip2q_f64(e0, e1);
    }
    TAMVEX_LANES_INLINE static void store_pairs(char *p, ptrdiff_t s, v hi, v lo)
    {
        vst1q_f64((double *)p, vzip1q_f64(hi, lo));
        vst1q_f64((double *)(p + s), vzip2q_f64(hi, lo));
    }

    TAMVEX_LANES_INLINE static v add(v a, v b) { return vaddq_f64(a, b); }
    TAMVEX_LANES_INLINE static v sub(v a, v b) { return vsubq_f64(a, b); }
    TAMVEX_LANES_INLINE static v mul(v a, v b) { return vmulq_f64(a, b); }
    TAMVEX_LANES_INLINE static v div(v a, v b) { return vdivq_f64(a, b); }
    TAMVEX_LANES_INLINE static v sqrt(v a) { return vsqrtq_f64(a); }
    TAMVEX_LANES_INLINE static v trunc(v a) { return vrndq_f64(a); }
    TAMVEX_LANES_INLINE static v floor(v a) { return vrndmq_f64(a); }
    TAMVEX_LANES_INLINE static v neg(v a) { return vnegq_f64(a); }
    TAMVEX_LANES_INLINE static v abs(v a) { return vabsq_f64(a); }
    TAMVEX_LANES_INLINE static v copysign(v magnitude, v sign) { return vbslq_f64(vdupq_n_u64(UINT64_C(1) << 63), sign, magnitude); }

    TAMVEX_LANES_INLINE static m eq(v a, v b) { return vceqq_f64(a, b); }
    TAMVEX_LANES_INLINE static m lt(v a, v b) { return vcltq_f64(a, b); }
    TAMVEX_LANES_INLINE static m le(v a, v b) { return vcleq_f64(a, b); }
    TAMVEX_LANES_INLINE static m gt(v a, v b) { return vcgtq_f64(a, b); }
    TAMVEX_LANES_INLINE static m ge(v a, v b) { return vcgeq_f64(a, b); }
    TAMVEX_LANES_INLINE static m unordered(v a, v b) { return m_not(vandq_u64(vceqq_f64(a, a), vceqq_f64(b, b))); }
    TAMVEX_LANES_INLINE static m none() { return vdupq_n_u64(0); }
    TAMVEX_LANES_INLINE static m m_or(m a, m b) { return vorrq_u64(a, b); }
    TAMVEX_LANES_INLINE static m m_and(m a, m b) { return vandq_u64(a, b); }
    TAMVEX_LANES_INLINE static m m_andnot(m a, m b) { return vbicq_u64(a, b); }
    TAMVEX_LANES_INLINE static m m_not(m a) { return veorq_u64(a, vdupq_n_u64(~UINT64_C(0))); }
    TAMVEX_LANES_INLINE static bool any(m a) { return (vgetq_lane_u64(a, 0) | vgetq_lane_u64(a, 1)) != 0; }
    TAMVEX_LANES_INLINE static unsigned mask_bits(m a) { return (unsigned)((vgetq_lane_u64(a, 0) & 1u) | ((vgetq_lane_u64(a, 1) & 1u) << 1)); }
    TAMVEX_LANES_INLINE static v select(m c, v yes, v no) { return vbslq_f64(c, yes, no); }

    TAMVEX_LANES_INLINE static u bits(v a) { return vreinterpretq_u64_f64(a); }
    TAMVEX_LANES_INLINE static v from_bits(u a) { return vreinterpretq_f64_u64(a); }
    TAMVEX_LANES_INLINE static u isplat(int64_t i) { return vdupq_n_u64((uint64_t)i); }
    TAMVEX_LANES_INLINE static u iadd(u a, u b) { return vaddq_u64(a, b); }
    TAMVEX_LANES_INLINE static u isub(u a, u b) { return vsubq_u64(a, b); }
    TAMVEX_LANES_INLINE static u iand(u a, u b) { return vandq_u64(a, b); }
    TAMVEX_LANES_INLINE static u iandnot(u a, u b) { return vbicq_u64(a, b); }
    template <int n> TAMVEX_LANES_INLINE static u shl(u a) { return vshlq_n_u64(a, n); }
    template <int n> TAMVEX_LANES_INLINE static u shr(u a) { return vshrq_n_u64(a, n); }
    TAMVEX_LANES_INLINE static v gather(const double *base, u index)
    {
        return vcombine_f64(vld1_f64(base + vgetq_lane_u64(index, 0)), vld1_f64(base + vgetq_lane_u64(index, 1)));
    }
};

}  // namespace
}  // namespace lanes
}  // namespace tvx

#endif /* TAMVEX_LANES_NEON_HPP */
