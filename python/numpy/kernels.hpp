/*
 * kernels.hpp - the array loops behind the numpy dtypes: element-wise
 * arithmetic and functions, running sums, dot products and matrix products
 * of float128 elements (16 bytes, {hi, lo}, lane 0 at the lower address).
 *
 * Every pointer is a byte pointer with any alignment, every stride is in
 * bytes and may be negative or zero.  Each output element is exactly the
 * result of the flat scalar function (tamvex_add, tamvex_mul, ...) on the
 * corresponding inputs, bit for bit.  An output may be an input exactly
 * (o == a, so == sa) or overlap it in any other way (numpy's accumulate
 * passes o = a + sa): elements are then produced in index order, each
 * written before the next is read, which is what a plain loop does.
 */
#ifndef TVXNP_KERNELS_HPP
#define TVXNP_KERNELS_HPP

#include <cstddef>
#include <cstring>

#include "tamvex.h"
#include "tamvex_math.h"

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

inline void add(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n)
{
    binary_loop<tamvex_add>(a, sa, b, sb, o, so, n);
}

inline void subtract(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n)
{
    binary_loop<tamvex_sub>(a, sa, b, sb, o, so, n);
}

inline void multiply(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n)
{
    binary_loop<tamvex_mul>(a, sa, b, sb, o, so, n);
}

inline void divide(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n)
{
    binary_loop<tamvex_div>(a, sa, b, sb, o, so, n);
}

inline void sqrt(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n)
{
    unary_loop<tamvex_sqrt>(a, sa, o, so, n);
}

inline void exp(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n)
{
    unary_loop<tamvex_exp>(a, sa, o, so, n);
}

inline void log(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n)
{
    unary_loop<tamvex_log>(a, sa, o, so, n);
}

inline void sin(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n)
{
    unary_loop<tamvex_sin>(a, sa, o, so, n);
}

inline void cos(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n)
{
    unary_loop<tamvex_cos>(a, sa, o, so, n);
}

/* *acc = (((*acc + a[0]) + a[1]) + ...) with tamvex_add, in index order. */
inline void sum_into(char *acc, const char *a, ptrdiff_t sa, ptrdiff_t n)
{
    tamvex s = load(acc);
    for (ptrdiff_t i = 0; i < n; ++i)
        s = tamvex_add(s, load(a + i * sa));
    store(acc, s);
}

/* *out = sum of a[k] * b[k]: acc = {+0, +0}, then acc = tamvex_add(acc,
 * tamvex_mul(a[k], b[k])) for k in index order.  out is written last, so it
 * may be any of the inputs' elements. */
inline void dot(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, ptrdiff_t n, char *out)
{
    tamvex s = tamvex_from_hi_lo(0.0, 0.0);
    for (ptrdiff_t k = 0; k < n; ++k)
        s = tamvex_add(s, tamvex_mul(load(a + k * sa), load(b + k * sb)));
    store(out, s);
}

/* C[i, j] = dot(row i of A, column j of B) for the n x k matrix A and the
 * k x m matrix B, each element summed in k order as in dot.  C must not
 * overlap A or B. */
inline void matmul(const char *A, ptrdiff_t sAi, ptrdiff_t sAk, const char *B, ptrdiff_t sBk, ptrdiff_t sBj,
                   char *C, ptrdiff_t sCi, ptrdiff_t sCj, ptrdiff_t n, ptrdiff_t k, ptrdiff_t m)
{
    for (ptrdiff_t i = 0; i < n; ++i)
        for (ptrdiff_t j = 0; j < m; ++j)
            dot(A + i * sAi, sAk, B + j * sBj, sBk, k, C + i * sCi + j * sCj);
}

}  // namespace kernels
}  // namespace tvxnp

#endif /* TVXNP_KERNELS_HPP */
