// tamvex_complex.hpp - the class tvx::complex128 and the complex functions
// abs_sqr, abs, sin, cos, tan, sinh, cosh and tanh.
//
// complex128 is one tamvex_complex; its operators are the flat functions of
// tamvex_complex.h.  The circular and hyperbolic functions are the textbook
// products of real sines, cosines and hyperbolic functions of the two parts,
// with one repair at large arguments, where a finite argument makes cosh or
// sinh of one part overflow to infinity:
//  - a product of that infinity with an exact zero (sin 0, say) is NaN,
//    while the true value is a zero: sin(0 + 1000i) is 0 + inf*i;
//  - tan and tanh then divide infinities, while the true value is a unit:
//    tan(1000i) is i.
// Those parts get the limits of C99 Annex G (csin, ccos, ctan, csinh, ccosh,
// ctanh), signed zeros included.  Every part that the textbook formulas do
// not turn into NaN is returned with their bits unchanged, and arguments
// with an infinite or NaN part are left to the textbook formulas.
#ifndef TAMVEX_COMPLEX_HPP
#define TAMVEX_COMPLEX_HPP

#include <cmath>
#include <complex>
#include <ostream>
#include <string>

#include "tamvex.hpp"
#include "tamvex_complex.h"

namespace tvx {

// A complex value with double-double parts.
class complex128 {
public:
    tamvex_complex data;

    // 0 + 0i.
    complex128() : data{tamvex_from_double(0.0), tamvex_from_double(0.0)} {}
    // r + i*i, each part {d, +0.0}.
    complex128(double r, double i) : data{tamvex_from_double(r), tamvex_from_double(i)} {}
    // The values held by r and i.
    complex128(float128 r, float128 i) : data{r.data, i.data} {}
    complex128(tamvex_complex d) : data(d) {}
    // Each binary64 part as {d, +0.0}, like the (double, double) constructor.
    complex128(const std::complex<double> &c)
        : data{tamvex_from_double(c.real()), tamvex_from_double(c.imag())} {}

    // The leading parts; the trailing parts are dropped.
    operator std::complex<double>() const
    {
        return std::complex<double>(_tamvex_hi(data.real), _tamvex_hi(data.imag));
    }

    float128 real() const { return data.real; }
    float128 imag() const { return data.imag; }

    complex128 operator+(const complex128 &b) const { return tamvex_complex_add(data, b.data); }
    complex128 operator-(const complex128 &b) const { return tamvex_complex_sub(data, b.data); }
    complex128 operator*(const complex128 &b) const { return tamvex_complex_mul(data, b.data); }
    complex128 operator/(const complex128 &b) const { return tamvex_complex_div(data, b.data); }

    complex128 &operator+=(const complex128 &b) { data = tamvex_complex_add(data, b.data); return *this; }
    complex128 &operator-=(const complex128 &b) { data = tamvex_complex_sub(data, b.data); return *this; }
    complex128 &operator*=(const complex128 &b) { data = tamvex_complex_mul(data, b.data); return *this; }
    complex128 &operator/=(const complex128 &b) { data = tamvex_complex_div(data, b.data); return *this; }

