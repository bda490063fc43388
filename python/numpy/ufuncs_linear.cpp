// ufuncs_linear.cpp - np.matmul and np.vecdot for float128 and complex128.
//
// Order of operations, fixed and independent of numpy's buffering and of
// threads: every output element is acc = +0, then acc = acc + a_k * b_k for
// k = 0, 1, ... in index order (the class-layer add and multiply).  For
// float128 this is the kernels' dot and matmul; for complex128 the same
// order with the complex operations, and vecdot takes the conjugate of a_k,
// as numpy's vecdot of complex values does.
//
// Large products run on the pool of tamvex_parallel.hpp: a stack of many
// matrices by ranges of the stack, one large matrix by blocks of its rows or
// columns.  Each element is computed whole by one thread, so the bits do
// not depend on the thread count.  numpy copies operands that overlap the
// output before a generalized ufunc's loop runs, so blocks never meet.
//
// Floating-point flags: the double-double steps raise flags that float64's
// loops would not (the error term of a finite product overflows while the
// product does not; error terms underflow).  numpy clears the flags before
// the loops (as for float64's) and reports what they leave; the loops leave
// the flags as they found them (those of earlier pieces of the same call)
// and raise only what float64's sum of products would show in its result:
// overflow for an infinite element of finite inputs, invalid for a NaN
// element of inputs without NaN, underflow for a nonzero element below the
// smallest normal double.
#include "kernels.hpp"
#include "tamvex_parallel.hpp"
#include "ufunc_support.hpp"

#include <pybind11/pybind11.h>

#include <cfenv>
#include <cmath>
#include <cstring>

namespace tvxnp {

namespace {

using C = tvx::complex128;

// One loop call: `outer` products of the n x k matrix A and the k x m
// matrix B into C, with byte strides: sA0, sB0, sC0 between the products,
// then the core strides.  vecdot is the case n = m = 1.
struct product {
    npy_intp outer, n, k, m;
    npy_intp sA0, sB0, sC0, sAi, sAk, sBk, sBj, sCi, sCj;
};

product matmul_shape(const npy_intp *d, const npy_intp *s)
{
    return {d[0], d[1], d[2], d[3], s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]};
}

product vecdot_shape(const npy_intp *d, const npy_intp *s)
{
    return {d[0], 1, d[1], 1, s[0], s[1], s[2], 0, s[3], s[4], 0, 0, 0};
}

// The signature of the block kernels (kernels::matmul's).
typedef void block_kernel(const char *, ptrdiff_t, ptrdiff_t, const char *, ptrdiff_t, ptrdiff_t, char *, ptrdiff_t,
                          ptrdiff_t, ptrdiff_t, ptrdiff_t, ptrdiff_t);

// Every product of p by kernel, on the pool: ranges of the stack when it
// has at least as many products as threads, else blocks of each product.
// cost: multiply-adds of float128 per multiply-add of the element type.
void run(block_kernel *kernel, char *const *data, const product &p, double cost)
{
    const double each = double(p.n) * double(p.k) * double(p.m) * cost;
    if (p.outer >= tvx::parallel::get_num_threads()) {
        tvx::parallel::for_ranges(p.outer, each * double(p.outer), [&](ptrdiff_t t0, ptrdiff_t t1) {
            for (ptrdiff_t t = t0; t < t1; ++t)
                kernel(data[0] + t * p.sA0, p.sAi, p.sAk, data[1] + t * p.sB0, p.sBk, p.sBj, data[2] + t * p.sC0,
                       p.sCi, p.sCj, p.n, p.k, p.m);
        });
        return;
    }
    for (npy_intp t = 0; t < p.outer; ++t) {
        const char *a = data[0] + t * p.sA0, *b = data[1] + t * p.sB0;
        char *c = data[2] + t * p.sC0;
        if (each >= tvx::parallel::min_work)
            tvx::parallel::matmul_blocks(kernel, a, p.sAi, p.sAk, b, p.sBk, p.sBj, c, p.sCi, p.sCj, p.n, p.k,
                                         p.m);
        else
            kernel(a, p.sAi, p.sAk, b, p.sBk, p.sBj, c, p.sCi, p.sCj, p.n, p.k, p.m);
    }
}

// The leading parts of an element of `parts` float128 parts (1 or 2) at x
// that are NaN (bit 0) or infinite (bit 1), or of the k elements at a, sa.
int nonfinite(const char *x, int parts)
{
    int r = 0;
    for (int q = 0; q < parts; ++q) {
        double hi;
        std::memcpy(&hi, x + 16 * q, sizeof hi);
        r |= std::isnan(hi) ? 1 : std::isinf(hi) ? 2 : 0;
    }
    return r;
}

int nonfinite(const char *a, npy_intp sa, npy_intp k, int parts)
{
    int r = 0;
    for (npy_intp q = 0; q < k; ++q)
        r |= nonfinite(a + q * sa, parts);
    return r;
}

// The flags float64's loop would raise for the results of p (see the file's
// comment); the inputs are read only for elements that are not finite.
int result_flags(char *const *data, const product &p, int parts)
{
    int flags = 0;
    for (npy_intp t = 0; t < p.outer; ++t)
        for (npy_intp i = 0; i < p.n; ++i)
            for (npy_intp j = 0; j < p.m; ++j) {
                const char *c = data[2] + t * p.sC0 + i * p.sCi + j * p.sCj;
                const int out = nonfinite(c, parts);
                if (out) {
                    const int in = nonfinite(data[0] + t * p.sA0 + i * p.sAi, p.sAk, p.k, parts)
                                   | nonfinite(data[1] + t * p.sB0 + j * p.sBj, p.sBk, p.k, parts);
                    if ((out & 1) && !(in & 1))
                        flags |= FE_INVALID;
                    if (in == 0)
                        flags |= FE_OVERFLOW;
                }
                for (int q = 0; q < parts; ++q) {
                    double hi;
                    std::memcpy(&hi, c + 16 * q, sizeof hi);
                    if (hi != 0.0 && std::isless(std::fabs(hi), 0x1p-1022))   // quiet for NaN
                        flags |= FE_UNDERFLOW;
                }
            }
    return flags;
}

// run, with the caller's flags kept and the results' flags raised.
int product_loop(block_kernel *kernel, char *const *data, const product &p, int parts)
{
    std::fexcept_t saved;
    std::fegetexceptflag(&saved, FE_ALL_EXCEPT);
    run(kernel, data, p, parts == 1 ? 1.0 : 4.0);
    std::fesetexceptflag(&saved, FE_ALL_EXCEPT);
    const int flags = result_flags(data, p, parts);
    if (flags)
        std::feraiseexcept(flags);
    return 0;
}

// kernels::dot as a block kernel of one element (n = m = 1).
void real_dot_kernel(const char *a, ptrdiff_t, ptrdiff_t sa, const char *b, ptrdiff_t sb, ptrdiff_t, char *c,
                     ptrdiff_t, ptrdiff_t, ptrdiff_t, ptrdiff_t k, ptrdiff_t)
{
    kernels::dot(a, sa, b, sb, k, c);
}

// The complex block kernel: each element's chain formed, then stored;
// Conjugate takes the conjugates of A's elements (vecdot).
template <bool Conjugate>
void complex_kernel(const char *A, ptrdiff_t sAi, ptrdiff_t sAk, const char *B, ptrdiff_t sBk, ptrdiff_t sBj,
                    char *Cp, ptrdiff_t sCi, ptrdiff_t sCj, ptrdiff_t n, ptrdiff_t k, ptrdiff_t m)
{
    for (ptrdiff_t i = 0; i < n; ++i)
        for (ptrdiff_t j = 0; j < m; ++j) {
            C acc;
            for (ptrdiff_t q = 0; q < k; ++q) {
                C x = load_complex(A + i * sAi + q * sAk);
                if (Conjugate)
                    x = C(x.real(), -x.imag());
                acc = acc + x * load_complex(B + q * sBk + j * sBj);
            }
            store_complex(Cp + i * sCi + j * sCj, acc);
        }
}

int real_matmul_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *d, const npy_intp *s,
                     NpyAuxData *)
{
    return product_loop(kernels::matmul, data, matmul_shape(d, s), 1);
}

