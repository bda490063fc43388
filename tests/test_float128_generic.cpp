// What generic C++ code reads of float128: std::numeric_limits, checked
// for the property each member claims (the decimal digit counts through
// the exact text functions); conversions from and to integers
// and to double; isfinite, signbit, copysign, fabs, ldexp, frexp, hypot;
// complex128's square root and mixed real operands.  MPFR and MPC are the
// oracles.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "complex_oracle.h"
#include "oracle.h"
#include "tamvex_charconv.hpp"
#include "tamvex_complex.hpp"

using oracle::hex;
using oracle::mp;
using oracle::v;
using tvx::complex128;
using tvx::float128;
typedef std::numeric_limits<float128> lim;

namespace {

bool same(const float128 &a, tamvex b) { return oracle::same_bits(a.data, b); }

// |got - exact| / |exact| as a multiple of epsilon.
double in_eps(const float128 &got, mpfr_srcptr exact) { return oracle::rel_err_u2(got.data, exact) / 16.0; }

TEST(Limits, ValuesAndTheirRelations)
{
    EXPECT_TRUE(lim::is_specialized && lim::is_signed && lim::is_bounded && lim::has_infinity && lim::has_quiet_NaN);
    EXPECT_FALSE(lim::is_integer || lim::is_exact || lim::is_iec559 || lim::is_modulo || lim::traps);
    EXPECT_TRUE(same(lim::min(), v(0x1p-968)));
    EXPECT_TRUE(same(lim::max(), v(DBL_MAX, 0x1.fffffffffffffp+969)));
    EXPECT_TRUE(same(lim::lowest(), v(-DBL_MAX, -0x1.fffffffffffffp+969)));
    EXPECT_TRUE(same(lim::epsilon(), v(0x1p-102)));
    EXPECT_TRUE(same(lim::round_error(), v(1.0)));
    EXPECT_TRUE(same(lim::denorm_min(), v(0x1p-1074)));
    EXPECT_TRUE(same(lim::infinity(), v(INFINITY)));
    EXPECT_TRUE(same(lim::quiet_NaN(), v(oracle::qnan)));
    EXPECT_TRUE(tvx::isnan(lim::signaling_NaN()));
    // The binary relations of the standard: min = 2^(min_exponent - 1),
    // 2^(max_exponent - 1) <= max < 2^max_exponent, epsilon = 2^-102 bounds
    // (not 2^(1 - digits)), and the decimal counts from digits.
    EXPECT_TRUE(same(lim::min(), v(std::ldexp(1.0, lim::min_exponent - 1))));
    EXPECT_EQ(lim::max_exponent, DBL_MAX_EXP);
    EXPECT_EQ(lim::digits10, int(std::floor((lim::digits - 1) * std::log10(2.0))));
    EXPECT_EQ(lim::max_digits10, int(std::ceil(1 + lim::digits * std::log10(2.0))));
    // 10^min_exponent10 is the smallest power of ten from min() on, and
    // 10^max_exponent10 the largest up to max().
    mp m, p, t;
    oracle::set(m, lim::min().data);
    mpfr_set_si(t, 10, MPFR_RNDN);
    mpfr_pow_si(p, t, lim::min_exponent10, MPFR_RNDN);
    EXPECT_GE(mpfr_cmp(p, m), 0);
    mpfr_pow_si(p, t, lim::min_exponent10 - 1, MPFR_RNDN);
    EXPECT_LT(mpfr_cmp(p, m), 0);
    oracle::set(m, lim::max().data);
    mpfr_pow_si(p, t, lim::max_exponent10, MPFR_RNDN);
    EXPECT_LE(mpfr_cmp(p, m), 0);
    mpfr_pow_si(p, t, lim::max_exponent10 + 1, MPFR_RNDN);
    EXPECT_GT(mpfr_cmp(p, m), 0);
}

// max() is normalised (hi = fl(hi + lo)) and the next trailing part up is
// not: hi would round to infinity.  Arithmetic on it stays finite and
// within epsilon.
TEST(Limits, MaxIsTheLargestNormalisedValue)
{
    const double hi = DBL_MAX, lo = 0x1.fffffffffffffp+969;
    EXPECT_EQ(hi + lo, hi);
    EXPECT_EQ(hi + std::nextafter(lo, INFINITY), INFINITY);
    const float128 mx = lim::max();
    mp a, r;
    oracle::set(a, mx.data);
    mpfr_mul_d(r, a, 0.5, MPFR_RNDN);
    EXPECT_LE(in_eps(mx * float128(0.5), r), 1.0);
    EXPECT_LE(in_eps(mx / float128(2), r), 1.0);
    EXPECT_LE(in_eps(mx - mx * float128(0.5), r), 1.0);
    EXPECT_LE(in_eps(mx * float128(1), a), 1.0);
    EXPECT_LE(in_eps(mx / float128(1), a), 1.0);
    mpfr_sqrt(r, a, MPFR_RNDN);
    EXPECT_LE(in_eps(tvx::sqrt(mx), r), 1.0);
    EXPECT_TRUE(tvx::isinf(mx * float128(1 + 0x1p-52)));
    EXPECT_TRUE(same(mx - mx, v(0.0)));
}

// digits: every 107-bit significand from min() on is a value (hi its
// leading 53 bits rounded, lo the exact rest), up to the top binade;
// below min() that fails (2^-969 (1 + 2^-106) needs a trailing part of
// 2^-1075).
TEST(Limits, DigitsAreRepresentableFromMin)
{
    std::mt19937_64 rng(107);
    mp x(lim::digits), rest;
    for (int i = 0; i < 20000; i++) {
        const int e = (i % 4 == 0) ? lim::min_exponent - 1 + int(rng() % 8) : int(rng() % 1991) - 968;
        // A random 107-bit significand 2^106 + a 2^53 + b scaled into
        // [2^e, 2^(e+1)): a and b below 2^53.
        mpfr_set_ui(x, 1, MPFR_RNDN);
        mpfr_mul_2si(x, x, 53, MPFR_RNDN);
        mpfr_add_ui(x, x, rng() >> 11, MPFR_RNDN);
        mpfr_mul_2si(x, x, 53, MPFR_RNDN);
        mpfr_add_ui(x, x, rng() >> 11, MPFR_RNDN);
        mpfr_mul_2si(x, x, e - 106, MPFR_RNDN);
        const double hi = mpfr_get_d(x, MPFR_RNDN);
        if (std::isinf(hi))
            continue;
        mpfr_sub_d(rest, x, hi, MPFR_RNDN);
        const double lo = mpfr_get_d(rest, MPFR_RNDN);
        ASSERT_EQ(mpfr_cmp_d(rest, lo), 0) << "exponent " << e;
        ASSERT_EQ(hi + lo, hi);
    }
    mpfr_set_ui(x, 1, MPFR_RNDN);
    mpfr_mul_2si(x, x, 106, MPFR_RNDN);
    mpfr_add_ui(x, x, 1, MPFR_RNDN);
    mpfr_mul_2si(x, x, -969 - 106, MPFR_RNDN);
    mpfr_sub_d(rest, x, mpfr_get_d(x, MPFR_RNDN), MPFR_RNDN);
    EXPECT_NE(mpfr_cmp_d(rest, mpfr_get_d(rest, MPFR_RNDN)), 0);
}

// epsilon bounds the relative error of *, / and sqrt, and of + and -
// relative to |a| + |b|, for operands and results from min() on; checked on
// random operands over the whole range and on products and quotients that
// land in [min, 4 min).
TEST(Limits, EpsilonBoundsTheOperations)
{
    std::mt19937_64 rng(102);
    mp a, b, r, s;
    double worst[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 40000; i++) {
        const bool near_min = i % 2;
        float128 x = oracle::random_tamvex(rng, -480, near_min ? 0 : 480);
        float128 y = oracle::random_tamvex(rng, -480, 480);
        if (near_min)   // |y| about 2^-968 / |x|, so that |x y| lies in [min, 8 min)
            y = tvx::ldexp(tvx::fabs(float128(oracle::random_tamvex(rng, 0, 1))), -968 - std::ilogb(double(x)));
        oracle::set(a, x.data);
        oracle::set(b, y.data);
        mpfr_mul(r, a, b, MPFR_RNDN);
        worst[0] = std::max(worst[0], in_eps(x * y, r));
        mpfr_div(r, a, b, MPFR_RNDN);
        if (!near_min)
            worst[1] = std::max(worst[1], in_eps(x / y, r));
        else {   // a quotient in [min, 8 min): the product divided by x
            const float128 xy = x * y;
            oracle::set(s, xy.data);
            mpfr_div(r, s, a, MPFR_RNDN);
            worst[1] = std::max(worst[1], in_eps(xy / x, r));
        }
        const float128 ax = tvx::fabs(x);
        oracle::set(s, ax.data);
        mpfr_sqrt(r, s, MPFR_RNDN);
        worst[2] = std::max(worst[2], in_eps(tvx::sqrt(ax), r));
        // Sums: the error against |a| + |b|.
        for (int op = 0; op < 2; op++) {
            const float128 got = op ? x - y : x + y;
            mp g, d, n, ab, bb;
            oracle::set(g, got.data);
            (op ? mpfr_sub : mpfr_add)(d, a, b, MPFR_RNDN);
            mpfr_sub(d, g, d, MPFR_RNDN);
            mpfr_abs(ab, a, MPFR_RNDN);
            mpfr_abs(bb, b, MPFR_RNDN);
            mpfr_add(n, ab, bb, MPFR_RNDN);
            mpfr_div(d, d, n, MPFR_RNDN);
            mpfr_abs(d, d, MPFR_RNDN);
            worst[3 + op] = std::max(worst[3 + op], mpfr_get_d(d, MPFR_RNDU) / 0x1p-102);
        }
    }
    const char *names[5] = {"*", "/", "sqrt", "+", "-"};
    for (int k = 0; k < 5; k++) {
        std::printf("  %-4s largest error %.3f epsilon\n", names[k], worst[k]);
        EXPECT_LE(worst[k], 1.0) << names[k];
    }
}

// x written by the exact text functions in the scientific layout with
// `digits` significant digits, and read back by them.
std::string write(const float128 &x, int digits)
{
    char buf[128];
    const auto r = tvx::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, digits - 1);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

float128 read(const std::string &text)
{
    float128 x;
    const auto r = tvx::from_chars(text.data(), text.data() + text.size(), x);
    EXPECT_EQ(r.ec, std::errc()) << text;
    EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
    return x;
}

// Through the exact text functions (tamvex_charconv.hpp): digits10, 31
// significant digits read and written back give the same text;
// max_digits10, a value on the 107-bit grid written with 34 digits reads
// back to a value that rounds to it on that grid (MPFR rounds), while 33
// digits do not always (so 34 is the least that works).
TEST(Limits, DecimalDigitsRoundTrip)
{
    std::mt19937_64 rng(31);
    for (int i = 0; i < 3000; i++) {
        std::string text = (rng() & 1) ? "-" : "";
        text += char('1' + rng() % 9);
        text += '.';
        for (int k = 1; k < lim::digits10; k++)
            text += char('0' + rng() % 10);
        const int e = int(rng() % 570) - 285;
        text += (e < 0 ? "e-" : "e+") + std::string(std::abs(e) < 10 ? "0" : "") + std::to_string(std::abs(e));
        ASSERT_EQ(write(read(text), lim::digits10), text);
    }
    int short_failures = 0;
    for (int i = 0; i < 3000; i++) {
        mp grid(lim::digits), exact, rounded(lim::digits);
        oracle::set(grid, oracle::random_tamvex(rng, -960, 1000));   // rounded to 107 bits
        const float128 x = v(mpfr_get_d(grid, MPFR_RNDN), 0.0);
        mpfr_sub_d(exact, grid, oracle::hi(x.data), MPFR_RNDN);
        const float128 on_grid = v(oracle::hi(x.data), mpfr_get_d(exact, MPFR_RNDN));   // exact
        for (int d : {lim::max_digits10, lim::max_digits10 - 1}) {
            const float128 back = read(write(on_grid, d));
            oracle::set(exact, back.data);
            mpfr_set(rounded, exact, MPFR_RNDN);
            if (d == lim::max_digits10)
                ASSERT_TRUE(mpfr_equal_p(rounded, grid)) << hex(on_grid.data) << " read back as " << hex(back.data);
            else
                short_failures += !mpfr_equal_p(rounded, grid);
        }
    }
    EXPECT_GT(short_failures, 0);
}

TEST(Conversions, FromIntegersExactly)
{
    mp want, got;
    auto check = [&](auto value, const char *what) {
        const float128 x = value;
        if (std::is_signed_v<decltype(value)>)
            mpfr_set_sj(want, intmax_t(value), MPFR_RNDN);
        else
            mpfr_set_uj(want, uintmax_t(value), MPFR_RNDN);
        oracle::set(got, x.data);
        EXPECT_TRUE(mpfr_equal_p(want, got)) << what << " " << hex(x.data);
        EXPECT_EQ(oracle::hi(x.data) + oracle::lo(x.data), oracle::hi(x.data)) << what << " normalised";
        EXPECT_EQ(static_cast<decltype(value)>(x), value) << what << " back";
    };
    check(INT64_MIN, "INT64_MIN");
    check(INT64_MAX, "INT64_MAX");
    check(UINT64_MAX, "UINT64_MAX");
    check(int64_t((1LL << 53) + 1), "2^53 + 1");
    check(int64_t(-(1LL << 53) - 1), "-2^53 - 1");
    check(uint64_t((1ULL << 63) + 1), "2^63 + 1");
    check(int32_t(INT32_MIN), "INT32_MIN");
    check(uint32_t(UINT32_MAX), "UINT32_MAX");
    check(int16_t(-32768), "int16");
    check(static_cast<signed char>(-128), "signed char");
    check(static_cast<unsigned char>(255), "unsigned char");
    check(0L, "zero");
    std::mt19937_64 rng(64);
    for (int i = 0; i < 2000; i++) {
        const uint64_t u = rng() >> (rng() % 64);
        check(u, "random uint64");
        check(int64_t(u) * ((i & 1) ? -1 : 1), "random int64");
    }
    // Integers that binary64 holds give the lanes of float128(double), the
    // trailing +0.0 included (negative ones too), as before the integer
    // constructor existed.
    for (int64_t k : {int64_t(0), int64_t(-1), int64_t(-3), int64_t(7), -(int64_t(1) << 53), int64_t(1) << 53,
                      int64_t(-4294967297LL)}) {
        EXPECT_TRUE(same(float128(k).data, tamvex_from_double(double(k)))) << k;
        EXPECT_TRUE(same(float128(int(k % 1000)).data, tamvex_from_double(double(k % 1000)))) << k;
    }
    // Either operand converts, exactly: (2^63 + 1) - 2^63 is 1.
    const float128 one = (uint64_t(1) << 63) + 1ULL;
    EXPECT_TRUE(same(one - float128(0x1p63), v(1.0)));
    EXPECT_TRUE(same(2 * float128(0.1), (float128(0.1) * 2).data));
    EXPECT_TRUE(1 < float128(1.5) && float128(1.5) < 2);
}

TEST(Conversions, ToIntegersTruncateAndSaturate)
{
    const float128 nan = lim::quiet_NaN(), inf = lim::infinity();
    EXPECT_EQ(static_cast<int>(float128(v(3.0, -1e-16))), 2);
    EXPECT_EQ(static_cast<int>(float128(v(-3.0, 1e-16))), -2);
    EXPECT_EQ(static_cast<int>(float128(-7.9)), -7);
    EXPECT_EQ(static_cast<int64_t>(float128(v(0x1p63, -1.0))), INT64_MAX);
    EXPECT_EQ(static_cast<int64_t>(float128(v(0x1p63, -2048.0))), INT64_MAX - 2047);
    EXPECT_EQ(static_cast<int64_t>(float128(0x1p63)), INT64_MAX);          // saturates
    EXPECT_EQ(static_cast<int64_t>(float128(-0x1p63)), INT64_MIN);         // exact
    EXPECT_EQ(static_cast<int64_t>(float128(v(-0x1p63, -1.0))), INT64_MIN);  // saturates
    EXPECT_EQ(static_cast<uint64_t>(float128(v(0x1p64, -1.0))), UINT64_MAX);
    EXPECT_EQ(static_cast<uint64_t>(float128(v(0x1p64, -3.5))), UINT64_MAX - 3);
    EXPECT_EQ(static_cast<uint64_t>(float128(-0.5)), 0u);
    EXPECT_EQ(static_cast<uint64_t>(float128(-1.0)), 0u);
    EXPECT_EQ(static_cast<int32_t>(float128(v(0x1p31, -0.5))), INT32_MAX);
    EXPECT_EQ(static_cast<int32_t>(float128(1e300)), INT32_MAX);
    EXPECT_EQ(static_cast<int32_t>(inf), INT32_MAX);
    EXPECT_EQ(static_cast<int32_t>(-inf), INT32_MIN);
    EXPECT_EQ(static_cast<int32_t>(nan), 0);
    EXPECT_EQ(static_cast<uint8_t>(float128(255.9)), 255);
}

// double(x) is hi + lo rounded once to nearest, for any pair, normalised
// or not (a trailing part above half an ulp moves it).
TEST(Conversions, ToDoubleRoundsTheSum)
{
    EXPECT_EQ(double(float128(v(1.0, 0x1p-53))), 1.0);   // tie, to even
    EXPECT_EQ(double(float128(v(1.0, 0x1p-53 + 0x1p-100))), 1.0 + 0x1p-52);
    EXPECT_EQ(double(float128(v(1.0, -0x1p-53 - 0x1p-100))), 1.0 - 0x1p-53);
    EXPECT_EQ(double(lim::max()), DBL_MAX);
    EXPECT_TRUE(std::isnan(double(lim::quiet_NaN())));
    std::mt19937_64 rng(5);
    mp s;
    for (int i = 0; i < 5000; i++) {
        const double hi = oracle::random_double(rng, -1000, 1000);
        const double lo = std::ldexp(oracle::random_double(rng, -2, 0), std::ilogb(hi) - 53);
        oracle::set(s, v(hi, lo));
        ASSERT_EQ(double(float128(v(hi, lo))), mpfr_get_d(s, MPFR_RNDN)) << hex(v(hi, lo));
    }
}

TEST(Utilities, ClassificationSignAndMagnitude)
{
    struct Case {
        tamvex x;
        bool finite, sign;
    };
    const Case cases[] = {
        {v(1.0, -0x1p-60), true, false}, {v(-0.0), true, true}, {v(0.0), true, false},
        {v(-1e-300, 1e-320), true, true}, {v(INFINITY), false, false}, {v(-INFINITY), false, true},
        {v(oracle::qnan), false, false}, {v(-oracle::qnan), false, true},
    };
    for (const Case &c : cases) {
        const float128 x = c.x;
        EXPECT_EQ(tvx::isfinite(x), c.finite) << hex(c.x);
        EXPECT_EQ(tvx::signbit(x), c.sign) << hex(c.x);
        EXPECT_TRUE(same(tvx::fabs(x), tvx::abs(x).data)) << hex(c.x);
        EXPECT_FALSE(tvx::signbit(tvx::copysign(x, float128(2.0)))) << hex(c.x);
        EXPECT_TRUE(tvx::signbit(tvx::copysign(x, float128(-0.0)))) << hex(c.x);
    }
    EXPECT_TRUE(same(tvx::copysign(float128(v(1.0, -0x1p-60)), float128(-3.0)), v(-1.0, 0x1p-60)));
}

TEST(Utilities, LdexpAndFrexpAgainstMpfr)
{
    std::mt19937_64 rng(2);
    mp x, y;
    for (int i = 0; i < 20000; i++) {
        const float128 a = oracle::random_tamvex(rng, -1000, 1000);
        oracle::set(x, a.data);
        int e;
        const float128 m = tvx::frexp(a, &e);
        oracle::set(y, m.data);
        mpfr_mul_2si(y, y, e, MPFR_RNDN);
        // Exact, and |m| in [1/2, 1) as a value.
        ASSERT_TRUE(mpfr_equal_p(x, y)) << hex(a.data);
        oracle::set(y, tvx::abs(m).data);
        ASSERT_TRUE(mpfr_cmp_d(y, 0.5) >= 0 && mpfr_cmp_ui(y, 1) < 0) << hex(a.data);
        // ldexp is exact while the result stays from 2^-968 on; below, each
        // part is rounded once: within 2^-1074 of the exact scaled value.
        const int n = int(rng() % 2400) - 1200;
        const float128 b = tvx::ldexp(a, n);
        oracle::set(y, b.data);
        mpfr_mul_2si(x, x, n, MPFR_RNDN);
        if (std::fabs(std::ilogb(oracle::hi(a.data)) + double(n)) < 1023) {
            if (std::ilogb(oracle::hi(a.data)) + n >= -968)
                ASSERT_TRUE(mpfr_equal_p(x, y)) << hex(a.data) << " * 2^" << n;
            else
                ASSERT_LE(oracle::abs_err(b.data, x), 0x1p-1074) << hex(a.data) << " * 2^" << n;
        } else if (std::ilogb(oracle::hi(a.data)) + n > 1024) {
            ASSERT_TRUE(tvx::isinf(b)) << hex(a.data) << " * 2^" << n;
        }
    }
    // A leading power of two with a trailing part of the other sign lies
    // below it: frexp({1, -2^-60}) keeps the value as the fraction, e = 0.
    int e;
    EXPECT_TRUE(same(tvx::frexp(float128(v(1.0, -0x1p-60)), &e), v(1.0, -0x1p-60)));
    EXPECT_EQ(e, 0);
    EXPECT_TRUE(same(tvx::frexp(float128(v(-4.0, 0x1p-70)), &e), v(-1.0, 0x1p-72)));
    EXPECT_EQ(e, 2);
    EXPECT_TRUE(same(tvx::frexp(float128(v(0.5, 0x1p-70)), &e), v(0.5, 0x1p-70)));
    EXPECT_EQ(e, 0);
    EXPECT_TRUE(tvx::isinf(tvx::frexp(lim::infinity(), &e)));
    EXPECT_TRUE(same(tvx::frexp(float128(-0.0), &e), v(-0.0)));
    EXPECT_EQ(e, 0);
}

TEST(Utilities, HypotAgainstMpfr)
{
    std::mt19937_64 rng(3);
    mp a, b, r, t;
    double worst = 0;
    for (int i = 0; i < 20000; i++) {
        const int lo = (i % 3 == 0) ? 900 : (i % 3 == 1) ? -1000 : -40;
        const float128 x = oracle::random_tamvex(rng, lo, lo + 123), y = oracle::random_tamvex(rng, lo, lo + 123);
        oracle::set(a, x.data);
        oracle::set(b, y.data);
        mpfr_hypot(r, a, b, MPFR_RNDN);
        if (mpfr_cmp_d(r, 0x1p-916) < 0 || mpfr_cmp_d(r, DBL_MAX) > 0)
            continue;
        worst = std::max(worst, in_eps(tvx::hypot(x, y), r));
    }
    std::printf("  hypot largest error %.3f epsilon\n", worst);
    EXPECT_LE(worst, 1.0);
    EXPECT_TRUE(tvx::isinf(tvx::hypot(lim::quiet_NaN(), -lim::infinity())));
    EXPECT_TRUE(tvx::isnan(tvx::hypot(lim::quiet_NaN(), float128(1.0))));
    EXPECT_TRUE(tvx::isinf(tvx::hypot(lim::max(), lim::max())));
    EXPECT_TRUE(same(tvx::hypot(float128(3.0), float128(-4.0)), v(5.0)));
}

// The principal square root against MPC, normwise within epsilon, over
// every scale and all four quadrants; the special values of Annex G.
TEST(Complex, SqrtAgainstMpc)
{
    std::mt19937_64 rng(4);
    double worst = 0;
    for (int i = 0; i < 20000; i++) {
        const int base = int(rng() % 1700) - 800;   // |z| from about 2^-900
        const int spread = (i % 4 == 0) ? 100 : 3;
        const complex128 z(float128(oracle::random_tamvex(rng, base - spread, base)),
                           float128(oracle::random_tamvex(rng, base - spread, base)));
        oracle::mpcx exact, w;
        oracle::set(w, z.data);
        mpc_sqrt(exact, w, MPC_RNDNN);
        worst = std::max(worst, oracle::rel_err_u2(tvx::sqrt(z).data, exact) / 16.0);
    }
    std::printf("  complex sqrt largest error %.3f epsilon (normwise)\n", worst);
    EXPECT_LE(worst, 1.0);
    const double inf = INFINITY;
    struct Case {
        double x, y, re, im;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0, 0.0}, {-0.0, -0.0, 0.0, -0.0}, {-4.0, 0.0, 0.0, 2.0}, {-4.0, -0.0, 0.0, -2.0},
        {4.0, -0.0, 2.0, -0.0}, {1.0, inf, inf, inf}, {NAN, -inf, inf, -inf}, {-inf, 1.0, 0.0, inf},
        {-inf, -1.0, 0.0, -inf}, {inf, -1.0, inf, -0.0}, {0.0, 2.0, 1.0, 1.0},
    };
    for (const Case &c : cases) {
        const complex128 r = tvx::sqrt(complex128(c.x, c.y));
        // The parts' values and the signs of their leading parts (a
        // negated zero has both lanes negative).
        auto is = [](const float128 &p, double want) {
            const double h = oracle::hi(p.data);
            return (h == want || (std::isnan(h) && std::isnan(want))) && std::signbit(h) == std::signbit(want) &&
                   oracle::lo(p.data) == 0.0;
        };
        EXPECT_TRUE(is(r.real(), c.re) && is(r.imag(), c.im))
            << c.x << " " << c.y << " -> " << oracle::hex(r.data);
    }
    EXPECT_TRUE(tvx::isnan(tvx::sqrt(complex128(NAN, 1.0)).real()));
}

