// tamvex.hpp - the class tvx::float128, its free functions and the constants
// tvx::pi, tvx::e, tvx::sqrt2 and tvx::ln2.
//
// float128 is one tamvex and nothing else: every operator and every free
// function is a single call of the flat function of the same meaning, so the
// class gives exactly the bits of the flat layer and costs nothing beyond
// it.  What generic code needs besides (conversions from and to integers,
// isfinite, signbit, copysign, ldexp, frexp, hypot and std::numeric_limits)
// is in tamvex_fputils.hpp and tamvex_limits.hpp, and the stream output
// and std::formatter in tamvex_format.hpp: parts of this header, included
// at the end (they include nothing of it).  The text form needs the
// compiled text functions of src/ (tamvex_io.cpp, tamvex_charconv*.cpp),
// which the CMake target tamvex::tamvex brings along.
#ifndef TAMVEX_HPP
#define TAMVEX_HPP

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>

#include "tamvex.h"
#include "tamvex_consts.h"
#include "tamvex_io.h"
#include "tamvex_math.h"
#include "tamvex_utils.h"

namespace tvx {

// A double-double real value.  Constructors are implicit, so a double, an
// integer or a tamvex converts to float128 wherever one is expected; the
// conversions out (to double, to integers) are explicit.
class float128 {
public:
    tamvex data;

    // {+0.0, +0.0}.
    float128() : data(tamvex_from_double(0.0)) {}
    // {d, +0.0}.
    float128(double d) : data(tamvex_from_double(d)) {}
    // d as it is, both lanes unchanged (no normalisation).
    float128(tamvex d) : data(d) {}
    // The integer v exactly, for every integer type up to 64 bits but bool
    // (from_integer); integers of at most 53 bits give {v, +0.0}.  An exact
    // match for integer arguments, so float128(1) takes no detour through
    // double and float128(uint64_t(-1)) is 2^64 - 1, not 2^64.
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    float128(I v) : data(from_integer(v)) {}

    // The binary64 nearest to hi + lo: fl(hi + lo), one correctly rounded
    // addition, which is hi itself for a normalised value (hi = fl(hi + lo)).
    // Infinities and NaNs are their leading part.
    explicit operator double() const { return _tamvex_hi(data) + _tamvex_lo(data); }

    // The value truncated toward zero into the integer type I, exactly (the
    // whole value decides: {3, -1e-16} gives 2).  Where the built-in
    // conversion of a double is undefined, this one is not: NaN gives 0 and
    // values beyond the range of I give its nearest end.
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    explicit operator I() const { return to_integer<I>(data); }

    // Lane 0 (the leading part) into hi, lane 1 (the trailing part) into lo.
    void extract(double &hi, double &lo) const { tamvex_extract(data, &hi, &lo); }

    // Free (friend) functions, so that either operand converts: 2 * x and
    // x * 2 are both the product with float128(2).
    friend float128 operator+(const float128 &a, const float128 &b) { return tamvex_add(a.data, b.data); }
    friend float128 operator-(const float128 &a, const float128 &b) { return tamvex_sub(a.data, b.data); }
    friend float128 operator*(const float128 &a, const float128 &b) { return tamvex_mul(a.data, b.data); }
    friend float128 operator/(const float128 &a, const float128 &b) { return tamvex_div(a.data, b.data); }

    float128 &operator+=(const float128 &b) { data = tamvex_add(data, b.data); return *this; }
    float128 &operator-=(const float128 &b) { data = tamvex_sub(data, b.data); return *this; }
    float128 &operator*=(const float128 &b) { data = tamvex_mul(data, b.data); return *this; }
    float128 &operator/=(const float128 &b) { data = tamvex_div(data, b.data); return *this; }

    // The order of tamvex_cmp; every comparison with a NaN is false but !=.
    friend bool operator==(const float128 &a, const float128 &b) { return tamvex_eq(a.data, b.data) != 0; }
    friend bool operator!=(const float128 &a, const float128 &b) { return tamvex_eq(a.data, b.data) == 0; }
    friend bool operator>(const float128 &a, const float128 &b) { return tamvex_gt(a.data, b.data) != 0; }
    friend bool operator<(const float128 &a, const float128 &b) { return tamvex_lt(a.data, b.data) != 0; }
    friend bool operator>=(const float128 &a, const float128 &b) { return tamvex_ge(a.data, b.data) != 0; }
    friend bool operator<=(const float128 &a, const float128 &b) { return tamvex_le(a.data, b.data) != 0; }

    // Both sign bits flipped: -float128(0.0) holds {-0.0, -0.0}.
    float128 operator-() const { return tamvex_neg(data); }