int real_vecdot_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *d, const npy_intp *s,
                     NpyAuxData *)
{
    return product_loop(real_dot_kernel, data, vecdot_shape(d, s), 1);
}

int complex_matmul_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *d, const npy_intp *s,
                        NpyAuxData *)
{
    return product_loop(complex_kernel<false>, data, matmul_shape(d, s), 2);
}

int complex_vecdot_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *d, const npy_intp *s,
                        NpyAuxData *)
{
    return product_loop(complex_kernel<true>, data, vecdot_shape(d, s), 2);
}

}  // namespace

int init_linear_ufuncs()
{
    auto add = [](const char *name, PyArray_DTypeMeta *t, PyArrayMethod_StridedLoop *loop) {
        return add_loop(name, {t, t, t}, 2, loop, nullptr, false, true);   // flags checked by numpy
    };
    const int failed = add("matmul", &Float128DType, real_matmul_loop)
                       || add("matmul", &Complex128DType, complex_matmul_loop)
                       || add("vecdot", &Float128DType, real_vecdot_loop)
                       || add("vecdot", &Complex128DType, complex_vecdot_loop);
    return failed ? -1 : 0;
}

void init_threads(pybind11::module_ &m)
{
    namespace py = pybind11;
    m.def("set_num_threads", &tvx::parallel::set_num_threads, py::arg("n"),
          "Sets the number of threads of matmul, vecdot and tamvex_numpy.linalg's products (the calling thread\n"
          "included); n <= 0 goes back to the default: TAMVEX_NUM_THREADS, else OMP_NUM_THREADS, else the\n"
          "processor count.  The results do not depend on it.");
    m.def("get_num_threads", &tvx::parallel::get_num_threads,
          "The number of threads of matmul, vecdot and tamvex_numpy.linalg's products (see set_num_threads).");
}

}  // namespace tvxnp
