// ufuncs_real.hpp - the element-wise loops of float128, for the table of
// ufuncs (ufunc_table.cpp).
//
// The ufuncs that the module tamvex has as functions (and the operators)
// give for every element the bits of the class-layer function: through the
// array kernels of tamvex_lanes where they have one (which give the flat
// functions' bits on every width), else by calling the class-layer function.
// The remaining ones follow numpy's float64 semantics, built from exact
// operations only:
//   positive, conjugate: the element unchanged.
//   negative: tvx negation (both lanes).
//   square: x * x.
//   sign: 1 above zero, -1 below, +0 for both zeros, NaN for NaN.
//   rint: nearest integer, halves to even (exact; tvx::acc::rint).
//   maximum/minimum: the first NaN operand, else the larger/smaller
//     (the second operand when they compare equal, as numpy's float64).
//   fmax/fmin: the non-NaN operand when one is NaN, else as maximum/minimum.
//   isfinite, signbit, copysign: tvx::isfinite, signbit, copysign.
//   log10, log2, exp2, expm1, log1p, arcsinh, arccosh, arctanh: the
//     accurate family (tvx::acc, tamvex_accurate.hpp), with its special
//     values (those of C99 Annex F, as numpy's float64).
//   reciprocal: 1 / x, the class-layer division (the bits of divide).
//   deg2rad, rad2deg: x times pi/180 or 180/pi rounded to a pair.
//   fabs: |x|, as absolute.
//   modf: (x - trunc(x), trunc(x)), both exact (modf_of).
//   floor_divide, remainder, divmod: float64's (Python's // and %), from
//     the exact truncated remainder (divmod_of).
//   heaviside: 0 below zero, h at either zero, 1 above, NaN for NaN.
//   float_power: power (float128 is its own widest type).
//   ldexp, frexp: x 2^n and (m, e) with x = m 2^e, |m| in [1/2, 1), both
//     parts scaled by the same power of two (times_power_of_two, frexp_of).
// Comparisons are those of the class layer (tamvex_cmp; every comparison
// with NaN is false except !=).  hypot is tvx::hypot (through its kernel);
// cbrt is double-double accurate (extra_math.hpp).
// Reductions over several axes at once (np.sum(a) of a matrix): numpy
// runs add, multiply, maximum and minimum ("reorderable") over the elements
// in the order of a.ravel(order='K'), which is index order for C-contiguous
// arrays and memory order otherwise, still one element after the other
// into one accumulator.
#ifndef TAMVEX_NUMPY_UFUNCS_REAL_HPP
#define TAMVEX_NUMPY_UFUNCS_REAL_HPP

#include <cmath>
#include <cstring>

#include "extra_math.hpp"
#include "tamvex_accurate.hpp"
#include "ufunc_loops.hpp"

