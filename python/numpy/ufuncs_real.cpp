// ufuncs_real.cpp - the element-wise ufunc loops of float128.
//
// The ufuncs that the module tamvex has as functions (and the operators)
// give for every element the bits of the class-layer function: add,
// subtract, multiply, divide, sqrt, exp, log, sin and cos through the array
// kernels (kernels.hpp), which give the flat functions' bits; the others
// call the class-layer function directly.  The remaining ones follow numpy's float64
// semantics, built from exact operations only:
//   positive, conjugate: the element unchanged.
//   negative: tvx negation (both lanes).
//   square: x * x.
//   sign: 1 above zero, -1 below, +0 for both zeros, NaN for NaN.
//   rint: nearest integer, halves to even (exact; see rint_of).
//   maximum/minimum: the first NaN operand, else the larger/smaller
//     (the second operand when they compare equal, as numpy's float64).
//     Their reductions are the one kind numpy may run over several axes at
//     once (np.max(a) of a matrix): the result is then the same value, but
//     of elements that compare equal with different lanes (+0 and -0) the
//     one chosen can depend on the layout.  Sums and products take one axis
//     at a time (numpy says "not reorderable" otherwise): sum a.ravel().
//   fmax/fmin: the non-NaN operand when one is NaN, else as maximum/minimum.
//   cbrt, hypot: double-double accurate (see cbrt_of, hypot_of).
//   isfinite: neither NaN nor infinite.  signbit: the sign bit of hi.
//   copysign: x with both lanes negated when the sign bits of the leading
//     parts differ.
// Comparisons are those of the class layer (tamvex_cmp; every comparison
// with NaN is false except !=).
#include "kernels.hpp"
#include "ufunc_support.hpp"

#include <cmath>
#include <utility>

