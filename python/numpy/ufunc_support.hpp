// ufunc_support.hpp - strided loops over class-layer functions and the
// registration of loops and promoters with numpy's ufuncs.
//
// A loop applies its function to each element in index order; each element
// is loaded and stored with memcpy, so any alignment and any stride (also 0
// and negative) is taken, and an output that is an input is read before it
// is written.  Every loop is registered with NPY_METH_NO_FLOATINGPOINT_ERRORS:
// the double-double methods raise binary64 flags in their intermediate steps
// (an overflowing product in a two-product, inf - inf in a two-sum) that say
// nothing about the result, so numpy is told not to look at them.  The loops
// need no Python API, so numpy runs them without the GIL.
#ifndef TAMVEX_NUMPY_UFUNC_SUPPORT_HPP
#define TAMVEX_NUMPY_UFUNC_SUPPORT_HPP

#include <initializer_list>

#include "common.hpp"

namespace tvxnp {

// Element access by C++ type: float128, complex128, or bool (npy_bool).
template <class T>
struct io {
    static T load(const char *p) { return element<T>::load(p); }
    static void store(char *p, const T &v) { element<T>::store(p, v); }
};

template <>
struct io<bool> {
    static void store(char *p, bool v)
    {
        const npy_bool b = v ? 1 : 0;
        std::memcpy(p, &b, sizeof b);
    }
};

template <class R, class A, R (*F)(A)>
int unary_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *dimensions, const npy_intp *strides,
               NpyAuxData *)
{
    const char *a = data[0];
    char *o = data[1];
    for (npy_intp i = 0; i < dimensions[0]; ++i, a += strides[0], o += strides[1])
        io<R>::store(o, F(io<std::decay_t<A>>::load(a)));
    return 0;
}

template <class R, class A, class B, R (*F)(A, B)>
int binary_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *dimensions, const npy_intp *strides,
                NpyAuxData *)
{
    const char *a = data[0], *b = data[1];
    char *o = data[2];
    for (npy_intp i = 0; i < dimensions[0]; ++i, a += strides[0], b += strides[1], o += strides[2])
        io<R>::store(o, F(io<std::decay_t<A>>::load(a), io<std::decay_t<B>>::load(b)));
    return 0;
}

// The loop of a ufunc for the given DTypes (inputs then outputs).  initial
// (may be null) is the NPY_METH_get_reduction_initial slot; reorderable
// lets numpy reduce over several axes at once, which it does sequentially
// in the order of ravel(order='K') (add, multiply, maximum, minimum, fmax,
// fmin).  fp_errors has numpy clear the floating-point flags before the
// loop and report those it leaves, as for its own loops; without it numpy
// does not clear them first.  Returns 0, or -1 with an exception set.
int add_loop(const char *ufunc_name, std::initializer_list<PyArray_DTypeMeta *> dtypes, int nin,
             PyArrayMethod_StridedLoop *loop, PyArrayMethod_GetReductionInitial *initial = nullptr,
             bool reorderable = false, bool fp_errors = false);

// Promoters for mixed operands of a two-input ufunc (nin = 2) with one of
// the two DTypes and another numeric DType: every input goes to the common DType of all inputs, and
// every output not fixed by the signature to that DType (bool_result false)
// or to bool.
int add_promoters(const char *ufunc_name, int nin, int nout, bool bool_result);

}  // namespace tvxnp

#endif
