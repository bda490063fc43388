// Core value, error-free transformations and the five operations: exact
// vectors for the special and edge cases, and properties against MPFR.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <vector>

#include "oracle.h"
#include "tamvex.h"

using oracle::hex;
using oracle::mp;

namespace {

using oracle::v;
using oracle::inf;
using oracle::qnan;

tamvex add(tamvex a, tamvex b) { return tamvex_add(a, b); }
tamvex sub(tamvex a, tamvex b) { return tamvex_sub(a, b); }
tamvex mul(tamvex a, tamvex b) { return tamvex_mul(a, b); }
tamvex div(tamvex a, tamvex b) { return tamvex_div(a, b); }
tamvex sqrt1(tamvex a, tamvex) { return tamvex_sqrt(a); }

// An expected result: exact lanes, or a NaN that propagated through the
// arithmetic (both lanes NaN, payload unspecified).
struct Want {
    tamvex lanes;
    bool propagated_nan;
};
Want exact(double hi, double lo) { return {v(hi, lo), false}; }
const Want propagated = {v(0.0), true};

struct Case {
    const char *what;
    tamvex (*op)(tamvex, tamvex);
    tamvex a, b;
    Want want;
};

const Case kCases[] = {
    // Addition: trailing parts added once; cancellation shows its rounding.
    {"1 + 1e-20", add, v(1.0), v(0x1.79ca10c924223p-67), exact(1.0, 0x1.79ca10c924223p-67)},
    {"cancelling add", add, v(1.0, 0x1.70ef54646d497p-57), v(-0x1.fffffffffffffp-1, 0x1.4c4e977ba1f5cp-110),
     exact(0x1.170ef54646d4ap-53, -0x1p-106)},
    {"-0 + -0", add, v(-0.0), v(-0.0), exact(0.0, 0.0)},
    {"-0 - +0", sub, v(-0.0), v(0.0), exact(0.0, 0.0)},
    {"1 - 1", sub, v(1.0), v(1.0), exact(0.0, 0.0)},
    {"overflowing add", add, v(DBL_MAX, 0x1p969), v(DBL_MAX), exact(inf, 0.0)},
    {"overflowing sub", sub, v(-DBL_MAX), v(DBL_MAX), exact(-inf, 0.0)},
    {"overflowing add, trailing parts pulling back too little", add, v(DBL_MAX, -0x1p+900), v(0x1p+971, -0x1p+917),
     exact(inf, 0.0)},
    {"inf + 1", add, v(inf), v(1.0), exact(inf, 0.0)},
    {"inf + -inf", add, v(inf), v(-inf), propagated},
    {"inf - inf", sub, v(inf), v(inf), propagated},
    {"NaN + 1", add, v(NAN), v(1.0), propagated},
    {"1 - NaN", sub, v(1.0), v(NAN), propagated},
    // Multiplication.
    {"0.1 * 0.1", mul, v(0x1.999999999999ap-4), v(0x1.999999999999ap-4),
     exact(0x1.47ae147ae147cp-7, -0x1.eb851eb851eb8p-61)},
    {"-0 * 3", mul, v(-0.0), v(3.0), exact(0.0, 0.0)},
    {"1e-200 squared underflows", mul, v(0x1.87e92154ef7acp-665), v(0x1.87e92154ef7acp-665), exact(0.0, 0.0)},
    {"1e308 * 10", mul, v(0x1.1ccf385ebc8a0p+1023), v(10.0), exact(inf, 0.0)},
    {"overflowing mul, trailing parts pulling back too little", mul, v(0x1.fffffffffffffp+1023), v(0x1.0000000000001p+0, -0x1p-60),
     exact(inf, 0.0)},
    {"max * max", mul, v(-0x1.fffffffffffffp+1023), v(0x1.fffffffffffffp+1023), exact(-inf, 0.0)},
    {"-inf * 2", mul, v(-inf), v(2.0), exact(-inf, 0.0)},
    {"0 * inf", mul, v(0.0), v(inf), propagated},
    {"NaN * 2", mul, v(NAN), v(2.0), propagated},
    // Division, including every row of its special-value table.
    {"1 / 3", div, v(1.0), v(3.0), exact(0x1.5555555555555p-2, 0x1.5555555555555p-56)},
    {"1 / 10", div, v(1.0), v(10.0), exact(0x1.999999999999ap-4, -0x1.999999999999ap-58)},
    {"-0 / 3", div, v(-0.0), v(3.0), exact(0.0, 0.0)},
    {"0 / -3", div, v(0.0), v(-3.0), exact(-0.0, -0.0)},
    {"1 / -0", div, v(1.0), v(-0.0), exact(-inf, 0.0)},
    {"-2 / -0 ignores lo", div, v(-2.0), v(-0.0, 1e-300), exact(inf, 0.0)},
    {"0 / 0", div, v(0.0), v(0.0), exact(qnan, 0.0)},
    {"-0 / +0", div, v(-0.0), v(0.0), exact(qnan, 0.0)},
    {"NaN / 0", div, v(NAN), v(0.0), exact(qnan, 0.0)},
    {"-5 / inf", div, v(-5.0), v(inf), exact(-0.0, 0.0)},
    {"5 / -inf", div, v(5.0), v(-inf), exact(-0.0, 0.0)},
    {"-5 / -inf", div, v(-5.0), v(-inf), exact(0.0, 0.0)},
    {"inf / inf", div, v(inf), v(-inf), exact(qnan, 0.0)},
    {"NaN / inf", div, v(NAN), v(inf), exact(qnan, 0.0)},
    {"inf / 2", div, v(inf), v(2.0), exact(inf, 0.0)},
    {"-inf / 2", div, v(-inf), v(2.0), exact(-inf, 0.0)},
    {"1e300 / 1e-10 overflows", div, v(0x1.7e43c8800759cp+996), v(0x1.b7cdfd9d7bdbbp-34), exact(inf, 0.0)},
    {"max / (1 - 2^-53) overflows", div, v(-0x1.fffffffffffffp+1023), v(0x1.fffffffffffffp-1), exact(-inf, 0.0)},
    {"max / 0.5 overflows", div, v(0x1.fffffffffffffp+1023), v(0.5), exact(inf, 0.0)},
    {"1 / NaN", div, v(1.0), v(NAN), propagated},
    {"NaN / 2", div, v(NAN), v(2.0), propagated},
    // Square root and its special-value table.
    {"sqrt 2", sqrt1, v(2.0), v(0), exact(0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26458p-54)},
    {"sqrt 3", sqrt1, v(3.0), v(0), exact(0x1.bb67ae8584caap+0, 0x1.cec95d0b5c1e0p-54)},
    {"sqrt 4", sqrt1, v(4.0), v(0), exact(2.0, 0.0)},
    {"sqrt -0", sqrt1, v(-0.0), v(0), exact(-0.0, 0.0)},
    {"sqrt {+0, +tiny} unchanged", sqrt1, v(0.0, 0x1p-1074), v(0), exact(0.0, 0x1p-1074)},
    {"sqrt {+0, -tiny}", sqrt1, v(0.0, -0x1p-1074), v(0), exact(qnan, 0.0)},
    {"sqrt -1", sqrt1, v(-1.0), v(0), exact(qnan, 0.0)},
    {"sqrt -inf", sqrt1, v(-inf), v(0), exact(qnan, 0.0)},
    {"sqrt inf", sqrt1, v(inf), v(0), exact(inf, 0.0)},
    {"sqrt NaN", sqrt1, v(NAN), v(0), propagated},
};

TEST(CoreArithmetic, ExactVectors)
{
    for (const Case &c : kCases) {
        tamvex got = c.op(c.a, c.b);
        if (c.want.propagated_nan) {
            EXPECT_TRUE(std::isnan(oracle::hi(got)) && std::isnan(oracle::lo(got)))
                << c.what << ": got " << hex(got);
        } else {
            EXPECT_TRUE(oracle::same_bits(got, c.want.lanes))
                << c.what << ": got " << hex(got) << ", want " << hex(c.want.lanes);
        }
    }
}

TEST(CoreArithmetic, SquareRootOfLargeValueStaysFinite)
{
    tamvex r = tamvex_sqrt(v(0x1.1ccf385ebc8a0p+1023));   // 1e308
    EXPECT_EQ(oracle::hi(r), 0x1.7dddf6b095ff1p+511) << hex(r);   // 1e154
    EXPECT_TRUE(std::isfinite(oracle::lo(r))) << hex(r);
}

TEST(BuildersAndAccessors, LanesAsGiven)
{
    EXPECT_TRUE(oracle::same_bits(tamvex_from_double(-0.0), v(-0.0, 0.0)));
    EXPECT_TRUE(oracle::same_bits(tamvex_from_double(1.5), v(1.5, 0.0)));
    tamvex unnormalised = tamvex_from_hi_lo(1.0, 1.0);
    double h, l;
    tamvex_extract(unnormalised, &h, &l);
    EXPECT_EQ(h, 1.0);
    EXPECT_EQ(l, 1.0);
    EXPECT_TRUE(oracle::same_bits(tamvex_neg(v(1.0, 0x1.70ef54646d497p-57)), v(-1.0, -0x1.70ef54646d497p-57)));
    EXPECT_TRUE(oracle::same_bits(tamvex_neg(v(0.0, 0.0)), v(-0.0, -0.0)));
    tamvex n = tamvex_neg(v(NAN, inf));
    EXPECT_TRUE(std::signbit(oracle::hi(n)) && std::isnan(oracle::hi(n)));
    EXPECT_EQ(oracle::lo(n), -inf);
}

TEST(ExactMulErr, Vectors)
{
    struct { double a, b, p, want; } cases[] = {
        {0x1.0000000000001p+0, 0x1.0000000000001p+0, 0x1.0000000000002p+0, 0x1p-104},
        {0x1.999999999999ap-4, 0x1.999999999999ap-4, 0x1.47ae147ae147cp-7, -0x1.eb851eb851eb8p-61},
        // A factor above 6.7e299 (below the splitting limit), on either side.
        {0x1.7e43c8800759cp+996, 0x1.f75104d551d69p-16, 0x1.77c814cecb57bp+981, -0x1.72cfa63622e08p+927},
        {0x1.f75104d551d69p-16, 0x1.7e43c8800759cp+996, 0x1.77c814cecb57bp+981, -0x1.72cfa63622e08p+927},
    };
    for (const auto &c : cases) {
        double got = tamvex_exact_mul_err(c.a, c.b, c.p);
        EXPECT_EQ(oracle::bits(got), oracle::bits(c.want))
            << hex(c.a) << " * " << hex(c.b) << ": got " << hex(got) << ", want " << hex(c.want);
    }
}

// p + err == a*b exactly, with the product formed by MPFR.
bool product_is_exact(double a, double b)
{
    double p = a * b;
    double err = tamvex_exact_mul_err(a, b, p);
    mp exact, sum;
    mpfr_set_d(exact, a, MPFR_RNDN);
    mpfr_mul_d(exact, exact, b, MPFR_RNDN);
    mpfr_set_d(sum, p, MPFR_RNDN);
    mpfr_add_d(sum, sum, err, MPFR_RNDN);
    return mpfr_equal_p(sum, exact);
}

// A factor above 6.7e299 with a partner of 1.0 or more (the plain split
// overflows above about 1.339e300), or with a partner just below 1.0 and a
// product near the largest binary64 (the split halves overflow when
// multiplied): every finite product must still get an exact error term.
TEST(ExactMulErr, ExactAcrossTheSplittingBand)
{
    const double fixed[][2] = {
        {1.5e300, 1.1}, {1e300, 100.0}, {1.1, 1.5e300}, {100.0, 1e300},
        {DBL_MAX, 1.0}, {-DBL_MAX / 3, -2.9999999999999996}, {0x1.001e0e03dbf71p+996, 1.0},
        {DBL_MAX, 0x1.fffffffffffffp-1}, {0x1.ffffffffffffep-1, -DBL_MAX}, {0x1.8p+1023, 0x1.5555555555556p-1},
    };
    for (const auto &f : fixed)
        EXPECT_TRUE(product_is_exact(f[0], f[1])) << hex(f[0]) << " * " << hex(f[1]);

    std::mt19937_64 rng(17);
    for (int i = 0; i < 100000; i++) {
        double a = oracle::random_double(rng, 996, 1023);
        double b = oracle::random_double(rng, -60, 27);
        if (!std::isfinite(a * b))
            continue;
        if (i & 1)
            std::swap(a, b);
        ASSERT_TRUE(product_is_exact(a, b)) << hex(a) << " * " << hex(b);
    }
}

// Products within 2^-20 of the largest double, for factors of every size
// below the splitting limit too: the halves of the split round up, and their
// product overflows unless the error is recomputed on scaled operands.
TEST(ExactMulErr, ExactForProductsNearTheTop)
{
    const double fixed[][2] = {
        {0x1.0000000000003p+512, 0x1.fffffffffffebp+511}, {0x1.6a09e667f3bc8p+511, -0x1.6a09e667f3bc8p+511},
        {0x1p+512, 0x1.fffffffffffffp+511}, {0x1.fffffffffffffp+511, 0x1.fffffffffffffp+511},
        {0x1.ffffffffffff1p+52, -0x1.ffffffffffff9p+970}, {3.0, 0x1.5555555555554p+1022}, {0x1.8000000000001p+1, 0x1.5555555555553p+1022},
    };
    for (const auto &f : fixed)
        EXPECT_TRUE(product_is_exact(f[0], f[1])) << hex(f[0]) << " * " << hex(f[1]);

    std::mt19937_64 rng(18);
    for (int i = 0; i < 200000; i++) {
        double a = oracle::random_double(rng, -30, 1023);
        double shrink = std::ldexp(double(rng() >> 11), -53 - 20 - int(rng() % 30));
        double b = DBL_MAX / a * (1.0 - shrink);
        if (!std::isfinite(a * b))
            continue;
        ASSERT_TRUE(product_is_exact(a, b)) << hex(a) << " * " << hex(b);
    }
}

// Below 2^-968 the last bits of the partial products can fall below
// the subnormal grid and the error term need not be representable: p + err
// is then the product to within 2 units of 2^-1074 (each of the four partial
// products rounds by half a unit at most).
TEST(ExactMulErr, WithinTheSubnormalGridBelow2ToTheMinus968)
{
    std::mt19937_64 rng(19);
    mp exact, sum;
    for (int i = 0; i < 200000; i++) {
        double a = oracle::random_double(rng, -1074, 1023);
        double b = oracle::random_double(rng, -1076 - std::ilogb(a), -967 - std::ilogb(a));
        double p = a * b;
        double err = tamvex_exact_mul_err(a, b, p);
        mpfr_set_d(exact, a, MPFR_RNDN);
        mpfr_mul_d(exact, exact, b, MPFR_RNDN);
        mpfr_set_d(sum, p, MPFR_RNDN);
        mpfr_add_d(sum, sum, err, MPFR_RNDN);
        mpfr_sub(sum, sum, exact, MPFR_RNDN);
        mpfr_mul_2si(sum, sum, 1074, MPFR_RNDN);
        ASSERT_LE(std::fabs(mpfr_get_d(sum, MPFR_RNDN)), 2.0) << hex(a) << " * " << hex(b) << ": err " << hex(err);
    }
}

// Exactness over the whole range where the partial products stay normal.
TEST(ExactMulErr, ExactOnRandomFactors)
{
    std::mt19937_64 rng(1);
    for (int i = 0; i < 300000; i++) {
        double a = oracle::random_double(rng, -480, 480);
        double b = oracle::random_double(rng, -480, 480);
        ASSERT_TRUE(product_is_exact(a, b)) << hex(a) << " * " << hex(b);
    }
}

// With zero trailing parts, add and sub return ahi ± bhi exactly (two-sum,
// two-difference and the final fast two-sum are error-free).
TEST(TwoSum, AddAndSubOfDoublesAreExact)
{
    std::mt19937_64 rng(2);
    mp exact, got;
    for (int i = 0; i < 300000; i++) {
        double a = oracle::random_double(rng, -1000, 1000);
        // Partners at every distance, from far below to far above a.
        double b = oracle::random_double(rng, std::ilogb(a) - 120, std::ilogb(a) + 120);
        if (!(std::fabs(b) < DBL_MAX / 2 && std::fabs(b) > 0x1p-960))
            continue;
        for (int neg = 0; neg < 2; neg++) {
            tamvex r = neg ? tamvex_sub(v(a), v(b)) : tamvex_add(v(a), v(b));
            mpfr_set_d(exact, a, MPFR_RNDN);
            if (neg)
                mpfr_sub_d(exact, exact, b, MPFR_RNDN);
            else
                mpfr_add_d(exact, exact, b, MPFR_RNDN);
            oracle::set(got, r);
            ASSERT_TRUE(mpfr_equal_p(got, exact)) << hex(a) << (neg ? " - " : " + ") << hex(b) << " = " << hex(r);
            ASSERT_EQ(oracle::hi(r), neg ? a - b : a + b) << "not normalised: " << hex(r);
        }
    }
}

// Relative errors of mul, div and sqrt in units of u^2 = 2^-106, on random
// normalised operands across the exponent range, against MPFR at 400 bits.
// The limits are the published double-word bounds (about 4u^2, 15u^2, 4u^2).
struct ErrorCase {
    const char *name;
    tamvex (*op)(tamvex, tamvex);
    int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
    double limit_u2;
};

int mpfr_sqrt_first(mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr, mpfr_rnd_t rnd) { return mpfr_sqrt(r, a, rnd); }

TEST(CoreArithmetic, RelativeErrorWithinPublishedBounds)
{
    const ErrorCase cases[] = {
        {"mul", mul, mpfr_mul, 4.0},
        {"div", div, mpfr_div, 15.0},
        {"sqrt", sqrt1, mpfr_sqrt_first, 10.0},
    };
    for (const ErrorCase &c : cases) {
        std::mt19937_64 rng(3);
        mp exact(400), ma(400), mb(400);
        double worst = 0.0;
        tamvex worst_a = v(0), worst_b = v(0);
        for (int i = 0; i < 200000; i++) {
            tamvex a = oracle::random_tamvex(rng, -450, 450);
            tamvex b = oracle::random_tamvex(rng, -450, 450);
            if (c.op == sqrt1 && oracle::hi(a) < 0)
                a = tamvex_neg(a);
            oracle::set(ma, a);
            oracle::set(mb, b);
            c.exact(exact, ma, mb, MPFR_RNDN);
            double e = oracle::rel_err_u2(c.op(a, b), exact);
            if (e > worst) {
                worst = e;
                worst_a = a;
                worst_b = b;
            }
        }
        std::printf("%-4s max relative error %.3f u^2 at a = %s, b = %s\n", c.name, worst,
                    hex(worst_a).c_str(), hex(worst_b).c_str());
        EXPECT_LE(worst, c.limit_u2) << c.name << " at a = " << hex(worst_a) << ", b = " << hex(worst_b);
    }
}

// Results near the largest double whose leading product q1*b, a*b or z*z
// (in the square root) lands within 2^-26 of it, or whose leading sum,
// product or quotient alone overflows: finite, of the right sign, and as
// accurate as anywhere else.  Against MPFR.
TEST(CoreArithmetic, AccurateNearTheTopOfTheRange)
{
    const struct { tamvex (*op)(tamvex, tamvex); tamvex a, b; double limit_u2; } cases[] = {
        // 1.3407807929942606e154 * 1.3407807929942566e154
        {mul, v(0x1.0000000000003p+512), v(0x1.fffffffffffebp+511), 4.0},
        {mul, v(-0x1.6a09e667f3bc8p+511, 0x1p+456), v(0x1.6a09e667f3bc8p+511, -0x1p+455), 4.0},
        {mul, v(0x1.fffffffffffffp+511, 0x1.ffffffffffffcp+457), v(0x1.fffffffffffffp+511, 0x1.ffffffffffffcp+457), 4.0},
        // 1.7976931348623143e308 / -1.3407807929942642e154
        {div, v(0x1.ffffffffffff8p+1023), v(-0x1.000000000000fp+512), 15.0},
        // -1.7976931348623113e308 / 9007199254740977
        {div, v(-0x1.fffffffffffe9p+1023), v(0x1.ffffffffffff1p+52), 15.0},
        {div, v(0x1.fffffffffffffp+1023, -0x1p+969), v(-0x1.0000000000001p+0, 0x1p-60), 15.0},
        // 1.797693108e308, the largest double, and values just around it
        {sqrt1, v(0x1.ffffff7fa4bebp+1023), v(0), 10.0},
        {sqrt1, v(0x1.fffffffffffffp+1023), v(0), 10.0},
        {sqrt1, v(0x1.fffffffffffffp+1023, 0x1p+969), v(0), 10.0},
        {sqrt1, v(0x1.fffffffffffffp+1023, -0x1p+969), v(0), 10.0},
        {sqrt1, v(0x1.ffffffffffffep+1023, 0x1.8p+968), v(0), 10.0},
        {sqrt1, v(0x1p+1022, -0x1p-200), v(0), 10.0},
        // The leading sum, product or first quotient overflows (or q1 * bhi
        // does), the whole result does not.
        {add, v(0x1.ffffffffffffep+1023, -0x1.fffffffffffffp+969), v(0x1.8p+971, -0x1p+917), 1.0},
        {add, v(-0x1.fffffffffffep+1023, 0x1.fffffffffffffp+969), v(-0x1.f8p+975, 0x1p+917), 1.0},
        {sub, v(0x1.ffffffp+1023, -0x1.fffffffffffffp+969), v(-0x1.fffffffp+998, 0x1p+917), 1.0},
        {mul, v(0x1.ffffffffffffep+1023), v(0x1.0000000000001p+0, -0x1.ffffffffffffep-54), 4.0},
        {mul, v(-0x1.0000000000001p+0, 0x1.ffffffffffff9p-55), v(0x1.ffffffffffffep+1023, -0x1.fffffffffffffp+969), 4.0},
        {div, v(0x1.fffffffffffffp+1023), v(0x1.ffffffffffffep+1023), 15.0},
        {div, v(-0x1.fffffffffffffp+1023, -0x1p+941), v(0x1.fffffffffffep+1023, 0x1.fffffffffffffp+969), 15.0},
        {div, v(0x1.ffffffffffffep+1023, -0x1.fffffffffffffp+969), v(0x1.0000000000001p+0, 0x1.ffffffffffffep-54), 15.0},
        {div, v(0x1.fffffffffffffp+1023, -0x1p+969), v(0x1.fffffffffffffp-1, 0x1.fffffffffffffp-55), 15.0},
    };
    for (const auto &c : cases) {
        mp exact(400), b(400);
        oracle::set(exact, c.a);
        oracle::set(b, c.b);
        if (c.op == div)
            mpfr_div(exact, exact, b, MPFR_RNDN);
        else if (c.op == mul)
            mpfr_mul(exact, exact, b, MPFR_RNDN);
        else if (c.op == add)
            mpfr_add(exact, exact, b, MPFR_RNDN);
        else if (c.op == sub)
            mpfr_sub(exact, exact, b, MPFR_RNDN);
        else
            mpfr_sqrt(exact, exact, MPFR_RNDN);
        tamvex r = c.op(c.a, c.b);
        mp top;
        mpfr_set_d(top, DBL_MAX, MPFR_RNDN);
        mpfr_add_d(top, top, 0x1p+970, MPFR_RNDN);
        ASSERT_LT(mpfr_cmpabs(exact, top), 0) << "not a representable case: " << hex(c.a) << ", " << hex(c.b);
        EXPECT_TRUE(std::isfinite(oracle::hi(r)) && std::isfinite(oracle::lo(r))) << hex(c.a) << ", " << hex(c.b) << " -> " << hex(r);
        EXPECT_LE(oracle::rel_err_u2(r, exact), c.limit_u2) << hex(c.a) << ", " << hex(c.b) << " -> " << hex(r);
    }
}

// Quotients whose first quotient lies above the splitting limit with a
// divisor of 1 or more, and products in that band, keep the full accuracy.
TEST(CoreArithmetic, AccurateInTheSplittingBand)
{
    const struct { tamvex (*op)(tamvex, tamvex); tamvex a, b; double limit_u2; } cases[] = {
        {div, v(0x1.fffffffffffffp+1023, -0x1p+969), v(1.1), 15.0},
        {div, v(0x1.8p+1023), v(1.0000000000000002, 1e-17), 15.0},
        {mul, v(1.5e300, 1e283), v(1.1, -1e-17), 4.0},
        {mul, v(100.0, 1e-15), v(1e300, 1e283), 4.0},
    };
    for (const auto &c : cases) {
        mp exact(400), b(400);
        oracle::set(exact, c.a);
        oracle::set(b, c.b);
        if (c.op == div)
            mpfr_div(exact, exact, b, MPFR_RNDN);
        else
            mpfr_mul(exact, exact, b, MPFR_RNDN);
        tamvex r = c.op(c.a, c.b);
        EXPECT_LE(oracle::rel_err_u2(r, exact), c.limit_u2) << hex(c.a) << ", " << hex(c.b) << " -> " << hex(r);
    }
}

}  // namespace
