// tamvex_complex.hpp - the class tvx::complex128 and the complex functions
// abs_sqr, abs, real, imag, conj, sqrt, sin, cos, tan, sinh, cosh and tanh.
//
// complex128 is one tamvex_complex; its operators are the flat functions of
// tamvex_complex.h.  The circular and hyperbolic functions are the textbook
// products of real sines, cosines and hyperbolic functions of the two parts
// (tan and tanh their quotients), with repairs where a finite argument
// makes the textbook formulas give an infinity or a NaN for a finite part,
// or lose the result near a pole:
//  - cosh or sinh of one part overflows (beyond about 709.78) while the
//    product with the sine or cosine of the other is finite: that part is
//    formed from a scaled exponential and is finite wherever the true part
//    is (cosh(710.5 + 2.352i) is -1.2967e308 + 1.3077e308i);
//  - the same infinity times an exact zero (sin 0, say) is NaN, while the
//    true value is a zero: sin(0 + 1000i) is 0 + inf*i;
//  - tan and tanh then divide infinities, while the true value is a unit:
//    tan(1000i) is i;
//  - within about 2^-60 of a pole of tan or tanh the quotient rests on the
//    real cosine near its zero and is infinite, NaN or wrong there; a
//    series in the offset from the pole, found by the exact reduction,
//    replaces it.
// The zero and unit parts are the limits of C99 Annex G (csin, ccos, ctan,
// csinh, ccosh, ctanh), signed zeros included.  Every part that the textbook
// formulas give finite is returned with their bits unchanged, except in the
// band around the poles; arguments with an infinite or NaN part are left to
// the textbook formulas.
#ifndef TAMVEX_COMPLEX_HPP
#define TAMVEX_COMPLEX_HPP

#include <cmath>
#include <complex>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>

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
    // r + 0i.  Implicit from float128, so a real value goes wherever a
    // complex one is expected; explicit from double and integers (each
    // converted as float128 converts it), which keeps z * 2.0 the product
    // with the real 2 below rather than an ambiguous call.
    complex128(float128 r) : data{r.data, tamvex_from_double(0.0)} {}
    explicit complex128(double r) : complex128(float128(r)) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    explicit complex128(I r) : complex128(float128(r)) {}
    // Each binary64 part as {d, +0.0}, like the (double, double) constructor.
    complex128(const std::complex<double> &c)
        : data{tamvex_from_double(c.real()), tamvex_from_double(c.imag())} {}
    // The parts as they are.
    complex128(const std::complex<float128> &c) : data{c.real().data, c.imag().data} {}
    // z = 0 and z = 1.5 as generic code writes them: r + 0i, as the explicit
    // constructors give it.
    complex128 &operator=(double r) { return *this = complex128(r); }
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    complex128 &operator=(I r) { return *this = complex128(r); }

    // The leading parts; the trailing parts are dropped.
    operator std::complex<double>() const
    {
        return std::complex<double>(_tamvex_hi(data.real), _tamvex_hi(data.imag));
    }

    // The parts as they are, into std::complex<float128>, the complex type
    // that generic code (Eigen's eigenvalue solvers among it) forms from
    // a real type.
    operator std::complex<float128>() const { return std::complex<float128>(real(), imag()); }

    float128 real() const { return data.real; }
    float128 imag() const { return data.imag; }

    complex128 operator+(const complex128 &b) const { return tamvex_complex_add(data, b.data); }
    complex128 operator-(const complex128 &b) const { return tamvex_complex_sub(data, b.data); }
    complex128 operator*(const complex128 &b) const { return tamvex_complex_mul(data, b.data); }
    complex128 operator/(const complex128 &b) const { return tamvex_complex_div(data, b.data); }

    // With a real operand, part by part: (a + bi) r = ar + (br)i, and so on.
    // Exact where the parts are, and infinities and zeros need no repair
    // (a complex product with r + 0i would form inf * 0 = NaN).
    friend complex128 operator*(const complex128 &a, const float128 &r) { return complex128(a.real() * r, a.imag() * r); }
    friend complex128 operator*(const float128 &r, const complex128 &a) { return complex128(r * a.real(), r * a.imag()); }
    friend complex128 operator/(const complex128 &a, const float128 &r) { return complex128(a.real() / r, a.imag() / r); }
    friend complex128 operator/(const float128 &r, const complex128 &a) { return complex128(r) / a; }
    friend complex128 operator+(const complex128 &a, const float128 &r) { return complex128(a.real() + r, a.imag()); }
    friend complex128 operator+(const float128 &r, const complex128 &a) { return complex128(r + a.real(), a.imag()); }
    friend complex128 operator-(const complex128 &a, const float128 &r) { return complex128(a.real() - r, a.imag()); }
    friend complex128 operator-(const float128 &r, const complex128 &a) { return complex128(r - a.real(), -a.imag()); }

    // Both parts negated (tamvex_neg: exact, zeros and NaNs flip sign too).
    complex128 operator-() const { return complex128(-real(), -imag()); }

    // Both parts equal as float128 (so +0 == -0 and a NaN part is unequal).
    friend bool operator==(const complex128 &a, const complex128 &b)
    {
        return a.real() == b.real() && a.imag() == b.imag();
    }
    friend bool operator!=(const complex128 &a, const complex128 &b) { return !(a == b); }

    complex128 &operator+=(const complex128 &b) { data = tamvex_complex_add(data, b.data); return *this; }
    complex128 &operator-=(const complex128 &b) { data = tamvex_complex_sub(data, b.data); return *this; }
    complex128 &operator*=(const complex128 &b) { data = tamvex_complex_mul(data, b.data); return *this; }
    complex128 &operator/=(const complex128 &b) { data = tamvex_complex_div(data, b.data); return *this; }

    // "<real> + <|imag|>i" or "<real> - <|imag|>i", each number in the
    // 32-digit text of float128::to_string.  The sign is " - " only when the
    // imaginary part orders below zero: -0.0 and NaN take " + ".
    std::string to_string() const;
};

