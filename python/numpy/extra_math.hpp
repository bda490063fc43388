// extra_math.hpp - cbrt, which the class layer does not have and whose
// ufunc promises double-double accuracy, built from class-layer operations
// whose errors do not cancel; the tests measure it against mpmath.
#ifndef TAMVEX_NUMPY_EXTRA_MATH_HPP
#define TAMVEX_NUMPY_EXTRA_MATH_HPP

#include <cmath>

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

}  // namespace tvxnp

#endif
