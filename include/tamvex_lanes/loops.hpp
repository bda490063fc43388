/*
 * tamvex_lanes/loops.hpp - the array loops over the lane algorithms, and
 * the kernel table of one lane type or of the flat functions (make_table).
 *
 * A group of L::width elements goes through the lanes; where any lane of
 * it is bad (lanes.hpp) the group is discarded before anything is stored
 * and done again element by element with the flat function, as are the
 * last n mod width elements.  Overlaps other than an output that is an
 * input exactly leave the whole call to the plain loop in index order.
 */
#ifndef TAMVEX_LANES_LOOPS_HPP
#define TAMVEX_LANES_LOOPS_HPP

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tamvex.h"
#include "tamvex_complex.h"
#include "tamvex_math.h"

#include "functions.hpp"
#include "tamvex_lanes.hpp"

namespace tvx {
namespace lanes {
namespace {

/* ---- Elements one at a time ---------------------------------------------- */

/* The element at p (any alignment), and its store; complex elements are
 * the real part, then the imaginary part. */
inline tamvex load1(const char *p)
{
    double d[2];
    __builtin_memcpy(d, p, sizeof d);
    return tamvex_from_hi_lo(d[0], d[1]);
}

inline void store1(char *p, tamvex x)
{
    double d[2];
    tamvex_extract(x, &d[0], &d[1]);
    __builtin_memcpy(p, d, sizeof d);
}

inline tamvex_complex load_complex1(const char *p) { return {load1(p), load1(p + 16)}; }

inline void store_complex1(char *p, tamvex_complex z)
{
    store1(p, z.real);
    store1(p + 16, z.imag);
}

/* ---- Overlap -------------------------------------------------------------- */

/* The bytes [first, end) that n >= 1 elements of `size` bytes at p with
 * stride s cover. */
struct extent {
    uintptr_t first, end;
};

inline extent extent_of(const char *p, ptrdiff_t s, ptrdiff_t n, ptrdiff_t size)
{
    /* In integers: p + (n - 1) s need not point into any object. */
    uintptr_t a = (uintptr_t)p, b = a + (uintptr_t)((n - 1) * s);
    return a < b ? extent{a, b + size} : extent{b, a + size};
}

inline bool apart(extent x, extent y) { return x.end <= y.first || y.end <= x.first; }

/* Whether the output o, so (elements of osize bytes) may be produced a
 * group at a time from the input in, sin (elements of isize bytes): its
 * elements do not overlap one another, and it either is the input exactly
 * or does not meet it at all.  Otherwise an element could be read after an
 * earlier one was written over it. */
inline bool may_batch(const char *in, ptrdiff_t sin, ptrdiff_t isize, const char *o, ptrdiff_t so, ptrdiff_t osize,
               ptrdiff_t n)
{
    if (so < osize && so > -osize)
        return false;
    if (in == o && sin == so && isize == osize)
        return true;
    return apart(extent_of(in, sin, n, isize), extent_of(o, so, n, osize));
}

/* ---- The operations as the loops take them -------------------------------
 * vec: the lanes' steps; scalar: the flat function for one element. */

#define TAMVEX_LANES_UNARY(fn, flat)                                                \
    struct op_##fn {                                                                \
        template <class L, int G>                                                   \
        static void vec(const dd<L> *x, dd<L> *out, typename L::m &bad)             \
        {                                                                           \
            fn<L, G>(x, out, bad);                                                  \
        }                                                                           \
        static tamvex scalar(tamvex x) { return flat(x); }                          \
    };
#define TAMVEX_LANES_BINARY(fn, flat)                                               \
    struct op_##fn {                                                                \
        template <class L>                                                          \
        static dd<L> vec(dd<L> a, dd<L> b, typename L::m &bad)                      \
        {                                                                           \
            return fn<L>(a, b, bad);                                                \
        }                                                                           \
        static tamvex scalar(tamvex a, tamvex b) { return flat(a, b); }             \
    };
#define TAMVEX_LANES_BINARY_GROUPS(fn, flat)                                        \
    struct op_##fn {                                                                \
        template <class L, int G>                                                   \
        static void vec(const dd<L> *a, const dd<L> *b, dd<L> *out, typename L::m &bad) \
        {                                                                           \
            fn<L, G>(a, b, out, bad);                                               \
        }                                                                           \
        static tamvex scalar(tamvex a, tamvex b) { return flat(a, b); }             \
    };