namespace detail {

// "<real> + <|imag|>i" or "<real> - <|imag|>i", each number the text that
// part(x, is_real) gives it (a template, so that to_string links only the
// text functions it calls).
template <class Part>
std::string complex_layout(const complex128 &z, Part part)
{
    const float128 im = z.imag();
    const char *sign = im < float128(0.0) ? " - " : " + ";
    return part(z.real(), true) + sign + part(tvx::abs(im), false) + "i";
}

// The layout with each number in the style st, the sign of st (showpos,
// or the '+' and ' ' of the format options) for the real part only.
inline std::string complex_text(const complex128 &z, const number_style &st)
{
    return complex_layout(z, [&st](const float128 &x, bool is_real) {
        number_style part_style = st;
        if (!is_real)
            part_style.sign = 0;
        return number_text(x.data, part_style);
    });
}

}  // namespace detail

inline std::string complex128::to_string() const
{
    return detail::complex_layout(*this, [](const float128 &x, bool) { return x.to_string(); });
}

// z as the stream's flags ask, each part as the float128 operator writes
// it (a fresh stream gives z.to_string()); the width pads the whole text,
// after its sign under internal.
inline std::ostream &operator<<(std::ostream &os, const complex128 &z)
{
    return detail::put_padded(os, detail::complex_text(z, detail::stream_style(os)));
}

static_assert(sizeof(complex128) == 32, "complex128 must be exactly two tamvex");
static_assert(alignof(complex128) == 16, "complex128 must keep the alignment of tamvex");

// real^2 + imag^2, formed directly (it overflows where the value does).
inline float128 abs_sqr(const complex128 &a) { return tamvex_complex_abs_sqr(a.data); }

// The modulus, scaled where the squares would overflow or underflow.
inline float128 abs(const complex128 &a) { return tamvex_complex_abs(a.data); }

