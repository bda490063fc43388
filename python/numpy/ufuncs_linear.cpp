// ufuncs_linear.cpp - np.matmul and np.vecdot for float128 and complex128.
//
// Order of operations, fixed and independent of numpy's buffering and of
// threads: every output element is acc = +0, then acc = acc + a_k * b_k for
// k = 0, 1, ... in index order (the class-layer add and multiply).  For
// float128 this is the kernels' dot and matmul; for complex128 the same
// order with the complex operations, and vecdot takes the conjugate of a_k,
// as numpy's vecdot of complex values does.
#include "kernels.hpp"
#include "ufunc_support.hpp"

namespace tvxnp {

namespace {

using C = tvx::complex128;

// matmul's loop: dimensions {outer, n, k, m}; strides: the three outer
// strides, then A's (i, k), B's (k, j) and C's (i, j) core strides.
int real_matmul_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *d, const npy_intp *s,
                     NpyAuxData *)
{
    for (npy_intp t = 0; t < d[0]; ++t)
        kernels::matmul(data[0] + t * s[0], s[3], s[4], data[1] + t * s[1], s[5], s[6], data[2] + t * s[2], s[7],
                        s[8], d[1], d[2], d[3]);
    return 0;
}

// vecdot's loop: dimensions {outer, n}; strides: the three outer strides,
// then a's and b's core strides.
int real_vecdot_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *d, const npy_intp *s,
                     NpyAuxData *)
{
    for (npy_intp t = 0; t < d[0]; ++t)
        kernels::dot(data[0] + t * s[0], s[3], data[1] + t * s[1], s[4], d[1], data[2] + t * s[2]);
    return 0;
}

template <bool Conjugate>
C complex_dot(const char *a, npy_intp sa, const char *b, npy_intp sb, npy_intp n)
{
    C acc;
    for (npy_intp k = 0; k < n; ++k) {
        C x = load_complex(a + k * sa);
        if (Conjugate)
            x = C(x.real(), -x.imag());
        acc = acc + x * load_complex(b + k * sb);
    }
    return acc;
}

// The output elements are formed first and stored after, so that an output
// overlapping an input (numpy copies such operands anyway) cannot change
// the products.
int complex_matmul_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *d, const npy_intp *s,
                        NpyAuxData *)
{
    for (npy_intp t = 0; t < d[0]; ++t)
        for (npy_intp i = 0; i < d[1]; ++i)
            for (npy_intp j = 0; j < d[3]; ++j)
                store_complex(data[2] + t * s[2] + i * s[7] + j * s[8],
                              complex_dot<false>(data[0] + t * s[0] + i * s[3], s[4],
                                                 data[1] + t * s[1] + j * s[6], s[5], d[2]));
    return 0;
}

int complex_vecdot_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *d, const npy_intp *s,
                        NpyAuxData *)
{
    for (npy_intp t = 0; t < d[0]; ++t)
        store_complex(data[2] + t * s[2],
                      complex_dot<true>(data[0] + t * s[0], s[3], data[1] + t * s[1], s[4], d[1]));
    return 0;
}

}  // namespace

int init_linear_ufuncs()
{
    const int failed =
        add_loop("matmul", {&Float128DType, &Float128DType, &Float128DType}, 2, real_matmul_loop)
        || add_loop("matmul", {&Complex128DType, &Complex128DType, &Complex128DType}, 2, complex_matmul_loop)
        || add_loop("vecdot", {&Float128DType, &Float128DType, &Float128DType}, 2, real_vecdot_loop)
        || add_loop("vecdot", {&Complex128DType, &Complex128DType, &Complex128DType}, 2, complex_vecdot_loop);
    return failed ? -1 : 0;
}

}  // namespace tvxnp