namespace tvxnp {
namespace real {

using K = tvx::lanes::kernel_table;

inline F negative_of(F x) { return -x; }
inline F positive_of(F x) { return x; }
inline F square_of(F x) { return x * x; }

// sign: 1 for x > 0, -1 for x < 0; zeros give +0 and NaN gives NaN, as
// numpy's float64 sign.
inline F sign_of(F x)
{
    if (tvx::isnan(x))
        return x;
    if (x > F(0.0))
        return F(1.0);
    if (x < F(0.0))
        return F(-1.0);
    return F(0.0);
}

inline F maximum_of(F a, F b)
{
    if (tvx::isnan(a))
        return a;
    if (tvx::isnan(b))
        return b;
    return a > b ? a : b;
}

inline F minimum_of(F a, F b)
{
    if (tvx::isnan(a))
        return a;
    if (tvx::isnan(b))
        return b;
    return a < b ? a : b;
}

inline F fmax_of(F a, F b) { return tvx::isnan(b) ? a : tvx::isnan(a) ? b : maximum_of(a, b); }
inline F fmin_of(F a, F b) { return tvx::isnan(b) ? a : tvx::isnan(a) ? b : minimum_of(a, b); }
inline F copysign_of(F x, F y) { return tvx::copysign(x, y); }
inline bool isfinite_of(F x) { return tvx::isfinite(x); }
inline bool signbit_of(F x) { return tvx::signbit(x); }

// 1 / x by the class-layer division, the bits np.divide gives for 1 / x.
inline F reciprocal_of(F x) { return F(1.0) / x; }

// pi/180 = 0.0174532925199432957692369076848861271344... and
// 180/pi = 57.2957795130823208767981548141051703324...: each rounded to a
// pair (hi the nearest double, lo the nearest double to the rest), so
// within 2^-107 relative of the real constant.
inline const F degree_in_radians = tamvex_from_hi_lo(0x1.1df46a2529d39p-6, 0x1.5c1d8becdd291p-62);
inline const F radian_in_degrees = tamvex_from_hi_lo(0x1.ca5dc1a63c1f8p+5, -0x1.1e7ab456405f9p-49);

// x times the positive constant c: the double-double product (one tvx
// multiplication, within a few units of 2^-106 of the exact product with
// the real constant).  A zero product takes the sign of x, as float64's
// (the tvx product of -0 or of an underflowing negative x is +0);
// infinities stay infinite, NaN stays NaN.
inline F scaled_by(F x, const F &c)
{
    const F p = x * c;
    return p == F(0.0) ? tvx::copysign(p, x) : p;
}
inline F deg2rad_of(F x) { return scaled_by(x, degree_in_radians); }
inline F rad2deg_of(F x) { return scaled_by(x, radian_in_degrees); }

// divmod: the remainder r with the sign of b and the floored quotient q,
// as float64's divmod (Python's // and %).  r = a - trunc(a / b) b by the
// exact remainder of tamvex_rounding.h (long division on the integers the
// parts make, rounded once: within 2^-106 relative; tvx::fmod keeps its
// written steps where they are within 2^-103 |a|, too coarse for a
// remainder much smaller than a), plus b where it is non-zero and of the
// other sign than b (one more rounding, within 2^-105 |b| in all); a zero
// r takes the sign of b.  q = (a - r) / b, which is an
// integer but for rounding: its floor, plus one where that is more than
// 1/2 below it; a zero q takes the sign of a / b.
// Special values, as float64's: b = 0 gives q = a / b (+-inf, NaN for a
// zero or NaN a) and r = NaN; an infinite a or a NaN operand gives NaN for
// both; an infinite b gives r = a (a zero one with the sign of b), q = +-0
// (the sign of a / b) where a is zero or of the sign of b, else r = b and
// q = -1.
inline void divmod_of(F a, F b, F &q, F &r)
{
    const bool negative_quotient = tvx::signbit(a) != tvx::signbit(b);
    const F signed_zero = F(negative_quotient ? -0.0 : 0.0);
    if (b == F(0.0)) {
        q = a / b;
        r = F(std::nan(""));
        return;
    }
    if (tvx::isnan(a) || tvx::isnan(b) || tvx::isinf(a)) {
        q = r = F(std::nan(""));
        return;
    }
    if (tvx::isinf(b)) {
        const bool wraps = a != F(0.0) && negative_quotient;
        r = wraps ? b : a == F(0.0) ? F(tvx::signbit(b) ? -0.0 : 0.0) : a;
        q = wraps ? F(-1.0) : signed_zero;
        return;
    }
    r = _tamvex_fmod_exact(a.data, b.data, a.data);
    if (r != F(0.0) && tvx::signbit(r) != tvx::signbit(b))
        r = r + b;
    const F exact = (a - r) / b;
    if (r == F(0.0))
        r = F(tvx::signbit(b) ? -0.0 : 0.0);
    if (exact == F(0.0)) {
        q = signed_zero;
        return;
    }
    q = tvx::acc::floor(exact);
    if (exact - q > F(0.5))
        q = q + F(1.0);
}

inline F floor_divide_of(F a, F b)
{
    F q, r;
    divmod_of(a, b, q, r);
    return q;
}

inline F remainder_of(F a, F b)
{
    F q, r;
    divmod_of(a, b, q, r);
    return r;
}

inline int divmod_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *dimensions,
                       const npy_intp *strides, NpyAuxData *)
{
    const char *a = data[0], *b = data[1];
    char *o1 = data[2], *o2 = data[3];
    for (npy_intp i = 0; i < dimensions[0];
         ++i, a += strides[0], b += strides[1], o1 += strides[2], o2 += strides[3]) {
        F q, r;
        divmod_of(load_real(a), load_real(b), q, r);
        store_real(o1, q);
        store_real(o2, r);
    }
    return 0;
}

inline F heaviside_of(F x, F h)
{
    if (tvx::isnan(x))
        return x;
    if (x < F(0.0))
        return F(0.0);
    return x > F(0.0) ? F(1.0) : h;
}

// The two-sum of a and b as a pair: a + b exactly, normalised.
inline F two_sum(double a, double b)
{
    const double s = a + b;
    return tamvex_from_hi_lo(s, _tamvex_two_sum_err(a, b, s));
}

// modf: the fractional part x - trunc(x) with the sign of x (a zero one
// included) and the integral part trunc(x) (tvx::acc::trunc), as float64's
// modf: (+-0, +-inf) for +-inf, (NaN, NaN) for NaN.  Exact for a
// normalised pair: hi - trunc(hi) and lo - trunc(lo) are exact (the
// fractional part of a double is a double), and so is their two-sum f, of
// magnitude below 1; x - f = trunc(hi) + trunc(lo) is an integer.  Where f
// is of the sign of x, it is the fractional part; otherwise hi is an
// integer (a fractional hi outweighs lo twice over) and f = lo - trunc(lo),
// one double, and the fractional part is f + sign(x), one more two-sum.
inline F fraction_of(F x)
{
    double hi, lo;
    x.extract(hi, lo);
    if (std::isinf(hi))
        return F(std::copysign(0.0, hi));
    F f = two_sum(hi - std::trunc(hi), lo - std::trunc(lo));
    double fhi, flo;
    f.extract(fhi, flo);
    if (fhi != 0.0 && std::signbit(fhi) != std::signbit(hi))
        f = two_sum(std::copysign(1.0, hi), fhi);
    return f == F(0.0) ? F(std::copysign(0.0, hi)) : f;
}

// A loop of a function of one float128 with two float128 results (modf).
template <void (*Fn)(F, F &, F &)>
int split_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *dimensions, const npy_intp *strides,
               NpyAuxData *)
{
    const char *a = data[0];
    char *o1 = data[1], *o2 = data[2];
    for (npy_intp i = 0; i < dimensions[0]; ++i, a += strides[0], o1 += strides[1], o2 += strides[2]) {
        F r1, r2;
        Fn(load_real(a), r1, r2);
        store_real(o1, r1);
        store_real(o2, r2);
    }
    return 0;
}