// The parts and the conjugate, as free functions for generic code
// (std::real, std::imag and std::conj for std::complex).  Exact.
inline float128 real(const complex128 &a) { return a.real(); }
inline float128 imag(const complex128 &a) { return a.imag(); }
inline complex128 conj(const complex128 &a) { return complex128(a.real(), -a.imag()); }

// Principal square root, the cut along the negative real axis, the sign of
// the imaginary part choosing the side (sqrt(-4 - 0i) = -2i).  Method: with
// h = hypot(x, y) and t = sqrt((|x| + h) / 2), which adds two non-negative
// numbers and so cannot cancel, the root is t + iy/(2t) for x >= 0 and
// |y|/(2t) + i copysign(t, y) for x < 0: every step adds or divides
// quantities of one sign.  Magnitudes from 2^1000 on are first scaled by
// 2^-4 and those below 2^-900 by 2^600 (the root by 2^2 and 2^-300 after),
// so that |x| + h cannot overflow and its square root keeps both parts
// normal; a y still below 2^-900 is scaled up by 2^200 for its division.
// Each part has a relative error within a few units of 2^-104 wherever it
// is a normal number.
// Special values (C99 Annex G): a zero z gives +0 + iy; an infinite y gives
// +inf + iy; x = -inf gives +0 + i copysign(inf, y), or NaN + i
// copysign(inf, y) for a NaN y; x = +inf gives +inf + i copysign(0, y), or
// +inf + iNaN for a NaN y; any other NaN part gives NaN in both.
inline complex128 sqrt(const complex128 &z)
{
    const float128 x = z.real(), y = z.imag(), zero(0.0), inf(std::numeric_limits<double>::infinity());
    const float128 nan(std::numeric_limits<double>::quiet_NaN());
    if (isinf(y))
        return complex128(inf, y);
    if (isinf(x))
        return signbit(x) ? complex128(isnan(y) ? nan : zero, copysign(inf, y))
                          : complex128(inf, isnan(y) ? nan : copysign(zero, y));
    if (isnan(x) || isnan(y))
        return complex128(nan, nan);
    if (x == zero && y == zero)
        return complex128(zero, y);
    const double m = std::fmax(std::fabs(_tamvex_hi(x.data)), std::fabs(_tamvex_hi(y.data)));
    const int k = m >= 0x1p1000 ? -4 : m < 0x1p-900 ? 600 : 0;
    const float128 a = ldexp(x, k), b = ldexp(y, k);
    const float128 t = sqrt(ldexp(fabs(a) + hypot(a, b), -1));
    const int s = std::fabs(_tamvex_hi(b.data)) < 0x1p-900 ? 200 : 0;
    const float128 other = b == zero ? b : ldexp(ldexp(b, s) / t, -1 - s);
    if (!signbit(a))
        return complex128(ldexp(t, -k / 2), ldexp(other, -k / 2));
    return complex128(ldexp(fabs(other), -k / 2), copysign(ldexp(t, -k / 2), y));
}