// A real operand acts on each part alone: the bits of the real operations.
TEST(Complex, MixedRealOperands)
{
    const complex128 z(float128(v(1.0, 0x1p-60)), float128(v(-3.0, 0x1p-58)));
    const float128 r = v(0.1, -0x1.999999999999ap-58);
    EXPECT_TRUE(same((z * r).real(), (z.real() * r).data) && same((z * r).imag(), (z.imag() * r).data));
    EXPECT_TRUE(same((r * z).imag(), (r * z.imag()).data));
    EXPECT_TRUE(same((z / r).imag(), (z.imag() / r).data));
    EXPECT_TRUE(same((z + r).real(), (z.real() + r).data) && same((z + r).imag(), z.imag().data));
    EXPECT_TRUE(same((r - z).imag(), (-z.imag()).data));
    const complex128 q = r / z, want = complex128(r) / z;
    EXPECT_TRUE(same(q.real(), want.real().data) && same(q.imag(), want.imag().data));
    // (inf + 0i) * 2 stays inf + 0i (a complex product would make 0 * inf).
    const complex128 big = complex128(float128(INFINITY), float128(0.0)) * float128(2.0);
    EXPECT_TRUE(tvx::isinf(big.real()) && same(big.imag(), v(0.0)));
    EXPECT_TRUE(-z == complex128(-z.real(), -z.imag()));
    EXPECT_TRUE(z != tvx::conj(z) && tvx::conj(tvx::conj(z)) == z);
    EXPECT_TRUE(complex128(2) == complex128(2.0, 0.0));
    complex128 w = z;
    w = 3;
    EXPECT_TRUE(same(w.real(), v(3.0)) && same(w.imag(), v(0.0)));
    w = -2.5;
    EXPECT_TRUE(same(w.real(), v(-2.5)) && same(w.imag(), v(0.0)));
}

}  // namespace
