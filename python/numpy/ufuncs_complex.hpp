// ufuncs_complex.hpp - the element-wise loops of complex128, for the table
// of ufuncs (ufunc_table.cpp), each the class-layer operation on every
// element: add, subtract, multiply, divide (through the array kernels of
// tamvex_lanes, which give the operators' bits),
// sin, cos, tan, sinh, cosh, tanh, sqrt (tvx::sqrt, C99's special values),
// absolute (the modulus, a float128, through its kernel), and
//   negative: both parts negated (every lane's sign flipped);
//   positive: the element unchanged;  conjugate: the imaginary part negated;
//   square: z * z;
//   equal / not_equal: both parts equal (tvx comparison of each part) / not;
//   isnan / isinf: either part NaN / infinite; isfinite: neither (numpy's
//   rules for complex values).
// Complex exp and log are not offered.
#ifndef TAMVEX_NUMPY_UFUNCS_COMPLEX_HPP
#define TAMVEX_NUMPY_UFUNCS_COMPLEX_HPP

#include "extra_math.hpp"
#include "ufunc_loops.hpp"

namespace tvxnp {
namespace complex {

using K = tvx::lanes::kernel_table;

inline C negative_of(const C &z) { return C(-z.real(), -z.imag()); }
inline C positive_of(const C &z) { return z; }
inline C conjugate_of(const C &z) { return C(z.real(), -z.imag()); }
inline C square_of(const C &z) { return z * z; }
inline C sqrt_of(const C &z) { return tvx::sqrt(z); }
inline bool isnan_of(const C &z) { return tvx::isnan(z.real()) || tvx::isnan(z.imag()); }
inline bool isinf_of(const C &z) { return tvx::isinf(z.real()) || tvx::isinf(z.imag()); }
inline bool isfinite_of(const C &z) { return !isnan_of(z) && !isinf_of(z); }
inline bool equal_of(const C &a, const C &b) { return a.real() == b.real() && a.imag() == b.imag(); }
inline bool not_equal_of(const C &a, const C &b) { return !equal_of(a, b); }

inline void store_double(char *p, double d) { store_complex(p, C(d, 0.0)); }

// numpy's sum passes the output as the first input, both with stride 0:
// where the second input does not meet that element, this is the running
// sum complex_sum_into, with the result of the element-wise additions.
inline int add_loop_with_sum(PyArrayMethod_Context *context, char *const *data, const npy_intp *dimensions,
                             const npy_intp *strides, NpyAuxData *aux)
{
    const npy_intp n = dimensions[0], sb = strides[1];
    if (n > 0 && data[0] == data[2] && strides[0] == 0 && strides[2] == 0) {
        const char *b = data[1], *last = b + (n - 1) * sb, *o = data[2];
        const char *low = sb < 0 ? last : b, *high = (sb < 0 ? b : last) + 32;
        if (high <= o || o + 32 <= low) {
            tvx::lanes::complex_sum_into(data[2], b, sb, n);
            return 0;
        }
    }
    return lanes_binary_loop<&K::complex_add>(context, data, dimensions, strides, aux);
}

// The loop descriptions of the table's complex128 column.
template <lanes_binary L>
constexpr loop_spec kernel2() { return {shape::binary, lanes_binary_loop<L>, nullptr, false}; }
template <C (*Fn)(const C &)>
constexpr loop_spec unary() { return {shape::unary, unary_loop<C, const C &, Fn>, nullptr, false}; }
template <C (*Fn)(const C &, const C &)>
constexpr loop_spec binary() { return {shape::binary, binary_loop<C, const C &, const C &, Fn>, nullptr, false}; }
template <bool (*Fn)(const C &)>
constexpr loop_spec predicate() { return {shape::predicate, unary_loop<bool, const C &, Fn>, nullptr, false}; }
template <bool (*Fn)(const C &, const C &)>
constexpr loop_spec compare() { return {shape::compare, binary_loop<bool, const C &, const C &, Fn>, nullptr, false}; }
constexpr loop_spec modulus() { return {shape::modulus, lanes_unary_loop<&K::complex_absolute>, nullptr, false}; }
constexpr loop_spec add() { return {shape::binary, add_loop_with_sum, empty_initial<0, store_double>, true}; }
constexpr loop_spec multiply() { return {shape::binary, lanes_binary_loop<&K::complex_multiply>, empty_initial<1, store_double>, true}; }

}  // namespace complex
}  // namespace tvxnp

#endif
