// tamvex.hpp - the class tvx::float128, its free functions and the constants
// tvx::pi, tvx::e, tvx::sqrt2 and tvx::ln2.
//
// float128 is one tamvex and nothing else: every operator and every free
// function is a single call of the flat function of the same meaning, so the
// class gives exactly the bits of the flat layer and costs nothing beyond
// it.  The text form needs the compiled text functions of src/tamvex_io.cpp,
// which the CMake target tamvex::tamvex brings along.
#ifndef TAMVEX_HPP
#define TAMVEX_HPP

#include <ostream>
#include <string>

#include "tamvex.h"
#include "tamvex_consts.h"
#include "tamvex_io.h"
#include "tamvex_math.h"
#include "tamvex_utils.h"

namespace tvx {

// A double-double real value.  Constructors are implicit, so a double or a
// tamvex converts to float128 wherever one is expected.
class float128 {
public:
    tamvex data;

    // {+0.0, +0.0}.
    float128() : data(tamvex_from_double(0.0)) {}
    // {d, +0.0}.
    float128(double d) : data(tamvex_from_double(d)) {}
    // d as it is, both lanes unchanged (no normalisation).
    float128(tamvex d) : data(d) {}

    // Lane 0 (the leading part) into hi, lane 1 (the trailing part) into lo.
    void extract(double &hi, double &lo) const { tamvex_extract(data, &hi, &lo); }

    float128 operator+(const float128 &b) const { return tamvex_add(data, b.data); }
    float128 operator-(const float128 &b) const { return tamvex_sub(data, b.data); }
    float128 operator*(const float128 &b) const { return tamvex_mul(data, b.data); }
    float128 operator/(const float128 &b) const { return tamvex_div(data, b.data); }

    float128 &operator+=(const float128 &b) { data = tamvex_add(data, b.data); return *this; }
    float128 &operator-=(const float128 &b) { data = tamvex_sub(data, b.data); return *this; }
    float128 &operator*=(const float128 &b) { data = tamvex_mul(data, b.data); return *this; }
    float128 &operator/=(const float128 &b) { data = tamvex_div(data, b.data); return *this; }

    // The order of tamvex_cmp; every comparison with a NaN is false but !=.
    bool operator==(const float128 &b) const { return tamvex_eq(data, b.data) != 0; }
    bool operator!=(const float128 &b) const { return tamvex_eq(data, b.data) == 0; }
    bool operator>(const float128 &b) const { return tamvex_gt(data, b.data) != 0; }
    bool operator<(const float128 &b) const { return tamvex_lt(data, b.data) != 0; }
    bool operator>=(const float128 &b) const { return tamvex_ge(data, b.data) != 0; }
    bool operator<=(const float128 &b) const { return tamvex_le(data, b.data) != 0; }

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
};

// Writes the text of x.to_string(), so the stream's width and fill apply to
// it as to any string; precision and the floating-point flags do not.
inline std::ostream &operator<<(std::ostream &os, const float128 &x) { return os << x.to_string(); }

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

#endif  // TAMVEX_HPP