#define TAMVEX_LANES_COMPARE(fn, flat)                                              \
    struct op_##fn {                                                                \
        template <class L>                                                          \
        static typename L::m vec(dd<L> a, dd<L> b)                                  \
        {                                                                           \
            return fn<L>(a, b);                                                     \
        }                                                                           \
        static bool scalar(tamvex a, tamvex b) { return flat(a, b); }               \
    };
#define TAMVEX_LANES_COMPLEX(fn, flat)                                              \
    struct op_##fn {                                                                \
        template <class L>                                                          \
        static cdd<L> vec(cdd<L> a, cdd<L> b, typename L::m &bad)                   \
        {                                                                           \
            return fn<L>(a, b, bad);                                                \
        }                                                                           \
        static tamvex_complex scalar(tamvex_complex a, tamvex_complex b) { return flat(a, b); } \
    };

inline bool flat_not_equal(tamvex a, tamvex b) { return !tamvex_eq(a, b); }
}  // namespace

/* tvx::hypot, compiled once in dispatch.cpp: the class layer's inline
 * functions may not be compiled here, where their copies for a wider
 * instruction set could stand in for another unit's. */
tamvex flat_hypot(tamvex a, tamvex b);

namespace {

TAMVEX_LANES_UNARY(sqrt, tamvex_sqrt)
TAMVEX_LANES_UNARY(exp, tamvex_exp)
TAMVEX_LANES_UNARY(log, tamvex_log)
TAMVEX_LANES_UNARY(sin, tamvex_sin)
TAMVEX_LANES_UNARY(cos, tamvex_cos)
TAMVEX_LANES_UNARY(tan, tamvex_tan)
TAMVEX_LANES_UNARY(sinh, tamvex_sinh)
TAMVEX_LANES_UNARY(cosh, tamvex_cosh)
TAMVEX_LANES_UNARY(tanh, tamvex_tanh)
TAMVEX_LANES_UNARY(atan, tamvex_atan)
TAMVEX_LANES_UNARY(asin, tamvex_asin)
TAMVEX_LANES_UNARY(acos, tamvex_acos)
TAMVEX_LANES_UNARY(floor, tamvex_floor)
TAMVEX_LANES_UNARY(ceil, tamvex_ceil)
TAMVEX_LANES_UNARY(trunc, tamvex_trunc)
TAMVEX_LANES_UNARY(round, tamvex_round)
TAMVEX_LANES_BINARY(add, tamvex_add)
TAMVEX_LANES_BINARY(sub, tamvex_sub)
TAMVEX_LANES_BINARY(mul, tamvex_mul)
TAMVEX_LANES_BINARY(div, tamvex_div)
TAMVEX_LANES_BINARY_GROUPS(pow, tamvex_pow)
TAMVEX_LANES_BINARY_GROUPS(atan2, tamvex_atan2)
TAMVEX_LANES_BINARY_GROUPS(hypot, flat_hypot)
TAMVEX_LANES_COMPARE(equal, tamvex_eq)
TAMVEX_LANES_COMPARE(not_equal, flat_not_equal)
TAMVEX_LANES_COMPARE(less, tamvex_lt)
TAMVEX_LANES_COMPARE(less_equal, tamvex_le)
TAMVEX_LANES_COMPARE(greater, tamvex_gt)
TAMVEX_LANES_COMPARE(greater_equal, tamvex_ge)
TAMVEX_LANES_COMPLEX(complex_add, tamvex_complex_add)
TAMVEX_LANES_COMPLEX(complex_sub, tamvex_complex_sub)
TAMVEX_LANES_COMPLEX(complex_mul, tamvex_complex_mul)
TAMVEX_LANES_COMPLEX(complex_div, tamvex_complex_div)

struct op_complex_abs {
    template <class L>
    static dd<L> vec(cdd<L> z, typename L::m &bad)
    {
        return complex_abs<L>(z, bad);
    }
    static tamvex scalar(tamvex_complex z) { return tamvex_complex_abs(z); }
};

#undef TAMVEX_LANES_UNARY
#undef TAMVEX_LANES_BINARY
#undef TAMVEX_LANES_BINARY_GROUPS
#undef TAMVEX_LANES_COMPARE
#undef TAMVEX_LANES_COMPLEX

/* ---- Plain loops: the flat functions in index order ---------------------- */

/* o[i] = f(a[i]), o[i] = f(a[i], b[i]), comparisons one byte each, complex
 * elements, the modulus of complex elements: one element after the other
 * with the flat function. */
template <class Op>
void plain_unary(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n)
{
    for (ptrdiff_t i = 0; i < n; ++i)
        store1(o + i * so, Op::scalar(load1(a + i * sa)));
}

template <class Op>
void plain_binary(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n)
{
    for (ptrdiff_t i = 0; i < n; ++i)
        store1(o + i * so, Op::scalar(load1(a + i * sa), load1(b + i * sb)));
}

template <class Op>
void plain_compare(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n)
{
    for (ptrdiff_t i = 0; i < n; ++i)
        o[i * so] = Op::scalar(load1(a + i * sa), load1(b + i * sb)) ? 1 : 0;
}

template <class Op>
void plain_complex(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n)
{
    for (ptrdiff_t i = 0; i < n; ++i)
        store_complex1(o + i * so, Op::scalar(load_complex1(a + i * sa), load_complex1(b + i * sb)));
}

template <class Op>
void plain_modulus(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n)
{
    for (ptrdiff_t i = 0; i < n; ++i)
        store1(o + i * so, Op::scalar(load_complex1(a + i * sa)));
}

/* C[i, j] = dot of row i of A and column j of B, in row order. */
inline void plain_matmul(const char *A, ptrdiff_t sAi, ptrdiff_t sAk, const char *B, ptrdiff_t sBk, ptrdiff_t sBj,
                  char *C, ptrdiff_t sCi, ptrdiff_t sCj, ptrdiff_t n, ptrdiff_t k, ptrdiff_t m)
{
    for (ptrdiff_t i = 0; i < n; ++i)
        for (ptrdiff_t j = 0; j < m; ++j)
            dot(A + i * sAi, sAk, B + j * sBj, sBk, k, C + i * sCi + j * sCj);
}

/* ---- Loops through the lanes --------------------------------------------- */

/* width elements at p with stride s, and width complex ones. */
template <class L>
TAMVEX_LANES_INLINE dd<L> load_group(const char *p, ptrdiff_t s)
{
    dd<L> x;
    L::load_pairs(p, s, x.hi, x.lo);
    return x;
}

template <class L>
TAMVEX_LANES_INLINE cdd<L> load_complex_group(const char *p, ptrdiff_t s)
{
    return {load_group<L>(p, s), load_group<L>(p + 16, s)};
}

/* o[i] = f(a[i], b[i]) a group at a time. */
template <class L, class Op>
void lanes_binary(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n)
{
    constexpr int W = L::width;
    if (n < W || !may_batch(a, sa, 16, o, so, 16, n) || !may_batch(b, sb, 16, o, so, 16, n))
        return plain_binary<Op>(a, sa, b, sb, o, so, n);
    ptrdiff_t i = 0;
    for (; i + W <= n; i += W) {
        typename L::m bad = L::none();
        dd<L> r = Op::template vec<L>(load_group<L>(a + i * sa, sa), load_group<L>(b + i * sb, sb), bad);
        if (TAMVEX_UNLIKELY(L::any(bad)))
            plain_binary<Op>(a + i * sa, sa, b + i * sb, sb, o + i * so, so, W);
        else
            L::store_pairs(o + i * so, so, r.hi, r.lo);
    }
    plain_binary<Op>(a + i * sa, sa, b + i * sb, sb, o + i * so, so, n - i);
}

/* Elements i .. i + G width - 1: G groups side by side. */
template <class L, class Op, int G>
TAMVEX_LANES_INLINE void lanes_unary_step(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t i)
{
    constexpr int W = L::width;
    typename L::m bad = L::none();
    dd<L> x[G], r[G];
    for (int g = 0; g < G; g++)
        x[g] = load_group<L>(a + (i + W * g) * sa, sa);
    Op::template vec<L, G>(x, r, bad);
    if (TAMVEX_UNLIKELY(L::any(bad))) {
        plain_unary<Op>(a + i * sa, sa, o + i * so, so, G * W);
        return;
    }
    for (int g = 0; g < G; g++)
        L::store_pairs(o + (i + W * g) * so, so, r[g].hi, r[g].lo);
}

/* o[i] = f(a[i]): G groups at a time, then one, then one by one. */
template <class L, class Op>
void lanes_unary(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n)
{
    constexpr int W = L::width, G = L::groups;
    if (n < W || !may_batch(a, sa, 16, o, so, 16, n))
        return plain_unary<Op>(a, sa, o, so, n);
    ptrdiff_t i = 0;
    for (; i + G * W <= n; i += G * W)
        lanes_unary_step<L, Op, G>(a, sa, o, so, i);
    for (; i + W <= n; i += W)
        lanes_unary_step<L, Op, 1>(a, sa, o, so, i);
    plain_unary<Op>(a + i * sa, sa, o + i * so, so, n - i);
}

/* Elements i .. i + G width - 1 of a binary function with long chains: G
 * groups side by side, as for the unary ones. */
template <class L, class Op, int G>
TAMVEX_LANES_INLINE void lanes_binary_step(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o,
                                           ptrdiff_t so, ptrdiff_t i)
{
    constexpr int W = L::width;
    typename L::m bad = L::none();
    dd<L> x[G], y[G], r[G];
    for (int g = 0; g < G; g++) {
        x[g] = load_group<L>(a + (i + W * g) * sa, sa);
        y[g] = load_group<L>(b + (i + W * g) * sb, sb);
    }
    Op::template vec<L, G>(x, y, r, bad);
    if (TAMVEX_UNLIKELY(L::any(bad))) {
        plain_binary<Op>(a + i * sa, sa, b + i * sb, sb, o + i * so, so, G * W);
        return;
    }
    for (int g = 0; g < G; g++)
        L::store_pairs(o + (i + W * g) * so, so, r[g].hi, r[g].lo);
}

/* o[i] = f(a[i], b[i]) for the functions with long chains, as lanes_unary. */
template <class L, class Op>
void lanes_binary_groups(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so,
                         ptrdiff_t n)
{
    constexpr int W = L::width, G = L::groups;
    if (n < W || !may_batch(a, sa, 16, o, so, 16, n) || !may_batch(b, sb, 16, o, so, 16, n))
        return plain_binary<Op>(a, sa, b, sb, o, so, n);
    ptrdiff_t i = 0;
    for (; i + G * W <= n; i += G * W)
        lanes_binary_step<L, Op, G>(a, sa, b, sb, o, so, i);
    for (; i + W <= n; i += W)
        lanes_binary_step<L, Op, 1>(a, sa, b, sb, o, so, i);
    plain_binary<Op>(a + i * sa, sa, b + i * sb, sb, o + i * so, so, n - i);
}

/* o[i] = a[i] R b[i], one byte 1 or 0 each, a group at a time (no lane is
 * ever bad: the comparisons have no special path). */
template <class L, class Op>
void lanes_compare(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n)
{
    constexpr int W = L::width;
    if (n < W || !may_batch(a, sa, 16, o, so, 1, n) || !may_batch(b, sb, 16, o, so, 1, n))
        return plain_compare<Op>(a, sa, b, sb, o, so, n);
    ptrdiff_t i = 0;
    for (; i + W <= n; i += W) {
        unsigned bits = L::mask_bits(Op::template vec<L>(load_group<L>(a + i * sa, sa), load_group<L>(b + i * sb, sb)));
        for (int j = 0; j < W; j++)
            o[(i + j) * so] = (char)((bits >> j) & 1u);
    }
    plain_compare<Op>(a + i * sa, sa, b + i * sb, sb, o + i * so, so, n - i);
}

/* o[i] = f(a[i], b[i]) for complex elements, a group at a time. */
template <class L, class Op>
void lanes_complex(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n)
{
    constexpr int W = L::width;
    if (n < W || !may_batch(a, sa, 32, o, so, 32, n) || !may_batch(b, sb, 32, o, so, 32, n))
        return plain_complex<Op>(a, sa, b, sb, o, so, n);
    ptrdiff_t i = 0;
    for (; i + W <= n; i += W) {
        typename L::m bad = L::none();
        cdd<L> r = Op::template vec<L>(load_complex_group<L>(a + i * sa, sa), load_complex_group<L>(b + i * sb, sb), bad);
        if (TAMVEX_UNLIKELY(L::any(bad))) {
            plain_complex<Op>(a + i * sa, sa, b + i * sb, sb, o + i * so, so, W);
        } else {
            L::store_pairs(o + i * so, so, r.re.hi, r.re.lo);
            L::store_pairs(o + i * so + 16, so, r.im.hi, r.im.lo);
        }
    }
    plain_complex<Op>(a + i * sa, sa, b + i * sb, sb, o + i * so, so, n - i);
}

/* Complex elements in, real ones out (the modulus). */
template <class L, class Op>
void lanes_modulus(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n)
{
    constexpr int W = L::width;
    if (n < W || !may_batch(a, sa, 32, o, so, 16, n))
        return plain_modulus<Op>(a, sa, o, so, n);
    ptrdiff_t i = 0;
    for (; i + W <= n; i += W) {
        typename L::m bad = L::none();
        dd<L> r = Op::template vec<L>(load_complex_group<L>(a + i * sa, sa), bad);
        if (TAMVEX_UNLIKELY(L::any(bad)))
            plain_modulus<Op>(a + i * sa, sa, o + i * so, so, W);
        else
            L::store_pairs(o + i * so, so, r.hi, r.lo);
    }
    plain_modulus<Op>(a + i * sa, sa, o + i * so, so, n - i);
}

/* ---- Matrix product ------------------------------------------------------- */

/* The bytes that the r x c elements at p with strides s1, s2 cover
 * (r, c >= 1). */
inline extent extent_of_matrix(const char *p, ptrdiff_t s1, ptrdiff_t r, ptrdiff_t s2, ptrdiff_t c)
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

/* Whether the product may be computed in another order than the plain
 * loop's: C's elements are disjoint and C meets neither A nor B. */
inline bool matmul_may_batch(const char *A, ptrdiff_t sAi, ptrdiff_t sAk, const char *B, ptrdiff_t sBk, ptrdiff_t sBj,
                      const char *C, ptrdiff_t sCi, ptrdiff_t sCj, ptrdiff_t n, ptrdiff_t k, ptrdiff_t m)
{
    if (!disjoint_elements(sCi, n, sCj, m))
        return false;
    extent a = extent_of_matrix(A, sAi, n, sAk, k), b = extent_of_matrix(B, sBk, k, sBj, m);
    extent c = extent_of_matrix(C, sCi, n, sCj, m);
    return apart(c, a) && apart(c, b);
}

/* The Veltkamp halves of x as _tamvex_dekker_err forms them:
 * big = t - (t - x) with t = (2^27 + 1) x, small = x - big. */
template <class L>
TAMVEX_LANES_INLINE void halves(typename L::v x, typename L::v &big, typename L::v &small)
{
    typename L::v t = L::mul(L::splat(134217729.0), x);
    big = L::sub(t, L::sub(t, x));
    small = L::sub(x, big);
}

/* tamvex_mul(a, b) per lane on its main path from the halves of both
 * leading parts, in dekker_err's order; the caller checks the result. */
template <class L>
TAMVEX_LANES_INLINE dd<L> mul_from_halves(dd<L> a, typename L::v a_big, typename L::v a_small, dd<L> b, typename L::v b_big,
                      typename L::v b_small)
{
    typename L::v p = L::mul(a.hi, b.hi);
    typename L::v e = L::sub(L::mul(a_big, b_big), p);
    e = L::add(e, L::mul(a_big, b_small));
    e = L::add(e, L::mul(a_small, b_big));
    e = L::add(e, L::mul(a_small, b_small));
    return mul_end<L>(a, b, p, e);
}

/* C[i, j] for one block of rows, by the chains of dot; each lane the
 * scalar's steps in kk order.  A finite leading part at the end of a chain
 * shows that every product and sum in it took the scalar's main path
 * (each special path of tamvex_mul or tamvex_add starts from an infinite
 * or NaN leading part, which the main path carries on as NaN); a row whose
 * panel has any other leading part is done again with dot.
 *
 * Columns go in panels of V vectors, and each row of A runs V width
 * independent chains.  The panel of B is copied transposed, in blocks of
 * KB values of kk, with the halves of its leading parts computed once per
 * block instead of once per row; rows go in blocks of R whose accumulators
 * stay in memory from one block of kk to the next. */
template <class L>
bool lanes_matmul_columns(const char *A, ptrdiff_t sAi, ptrdiff_t sAk, const char *B, ptrdiff_t sBk,
                          ptrdiff_t sBj, char *C, ptrdiff_t sCi, ptrdiff_t sCj, ptrdiff_t n, ptrdiff_t k, ptrdiff_t m)
{
    constexpr int W = L::width, V = 4, P = V * W;   /* P columns a panel */
    constexpr ptrdiff_t KB = 256, R = 64;
    /* Per kk and vector: W leading parts, W trailing parts, the two halves
     * of the leading parts; per row and vector W leading and W trailing
     * parts of the sums.  From the heap (not every thread's stack has
     * room); without it nothing is written and false returned. */
    double *panel = (double *)std::malloc(sizeof(double) * (KB * V * 4 * W + R * V * 2 * W));
    if (!panel)
        return false;
    double *acc = panel + KB * V * 4 * W;
    for (ptrdiff_t j0 = 0; j0 < m; j0 += P) {
        int w = m - j0 < P ? (int)(m - j0) : P;
        for (ptrdiff_t i0 = 0; i0 < n; i0 += R) {
            ptrdiff_t rows = n - i0 < R ? n - i0 : R;
            for (ptrdiff_t z = 0; z < R * V * 2 * W; z++)
                acc[z] = 0.0;
            for (ptrdiff_t k0 = 0; k0 < k; k0 += KB) {
                ptrdiff_t kn = k - k0 < KB ? k - k0 : KB;
                for (ptrdiff_t kk = 0; kk < kn; kk++) {
                    double *row = &panel[kk * V * 4 * W];
                    for (int c = 0; c < P; c++) {
                        tamvex b = c < w ? load1(B + (k0 + kk) * sBk + (j0 + c) * sBj) : tamvex_from_hi_lo(0.0, 0.0);
                        row[c / W * 4 * W + c % W] = _tamvex_hi(b);
                        row[c / W * 4 * W + W + c % W] = _tamvex_lo(b);
                    }
                    for (int v = 0; v < V; v++) {
                        typename L::v big, small;
                        halves<L>(L::load(row + v * 4 * W), big, small);
                        L::store(row + v * 4 * W + 2 * W, big);
                        L::store(row + v * 4 * W + 3 * W, small);
                    }
                }
                for (ptrdiff_t r = 0; r < rows; r++) {
                    dd<L> chains[V];
                    double *sums = &acc[r * V * 2 * W];
                    for (int v = 0; v < V; v++)
                        chains[v] = {L::load(sums + v * 2 * W), L::load(sums + v * 2 * W + W)};
                    const char *a_row = A + (i0 + r) * sAi + k0 * sAk;
                    for (ptrdiff_t kk = 0; kk < kn; kk++) {
                        tamvex a1 = load1(a_row + kk * sAk);
                        dd<L> a = {L::splat(_tamvex_hi(a1)), L::splat(_tamvex_lo(a1))};
                        typename L::v a_big, a_small;
                        halves<L>(a.hi, a_big, a_small);
                        const double *row = &panel[kk * V * 4 * W];
                        for (int v = 0; v < V; v++) {
                            const double *col = row + v * 4 * W;
                            dd<L> b = {L::load(col), L::load(col + W)};
                            typename L::m unchecked = L::none();   /* checked once at the end */
                            chains[v] = add<L>(chains[v], mul_from_halves<L>(a, a_big, a_small, b, L::load(col + 2 * W),
                                                                             L::load(col + 3 * W)),
                                               unchecked);
                        }
                    }
                    for (int v = 0; v < V; v++) {
                        L::store(sums + v * 2 * W, chains[v].hi);
                        L::store(sums + v * 2 * W + W, chains[v].lo);
                    }
                }
            }
            for (ptrdiff_t r = 0; r < rows; r++) {
                const double *sums = &acc[r * V * 2 * W];   /* vector v: leading parts at 2Wv, trailing at 2Wv + W */
                char *c_row = C + (i0 + r) * sCi + j0 * sCj;
                typename L::m bad = L::none();
                for (int v = 0; v < V; v++)
                    bad = L::m_or(bad, not_finite<L>(L::load(sums + v * 2 * W)));
                if (TAMVEX_UNLIKELY(L::any(bad))) {
                    for (int c = 0; c < w; c++)
                        dot(A + (i0 + r) * sAi, sAk, B + (j0 + c) * sBj, sBk, k, c_row + c * sCj);
                } else {
                    for (int c = 0; c < w; c++)
                        store1(c_row + c * sCj, tamvex_from_hi_lo(sums[c / W * 2 * W + c % W], sums[c / W * 2 * W + W + c % W]));
                }
            }
        }
    }
    std::free(panel);
    return true;
}

/* The product for fewer columns than a vector has (a matrix times a
 * vector, for one): rows of A in lanes instead, V vectors of rows a step,
 * each lane the chain of one C[i, j] in kk order with B[kk, j] in every
 * lane; checked as above; the last rows, and a block with a leading part
 * that is not finite at the end, by dot. */
template <class L>
void lanes_matmul_rows(const char *A, ptrdiff_t sAi, ptrdiff_t sAk, const char *B, ptrdiff_t sBk, ptrdiff_t sBj,
                       char *C, ptrdiff_t sCi, ptrdiff_t sCj, ptrdiff_t n, ptrdiff_t k, ptrdiff_t m)
{
    constexpr int W = L::width, V = 4;
    ptrdiff_t i0 = 0;
    for (; i0 + V * W <= n; i0 += V * W) {
        for (ptrdiff_t j = 0; j < m; j++) {
            char *c = C + i0 * sCi + j * sCj;
            dd<L> acc[V];
            for (int v = 0; v < V; v++)
                acc[v] = from_double<L>(L::splat(0.0));
            for (ptrdiff_t kk = 0; kk < k; kk++) {
                tamvex b1 = load1(B + kk * sBk + j * sBj);
                dd<L> b = {L::splat(_tamvex_hi(b1)), L::splat(_tamvex_lo(b1))};
                typename L::v b_big, b_small;
                halves<L>(b.hi, b_big, b_small);
                for (int v = 0; v < V; v++) {
                    dd<L> a = load_group<L>(A + (i0 + W * v) * sAi + kk * sAk, sAi);
                    typename L::v a_big, a_small;
                    halves<L>(a.hi, a_big, a_small);
                    typename L::m unchecked = L::none();   /* checked once at the end */
                    acc[v] = add<L>(acc[v], mul_from_halves<L>(a, a_big, a_small, b, b_big, b_small), unchecked);
                }
            }
            typename L::m bad = L::none();
            for (int v = 0; v < V; v++)
                bad = L::m_or(bad, not_finite<L>(acc[v].hi));
            if (TAMVEX_UNLIKELY(L::any(bad))) {
                for (ptrdiff_t r = 0; r < V * W; r++)
                    dot(A + (i0 + r) * sAi, sAk, B + j * sBj, sBk, k, c + r * sCi);
            } else {
                for (int v = 0; v < V; v++)
                    L::store_pairs(c + W * v * sCi, sCi, acc[v].hi, acc[v].lo);
            }
        }
    }
    if (i0 < n)
        plain_matmul(A + i0 * sAi, sAi, sAk, B, sBk, sBj, C + i0 * sCi, sCi, sCj, n - i0, k, m);
}

/* The product: the row or the column form where C may be produced out of
 * the plain order, else the plain loop. */
template <class L>
void lanes_matmul(const char *A, ptrdiff_t sAi, ptrdiff_t sAk, const char *B, ptrdiff_t sBk, ptrdiff_t sBj,
                  char *C, ptrdiff_t sCi, ptrdiff_t sCj, ptrdiff_t n, ptrdiff_t k, ptrdiff_t m)
{
    if (n > 0 && m > 0 && k > 0 && matmul_may_batch(A, sAi, sAk, B, sBk, sBj, C, sCi, sCj, n, k, m)) {
        if (m < L::width)
            return lanes_matmul_rows<L>(A, sAi, sAk, B, sBk, sBj, C, sCi, sCj, n, k, m);
        if (lanes_matmul_columns<L>(A, sAi, sAk, B, sBk, sBj, C, sCi, sCj, n, k, m))
            return;   /* else no memory for its panels: the plain loop */
    }
    plain_matmul(A, sAi, sAk, B, sBk, sBj, C, sCi, sCj, n, k, m);
}

/* ---- The tables ----------------------------------------------------------
 * One list of the kernels, in the order of kernel_table, over a family of
 * loops: the lanes of one type (through_lanes), or the flat functions one
 * element at a time (flat_loops, the scalar width). */

template <class L>
struct through_lanes {
    template <class Op> static constexpr unary_kernel unary = lanes_unary<L, Op>;
    template <class Op> static constexpr binary_kernel binary = lanes_binary<L, Op>;
    template <class Op> static constexpr binary_kernel binary_groups = lanes_binary_groups<L, Op>;
    template <class Op> static constexpr binary_kernel compare = lanes_compare<L, Op>;
    template <class Op> static constexpr binary_kernel complex = lanes_complex<L, Op>;
    template <class Op> static constexpr unary_kernel modulus = lanes_modulus<L, Op>;
    static constexpr matmul_kernel matmul = lanes_matmul<L>;
};

struct flat_loops {
    template <class Op> static constexpr unary_kernel unary = plain_unary<Op>;
    template <class Op> static constexpr binary_kernel binary = plain_binary<Op>;
    template <class Op> static constexpr binary_kernel binary_groups = plain_binary<Op>;
    template <class Op> static constexpr binary_kernel compare = plain_compare<Op>;
    template <class Op> static constexpr binary_kernel complex = plain_complex<Op>;
    template <class Op> static constexpr unary_kernel modulus = plain_modulus<Op>;
    static constexpr matmul_kernel matmul = plain_matmul;
};

template <class F>
kernel_table make_table()
{
    return {F::template binary<op_add>,         F::template binary<op_sub>,
            F::template binary<op_mul>,         F::template binary<op_div>,
            F::template binary_groups<op_pow>,  F::template binary_groups<op_atan2>,
            F::template binary_groups<op_hypot>,
            F::template unary<op_sqrt>,         F::template unary<op_exp>,
            F::template unary<op_log>,          F::template unary<op_sin>,
            F::template unary<op_cos>,          F::template unary<op_tan>,
            F::template unary<op_sinh>,         F::template unary<op_cosh>,
            F::template unary<op_tanh>,         F::template unary<op_atan>,
            F::template unary<op_asin>,         F::template unary<op_acos>,
            F::template unary<op_floor>,        F::template unary<op_ceil>,
            F::template unary<op_trunc>,        F::template unary<op_round>,
            F::template compare<op_equal>,      F::template compare<op_not_equal>,
            F::template compare<op_less>,       F::template compare<op_less_equal>,
            F::template compare<op_greater>,    F::template compare<op_greater_equal>,
            F::template complex<op_complex_add>, F::template complex<op_complex_sub>,
            F::template complex<op_complex_mul>, F::template complex<op_complex_div>,
            F::template modulus<op_complex_abs>, F::matmul};
}

}  // namespace
}  // namespace lanes
}  // namespace tvx

#endif /* TAMVEX_LANES_LOOPS_HPP */