inline void modf_of(F x, F &fraction, F &integral)
{
    fraction = fraction_of(x);
    integral = tvx::acc::trunc(x);
}

// x 2^n, the nearest pair (ldexp of float64, for a pair).  Both parts
// scale exactly unless they fall below 2^-1022.  A trailing part that does
// is rounded once by std::ldexp to the multiples of 2^-1074, which is the
// nearest pair, its leading part being exact; the two-sum renormalises.  A
// leading part that does: the result is below 2^-1022 and is one double,
// hi + lo rounded to a multiple of 2^-1074 to nearest, ties to even.  At
// the scale 2^(n + 1074), where that multiple is an integer, H = hi 2^(n +
// 1074) is exact (or below 2^-1022, rounding to zero anyway) and below
// 2^52, and lo moves H + lo by at most half an ulp of H: the integer
// nearest to H, or at a half-integer H the one on the side of lo.  Zeros,
// infinities and NaN are returned as they are; overflow gives {+-inf, 0}.
// n is clamped to +-2200, beyond which every finite non-zero pair
// overflows or rounds to zero.
inline F times_power_of_two(F x, long long n)
{
    double hi, lo;
    x.extract(hi, lo);
    if (hi == 0.0 || !std::isfinite(hi))
        return x;
    const int k = static_cast<int>(n < -2200 ? -2200 : n > 2200 ? 2200 : n);
    const double h = std::ldexp(hi, k);
    if (std::isinf(h))
        return F(h);
    if (std::fabs(h) >= 0x1p-1022)
        return two_sum(h, std::ldexp(lo, k));
    const double H = std::ldexp(hi, k + 1074);
    double R = std::rint(H);
    if (H - std::floor(H) == 0.5 && lo != 0.0)
        R = lo > 0.0 ? std::ceil(H) : std::floor(H);
    return F(std::copysign(std::ldexp(R, -1074), hi));
}