namespace detail {

inline double hi(const float128 &x) { return _tamvex_hi(x.data); }
inline double lo(const float128 &x) { return _tamvex_lo(x.data); }

// Sign of sin(t), given s = sin(t) as computed: the sign bit of s, except
// that the sine of a zero t is read as that very zero (sin(-0) = -0), which
// the limits of Annex G assume and the real sine does not keep.
inline bool sin_neg(const float128 &s, const float128 &t)
{
    return std::signbit(hi(t) == 0.0 ? hi(t) : hi(s));
}

// ln 2 in three pieces whose sum is within 6e-43 of it; the first two have
// 40 significant bits, so their products with an integer below 2^13 are
// exact.
constexpr double ln2_a = 0x1.62e42fefa4p-1;        // 0.69314718056011770386
constexpr double ln2_b = -0x1.8432a1b0e2p-43;      // -1.7239444525610826117e-13
constexpr double ln2_c = -0x1.8cff81a12a17ep-85;   // -4.0086561055201697258e-26

// From this hyperbolic argument on, e^|v| / 2 times the smallest nonzero
// double (2^-1074) exceeds the largest double: every such product overflows.
constexpr double hyperbolic_limit = 1500.0;

// e^|v| / 2 * |c|, negated when neg, for a finite v with 709 < |v| < 1500
// and a finite nonzero c of magnitude at most 1: cosh(v) c or sinh(v) c up
// to its sign (their e^-|v| terms lie below 2^-2000 of them), where e^|v|
// itself overflows.  With m = floor(|v| / ln 2), e^|v| = 2^m e^r for
// r = |v| - m ln 2 in about [0, ln 2): |v| - m ln2_a is exact (Sterbenz), the
// other pieces are subtracted in double-double, so r is within about 2^-106
// of the truth.  |c| = 2^k c' with c' in [0.5, 1) (exact); e^r c' lies in
// [0.5, 2) and 2^(m + k - 1) is applied last, exactly (the result lies above
// 2^-60), or to {+-inf, 0} when the product overflows.  Relative error
// about that of exp on [0, ln 2) and of c: a few u^2.
inline float128 half_exp_times(const float128 &v, const float128 &c, bool neg)
{
    const double vh = std::fabs(hi(v)), vl = std::signbit(hi(v)) ? -lo(v) : lo(v);
    const double m = std::floor(vh * 0x1.71547652b82fep+0);   // 1 / ln 2
    tamvex r = tamvex_add(tamvex_from_double(vh - m * ln2_a), tamvex_from_double(vl));
    r = tamvex_sub(r, tamvex_from_double(m * ln2_b));
    r = tamvex_sub(r, tamvex_from_double(m * ln2_c));
    int k;
    std::frexp(hi(c), &k);
    const tamvex mag = tamvex_abs(c.data);
    const tamvex unit = _tamvex_ldexp(neg ? tamvex_neg(mag) : mag, -k);
    return _tamvex_ldexp(tamvex_mul(tamvex_exp(r), unit), (int)m + k - 1);
}

// l * r, one part of a complex circular or hyperbolic function: one factor
// is the sine or cosine of one part of the argument, the other the real
// sinh or cosh of v, the other part.  For a finite argument the hyperbolic
// factor is infinite only by overflow (|v| above about 709.78), while the
// part itself may be finite:
//  - a circular factor returned as zero (the sine of a zero, or a reduction
//    that leaves nothing) is taken as an exact zero, and the part is the
//    limit zero with the sign neg (the sign of the circular factor times
//    that of the hyperbolic one);
//  - any other circular factor c gives e^|v| / 2 * |c| with the sign neg
//    (half_exp_times), finite wherever the true part is; from |v| = 1500 on
//    the part overflows in any case and the plain product gives it.
// Any pair with a finite hyperbolic factor, and any pair when the argument
// is not finite, is the plain product.
inline float128 part(const float128 &l, const float128 &r, const float128 &v, bool neg, bool finite_arg)
{
    const bool l_inf = std::isinf(hi(l)), r_inf = std::isinf(hi(r));
    if (finite_arg && (l_inf || r_inf)) {
        const float128 &c = l_inf ? r : l;
        if (hi(c) == 0.0)
            return float128(neg ? -0.0 : 0.0);
        if (std::fabs(hi(v)) < hyperbolic_limit)
            return half_exp_times(v, c, neg);
    }
    return l * r;
}

// The real factors of the complex circular and hyperbolic functions of an
// argument whose circular part is t (the real part for sin, cos and tan,
// the imaginary part for sinh, cosh and tanh) and whose hyperbolic part is v.
struct factors {
    float128 t, v;
    float128 st, ct, shv, chv;   // sin t, cos t, sinh v, cosh v
    bool finite;                 // t and v finite
    bool sneg, cneg;             // sin t below zero (sin_neg), cos t below zero
};

inline factors factors_of(const float128 &t, const float128 &v)
{
    factors f;
    f.t = t;
    f.v = v;
    tamvex_sincos(t.data, &f.st.data, &f.ct.data);
    f.shv = sinh(v);
    f.chv = cosh(v);
    f.finite = std::isfinite(hi(t)) && std::isfinite(hi(v));
    f.sneg = sin_neg(f.st, t);
    f.cneg = std::signbit(hi(f.ct));
    return f;
}

// sin(t + iv) = sin t cosh v + i cos t sinh v.
inline complex128 sin_of(const factors &f)
{
    return complex128(part(f.st, f.chv, f.v, f.sneg, f.finite),
                      part(f.ct, f.shv, f.v, f.cneg != std::signbit(hi(f.shv)), f.finite));
}

// cos(t + iv) = cos t cosh v - i sin t sinh v.
inline complex128 cos_of(const factors &f)
{
    return complex128(part(f.ct, f.chv, f.v, f.cneg, f.finite),
                      part(-f.st, f.shv, f.v, !f.sneg != std::signbit(hi(f.shv)), f.finite));
}

// sinh(v + it) = sinh v cos t + i cosh v sin t.
inline complex128 sinh_of(const factors &f)
{
    return complex128(part(f.shv, f.ct, f.v, std::signbit(hi(f.shv)) != f.cneg, f.finite),
                      part(f.chv, f.st, f.v, f.sneg, f.finite));
}

// cosh(v + it) = cosh v cos t + i sinh v sin t.
inline complex128 cosh_of(const factors &f)
{
    return complex128(part(f.chv, f.ct, f.v, f.cneg, f.finite),
                      part(f.shv, f.st, f.v, std::signbit(hi(f.shv)) != f.sneg, f.finite));
}

// True when t + iv lies within about 2^-60 max(1, |t|) (the factor capped
// at 2^32) of a pole of tan, t near (k + 1/2) pi and v near 0: cos t and v
// both that small.  The quotient sin/cos rests there on the real cosine
// near its zero, whose error (about 2^-105 max(1, |t|) absolute, as the
// reduction uses a double-double pi/2) exceeds 2^-45 of |cos(t + iv)|, and
// within about 1e-32 of the pole makes the quotient infinite, NaN or of
// the wrong sign.
inline bool near_pole(const factors &f)
{
    const double reach = std::fmin(std::fmax(std::fabs(hi(f.t)), 1.0), 0x1p32) * 0x1p-60;
    return std::fabs(hi(f.ct)) <= reach && std::fabs(hi(f.v)) <= reach;
}

// r = t - k pi/2 for the k (odd near a pole) that makes |r| <= pi/4, from
// the exact reduction against 2/pi: within 2^-188 absolute however close t
// lies to the pole, so within a few u^2 relative while |r| exceeds 2^-82.
// (The nearest double-doubles to a pole lie about 1e-33 from it: r of the
// double-double pi/2 is 1.5e-33, within about 2^-79 relative.)
inline float128 pole_offset(const float128 &t)
{
    int q;
    return _tamvex_rem_pio2_large(hi(t), lo(t), &q);
}

// s / u + u / 3 for a small u (|u| < 2^-27): coth u = 1/u + u/3 - u^3/45 ...
// for s = 1 and -cot u = -1/u + u/3 + u^3/45 ... for s = -1, with the terms
// from u^3 on below 2^-115 of the result.  The quotient is the scaled
// complex division, accurate to a few u^2 over the whole range.
inline complex128 pole_series(const complex128 &u, double s)
{
    const float128 three(3.0);
    return complex128(s, 0.0) / u + complex128(u.real() / three, u.imag() / three);
}

}  // namespace detail

