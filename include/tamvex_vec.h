/*
 * tamvex_vec.h - the 128-bit vector of two binary64 lanes that holds a value,
 * and the few operations on it that the library uses, for each instruction
 * set: SSE2 (__m128d) on x86-64, NEON (float64x2_t) on AArch64.
 *
 * Lane 0 sits at the lower address in both.  Every primitive is either a pure
 * data movement (load, build, lane read, lane swap or interleave, sign-bit
 * flip or clear, which copy bits and never touch a NaN's payload) or one
 * binary64 operation per lane rounded to nearest (add, subtract, multiply),
 * which both instruction sets compute as IEEE 754 prescribes.  So every
 * result is the same on both, except the sign and payload of a NaN that the
 * arithmetic makes: x86 makes the default NaN with its sign bit set, AArch64
 * with it clear.
 */
#ifndef TAMVEX_VEC_H
#define TAMVEX_VEC_H

#if defined(__SSE2__)

#include <emmintrin.h>

typedef __m128d _tamvex_vec;

/* {p[0], p[1]}, no alignment needed. */
static inline _tamvex_vec _tamvex_vec_load(const double *p) { return _mm_loadu_pd(p); }
/* {a, b}. */
static inline _tamvex_vec _tamvex_vec_make(double a, double b) { return _mm_set_pd(b, a); }
/* {a, a}. */
static inline _tamvex_vec _tamvex_vec_splat(double a) { return _mm_set1_pd(a); }
static inline double _tamvex_vec_lane0(_tamvex_vec x) { return _mm_cvtsd_f64(x); }
static inline double _tamvex_vec_lane1(_tamvex_vec x) { return _mm_cvtsd_f64(_mm_unpackhi_pd(x, x)); }
/* Lane 0 through p0 and lane 1 through p1. */
static inline void _tamvex_vec_store(_tamvex_vec x, double *p0, double *p1)
{
    _mm_storel_pd(p0, x);
    _mm_storeh_pd(p1, x);
}
static inline _tamvex_vec _tamvex_vec_add(_tamvex_vec a, _tamvex_vec b) { return _mm_add_pd(a, b); }
static inline _tamvex_vec _tamvex_vec_sub(_tamvex_vec a, _tamvex_vec b) { return _mm_sub_pd(a, b); }
static inline _tamvex_vec _tamvex_vec_mul(_tamvex_vec a, _tamvex_vec b) { return _mm_mul_pd(a, b); }
/* Both sign bits flipped, and cleared: exclusive-or and and-not with -0.0. */
static inline _tamvex_vec _tamvex_vec_neg(_tamvex_vec x) { return _mm_xor_pd(x, _mm_set1_pd(-0.0)); }
static inline _tamvex_vec _tamvex_vec_abs(_tamvex_vec x) { return _mm_andnot_pd(_mm_set1_pd(-0.0), x); }
/* {x1, x0}. */
static inline _tamvex_vec _tamvex_vec_swap(_tamvex_vec x) { return _mm_shuffle_pd(x, x, 1); }
/* {a0, b0} and {a1, b1}. */
static inline _tamvex_vec _tamvex_vec_lanes0(_tamvex_vec a, _tamvex_vec b) { return _mm_unpacklo_pd(a, b); }
static inline _tamvex_vec _tamvex_vec_lanes1(_tamvex_vec a, _tamvex_vec b) { return _mm_unpackhi_pd(a, b); }

#elif defined(__aarch64__) && defined(__ARM_NEON)

#include <arm_neon.h>

typedef float64x2_t _tamvex_vec;

static inline _tamvex_vec _tamvex_vec_load(const double *p) { return vld1q_f64(p); }
static inline _tamvex_vec _tamvex_vec_make(double a, double b) { return vcombine_f64(vdup_n_f64(a), vdup_n_f64(b)); }
static inline _tamvex_vec _tamvex_vec_splat(double a) { return vdupq_n_f64(a); }
static inline double _tamvex_vec_lane0(_tamvex_vec x) { return vgetq_lane_f64(x, 0); }
static inline double _tamvex_vec_lane1(_tamvex_vec x) { return vgetq_lane_f64(x, 1); }
static inline void _tamvex_vec_store(_tamvex_vec x, double *p0, double *p1)
{
    vst1q_lane_f64(p0, x, 0);
    vst1q_lane_f64(p1, x, 1);
}
static inline _tamvex_vec _tamvex_vec_add(_tamvex_vec a, _tamvex_vec b) { return vaddq_f64(a, b); }
static inline _tamvex_vec _tamvex_vec_sub(_tamvex_vec a, _tamvex_vec b) { return vsubq_f64(a, b); }
static inline _tamvex_vec _tamvex_vec_mul(_tamvex_vec a, _tamvex_vec b) { return vmulq_f64(a, b); }
/* FNEG and FABS change the sign bit only, NaNs included. */
static inline _tamvex_vec _tamvex_vec_neg(_tamvex_vec x) { return vnegq_f64(x); }
static inline _tamvex_vec _tamvex_vec_abs(_tamvex_vec x) { return vabsq_f64(x); }
static inline _tamvex_vec _tamvex_vec_swap(_tamvex_vec x) { return vextq_f64(x, x, 1); }
static inline _tamvex_vec _tamvex_vec_lanes0(_tamvex_vec a, _tamvex_vec b) { return vzip1q_f64(a, b); }
static inline _tamvex_vec _tamvex_vec_lanes1(_tamvex_vec a, _tamvex_vec b) { return vzip2q_f64(a, b); }

#else
#error "tamvex: needs SSE2 (x86-64) or NEON with binary64 lanes (AArch64)"
#endif

#endif /* TAMVEX_VEC_H */
