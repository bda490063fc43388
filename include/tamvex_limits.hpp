// tamvex_limits.hpp - std::numeric_limits<tvx::float128>.  A part of
// tamvex.hpp, which includes it after the class: include tamvex.hpp.
//
// float128 is not a floating-point format of IEEE 754 but the unevaluated
// sum hi + lo of two binary64 numbers, normalised so that hi = fl(hi + lo).
// The members describe it in the terms generic code reads them in:
//  - digits and epsilon are separate promises.  digits (107) counts the
//    significand bits the type holds: from min() on, every number whose
//    significand fits in 107 bits is a value (hi its leading 53 bits
//    rounded to nearest, lo the exact rest, at most 53 bits with its sign).
//    epsilon (2^-102) bounds the relative error of + - * / and sqrt, which
//    are not rounded to that grid: their stated bounds are 4, 15 and 10
//    units of 2^-106 for *, / and sqrt, and a sum's error is bounded
//    relative to |a| + |b| (measured below 2 units).  Taking
//    2^(1 - digits) = 2^-106 would let tolerances of the form c * epsilon
//    fail on correct results, as Eigen's convergence tests would.
//  - round_error() is 1: the error of one operation is at most one epsilon
//    (for double, half an epsilon).
//  - min() is 2^-968, the smallest power of two from which every 107-bit
//    significand is a value (the rest, a multiple of 2^-1074, fits) and
//    the product's error term is exact (Dekker's partial products stay on
//    the binary64 grid), so that epsilon holds for operands and results
//    from min() on.  Below it the trailing part runs out of bits and
//    precision falls gradually to that of double, down to denorm_min() =
//    2^-1074: has_denorm is denorm_present.
//  - max() is the largest normalised value, {DBL_MAX, 2^970 - 2^917}:
//    DBL_MAX + 2^970 would round hi up to infinity.
//  - digits10 = floor(106 log10 2) = 31: every decimal of 31 significant
//    digits read to the nearest value (hi nearest to the text, lo nearest
//    to the rest, as the exact text functions read) and written back with
//    31 digits gives the same decimal.  max_digits10 = ceil(1 + 107 log10 2)
//    = 34: a value x on the 107-bit grid written with 34 digits and read
//    back rounds to x on that grid; 33 digits are not enough, as reading
//    rounds the trailing part once more.  Bit for bit the trailing part can
//    need many more digits (1 + 2^-200 is a value); the shortest text of
//    the exact text functions gives that.
//  - is_iec559 is false: the results are not correctly rounded, the
//    exponent range and the subnormals differ from binary128, and the sign
//    of zero results is not kept everywhere.
//  - has_signaling_NaN is false: NaN payloads are not specified by the
//    library (see tamvex.h), so none is singled out; signaling_NaN() gives
//    the quiet NaN, the one value that cannot be mistaken for a number.
#ifndef TAMVEX_LIMITS_HPP
#define TAMVEX_LIMITS_HPP

#ifndef TAMVEX_HPP
#error "tamvex_limits.hpp is a part of tamvex.hpp: include tamvex.hpp"
#endif

#include <limits>

namespace std {

template <>
class numeric_limits<tvx::float128> {
public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool has_signaling_NaN = false;
    static constexpr float_denorm_style has_denorm = denorm_present;
    static constexpr bool has_denorm_loss = false;
    // Results lie within epsilon of the exact value, not at a rounding of it.
    static constexpr float_round_style round_style = round_indeterminate;
    static constexpr bool is_iec559 = false;
    static constexpr bool is_bounded = true;
    static constexpr bool is_modulo = false;
    static constexpr int digits = 107;
    static constexpr int digits10 = 31;
    static constexpr int max_digits10 = 34;
    static constexpr int radix = 2;
    // min() = 2^(min_exponent - 1); 10^-291 is the smallest power of ten
    // above it (2^-968 = 4.008e-292).
    static constexpr int min_exponent = -967;
    static constexpr int min_exponent10 = -291;
    // As for double: 2^1023 is a value, 2^1024 is not.
    static constexpr int max_exponent = 1024;
    static constexpr int max_exponent10 = 308;
    // No operation traps; tininess is a matter of the binary64 steps, which
    // detect it after rounding.
    static constexpr bool traps = false;
    static constexpr bool tinyness_before = false;

    static tvx::float128 min() noexcept { return tamvex_from_double(0x1p-968); }   // 4.0083367200179456e-292
    static tvx::float128 max() noexcept
    {
        return tamvex_from_hi_lo(0x1.fffffffffffffp+1023, 0x1.fffffffffffffp+969);   // 1.7976931348623157e308, 9.979201547673598e291
    }
    static tvx::float128 lowest() noexcept { return tamvex_neg(max().data); }
    static tvx::float128 epsilon() noexcept { return tamvex_from_double(0x1p-102); }   // 1.9721522630525295e-31
    static tvx::float128 round_error() noexcept { return tamvex_from_double(1.0); }
    static tvx::float128 infinity() noexcept { return tamvex_from_double(numeric_limits<double>::infinity()); }
    static tvx::float128 quiet_NaN() noexcept { return tamvex_from_double(numeric_limits<double>::quiet_NaN()); }
    static tvx::float128 signaling_NaN() noexcept { return quiet_NaN(); }
    static tvx::float128 denorm_min() noexcept { return tamvex_from_double(0x1p-1074); }   // 4.9406564584124654e-324
};

}  // namespace std

#endif  // TAMVEX_LIMITS_HPP