// sin(x + iy) = sin x cosh y + i cos x sinh y.
inline complex128 sin(const complex128 &z)
{
    return detail::sin_of(detail::factors_of(z.real(), z.imag()));
}

// cos(x + iy) = cos x cosh y - i sin x sinh y.
inline complex128 cos(const complex128 &z)
{
    return detail::cos_of(detail::factors_of(z.real(), z.imag()));
}

// sinh(x + iy) = sinh x cos y + i cosh x sin y.
inline complex128 sinh(const complex128 &z)
{
    return detail::sinh_of(detail::factors_of(z.imag(), z.real()));
}

// cosh(x + iy) = cosh x cos y + i sinh x sin y.
inline complex128 cosh(const complex128 &z)
{
    return detail::cosh_of(detail::factors_of(z.imag(), z.real()));
}

// tan z = sin z / cos z, with two exceptions.
//  - Within reach of a pole (near_pole), z = (k + 1/2) pi + w with w small
//    and tan z = -cot w: w's real part comes from the exact reduction and
//    -1/w + w/3 (pole_series) gives the value, finite and of the right
//    sign however close z lies to the pole, accurate to a few u^2 plus
//    2^-188 / |w| relative (where the quotient is infinite, NaN or of the
//    wrong sign: tan of the double-double pi/2 is -6.678e32, the quotient
//    gives -inf).
//  - Once cosh y overflows (|y| beyond about 709.78) the textbook quotient
//    divides infinities and has a NaN part; the true value,
//    (sin 2x + i sinh 2y) / (cos 2x + cosh 2y), has there a real part below
//    1e-600, a zero with the sign of sin 2x, and an imaginary part equal to
//    the sign of y in every digit.  That value is the result whenever z is
//    finite and cosh y is infinite.
// In all other cases the quotient stands.
inline complex128 tan(const complex128 &z)
{
    const detail::factors f = detail::factors_of(z.real(), z.imag());
    if (detail::near_pole(f))
        return detail::pole_series(complex128(detail::pole_offset(f.t), f.v), -1.0);
    if (f.finite && isinf(f.chv))
        return complex128(f.sneg != f.cneg ? -0.0 : 0.0, std::signbit(detail::hi(f.v)) ? -1.0 : 1.0);
    return detail::sin_of(f) / detail::cos_of(f);
}

