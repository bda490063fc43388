/*
 * kernels.hpp - the array loops behind the numpy dtypes: element-wise
 * arithmetic and functions, running sums, dot products and matrix products
 * of float128 elements (16 bytes, {hi, lo}, lane 0 at the lower address),
 * and complex sums, differences and products of complex128 elements (32
 * bytes: the real part, then the imaginary part).
 *
 * Every pointer is a byte pointer with any alignment, every stride is in
 * bytes and may be negative or zero.  Each output element is exactly the
 * result of the flat scalar function (tamvex_add, tamvex_complex_mul, ...) on the
 * corresponding inputs, bit for bit.  An output may be an input exactly
 * (o == a, so == sa) or overlap it in any other way (numpy's accumulate
 * passes o = a + sa): elements are then produced in index order, each
 * written before the next is read, which is what a plain loop does.
 */
#ifndef TVXNP_KERNELS_HPP
#define TVXNP_KERNELS_HPP

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "tamvex.h"
#include "tamvex_complex.h"
#include "tamvex_math.h"

/* The AVX2 loops exist on x86-64 with GCC or clang; defining
 * TVXNP_KERNELS_NO_AVX2 leaves them out (a build as on other processors). */
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(TVXNP_KERNELS_NO_AVX2)
#define TVXNP_KERNELS_HAVE_AVX2 1
#include "kernels_avx2.hpp"
#else
#define TVXNP_KERNELS_HAVE_AVX2 0
#endif

