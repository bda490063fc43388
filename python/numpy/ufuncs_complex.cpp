// ufuncs_complex.cpp - the element-wise ufunc loops of complex128, each the
// class-layer operation on every element: add, subtract, multiply (through
// the array kernels of kernels.hpp, which give the operators' bits), divide
// (the operators), sin, cos, tan, sinh, cosh, tanh, absolute (the modulus,
// a float128), and
//   negative: both parts negated (every lane's sign flipped);
//   positive: the element unchanged;  conjugate: the imaginary part negated;
//   square: z * z;
//   equal / not_equal: both parts equal (tvx comparison of each part) / not;
//   isnan / isinf: either part NaN / infinite; isfinite: neither (numpy's
//   rules for complex values).
// sqrt is the principal square root of extra_math.hpp, double-double
// accurate; complex exp and log are not offered.
#include "extra_math.hpp"
#include "kernels.hpp"
#include "ufunc_support.hpp"

namespace tvxnp {

namespace {

C divide_of(const C &a, const C &b) { return a / b; }
C negative_of(const C &z) { return C(-z.real(), -z.imag()); }
C positive_of(const C &z) { return z; }
C conjugate_of(const C &z) { return C(z.real(), -z.imag()); }
C square_of(const C &z) { return z * z; }
bool isnan_of(const C &z) { return tvx::isnan(z.real()) || tvx::isnan(z.imag()); }
bool isinf_of(const C &z) { return tvx::isinf(z.real()) || tvx::isinf(z.imag()); }
bool isfinite_of(const C &z) { return !isnan_of(z) && !isinf_of(z); }
bool equal_of(const C &a, const C &b) { return a.real() == b.real() && a.imag() == b.imag(); }
bool not_equal_of(const C &a, const C &b) { return !equal_of(a, b); }

// Empty sums and products start from 0 and 1; others from the first element.
template <int Value>
int empty_initial(PyArrayMethod_Context *, npy_bool reduction_is_empty, void *initial)
{
    if (!reduction_is_empty)
        return 0;
    store_complex(static_cast<char *>(initial), C(static_cast<double>(Value), 0.0));
    return 1;
}

template <C (*Fn)(const C &)>
int unary(const char *name)
{
    return add_loop(name, {&Complex128DType, &Complex128DType}, 1, unary_loop<C, const C &, Fn>);
}

template <C (*Fn)(const C &, const C &)>
int binary(const char *name, PyArrayMethod_GetReductionInitial *initial = nullptr)
{
    return add_loop(name, {&Complex128DType, &Complex128DType, &Complex128DType}, 2,
                    binary_loop<C, const C &, const C &, Fn>, initial);
}

template <bool (*Fn)(const C &)>
int predicate(const char *name)
{
    return add_loop(name, {&Complex128DType, &PyArray_BoolDType}, 1, unary_loop<bool, const C &, Fn>);
}

using binary_kernel = void (*)(const char *, ptrdiff_t, const char *, ptrdiff_t, char *, ptrdiff_t, ptrdiff_t);

template <binary_kernel K>
int kernel_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *dimensions, const npy_intp *strides,
                NpyAuxData *)
{
    K(data[0], strides[0], data[1], strides[1], data[2], strides[2], dimensions[0]);
    return 0;
}

template <binary_kernel K>
int kernel_binary(const char *name, PyArrayMethod_GetReductionInitial *initial = nullptr, bool reorderable = false)
{
    return add_loop(name, {&Complex128DType, &Complex128DType, &Complex128DType}, 2, kernel_loop<K>, initial,
                    reorderable);
}

template <bool (*Fn)(const C &, const C &)>
int comparison(const char *name)
{
    return add_loop(name, {&Complex128DType, &Complex128DType, &PyArray_BoolDType}, 2,
                    binary_loop<bool, const C &, const C &, Fn>);
}

}  // namespace

int init_complex_ufuncs()
{
    const int failed =
        kernel_binary<kernels::complex_add>("add", empty_initial<0>, true)
        || kernel_binary<kernels::complex_subtract>("subtract")
        || kernel_binary<kernels::complex_multiply>("multiply", empty_initial<1>, true)
        || binary<divide_of>("divide")
        || unary<negative_of>("negative") || unary<positive_of>("positive")
        || unary<conjugate_of>("conjugate") || unary<square_of>("square")
        || unary<tvx::sin>("sin") || unary<tvx::cos>("cos") || unary<tvx::tan>("tan")
        || unary<tvx::sinh>("sinh") || unary<tvx::cosh>("cosh") || unary<tvx::tanh>("tanh")
        || unary<complex_sqrt>("sqrt")
        || add_loop("absolute", {&Complex128DType, &Float128DType}, 1,
                    unary_loop<F, const C &, static_cast<F (*)(const C &)>(tvx::abs)>)
        || comparison<equal_of>("equal") || comparison<not_equal_of>("not_equal")
        || predicate<isnan_of>("isnan") || predicate<isinf_of>("isinf") || predicate<isfinite_of>("isfinite");
    return failed ? -1 : 0;
}

}  // namespace tvxnp