    // "<real> + <|imag|>i" or "<real> - <|imag|>i", each number in the
    // 32-digit text of float128::to_string.  The sign is " - " only when the
    // imaginary part orders below zero: -0.0 and NaN take " + ".
    std::string to_string() const
    {
        const float128 im = imag();
        const char *sign = im < float128(0.0) ? " - " : " + ";
        return real().to_string() + sign + tvx::abs(im).to_string() + "i";
    }
};

// Writes the text of z.to_string(), like the float128 operator.
inline std::ostream &operator<<(std::ostream &os, const complex128 &z) { return os << z.to_string(); }

static_assert(sizeof(complex128) == 32, "complex128 must be exactly two tamvex");
static_assert(alignof(complex128) == 16, "complex128 must keep the alignment of tamvex");

// real^2 + imag^2, formed directly (it overflows where the value does).
inline float128 abs_sqr(const complex128 &a) { return tamvex_complex_abs_sqr(a.data); }

// The modulus, scaled where the squares would overflow or underflow.
inline float128 abs(const complex128 &a) { return tamvex_complex_abs(a.data); }

namespace detail {

inline double hi(const float128 &x) { return _tamvex_hi(x.data); }

inline bool finite(const complex128 &z)
{
    return std::isfinite(hi(z.real())) && std::isfinite(hi(z.imag()));
}

// Sign of sin(t), given s = sin(t) as computed: the sign bit of s, except
// that the sine of a zero t is read as that very zero (sin(-0) = -0), which
// the limits of Annex G assume and the real sine does not keep.
inline bool sin_neg(const float128 &s, const float128 &t)
{
    return std::signbit(hi(t) == 0.0 ? hi(t) : hi(s));
}

// l * r, one part of a complex circular or hyperbolic function, where one
// factor is circular and the other hyperbolic.  For a finite argument the
// hyperbolic factor is infinite only by overflow, and a circular factor
// that the real function returns as zero (the sine of a zero, or a reduction
// that leaves nothing) is taken as an exact zero: their product, NaN by the
// real multiplication, is then the limit zero with the sign neg (the sign of
// the circular factor times that of the hyperbolic one).  Any other pair,
// and any pair when the argument is not finite, is the plain product.
inline float128 part(const float128 &l, const float128 &r, bool neg, bool finite_arg)
{
    if (finite_arg && ((hi(l) == 0.0 && std::isinf(hi(r))) || (std::isinf(hi(l)) && hi(r) == 0.0)))
        return float128(neg ? -0.0 : 0.0);
    return l * r;
}

// True when a part of w is NaN.
inline bool has_nan(const complex128 &w)
{
    return std::isnan(hi(w.real())) || std::isnan(hi(w.imag()));
}

}  // namespace detail

// sin(x + iy) = sin x cosh y + i cos x sinh y.
inline complex128 sin(const complex128 &z)
{
    const float128 x = z.real(), y = z.imag();
    const float128 sx = sin(x), cx = cos(x), chy = cosh(y), shy = sinh(y);
    const bool fin = detail::finite(z);
    const bool sneg = detail::sin_neg(sx, x), cneg = std::signbit(detail::hi(cx));
    return complex128(detail::part(sx, chy, sneg, fin),
                      detail::part(cx, shy, cneg != std::signbit(detail::hi(shy)), fin));
}

// cos(x + iy) = cos x cosh y - i sin x sinh y.
inline complex128 cos(const complex128 &z)
{
    const float128 x = z.real(), y = z.imag();
    const float128 sx = sin(x), cx = cos(x), chy = cosh(y), shy = sinh(y);
    const bool fin = detail::finite(z);
    const bool sneg = detail::sin_neg(sx, x), cneg = std::signbit(detail::hi(cx));
    return complex128(detail::part(cx, chy, cneg, fin),
                      detail::part(-sx, shy, !sneg != std::signbit(detail::hi(shy)), fin));
}

// sinh(x + iy) = sinh x cos y + i cosh x sin y.
inline complex128 sinh(const complex128 &z)
{
    const float128 x = z.real(), y = z.imag();
    const float128 shx = sinh(x), chx = cosh(x), sy = sin(y), cy = cos(y);
    const bool fin = detail::finite(z);
    const bool sneg = detail::sin_neg(sy, y), cneg = std::signbit(detail::hi(cy));
    return complex128(detail::part(shx, cy, std::signbit(detail::hi(shx)) != cneg, fin),
                      detail::part(chx, sy, sneg, fin));
}

// cosh(x + iy) = cosh x cos y + i sinh x sin y.
inline complex128 cosh(const complex128 &z)
{
    const float128 x = z.real(), y = z.imag();
    const float128 shx = sinh(x), chx = cosh(x), sy = sin(y), cy = cos(y);
    const bool fin = detail::finite(z);
    const bool sneg = detail::sin_neg(sy, y), cneg = std::signbit(detail::hi(cy));
    return complex128(detail::part(chx, cy, cneg, fin),
                      detail::part(shx, sy, std::signbit(detail::hi(shx)) != sneg, fin));
}

// tan z = sin z / cos z.  Once cosh y overflows (|y| beyond about 709.78)
// the quotient divides infinities and has a NaN part; the true value,
// (sin 2x + i sinh 2y) / (cos 2x + cosh 2y), has there a real part below
// 1e-600, a zero with the sign of sin 2x, and an imaginary part equal to the
// sign of y in every digit.  That value replaces the quotient when z is
// finite, cosh y is infinite and the quotient has a NaN part; in all other
// cases (a pole, where cos z is zero, among them) the quotient stands.
inline complex128 tan(const complex128 &z)
{
    const complex128 w = sin(z) / cos(z);
    const float128 x = z.real(), y = z.imag();
    if (detail::has_nan(w) && detail::finite(z) && isinf(cosh(y))) {
        const bool re_neg = detail::sin_neg(sin(x), x) != std::signbit(detail::hi(cos(x)));
        return complex128(re_neg ? -0.0 : 0.0, std::signbit(detail::hi(y)) ? -1.0 : 1.0);
    }
    return w;
}

// tanh z = sinh z / cosh z.  Once cosh x overflows the true value,
// (sinh 2x + i sin 2y) / (cosh 2x + cos 2y), is the sign of x in every digit
// plus i times a zero with the sign of sin 2y; it replaces the quotient when
// z is finite, cosh x is infinite and the quotient has a NaN part.
inline complex128 tanh(const complex128 &z)
{
    const complex128 w = sinh(z) / cosh(z);
    const float128 x = z.real(), y = z.imag();
    if (detail::has_nan(w) && detail::finite(z) && isinf(cosh(x))) {
        const bool im_neg = detail::sin_neg(sin(y), y) != std::signbit(detail::hi(cos(y)));
        return complex128(std::signbit(detail::hi(x)) ? -1.0 : 1.0, im_neg ? -0.0 : 0.0);
    }
    return w;
}

}  // namespace tvx

#endif  // TAMVEX_COMPLEX_HPP