namespace tvxnp {
namespace kernels {

/* Element at p (any alignment). */
inline tamvex load(const char *p)
{
    double d[2];
    std::memcpy(d, p, sizeof d);
    return tamvex_from_hi_lo(d[0], d[1]);
}

/* Store x at p (any alignment). */
inline void store(char *p, tamvex x)
{
    double d[2];
    tamvex_extract(x, &d[0], &d[1]);
    std::memcpy(p, d, sizeof d);
}

/* ---- Which loops run ------------------------------------------------------
 *
 * plain: one element at a time with the flat functions (every machine);
 * avx2: four elements per step (x86-64 with AVX2, found at run time).  Both
 * give the same bits; the choice only changes the speed.  The best one the
 * processor has is picked on first use; tests and benchmarks may pick one
 * with use_path. */
enum class path { plain, avx2 };

/* Whether this build and this processor can run p. */
inline bool path_supported(path p)
{
    if (p == path::plain)
        return true;
#if TVXNP_KERNELS_HAVE_AVX2
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

inline path &path_slot()
{
    static path chosen = path_supported(path::avx2) ? path::avx2 : path::plain;
    return chosen;
}

/* The loops in use. */
inline path active_path() { return path_slot(); }

/* Run p from now on; false (and no change) when p is not supported. */
inline bool use_path(path p)
{
    if (!path_supported(p))
        return false;
    path_slot() = p;
    return true;
}

/* ---- Overlap -------------------------------------------------------------- */

/* The bytes [first, end) that n >= 1 elements of `size` bytes at p with
 * stride s cover. */
struct extent {
    uintptr_t first, end;
};

inline extent extent_of(const char *p, ptrdiff_t s, ptrdiff_t n, ptrdiff_t size = 16)
{
    uintptr_t a = (uintptr_t)p, b = (uintptr_t)(p + (n - 1) * s);
    return a < b ? extent{a, b + size} : extent{b, a + size};
}

/* Whether the output o, so may be produced four elements at a time from the
 * input in, sin (elements of `size` bytes): the output's elements do not
 * overlap one another, and it either is the input exactly or does not
 * overlap it at all.  Otherwise an element could be read after an earlier
 * one was written over it, and only the plain loop in index order gives the
 * defined result. */
inline bool may_batch(const char *in, ptrdiff_t sin, const char *o, ptrdiff_t so, ptrdiff_t n, ptrdiff_t size = 16)
{
    if (so < size && so > -size)
        return false;
    if (in == o && sin == so)
        return true;
    extent x = extent_of(in, sin, n, size), y = extent_of(o, so, n, size);
    return x.end <= y.first || y.end <= x.first;
}

/* The bytes that the r x c elements at p with strides s1, s2 cover
 * (r, c >= 1). */
inline extent extent_of(const char *p, ptrdiff_t s1, ptrdiff_t r, ptrdiff_t s2, ptrdiff_t c)
{
    ptrdiff_t d1 = (r - 1) * s1, d2 = (c - 1) * s2;
    ptrdiff_t low = (d1 < 0 ? d1 : 0) + (d2 < 0 ? d2 : 0), high = (d1 > 0 ? d1 : 0) + (d2 > 0 ? d2 : 0);
    return extent{(uintptr_t)p + (uintptr_t)low, (uintptr_t)p + (uintptr_t)high + 16};
}

/* Whether the r x c elements at strides s1, s2 are disjoint: the smaller
 * stride (of the dimensions longer than 1) steps over a whole element and
 * the larger one over the whole run of the smaller.  Sufficient, not
 * necessary (interleaved layouts are refused). */
inline bool disjoint_elements(ptrdiff_t s1, ptrdiff_t r, ptrdiff_t s2, ptrdiff_t c)
{
    ptrdiff_t a1 = s1 < 0 ? -s1 : s1, a2 = s2 < 0 ? -s2 : s2;
    if (r == 1)
        return c == 1 || a2 >= 16;
    if (c == 1)
        return a1 >= 16;
    if (a1 > a2)
        return a2 >= 16 && a1 >= a2 * c;
    return a1 >= 16 && a2 >= a1 * r;
}

/* Whether the matrix product may be computed in another order than the
 * plain loop's: C's elements are disjoint and C meets neither A nor B. */
inline bool matmul_may_batch(const char *A, ptrdiff_t sAi, ptrdiff_t sAk, const char *B, ptrdiff_t sBk,
                             ptrdiff_t sBj, const char *C, ptrdiff_t sCi, ptrdiff_t sCj, ptrdiff_t n, ptrdiff_t k,
                             ptrdiff_t m)
{
    if (!disjoint_elements(sCi, n, sCj, m))
        return false;
    extent a = extent_of(A, sAi, n, sAk, k), b = extent_of(B, sBk, k, sBj, m), c = extent_of(C, sCi, n, sCj, m);
    return (c.end <= a.first || a.end <= c.first) && (c.end <= b.first || b.end <= c.first);
}

/* o[i] = f(a[i], b[i]) for i in index order. */
template <tamvex (*F)(tamvex, tamvex)>
inline void binary_loop(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so,
                        ptrdiff_t n)
{
    for (ptrdiff_t i = 0; i < n; ++i)
        store(o + i * so, F(load(a + i * sa), load(b + i * sb)));
}

/* o[i] = f(a[i]) for i in index order. */
template <tamvex (*F)(tamvex)>
inline void unary_loop(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n)
{
    for (ptrdiff_t i = 0; i < n; ++i)
        store(o + i * so, F(load(a + i * sa)));
}

/* Complex element (32 bytes: real part, then imaginary part) at p, and its
 * store. */
inline tamvex_complex load_complex(const char *p) { return {load(p), load(p + 16)}; }
inline void store_complex(char *p, tamvex_complex z)
{
    store(p, z.real);
    store(p + 16, z.imag);
}

/* o[i] = f(a[i], b[i]) for complex elements, in index order. */
template <tamvex_complex (*F)(tamvex_complex, tamvex_complex)>
inline void complex_binary_loop(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so,
                                ptrdiff_t n)
{
    for (ptrdiff_t i = 0; i < n; ++i)
        store_complex(o + i * so, F(load_complex(a + i * sa), load_complex(b + i * sb)));
}

/* The element-wise kernels: o[i] = f(a[i], b[i]) or f(a[i]), i = 0..n-1,
 * elements of `size` bytes, f the flat function in the plain loop. */
#if TVXNP_KERNELS_HAVE_AVX2
#define TVXNP_BINARY(name, plain_loop, op, size)                                                              \
    inline void name(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n) \
    {                                                                                                         \
        if (n >= 4 && active_path() == path::avx2 && may_batch(a, sa, o, so, n, size) &&                      \
            may_batch(b, sb, o, so, n, size))                                                                 \
            return avx2::binary<avx2::op>(a, sa, b, sb, o, so, n);                                             \
        plain_loop(a, sa, b, sb, o, so, n);                                                                   \
    }
#define TVXNP_UNARY(name, plain_loop, op)                                                       \
    inline void name(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n)           \
    {                                                                                           \
        if (n >= 4 && active_path() == path::avx2 && may_batch(a, sa, o, so, n))                \
            return avx2::unary<avx2::op>(a, sa, o, so, n);                                       \
        plain_loop(a, sa, o, so, n);                                                            \
    }
#else
#define TVXNP_BINARY(name, plain_loop, op, size)                                                              \
    inline void name(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n) \
    {                                                                                                         \
        plain_loop(a, sa, b, sb, o, so, n);                                                                   \
    }
#define TVXNP_UNARY(name, plain_loop, op)                                             \
    inline void name(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n) \
    {                                                                                 \
        plain_loop(a, sa, o, so, n);                                                  \
    }
#endif

TVXNP_BINARY(add, binary_loop<tamvex_add>, op_add, 16)
TVXNP_BINARY(subtract, binary_loop<tamvex_sub>, op_sub, 16)
TVXNP_BINARY(multiply, binary_loop<tamvex_mul>, op_mul, 16)
TVXNP_BINARY(divide, binary_loop<tamvex_div>, op_div, 16)
TVXNP_UNARY(sqrt, unary_loop<tamvex_sqrt>, op_sqrt)
TVXNP_UNARY(exp, unary_loop<tamvex_exp>, op_exp)
TVXNP_UNARY(log, unary_loop<tamvex_log>, op_log)
TVXNP_UNARY(sin, unary_loop<tamvex_sin>, op_sin)
TVXNP_UNARY(cos, unary_loop<tamvex_cos>, op_cos)
/* complex128 elements: tamvex_complex_add, _sub, _mul. */
TVXNP_BINARY(complex_add, complex_binary_loop<tamvex_complex_add>, op_complex_add, 32)
TVXNP_BINARY(complex_subtract, complex_binary_loop<tamvex_complex_sub>, op_complex_sub, 32)
TVXNP_BINARY(complex_multiply, complex_binary_loop<tamvex_complex_mul>, op_complex_mul, 32)

#undef TVXNP_BINARY
#undef TVXNP_UNARY

/* The main path of tamvex_add on separate parts: {hi, lo} += {xhi, xlo}
 * with the same binary64 steps in the same order, without the test for
 * the special path. */
inline void add_main_path(double &hi, double &lo, double xhi, double xlo)
{
    double s = hi + xhi;
    double e = _tamvex_two_sum_err(hi, xhi, s);
    double t = e + (lo + xlo);
    double h = s + t;
    lo = _tamvex_fast_two_sum_err(s, t, h);
    hi = h;
}

/*
 * The running sums below are chains: each sum needs the one before, so an
 * element costs at least the seven dependent binary64 additions from one
 * leading part to the next (s, the four of the two-sum's error, t and the
 * new leading part); loads, products and trailing parts overlap with them.
 * A test per element for tamvex_add's special path measured about three
 * additions' worth more per element, so the chain runs on the main path
 * alone and is checked once at the end: tamvex_add leaves its main path
 * only where the leading result is NaN, and a NaN leading part stays NaN
 * through every later sum.  So a leading part that is not NaN at the end
 * shows that every step took the main path, and the result is tamvex_add's;
 * otherwise the whole sum is done again with tamvex_add.
 */

/* *acc = (((*acc + a[0]) + a[1]) + ...) with tamvex_add, in index order. */
inline void sum_into(char *acc, const char *a, ptrdiff_t sa, ptrdiff_t n)
{
    double start[2], x[2];
    std::memcpy(start, acc, sizeof start);
    double hi = start[0], lo = start[1];
    for (ptrdiff_t i = 0; i < n; ++i) {
        std::memcpy(x, a + i * sa, sizeof x);
        add_main_path(hi, lo, x[0], x[1]);
    }
    if (TAMVEX_UNLIKELY(std::isnan(hi))) {
        tamvex s = tamvex_from_hi_lo(start[0], start[1]);
        for (ptrdiff_t i = 0; i < n; ++i)
            s = tamvex_add(s, load(a + i * sa));
        tamvex_extract(s, &hi, &lo);
    }
    double out[2] = {hi, lo};
    std::memcpy(acc, out, sizeof out);
}

/* *out = sum of a[k] * b[k]: acc = {+0, +0}, then acc = tamvex_add(acc,
 * tamvex_mul(a[k], b[k])) for k in index order.  out is written last, so it
 * may be any of the inputs' elements. */
inline void dot(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, ptrdiff_t n, char *out)
{
    double hi = 0.0, lo = 0.0;
    for (ptrdiff_t k = 0; k < n; ++k) {
        tamvex p = tamvex_mul(load(a + k * sa), load(b + k * sb));
        add_main_path(hi, lo, _tamvex_hi(p), _tamvex_lo(p));
    }
    if (TAMVEX_UNLIKELY(std::isnan(hi))) {
        tamvex s = tamvex_from_hi_lo(0.0, 0.0);
        for (ptrdiff_t k = 0; k < n; ++k)
            s = tamvex_add(s, tamvex_mul(load(a + k * sa), load(b + k * sb)));
        tamvex_extract(s, &hi, &lo);
    }
    double result[2] = {hi, lo};
    std::memcpy(out, result, sizeof result);
}

/* C[i, j] = dot(row i of A, column j of B) for the n x k matrix A and the
 * k x m matrix B, each element summed in k order as in dot; elements in
 * row order.  Where C overlaps A or B, or itself, this plain order is kept
 * on every path.  Below four columns the AVX2 panels of sixteen would be
 * mostly empty lanes, and the plain loop's dots are faster. */
inline void matmul(const char *A, ptrdiff_t sAi, ptrdiff_t sAk, const char *B, ptrdiff_t sBk, ptrdiff_t sBj,
                   char *C, ptrdiff_t sCi, ptrdiff_t sCj, ptrdiff_t n, ptrdiff_t k, ptrdiff_t m)
{
#if TVXNP_KERNELS_HAVE_AVX2
    if (active_path() == path::avx2 && n > 0 && m >= 4 && k > 0 &&
        matmul_may_batch(A, sAi, sAk, B, sBk, sBj, C, sCi, sCj, n, k, m))
        return avx2::matmul(A, sAi, sAk, B, sBk, sBj, C, sCi, sCj, n, k, m);
#endif
    for (ptrdiff_t i = 0; i < n; ++i)
        for (ptrdiff_t j = 0; j < m; ++j)
            dot(A + i * sAi, sAk, B + j * sBj, sBk, k, C + i * sCi + j * sCj);
}

}  // namespace kernels
}  // namespace tvxnp

#endif /* TVXNP_KERNELS_HPP */