    // The 32-digit text of tamvex_to_string, formatted into a 128-byte buffer
    // on the stack.
    std::string to_string() const
    {
        char buf[128];
        tamvex_to_string(buf, sizeof buf, data);
        return std::string(buf);
    }

private:
    // v = a 2^32 + b with a, b below 2^32 (each exact in binary64): the
    // leading part is fl(a 2^32 + b) and the trailing part its rounding
    // error, exact by the fast two-sum (a 2^32 >= b, or a = 0).  A negative
    // v is the negation of its magnitude, taken in uint64_t (exact for the
    // most negative value too); its trailing part is 0 - err, so that an
    // exact leading part keeps the +0.0 trailing part of float128(double).
    template <class I>
    static tamvex from_integer(I v)
    {
        static_assert(sizeof(I) <= 8, "float128 converts integers of at most 64 bits");
        bool neg = false;
        uint64_t m = static_cast<uint64_t>(v);
        if constexpr (std::is_signed_v<I>) {
            neg = v < 0;
            if (neg)
                m = uint64_t(0) - m;
        }
        const double a = double(m >> 32) * 0x1p32, b = double(m & 0xffffffffu);
        const double s = a + b;
        const double err = _tamvex_fast_two_sum_err(a, b, s);
        return neg ? tamvex_from_hi_lo(-s, 0.0 - err) : tamvex_from_hi_lo(s, err);
    }

    // trunc(x) = hi + lo has integral parts (hi exact below 2^53 with lo = 0,
    // both integral above).  Saturation and NaN first; in range, |t| < 2^64
    // and its leading part is at most 2^64, whose integer is assembled in
    // uint64_t arithmetic modulo 2^64 (the sum is the exact magnitude), then
    // given its sign.
    template <class I>
    static I to_integer(tamvex x)
    {
        static_assert(sizeof(I) <= 8, "float128 converts to integers of at most 64 bits");
        const tamvex t = tamvex_trunc(x);
        if (tamvex_isnan(t))
            return I(0);
        if (tamvex_le(t, from_integer(std::numeric_limits<I>::min())))
            return std::numeric_limits<I>::min();
        if (tamvex_ge(t, from_integer(std::numeric_limits<I>::max())))
            return std::numeric_limits<I>::max();
        const tamvex m = tamvex_abs(t);
        const double mh = _tamvex_hi(m), ml = _tamvex_lo(m);
        uint64_t u = mh >= 0x1p63 ? uint64_t(mh - 0x1p63) + (uint64_t(1) << 63) : uint64_t(mh);
        u += uint64_t(int64_t(ml));
        if (_tamvex_hi(t) < 0.0)
            u = uint64_t(0) - u;
        return static_cast<I>(u);
    }
};

static_assert(sizeof(float128) == 16, "float128 must be exactly one tamvex");
static_assert(alignof(float128) == 16, "float128 must keep the alignment of tamvex");

// The stored double-double constants, both parts as stored.
inline const float128 pi(_tamvex_from_raw(_tamvex_pi_raw));
inline const float128 e(_tamvex_from_raw(_tamvex_e_raw));
inline const float128 sqrt2(_tamvex_from_raw(_tamvex_sqrt2_raw));
inline const float128 ln2(_tamvex_from_raw(_tamvex_ln2_raw));

// The real functions: each forwards to the flat function of the same name,
// arguments in the flat function's order, and adds nothing.
inline float128 exp(float128 x) { return tamvex_exp(x.data); }
inline float128 log(float128 x) { return tamvex_log(x.data); }
inline float128 pow(float128 base, float128 exponent) { return tamvex_pow(base.data, exponent.data); }
inline float128 sin(float128 x) { return tamvex_sin(x.data); }
inline float128 cos(float128 x) { return tamvex_cos(x.data); }
inline float128 sqrt(float128 x) { return tamvex_sqrt(x.data); }
inline float128 abs(float128 x) { return tamvex_abs(x.data); }
inline float128 floor(float128 x) { return tamvex_floor(x.data); }
inline float128 ceil(float128 x) { return tamvex_ceil(x.data); }
inline float128 trunc(float128 x) { return tamvex_trunc(x.data); }
inline float128 round(float128 x) { return tamvex_round(x.data); }
inline float128 fmod(float128 a, float128 b) { return tamvex_fmod(a.data, b.data); }
inline float128 atan(float128 x) { return tamvex_atan(x.data); }
inline float128 atan2(float128 y, float128 x) { return tamvex_atan2(y.data, x.data); }
inline float128 asin(float128 x) { return tamvex_asin(x.data); }
inline float128 acos(float128 x) { return tamvex_acos(x.data); }
inline float128 tan(float128 x) { return tamvex_tan(x.data); }
inline float128 sinh(float128 x) { return tamvex_sinh(x.data); }
inline float128 cosh(float128 x) { return tamvex_cosh(x.data); }
inline float128 tanh(float128 x) { return tamvex_tanh(x.data); }
inline bool isnan(float128 x) { return tamvex_isnan(x.data) != 0; }
inline bool isinf(float128 x) { return tamvex_isinf(x.data) != 0; }

}  // namespace tvx

#include "tamvex_format.hpp"
#include "tamvex_fputils.hpp"
#include "tamvex_limits.hpp"

#endif  // TAMVEX_HPP