// frexp: m and e with x = m 2^e and |m| in [1/2, 1) (m = x and e = 0 for
// zeros, infinities and NaN, as float64's).  e is first that of hi; m =
// x 2^-e (times_power_of_two: exact unless its trailing part falls below
// 2^-1074, then the nearest pair).  Where hi is a power of two and lo (as
// scaled) of the other sign, |m| is below 1/2 (its renormalised leading
// part may then be below 1/2 itself): m doubles (exactly) and e decreases.
inline F frexp_of(F x, int &e)
{
    double hi, lo;
    x.extract(hi, lo);
    e = 0;
    if (hi == 0.0 || !std::isfinite(hi))
        return x;
    std::frexp(hi, &e);
    F m = times_power_of_two(x, -e);
    m.extract(hi, lo);
    if (std::fabs(hi) < 0.5 || (std::fabs(hi) == 0.5 && lo != 0.0 && std::signbit(lo) != std::signbit(hi))) {
        --e;
        m = tamvex_from_hi_lo(2.0 * hi, 2.0 * lo);
    }
    return m;
}

template <class I>
int ldexp_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *dimensions, const npy_intp *strides,
               NpyAuxData *)
{
    const char *a = data[0], *b = data[1];
    char *o = data[2];
    for (npy_intp i = 0; i < dimensions[0]; ++i, a += strides[0], b += strides[1], o += strides[2]) {
        I n;
        std::memcpy(&n, b, sizeof n);
        store_real(o, times_power_of_two(load_real(a), n));
    }
    return 0;
}

inline int frexp_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *dimensions,
                      const npy_intp *strides, NpyAuxData *)
{
    const char *a = data[0];
    char *o1 = data[1], *o2 = data[2];
    for (npy_intp i = 0; i < dimensions[0]; ++i, a += strides[0], o1 += strides[1], o2 += strides[2]) {
        int e;
        store_real(o1, frexp_of(load_real(a), e));
        const npy_int32 e32 = e;
        std::memcpy(o2, &e32, sizeof e32);
    }
    return 0;
}

inline void store_double(char *p, double d) { store_real(p, F(d)); }

// add with the output being the first input at stride 0 is numpy's
// reduction (sum): it goes to sum_into, which adds the elements to the
// accumulator in index order.
inline int add_loop_with_sum(PyArrayMethod_Context *context, char *const *data, const npy_intp *dimensions,
                             const npy_intp *strides, NpyAuxData *aux)
{
    if (data[0] == data[2] && strides[0] == 0 && strides[2] == 0) {
        tvx::lanes::sum_into(data[2], data[1], strides[1], dimensions[0]);
        return 0;
    }
    return lanes_binary_loop<&K::add>(context, data, dimensions, strides, aux);
}

// The loop descriptions of the table's float128 column.
template <lanes_unary L>
constexpr loop_spec kernel() { return {shape::unary, lanes_unary_loop<L>, nullptr, false}; }
template <lanes_binary L>
constexpr loop_spec kernel2() { return {shape::binary, lanes_binary_loop<L>, nullptr, false}; }
template <lanes_binary L>
constexpr loop_spec kernel_compare() { return {shape::compare, lanes_binary_loop<L>, nullptr, false}; }
template <F (*Fn)(F)>
constexpr loop_spec unary() { return {shape::unary, unary_loop<F, F, Fn>, nullptr, false}; }
template <F (*Fn)(F, F)>
constexpr loop_spec binary(bool reorderable = false) { return {shape::binary, binary_loop<F, F, F, Fn>, nullptr, reorderable}; }
template <bool (*Fn)(F)>
constexpr loop_spec predicate() { return {shape::predicate, unary_loop<bool, F, Fn>, nullptr, false}; }
template <void (*Fn)(F, F &, F &)>
constexpr loop_spec split() { return {shape::split, split_loop<Fn>, nullptr, false}; }
constexpr loop_spec ldexp32() { return {shape::scale_int32, ldexp_loop<npy_int32>, nullptr, false}; }
constexpr loop_spec ldexp64() { return {shape::scale_int64, ldexp_loop<npy_int64>, nullptr, false}; }
constexpr loop_spec frexp() { return {shape::mantissa_exponent, frexp_loop, nullptr, false}; }
constexpr loop_spec divmod() { return {shape::binary_split, divmod_loop, nullptr, false}; }
constexpr loop_spec add() { return {shape::binary, add_loop_with_sum, empty_initial<0, store_double>, true}; }
constexpr loop_spec multiply() { return {shape::binary, lanes_binary_loop<&K::multiply>, empty_initial<1, store_double>, true}; }

}  // namespace real
}  // namespace tvxnp

#endif
