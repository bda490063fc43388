// tamvex_fputils.hpp - the classification and scaling functions of <cmath>
// for tvx::float128: isfinite, signbit, copysign, fabs, ldexp, frexp and
// hypot, found by argument-dependent lookup like sqrt and abs.
//
// Like isnan and isinf, the tests look at the leading part only: for a
// normalised value its sign and class are those of the whole value.
// A part of tamvex.hpp, which includes it after the class: include
// tamvex.hpp.
#ifndef TAMVEX_FPUTILS_HPP
#define TAMVEX_FPUTILS_HPP

#ifndef TAMVEX_HPP
#error "tamvex_fputils.hpp is a part of tamvex.hpp: include tamvex.hpp"
#endif

#include <cmath>
#include <limits>

#include "tamvex_complex.h"

namespace tvx {

// True when the leading part is neither infinite nor NaN.
inline bool isfinite(float128 x) { return std::isfinite(_tamvex_hi(x.data)); }

// The sign bit of the leading part: true for -0.0, negative values and NaNs
// with the sign bit set.
inline bool signbit(float128 x) { return std::signbit(_tamvex_hi(x.data)); }

// |x|, the same as abs: both sign bits flipped when the leading part is
// negative, cleared for zeros and NaNs.  Exact.
inline float128 fabs(float128 x) { return tamvex_abs(x.data); }

// x with the sign of y: x itself, or both its parts negated when the sign
// bits of the leading parts differ.  Exact; the sign of a NaN y counts.
inline float128 copysign(float128 x, float128 y)
{
    return signbit(x) != signbit(y) ? float128(tamvex_neg(x.data)) : x;
}

// x 2^n: each part scaled by ldexp, then renormalised.  Exact while both
// parts stay normal binary64 numbers; where they reach the subnormal range
// each part is rounded once (an error of at most 2^-1074 in all), and an
// overflowing leading part gives {+-inf, 0}.  Zeros, infinities and NaNs
// keep their class.
inline float128 ldexp(float128 x, int n) { return _tamvex_ldexp(x.data, n); }

// m and *ex with x = m 2^*ex and |m| in [1/2, 1), the whole value deciding:
// frexp of the leading part gives *ex, except that a leading part of +-2^k
// with a trailing part of the other sign makes |x| fall below 2^k, and *ex
// is one less.  m = ldexp(x, -*ex) is exact unless the trailing part lies
// more than about 1020 binades below the leading one (it then rounds to the
// subnormal grid).  Zeros, infinities and NaNs come back as they are, with
// *ex = 0.
inline float128 frexp(float128 x, int *ex)
{
    const double hi = _tamvex_hi(x.data), lo = _tamvex_lo(x.data);
    if (hi == 0.0 || !std::isfinite(hi)) {
        *ex = 0;
        return x;
    }
    const double m = std::frexp(hi, ex);
    if (std::fabs(m) == 0.5 && lo != 0.0 && std::signbit(lo) != std::signbit(hi))
        *ex -= 1;
    return ldexp(x, -*ex);
}

// sqrt(x^2 + y^2) without overflow or underflow in between: the scaled
// modulus of tamvex_complex_abs, accurate to a few u^2 (u = 2^-53) wherever
// the result is above about 2^-916, infinite only when it exceeds the
// largest double.  An infinite argument gives +inf even if the other is
// NaN; otherwise a NaN argument gives NaN.
inline float128 hypot(float128 x, float128 y)
{
    if (isinf(x) || isinf(y))
        return float128(std::numeric_limits<double>::infinity());
    if (isnan(x) || isnan(y))
        return float128(std::numeric_limits<double>::quiet_NaN());
    return tamvex_complex_abs(tamvex_complex{x.data, y.data});
}

}  // namespace tvx

#endif  // TAMVEX_FPUTILS_HPP