namespace tvxnp {

namespace {

using F = tvx::float128;

F negative_of(F x) { return -x; }
F positive_of(F x) { return x; }
F square_of(F x) { return x * x; }
F power_of(F a, F b) { return tvx::pow(a, b); }

// sign: 1 for x > 0, -1 for x < 0; zeros give +0 and NaN gives NaN, as
// numpy's float64 sign.
F sign_of(F x)
{
    if (tvx::isnan(x))
        return x;
    if (x > F(0.0))
        return F(1.0);
    if (x < F(0.0))
        return F(-1.0);
    return F(0.0);
}

bool is_integral(F x) { return tvx::floor(x) == x; }

// rint: halves to even.  x is halfway between integers exactly when 2x
// (both lanes doubled, exact) is integral and x is not; then of floor(x)
// and ceil(x) the even one is chosen (v is even when v/2, both lanes
// halved, exact for integers, is integral).  Otherwise round (halves away
// from zero) is already the nearest integer.  Infinities and NaN come back
// unchanged; |hi| >= 2^110 is integral already.
F rint_of(F x)
{
    const double h = hi_of(x);
    if (!std::isfinite(h) || std::fabs(h) >= 0x1p110)
        return x;
    const F twice(tamvex_from_hi_lo(2.0 * h, 2.0 * lo_of(x)));
    if (is_integral(twice) && !is_integral(x)) {
        const F down = tvx::floor(x);
        const F half(tamvex_from_hi_lo(0.5 * hi_of(down), 0.5 * lo_of(down)));
        return is_integral(half) ? down : tvx::ceil(x);
    }
    return tvx::round(x);
}

F maximum_of(F a, F b)
{
    if (tvx::isnan(a))
        return a;
    if (tvx::isnan(b))
        return b;
    return a > b ? a : b;
}

F minimum_of(F a, F b)
{
    if (tvx::isnan(a))
        return a;
    if (tvx::isnan(b))
        return b;
    return a < b ? a : b;
}

F fmax_of(F a, F b) { return tvx::isnan(b) ? a : tvx::isnan(a) ? b : maximum_of(a, b); }
F fmin_of(F a, F b) { return tvx::isnan(b) ? a : tvx::isnan(a) ? b : minimum_of(a, b); }

F copysign_of(F x, F y) { return std::signbit(hi_of(x)) != std::signbit(hi_of(y)) ? -x : x; }

// x * 2^k, both lanes scaled (exact unless a lane leaves the normal range).
F scaled(F x, int k) { return F(tamvex_from_hi_lo(std::ldexp(hi_of(x), k), std::ldexp(lo_of(x), k))); }

// cbrt: the cube root, sign kept.  Method: y = cbrt(hi) in binary64, then
// two Newton steps y -= (y^3 - a) / (3 y^2) in double-double on a = |x|,
// which is first brought into [2^-600, 2^600) by a power 2^(3m) so that y^3
// stays normal (the root is scaled back by 2^m).  Relative error within a
// few units of 2^-104 (tested against mpmath).  Zeros, infinities and NaN
// come back unchanged.
F cbrt_of(F x)
{
    const double h = hi_of(x);
    if (h == 0.0 || !std::isfinite(h))
        return x;
    F a = tvx::abs(x);
    int m = 0;
    if (std::fabs(h) < 0x1p-600)
        m = -200;
    else if (std::fabs(h) >= 0x1p600)
        m = 200;
    a = scaled(a, -3 * m);
    F y(std::cbrt(hi_of(a)));
    for (int step = 0; step < 2; ++step)
        y = y - (y * y * y - a) / (F(3.0) * y * y);
    y = scaled(y, m);
    return h < 0 ? -y : y;
}

// hypot: sqrt(x^2 + y^2) without overflow or underflow on the way: the
// larger magnitude is brought to [1, 2) by a power of two, applied to both
// and undone on the root.  An infinity gives +inf (also with a NaN), as
// numpy's float64; otherwise a NaN gives NaN.  Relative error within a few
// units of 2^-104 (tested against mpmath).
F hypot_of(F x, F y)
{
    if (tvx::isinf(x) || tvx::isinf(y))
        return F(INFINITY);
    if (tvx::isnan(x) || tvx::isnan(y))
        return F(NAN);
    F a = tvx::abs(x), b = tvx::abs(y);
    if (a < b)
        std::swap(a, b);
    if (hi_of(a) == 0.0)
        return F(0.0);
    int k = 0;
    std::frexp(hi_of(a), &k);
    a = scaled(a, 1 - k);
    b = scaled(b, 1 - k);
    return scaled(tvx::sqrt(a * a + b * b), k - 1);
}

bool isfinite_of(F x) { return !tvx::isnan(x) && !tvx::isinf(x); }
bool signbit_of(F x) { return std::signbit(hi_of(x)); }

bool equal_of(F a, F b) { return a == b; }
bool not_equal_of(F a, F b) { return a != b; }
bool less_of(F a, F b) { return a < b; }
bool less_equal_of(F a, F b) { return a <= b; }
bool greater_of(F a, F b) { return a > b; }
bool greater_equal_of(F a, F b) { return a >= b; }

// Loops over the kernels.  add with the output being the first input at
// stride 0 is numpy's reduction (sum): it goes to sum_into, which adds the
// elements to the accumulator in index order.
using binary_kernel = void (*)(const char *, ptrdiff_t, const char *, ptrdiff_t, char *, ptrdiff_t, ptrdiff_t);
using unary_kernel = void (*)(const char *, ptrdiff_t, char *, ptrdiff_t, ptrdiff_t);

template <binary_kernel K>
int kernel_binary_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *dimensions,
                       const npy_intp *strides, NpyAuxData *)
{
    K(data[0], strides[0], data[1], strides[1], data[2], strides[2], dimensions[0]);
    return 0;
}

int add_loop_with_sum(PyArrayMethod_Context *, char *const *data, const npy_intp *dimensions,
                      const npy_intp *strides, NpyAuxData *)
{
    if (data[0] == data[2] && strides[0] == 0 && strides[2] == 0)
        kernels::sum_into(data[2], data[1], strides[1], dimensions[0]);
    else
        kernels::add(data[0], strides[0], data[1], strides[1], data[2], strides[2], dimensions[0]);
    return 0;
}

template <unary_kernel K>
int kernel_unary_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *dimensions,
                      const npy_intp *strides, NpyAuxData *)
{
    K(data[0], strides[0], data[1], strides[1], dimensions[0]);
    return 0;
}

