// The class tvx::float128 and its free functions: exactly the bits of the
// flat layer, the semantics of the operators (compound assignment, NaN
// comparisons, negation), the constants and the text form.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <iomanip>
#include <new>
#include <random>
#include <sstream>
#include <vector>

#include "oracle.h"
#include "tamvex.hpp"

using oracle::hex;
using tvx::float128;

namespace {

using oracle::v;
using oracle::inf;
using oracle::qnan;

::testing::AssertionResult Lanes(const float128 &got, tamvex want)
{
    // Lane bits are compared because numeric equality would accept -0.0 where 0.0 is wanted and
    // would reject a NaN that matches the expected one.
    if (oracle::same_bits(got.data, want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << hex(got.data) << ", want " << hex(want);
}

// Operands for the bit-for-bit comparisons: special values, values with and
// without trailing parts, and random values over a wide exponent range.
std::vector<float128> operands()
{
    // These values also feed the free-function test: exp(710) exceeds DBL_MAX, and exp(-745.5)
    // lies below half of the smallest subnormal, 2^-1074. The trailing part beside 0.1 is the
    // difference between a tenth and the nearest double. {qnan, 1.0} has an ordinary trailing part
    // under a NaN.
    std::vector<float128> xs = {
        v(0.0), v(-0.0), v(1.0), v(-1.0), v(3.0), v(0.1, -0x1.999999999999ap-58), v(2.0, -1e-17),
        v(1e300), v(-1e-300), v(DBL_MAX), v(0x1p-1074), v(inf), v(-inf), v(NAN), v(qnan, 1.0),
        v(0.5), v(-0.75, 1e-18), v(710.0), v(-745.5), v(1e20, 1.0),
    };
    // The fixed seed gives the same list on each call, so a failing pair can be reproduced. The 20
    // values above and 40 random ones make 60 operands, or 3600 ordered pairs in the tests that
    // cross the list with itself.
    std::mt19937_64 rng(1);
    for (int i = 0; i < 40; i++)
        xs.push_back(oracle::random_tamvex(rng, -40, 40));
    return xs;
}

TEST(Float128, Constructors)
{
    EXPECT_TRUE(Lanes(float128(), v(0.0, 0.0)));
    EXPECT_TRUE(Lanes(float128(-0.0), v(-0.0, 0.0)));
    EXPECT_TRUE(Lanes(float128(1.5), v(1.5, 0.0)));
    EXPECT_TRUE(Lanes(float128(v(1.0, 1.0)), v(1.0, 1.0)));   // kept, not normalised
    float128 from_double = 2.25;                               // implicit conversions
    float128 from_tamvex = v(-3.0, 1e-20);
    EXPECT_TRUE(Lanes(from_double, v(2.25)));
    EXPECT_TRUE(Lanes(from_tamvex, v(-3.0, 1e-20)));

    // The default constructor writes both lanes, whatever was in memory.
    alignas(16) unsigned char raw[sizeof(float128)];
    // All bits set is a NaN pattern in binary64, so a lane the constructor failed to write could
    // not pass for 0.0.
    std::memset(raw, 0xff, sizeof raw);
    // There are no parentheses after the type on purpose: `float128()` here could zero the storage
    // before a defaulted constructor ran, and the check would then prove nothing about the
    // constructor.
    float128 *z = new (raw) float128;
    EXPECT_TRUE(Lanes(*z, v(0.0, 0.0)));

    double hi = 0, lo = 0;
    // The two parts differ in sign and size, so an extract that swapped its outputs would fail.
    float128(v(1.0, -0x1p-60)).extract(hi, lo);
    EXPECT_EQ(oracle::bits(hi), oracle::bits(1.0));
    EXPECT_EQ(oracle::bits(lo), oracle::bits(-0x1p-60));
}

// Every operator gives the bits of its flat function, and every comparison
// its truth value, on every pair of operands.
TEST(Float128, OperatorsGiveFlatBits)
{
    const std::vector<float128> xs = operands();
    for (const float128 &fa : xs)
        for (const float128 &fb : xs) {
            const tamvex a = fa.data, b = fb.data;
            // Lanes reports only the result bits; the trace adds the operands to any failure in
            // this iteration.
            SCOPED_TRACE(hex(a) + " op " + hex(b));
            ASSERT_TRUE(Lanes(fa + fb, tamvex_add(a, b)));
            ASSERT_TRUE(Lanes(fa - fb, tamvex_sub(a, b)));
            ASSERT_TRUE(Lanes(fa * fb, tamvex_mul(a, b)));
            ASSERT_TRUE(Lanes(fa / fb, tamvex_div(a, b)));
            // c restarts from fa before each compound operator. Without that, the second check
            // would compute (a + b) - b and compare it with a - b.
            float128 c = fa;
            ASSERT_TRUE(Lanes(c += fb, tamvex_add(a, b)));
            c = fa;
            ASSERT_TRUE(Lanes(c -= fb, tamvex_sub(a, b)));
            c = fa;
            ASSERT_TRUE(Lanes(c *= fb, tamvex_mul(a, b)));
            c = fa;
            ASSERT_TRUE(Lanes(c /= fb, tamvex_div(a, b)));
            ASSERT_EQ(fa == fb, tamvex_eq(a, b) != 0);
            // The expected value comes from tamvex_eq being zero, so an unordered pair must give
            // true: NaN != NaN holds because the equality is false.
            ASSERT_EQ(fa != fb, tamvex_eq(a, b) == 0);
            ASSERT_EQ(fa > fb, tamvex_gt(a, b) != 0);
            ASSERT_EQ(fa < fb, tamvex_lt(a, b) != 0);
            ASSERT_EQ(fa >= fb, tamvex_ge(a, b) != 0);
            ASSERT_EQ(fa <= fb, tamvex_le(a, b) != 0);
        }
    for (const float128 &a : xs)
        EXPECT_TRUE(Lanes(-a, tamvex_neg(a.data))) << hex(a.data);
}

TEST(Float128, ExactVectors)
{
    // The double below 1/3 leaves a remainder of (1/3) * 2^-54, which is 1.333... * 2^-56, the
    // expected trailing part.
    EXPECT_TRUE(Lanes(float128(1.0) / float128(3.0), v(0x1.5555555555555p-2, 0x1.5555555555555p-56)));
    // Negation flips the sign of both lanes, zeros included: {0.0, 0.0} becomes {-0.0, -0.0}, and
    // {-0.0, 0.0} becomes {0.0, -0.0}.
    EXPECT_TRUE(Lanes(-float128(0.0), v(-0.0, -0.0)));
    EXPECT_TRUE(Lanes(-float128(-0.0), v(0.0, -0.0)));
    EXPECT_TRUE(Lanes(tvx::sqrt(float128(-1.0)), v(qnan, 0.0)));
    // Both factors are the double 0.1 with a zero trailing part, not a tenth. Their product
    // therefore has a leading part one ulp above the double nearest to 0.01, and the negative
    // trailing part corrects it.
    EXPECT_TRUE(Lanes(float128(0.1) * 0.1, v(0x1.47ae147ae147cp-7, -0x1.eb851eb851eb8p-61)));
}

// A compound assignment changes the object it is applied to and returns that
// very object, so a chain acts on one value in order.
TEST(Float128, CompoundAssignmentsActOnTheObject)
{
    float128 a(1.0);
    const float128 b(v(2.0, 1e-17)), c(3.0);
    // Comparing addresses shows that the operator returns a itself; a returned copy with the right
    // value would not pass.
    EXPECT_EQ(&(a += b), &a);
    EXPECT_EQ(&(a -= c), &a);
    EXPECT_EQ(&(a *= b), &a);
    EXPECT_EQ(&(a /= c), &a);
    // The nesting repeats the four steps above, innermost first. The value goes 1, then about 3,
    // then about 1e-17 once 3 is subtracted, then 2e-17 and 6.7e-18, so the result depends wholly
    // on b's trailing part having been carried along.
    tamvex want = tamvex_div(tamvex_mul(tamvex_sub(tamvex_add(v(1.0), b.data), c.data), b.data), c.data);
    EXPECT_TRUE(Lanes(a, want));

    // The parentheses below are required, since assignment operators group from right to left. The
    // object holds 11, then 22, then 21.5.
    float128 d(10.0);
    ((d += 1.0) *= 2.0) -= 0.5;   // (10 + 1) * 2 - 0.5
    EXPECT_TRUE(Lanes(d, v(21.5)));
    EXPECT_TRUE(Lanes(b, v(2.0, 1e-17)));   // right operands untouched
}

TEST(Float128, NaNComparesFalseExceptNotEqual)
{
    const float128 nans[] = {float128(NAN), float128(-NAN), float128(v(NAN, 1.0))};
    // The list ends with a NaN so that two separate NaN objects are compared, besides each NaN
    // with itself.
    const float128 others[] = {float128(1.0), float128(-inf), float128(inf), float128(0.0), float128(NAN)};
    for (const float128 &n : nans) {
        EXPECT_FALSE(n == n);
        EXPECT_TRUE(n != n);
        for (const float128 &x : others) {
            SCOPED_TRACE(hex(n.data) + " vs " + hex(x.data));
            EXPECT_FALSE(n == x);
            EXPECT_TRUE(n != x);
            EXPECT_FALSE(n < x);
            EXPECT_FALSE(n > x);
            EXPECT_FALSE(n <= x);
            EXPECT_FALSE(n >= x);
            // With the NaN on the right the result must still be false, so >= cannot be
            // implemented as the negation of <.
            EXPECT_FALSE(x < n);
            EXPECT_FALSE(x >= n);
        }
    }
    // Comparison is by value, unlike Lanes: the two zeros differ in bits yet are equal. In the
    // next check the leading parts are both 1.0, and the trailing -1e-17 decides.
    EXPECT_TRUE(float128(0.0) == float128(-0.0));
    EXPECT_TRUE(float128(v(1.0, -1e-17)) < float128(1.0));
}

// The four constants hold the stored pairs, and those are within a few
// 1e-33 of the true values.
TEST(Float128, Constants)
{
    struct {
        const char *name;
        const float128 &c;
        uint64_t hi, lo;
        // A null pointer means that the reference value is computed in the loop below instead of
        // by a ready-made MPFR constant function.
        int (*mpfr_const)(mpfr_ptr, mpfr_rnd_t);
    } cases[] = {
        {"pi", tvx::pi, 0x400921FB54442D18, 0x3CA1A62633145C07, mpfr_const_pi},
        {"e", tvx::e, 0x4005BF0A8B145769, 0x3CA4D57EE2B1013A, nullptr},
        {"sqrt2", tvx::sqrt2, 0x3FF6A09E667F3BCD, 0xBC9BDD3413B26456, nullptr},
        {"ln2", tvx::ln2, 0x3FE62E42FEFA39EF, 0x3C7ABC9E3B39803F, mpfr_const_log2},
    };
    for (const auto &t : cases) {
        EXPECT_TRUE(Lanes(t.c, v(oracle::from_bits(t.hi), oracle::from_bits(t.lo)))) << t.name;
        // At 300 bits the reference's own rounding error is negligible beside the roughly 107 bits
        // being judged.
        oracle::mp want(300);
        if (t.mpfr_const) {
            t.mpfr_const(want, MPFR_RNDN);
        } else if (std::strcmp(t.name, "e") == 0) {
            // MPFR offers no function for the constant e, so it is taken as exp(1). MPFR allows
            // the result and the operand to be the same variable.
            mpfr_set_ui(want, 1, MPFR_RNDN);
            mpfr_exp(want, want, MPFR_RNDN);
        } else {
            mpfr_sqrt_ui(want, 2, MPFR_RNDN);
        }
        // The error is relative and counted in units of 2^-106, so the limit of 0.5 is 2^-107,
        // about 6.2e-33.
        EXPECT_LE(oracle::rel_err_u2(t.c.data, want), 0.5) << t.name;
    }
}

TEST(Float128, TextIsTheFlatFormatter)
{
    struct {
        tamvex x;
        const char *text;
    } cases[] = {
        {v(0.0), "0.0000000000000000000000000000000"},
        {v(-0.0), "-0.0000000000000000000000000000000"},
        {v(1.0), "1.0000000000000000000000000000000"},
        {v(-2.5), "-2.5000000000000000000000000000000"},
        {v(0.1), "0.1000000000000000055511151231257"},
        {v(NAN), "nan"},
        {v(inf), "inf"},
        {v(-inf), "-inf"},
        {v(DBL_MAX), "1.7976931348623158514294706065938e+308"},
    };
    // Each text is checked through to_string and through a stream. The entry v(0.1) has no
    // trailing part, so it prints the digits of the double itself, ...00555..., and not a clean
    // tenth.
    for (const auto &t : cases) {
        EXPECT_EQ(float128(t.x).to_string(), t.text) << hex(t.x);
        std::ostringstream os;
        os << float128(t.x);
        EXPECT_EQ(os.str(), t.text) << hex(t.x);
    }
    EXPECT_EQ(tvx::pi.to_string(), "3.1415926535897932384626433832795");
    for (const float128 &x : operands()) {
        char buf[128];
        tamvex_to_string(buf, sizeof buf, x.data);
        EXPECT_EQ(x.to_string(), buf) << hex(x.data);
    }
}

// operator<< follows the stream's precision and floating-point flags
// (tests/test_stream.cpp has the whole table), its width and fill apply,
// and the stream is returned for chaining.
TEST(Float128, StreamOutput)
{
    std::ostringstream os;
    os << std::scientific << std::setprecision(3) << float128(1.0) / 3.0 << '|' << -tvx::e << '|'
       << std::setw(8) << std::setfill('*') << float128(NAN);
    EXPECT_EQ(os.str(), "3.333e-01|-2.718e+00|*****nan");
}

// Every free function gives the bits of its flat function, arguments in the
// flat function's order (atan2: ordinate first; pow: base first; fmod:
// dividend first).
TEST(Float128, FreeFunctionsGiveFlatBits)
{
    using F = float128;
    struct Unary {
        const char *name;
        // Captureless lambdas convert to this plain pointer type, so one table can hold all the
        // functions whatever way their own parameters are declared.
        F (*cls)(F);
        tamvex (*flat)(tamvex);
    } unary[] = {
        {"exp", [](F x) { return tvx::exp(x); }, tamvex_exp},
        {"log", [](F x) { return tvx::log(x); }, tamvex_log},
        {"sin", [](F x) { return tvx::sin(x); }, tamvex_sin},
        {"cos", [](F x) { return tvx::cos(x); }, tamvex_cos},
        {"tan", [](F x) { return tvx::tan(x); }, tamvex_tan},
        {"sqrt", [](F x) { return tvx::sqrt(x); }, tamvex_sqrt},
        {"abs", [](F x) { return tvx::abs(x); }, tamvex_abs},
        {"floor", [](F x) { return tvx::floor(x); }, tamvex_floor},
        {"ceil", [](F x) { return tvx::ceil(x); }, tamvex_ceil},
        {"trunc", [](F x) { return tvx::trunc(x); }, tamvex_trunc},
        {"round", [](F x) { return tvx::round(x); }, tamvex_round},
        {"atan", [](F x) { return tvx::atan(x); }, tamvex_atan},
        {"asin", [](F x) { return tvx::asin(x); }, tamvex_asin},
        {"acos", [](F x) { return tvx::acos(x); }, tamvex_acos},
        {"sinh", [](F x) { return tvx::sinh(x); }, tamvex_sinh},
        {"cosh", [](F x) { return tvx::cosh(x); }, tamvex_cosh},
        {"tanh", [](F x) { return tvx::tanh(x); }, tamvex_tanh},
    };
    struct Binary {
        const char *name;
        F (*cls)(F, F);
        tamvex (*flat)(tamvex, tamvex);
    } binary[] = {
        {"pow", [](F b, F e) { return tvx::pow(b, e); }, tamvex_pow},
        {"fmod", [](F a, F b) { return tvx::fmod(a, b); }, tamvex_fmod},
        {"atan2", [](F y, F x) { return tvx::atan2(y, x); }, tamvex_atan2},
    };
    const std::vector<float128> xs = operands();
    for (const auto &f : unary)
        for (const float128 &x : xs)
            ASSERT_TRUE(Lanes(f.cls(x), f.flat(x.data))) << f.name << " of " << hex(x.data);
    // Both orders of a pair occur, so exchanged arguments show up: fmod(3, 0.5) is 0 while
    // fmod(0.5, 3) is 0.5.
    for (const auto &f : binary)
        for (const float128 &a : xs)
            for (const float128 &b : xs)
                ASSERT_TRUE(Lanes(f.cls(a, b), f.flat(a.data, b.data)))
                    << f.name << " of " << hex(a.data) << ", " << hex(b.data);
}

TEST(Float128, ClassificationLooksAtTheLeadingPart)
{
    // A NaN or infinity in the trailing part alone leaves both answers false, as in {1.0, inf}; a
    // NaN leading part counts even beside a finite 5.0.
    struct {
        tamvex x;
        bool isnan, isinf;
    } cases[] = {
        {v(NAN, 0.0), true, false}, {v(-NAN, 5.0), true, false}, {v(1.0, NAN), false, false},
        {v(1.0, inf), false, false}, {v(inf), false, true},      {v(-inf), false, true},
        {v(DBL_MAX), false, false},  {v(0.0), false, false},
    };
    for (const auto &t : cases) {
        // t.x is a flat tamvex, so these calls also rely on the implicit conversion to float128.
        EXPECT_EQ(tvx::isnan(t.x), t.isnan) << hex(t.x);
        EXPECT_EQ(tvx::isinf(t.x), t.isinf) << hex(t.x);
    }
}

}  // namespace