// tanh z = sinh z / cosh z, with the same two exceptions as tan (tanh z is
// -i tan(iz)): within reach of a pole, z = w + (k + 1/2) pi i with w small
// and tanh z = coth w = 1/w + w/3 (pole_series); once cosh x overflows, the
// sign of x plus i times a zero with the sign of sin 2y.
inline complex128 tanh(const complex128 &z)
{
    const detail::factors f = detail::factors_of(z.imag(), z.real());
    if (detail::near_pole(f))
        return detail::pole_series(complex128(f.v, detail::pole_offset(f.t)), 1.0);
    if (f.finite && isinf(f.chv))
        return complex128(std::signbit(detail::hi(f.v)) ? -1.0 : 1.0, f.sneg != f.cneg ? -0.0 : 0.0);
    return detail::sinh_of(f) / detail::cosh_of(f);
}

}  // namespace tvx

#ifdef TAMVEX_HAS_FORMAT
// std::format("{:.3f}", z): the layout of to_string with each part in the
// format options of float128 (its sign option for the real part only); the
// width pads the whole text, '0' with zeros after its sign when both parts
// are finite.
template <>
struct std::formatter<tvx::complex128, char> {
    tvx::detail::format_options opts;

    template <class ParseContext>
    constexpr typename ParseContext::iterator parse(ParseContext &ctx)
    {
        return tvx::detail::parse_format_options(ctx, opts);
    }

    template <class FormatContext>
    typename FormatContext::iterator format(const tvx::complex128 &z, FormatContext &ctx) const
    {
        // The imaginary part's text follows the last blank.
        const std::string s = tvx::detail::complex_text(z, opts.style);
        const bool finite = tvx::detail::has_digits(s) && tvx::detail::has_digits(s.substr(s.rfind(' ') + 1));
        return tvx::detail::write_formatted(s, finite, opts, ctx);
    }
};
#endif  // TAMVEX_HAS_FORMAT

#endif  // TAMVEX_COMPLEX_HPP