// Reductions start from the first element; only an empty sum or product
// starts from +0 or 1 (numpy's default for empty reductions).
template <int Value>
int empty_initial(PyArrayMethod_Context *, npy_bool reduction_is_empty, void *initial)
{
    if (!reduction_is_empty)
        return 0;
    store_real(static_cast<char *>(initial), F(static_cast<double>(Value)));
    return 1;
}

template <F (*Fn)(F)>
int unary(const char *name)
{
    return add_loop(name, {&Float128DType, &Float128DType}, 1, unary_loop<F, F, Fn>);
}

template <F (*Fn)(F, F)>
int binary(const char *name, bool reorderable = false)
{
    return add_loop(name, {&Float128DType, &Float128DType, &Float128DType}, 2, binary_loop<F, F, F, Fn>,
                    nullptr, reorderable);
}

template <bool (*Fn)(F)>
int predicate(const char *name)
{
    return add_loop(name, {&Float128DType, &PyArray_BoolDType}, 1, unary_loop<bool, F, Fn>);
}

template <bool (*Fn)(F, F)>
int comparison(const char *name)
{
    return add_loop(name, {&Float128DType, &Float128DType, &PyArray_BoolDType}, 2, binary_loop<bool, F, F, Fn>);
}

}  // namespace

int init_real_ufuncs()
{
    const int failed =
        add_loop("add", {&Float128DType, &Float128DType, &Float128DType}, 2, add_loop_with_sum, empty_initial<0>)
        || add_loop("subtract", {&Float128DType, &Float128DType, &Float128DType}, 2,
                    kernel_binary_loop<kernels::subtract>)
        || add_loop("multiply", {&Float128DType, &Float128DType, &Float128DType}, 2,
                    kernel_binary_loop<kernels::multiply>, empty_initial<1>)
        || add_loop("divide", {&Float128DType, &Float128DType, &Float128DType}, 2,
                    kernel_binary_loop<kernels::divide>)
        || add_loop("sqrt", {&Float128DType, &Float128DType}, 1, kernel_unary_loop<kernels::sqrt>)
        || add_loop("exp", {&Float128DType, &Float128DType}, 1, kernel_unary_loop<kernels::exp>)
        || add_loop("log", {&Float128DType, &Float128DType}, 1, kernel_unary_loop<kernels::log>)
        || add_loop("sin", {&Float128DType, &Float128DType}, 1, kernel_unary_loop<kernels::sin>)
        || add_loop("cos", {&Float128DType, &Float128DType}, 1, kernel_unary_loop<kernels::cos>)
        || unary<negative_of>("negative") || unary<positive_of>("positive") || unary<positive_of>("conjugate")
        || unary<tvx::abs>("absolute") || unary<square_of>("square") || unary<sign_of>("sign")
        || unary<tvx::tan>("tan") || unary<tvx::sinh>("sinh") || unary<tvx::cosh>("cosh")
        || unary<tvx::tanh>("tanh") || unary<tvx::atan>("arctan") || unary<tvx::asin>("arcsin")
        || unary<tvx::acos>("arccos") || unary<tvx::floor>("floor") || unary<tvx::ceil>("ceil")
        || unary<tvx::trunc>("trunc") || unary<rint_of>("rint") || unary<cbrt_of>("cbrt")
        || binary<hypot_of>("hypot")
        || binary<power_of>("power") || binary<tvx::atan2>("arctan2") || binary<tvx::fmod>("fmod")
        || binary<maximum_of>("maximum", true) || binary<minimum_of>("minimum", true)
        || binary<fmax_of>("fmax", true) || binary<fmin_of>("fmin", true) || binary<copysign_of>("copysign")
        || predicate<tvx::isnan>("isnan") || predicate<tvx::isinf>("isinf")
        || predicate<isfinite_of>("isfinite") || predicate<signbit_of>("signbit")
        || comparison<equal_of>("equal") || comparison<not_equal_of>("not_equal")
        || comparison<less_of>("less") || comparison<less_equal_of>("less_equal")
        || comparison<greater_of>("greater") || comparison<greater_equal_of>("greater_equal");
    return failed ? -1 : 0;
}

}  // namespace tvxnp
