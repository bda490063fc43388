// extra_math.hpp - functions that the class layer does not have and whose
// ufuncs promise double-double accuracy: cbrt, hypot, and the complex
// square root.  Each is built from class-layer operations whose errors do
// not cancel; the tests measure them against mpmath.
#ifndef TAMVEX_NUMPY_EXTRA_MATH_HPP
#define TAMVEX_NUMPY_EXTRA_MATH_HPP

#include <cmath>
#include <utility>

#include "common.hpp"

namespace tvxnp {

using F = tvx::float128;
using C = tvx::complex128;

// x * 2^k, both lanes scaled (exact unless a lane leaves the normal range).
inline F scaled(F x, int k) { return F(tamvex_from_hi_lo(std::ldexp(hi_of(x), k), std::ldexp(lo_of(x), k))); }

// cbrt: the cube root, sign kept.  Method: y = cbrt(hi) in binary64, then
// two Newton steps y -= (y^3 - a) / (3 y^2) in double-double on a = |x|,
// which is first brought into [2^-600, 2^600) by a power 2^(3m) so that y^3
// stays normal (the root is scaled back by 2^m).  Relative error within a
// few units of 2^-104 (tested against mpmath).  Zeros, infinities and NaN
// come back unchanged.
inline F cbrt_of(F x)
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
inline F hypot_of(F x, F y)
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

// The principal square root of z (C99 csqrt).  Finite z: with
// h = hypot(x, y), t = sqrt((|x| + h) / 2), the root is (t, y / 2t) for
// x >= 0 and (|y| / 2t, t with the sign of y) for x < 0: every step adds or
// divides quantities of one sign, so each part has a relative error within
// a few units of 2^-104.  Magnitudes beyond 2^1000 are first scaled by 2^-4
// and below 2^-900 by 2^600 (the root by 2^2 / 2^-300 after), so that
// |x| + h cannot overflow and its square root keeps both lanes normal; a
// part still below 2^-900 is scaled up by 2^200 for its division.
// Special values as C99 Annex G: an infinite imaginary part gives
// (+inf, y); x = -inf gives (+0, +-inf) or (NaN, +-inf) for a NaN y;
// x = +inf gives (+inf, +-0) or (+inf, NaN); other NaNs give (NaN, NaN);
// a zero gives (+0, y).
inline C complex_sqrt(const C &z)
{
    const F x = z.real(), y = z.imag();
    const double inf = INFINITY, nan = NAN;
    if (tvx::isinf(y))
        return C(F(inf), y);
    if (tvx::isnan(x))
        return C(F(nan), F(nan));
    if (tvx::isinf(x)) {
        if (hi_of(x) < 0)
            return C(tvx::isnan(y) ? F(nan) : F(0.0), F(std::copysign(inf, hi_of(y))));
        return C(x, tvx::isnan(y) ? F(nan) : F(std::copysign(0.0, hi_of(y))));
    }
    if (tvx::isnan(y))
        return C(F(nan), F(nan));
    if (hi_of(x) == 0.0 && hi_of(y) == 0.0)
        return C(F(0.0), y);
    const double m = std::fmax(std::fabs(hi_of(x)), std::fabs(hi_of(y)));
    const int k = m >= 0x1p1000 ? -4 : m < 0x1p-900 ? 600 : 0;
    const F a = scaled(x, k), b = scaled(y, k);
    const F t = tvx::sqrt(scaled(tvx::abs(a) + hypot_of(a, b), -1));
    // y / 2t with a tiny y brought up first: a division whose dividend lies
    // below 2^-900 would lose its remainders to underflow.
    const int s = std::fabs(hi_of(b)) < 0x1p-900 ? 200 : 0;
    const F other = hi_of(b) == 0.0 ? b : scaled(scaled(b, s) / t, -1 - s);
    if (hi_of(a) >= 0)
        return C(scaled(t, -k / 2), scaled(other, -k / 2));
    const F re = scaled(tvx::abs(other), -k / 2), im = scaled(t, -k / 2);
    return C(re, std::signbit(hi_of(y)) ? -im : im);
}

}  // namespace tvxnp

#endif
