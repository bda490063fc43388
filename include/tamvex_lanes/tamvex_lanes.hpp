/*
 * tamvex_lanes/tamvex_lanes.hpp - array kernels of float128 and
 * complex128 elements on every vector width, and the choice of width.
 *
 * Elements are stored as the flat layer holds them: a float128 is 16 bytes
 * {hi, lo}, a complex128 32 bytes (real part, then imaginary part).  Every
 * pointer is a byte pointer with any alignment and every stride is in
 * bytes, any sign, zero included.  Each output element has the bits of the
 * flat scalar function (tamvex_add, tamvex_exp, tamvex_lt, ...; for hypot
 * the class layer's tvx::hypot) on the
 * corresponding inputs, whichever width runs (but for the sign and payload
 * of a NaN that the arithmetic makes, which the library leaves open).  An
 * output may be an input exactly or overlap it in any other way (numpy's
 * accumulate passes o = a + sa): elements are then produced in index order,
 * each written before the next is read, as a plain loop does.
 *
 * Widths: scalar (the flat functions one element at a time, everywhere),
 * sse2 (2 lanes), avx2 (4), avx512 (8; avx512f and avx512dq) on x86-64,
 * neon (2) on AArch64.  The width is chosen on first use: the one that the
 * environment variable TAMVEX_SIMD names (scalar, sse2, avx2, avx512,
 * neon) where the processor runs it, else the default, the fastest the
 * processor runs (default_width()).  use() changes it for the whole
 * program; the choice is process-wide and not synchronised, to be made
 * before kernels run on other threads.
 *
 * Link tamvex::lanes (src/lanes/).
 */
#ifndef TAMVEX_LANES_TAMVEX_LANES_HPP
#define TAMVEX_LANES_TAMVEX_LANES_HPP

#include <cstddef>

namespace tvx {
namespace lanes {

enum class width { scalar, sse2, avx2, avx512, neon };

/* o[i] = f(a[i], b[i]), i = 0 .. n-1. */
using binary_kernel = void (*)(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so,
                               ptrdiff_t n);
/* o[i] = f(a[i]). */
using unary_kernel = void (*)(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n);
/* C = A B for the n x k matrix A and the k x m matrix B (see matmul). */
using matmul_kernel = void (*)(const char *A, ptrdiff_t sAi, ptrdiff_t sAk, const char *B, ptrdiff_t sBk,
                               ptrdiff_t sBj, char *C, ptrdiff_t sCi, ptrdiff_t sCj, ptrdiff_t n, ptrdiff_t k,
                               ptrdiff_t m);

/* The kernels of one width.  Comparisons write one byte per element, 1 or
 * 0, as the flat tamvex_eq, tamvex_lt, ... (not_equal: !tamvex_eq). */
struct kernel_table {
    binary_kernel add, subtract, multiply, divide, power, atan2, hypot;
    unary_kernel sqrt, exp, log, sin, cos, tan, sinh, cosh, tanh, atan, asin, acos;
    unary_kernel floor, ceil, trunc, round;
    binary_kernel equal, not_equal, less, less_equal, greater, greater_equal;
    binary_kernel complex_add, complex_subtract, complex_multiply, complex_divide;
    unary_kernel complex_absolute;   /* complex128 in, float128 out */
    matmul_kernel matmul;
};

/* Its name ("scalar", "sse2", ...). */
const char *name(width w);
/* Whether this build and this processor run w. */
bool supported(width w);
/* The fastest width this processor runs. */
width default_width();
/* The width that TAMVEX_SIMD = name chooses at start-up: the width of that
 * name where the processor runs it, else (an unknown or unsupported name,
 * or a null one) default_width(). */
width width_for(const char *name);
/* The width in use, and its kernels. */
width active();
const kernel_table &kernels();
/* The kernels of w; those of the scalar width where w is not supported. */
const kernel_table &kernels(width w);
/* Run w from now on; false (and no change) where it is not supported. */
bool use(width w);

/*
 * C[i, j] = the sum over kk in index order of tamvex_mul(A[i, kk], B[kk, j])
 * added with tamvex_add to an accumulator starting at {+0, +0}, for the
 * n x k matrix A (strides sAi, sAk) and the k x m matrix B; elements in row
 * order.  Where C overlaps A, B or itself the plain order is kept on every
 * width.  Any block of rows may be computed by its own call (A and C moved
 * to the block's first row), on any thread: the results do not depend on
 * the blocking.
 */
void matmul(const char *A, ptrdiff_t sAi, ptrdiff_t sAk, const char *B, ptrdiff_t sBk, ptrdiff_t sBj, char *C,
            ptrdiff_t sCi, ptrdiff_t sCj, ptrdiff_t n, ptrdiff_t k, ptrdiff_t m);

/* *out = sum of a[k] * b[k]: acc = {+0, +0}, then
 * acc = tamvex_add(acc, tamvex_mul(a[k], b[k])) in index order; out is
 * written last, so it may be any of the inputs' elements. */
void dot(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, ptrdiff_t n, char *out);

/* *acc = (((*acc + a[0]) + a[1]) + ...) with tamvex_add, in index order
 * (each sum stored before the next element is read where acc lies among
 * them), and the same with tamvex_complex_add for complex elements. */
void sum_into(char *acc, const char *a, ptrdiff_t sa, ptrdiff_t n);
void complex_sum_into(char *acc, const char *a, ptrdiff_t sa, ptrdiff_t n);

}  // namespace lanes
}  // namespace tvx

#endif /* TAMVEX_LANES_TAMVEX_LANES_HPP */
