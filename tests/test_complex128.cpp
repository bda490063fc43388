// The class tvx::complex128 and the complex functions: constructors and
// conversions, flat bits for the operators, the text form, accuracy of
// sin, cos, tan, sinh, cosh and tanh against MPC, and their values at large
// arguments, where cosh or sinh of one part overflows.
#include <gtest/gtest.h>

#include <cfloat>
#include <complex>
#include <cstring>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "complex_oracle.h"
#include "oracle.h"
#include "tamvex_complex.hpp"

using oracle::cx;
using oracle::hex;
using oracle::mpcx;
using oracle::textbook;
using tvx::complex128;
using tvx::float128;

namespace {

using oracle::v;
using oracle::inf;

tamvex_complex c2(double re, double im) { return cx(v(re), v(im)); }

::testing::AssertionResult Lanes(const complex128 &got, tamvex_complex want)
{
    if (oracle::same_bits(got.data.real, want.real) && oracle::same_bits(got.data.imag, want.imag))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << hex(got.data) << ", want " << hex(want);
}

using Fn = complex128 (*)(const complex128 &);
using MpcFn = int (*)(mpc_ptr, mpc_srcptr, mpc_rnd_t);

TEST(Complex128, ConstructorsAndConversions)
{
    alignas(16) unsigned char raw[sizeof(complex128)];
    std::memset(raw, 0xff, sizeof raw);
    EXPECT_TRUE(Lanes(*new (raw) complex128, cx(v(0.0), v(0.0))));   // writes every lane

    EXPECT_TRUE(Lanes(complex128(1.5, -0.0), cx(v(1.5), v(-0.0))));
    EXPECT_TRUE(Lanes(complex128(float128(v(1.0, 1e-20)), float128(v(-2.0, 1e-18))), cx(v(1.0, 1e-20), v(-2.0, 1e-18))));
    EXPECT_TRUE(Lanes(complex128(cx(v(3.0, -1e-17), v(NAN, 1.0))), cx(v(3.0, -1e-17), v(NAN, 1.0))));
    EXPECT_TRUE(Lanes(complex128(std::complex<double>(1.5, -2.5)), cx(v(1.5), v(-2.5))));

    const complex128 z(cx(v(1.0, 1e-20), v(-2.0, 1e-18)));
    const std::complex<double> back = z;   // leading parts only
    EXPECT_EQ(oracle::bits(back.real()), oracle::bits(1.0));
    EXPECT_EQ(oracle::bits(back.imag()), oracle::bits(-2.0));
    EXPECT_TRUE(oracle::same_bits(z.real().data, v(1.0, 1e-20)));
    EXPECT_TRUE(oracle::same_bits(z.imag().data, v(-2.0, 1e-18)));
}

// Operators give the bits of the flat functions; compound assignments change
// and return the object itself.
TEST(Complex128, OperatorsGiveFlatBits)
{
    std::mt19937_64 rng(2);
    std::vector<complex128> zs = {complex128(1, 2), complex128(3, 4), complex128(0, 0), complex128(-0.0, 1e300),
                                  complex128(1e-300, NAN), complex128(inf, 1), complex128(1e200, -1e200)};
    for (int i = 0; i < 10; i++)
        zs.push_back(cx(oracle::random_tamvex(rng, -30, 30), oracle::random_tamvex(rng, -30, 30)));
    for (const complex128 &a : zs)
        for (const complex128 &b : zs) {
            SCOPED_TRACE(hex(a.data) + " op " + hex(b.data));
            ASSERT_TRUE(Lanes(a + b, tamvex_complex_add(a.data, b.data)));
            ASSERT_TRUE(Lanes(a - b, tamvex_complex_sub(a.data, b.data)));
            ASSERT_TRUE(Lanes(a * b, tamvex_complex_mul(a.data, b.data)));
            ASSERT_TRUE(Lanes(a / b, tamvex_complex_div(a.data, b.data)));
            complex128 c = a;
            ASSERT_EQ(&(c += b), &c);
            ASSERT_TRUE(Lanes(c, tamvex_complex_add(a.data, b.data)));
            c = a;
            ASSERT_EQ(&(c -= b), &c);
            ASSERT_TRUE(Lanes(c, tamvex_complex_sub(a.data, b.data)));
            c = a;
            ASSERT_EQ(&(c *= b), &c);
            ASSERT_TRUE(Lanes(c, tamvex_complex_mul(a.data, b.data)));
            c = a;
            ASSERT_EQ(&(c /= b), &c);
            ASSERT_TRUE(Lanes(c, tamvex_complex_div(a.data, b.data)));
        }
    complex128 d(1, 1);
    ((d += complex128(1, 0)) *= complex128(0, 1)) /= complex128(2, 0);   // ((2 + i) i) / 2
    EXPECT_TRUE(Lanes(d, cx(v(-0.5), v(1.0))));
}

TEST(Complex128, Moduli)
{
    EXPECT_TRUE(oracle::same_bits(tvx::abs_sqr(complex128(3, 4)).data, v(25.0)));
    EXPECT_TRUE(oracle::same_bits(tvx::abs(complex128(3, 4)).data, v(5.0)));
    EXPECT_TRUE(oracle::same_bits(tvx::abs(complex128(0, -1e200)).data, v(1e200)));
    EXPECT_TRUE(oracle::same_bits(tvx::abs_sqr(complex128(0, -1e200)).data, v(inf)));
}

TEST(Complex128, Text)
{
    const char *one = "1.0000000000000000000000000000000", *two = "2.0000000000000000000000000000000",
               *zero = "0.0000000000000000000000000000000";
    struct {
        complex128 z;
        std::string text;
    } cases[] = {
        {complex128(), std::string(zero) + " + " + zero + "i"},
        {complex128(1, 2), std::string(one) + " + " + two + "i"},
        {complex128(1, -2), std::string(one) + " - " + two + "i"},
        {complex128(1, -0.0), std::string(one) + " + " + zero + "i"},
        {complex128(1, -inf), std::string(one) + " - infi"},
        {complex128(1, inf), std::string(one) + " + infi"},
        {complex128(NAN, 1), std::string("nan + ") + one + "i"},
        {complex128(1, NAN), std::string(one) + " + nani"},
        {complex128(1, -NAN), std::string(one) + " + nani"},
        {complex128(-0.0, 2), "-" + std::string(zero) + " + " + two + "i"},
        // a negative part that orders below 0, written as its value
        {complex128(cx(v(1.0), v(0.0, -1e-300))), std::string(one) + " - 1.0000000000000000224536233293423e-300i"},
        {complex128(cx(v(0.1), v(-2.5))), "0.1000000000000000055511151231257 - 2.5000000000000000000000000000000i"},
    };
    for (const auto &t : cases) {
        EXPECT_EQ(t.z.to_string(), t.text) << hex(t.z.data);
        std::ostringstream os;
        os << t.z << ';';
        EXPECT_EQ(os.str(), t.text + ";") << hex(t.z.data);
    }
}

const struct {
    const char *name;
    Fn fn;
    MpcFn mpc;
} kFunctions[] = {
    {"sin", tvx::sin, mpc_sin},   {"cos", tvx::cos, mpc_cos},   {"tan", tvx::tan, mpc_tan},
    {"sinh", tvx::sinh, mpc_sinh}, {"cosh", tvx::cosh, mpc_cosh}, {"tanh", tvx::tanh, mpc_tanh},
};

// Random z with both parts in [-10, 10], trailing parts included: normwise
// within 128 u^2 (1.6e-30) for sin, cos, sinh, cosh and 256 u^2 for the
// quotients tan and tanh; the real functions' absolute errors near the zeros
// of the result set these bounds.  The bits are those of the textbook
// formulas throughout.
TEST(ComplexFunctions, AccurateAndTextbookBitsOnModerateArguments)
{
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> u(-10, 10);
    for (const auto &f : kFunctions) {
        const double bound = f.name[0] == 't' ? 256 : 128;
        for (int i = 0; i < 3000; i++) {
            double x = u(rng), y = u(rng);
            tamvex_complex z = cx(v(x, x * 0x1p-60), v(y, -y * 0x1p-61));
            complex128 w = f.fn(z);
            ASSERT_TRUE(Lanes(w, textbook(f.name, z))) << f.name << hex(z);
            mpcx mz, want(300);
            oracle::set(mz, z);
            f.mpc(want, mz, MPC_RNDNN);
            ASSERT_LE(oracle::rel_err_u2(w.data, want), bound) << f.name << hex(z) << " = " << hex(w.data);
        }
    }
}

// tan and tanh where the large part lies between 20 and the overflow of
// cosh: beyond about 354 the squares of the divisor overflow and the scaled
// division takes over; the quotient stays within 1e-30.
TEST(ComplexFunctions, TanAndTanhWithALargePart)
{
    std::mt19937_64 rng(4);
    std::uniform_real_distribution<double> small(-3, 3), large(20, 709.7);
    for (const auto &f : kFunctions) {
        if (f.name[0] != 't')
            continue;
        const bool hyperbolic = f.name[3] == 'h';
        for (int i = 0; i < 3000; i++) {
            double s = small(rng), l = (rng() & 1) ? large(rng) : -large(rng);
            tamvex_complex z = hyperbolic ? cx(v(l), v(s)) : cx(v(s), v(l));
            complex128 w = f.fn(z);
            mpcx mz, want(300);
            oracle::set(mz, z);
            f.mpc(want, mz, MPC_RNDNN);
            ASSERT_LE(oracle::rel_err_u2(w.data, want), 1e-30 * 0x1p106) << f.name << hex(z) << " = " << hex(w.data);
        }
    }
}

// Large finite arguments: the values with the signed zeros and infinities of
// C99 Annex G where the textbook products give 0 * inf or inf / inf.
TEST(ComplexFunctions, LargeArgumentVectors)
{
    const double z0 = 0.0, n0 = -0.0;
    struct {
        Fn fn;
        const char *name;
        double x, y;
        double re, im;
    } cases[] = {
        {tvx::sin, "sin", 0, 1000, z0, inf},
        {tvx::sin, "sin", -0.0, 1000, n0, inf},
        {tvx::sin, "sin", 0, -1000, z0, -inf},
        {tvx::sin, "sin", -0.0, -1e300, n0, -inf},
        {tvx::cos, "cos", 0, 1000, inf, n0},
        {tvx::cos, "cos", -0.0, 1000, inf, z0},
        {tvx::cos, "cos", 0, -1000, inf, z0},
        {tvx::sinh, "sinh", 1000, 0, inf, z0},
        {tvx::sinh, "sinh", 1000, -0.0, inf, n0},
        {tvx::sinh, "sinh", -1000, 0, -inf, z0},
        {tvx::cosh, "cosh", 1000, 0, inf, z0},
        {tvx::cosh, "cosh", -1000, 0, inf, n0},
        {tvx::cosh, "cosh", 1000, -0.0, inf, n0},
        {tvx::cosh, "cosh", -1000, -0.0, inf, z0},
        {tvx::tan, "tan", 0, 1000, z0, 1},
        {tvx::tan, "tan", 0, -1000, z0, -1},
        {tvx::tan, "tan", -0.0, 1000, n0, 1},
        {tvx::tan, "tan", 2, 1000, n0, 1},      // sin 4 < 0
        {tvx::tan, "tan", 1, -710, z0, -1},     // sin 2 > 0
        {tvx::tanh, "tanh", 1000, 0, 1, z0},
        {tvx::tanh, "tanh", -1000, 0, -1, z0},
        {tvx::tanh, "tanh", 1000, -0.0, 1, n0},
        {tvx::tanh, "tanh", 1000, 1, 1, z0},    // sin 2 > 0
        {tvx::tanh, "tanh", -1e300, 2, -1, n0}, // sin 4 < 0
    };
    for (const auto &t : cases) {
        complex128 w = t.fn(complex128(t.x, t.y));
        EXPECT_TRUE(Lanes(w, cx(v(t.re), v(t.im)))) << t.name << "(" << t.x << ", " << t.y << ")";
    }
    // Where the textbook products meet no zero, their bits stand.
    const double big[][2] = {{1, 1000}, {-2, -800}, {3, 1e300}};
    for (const auto &f : kFunctions) {
        if (f.name[0] == 't')
            continue;
        for (const auto &b : big) {
            tamvex_complex z = f.name[3] == 'h' ? c2(b[1], b[0]) : c2(b[0], b[1]);
            EXPECT_TRUE(Lanes(f.fn(z), textbook(f.name, z))) << f.name << hex(z);
        }
    }
}

// Random finite arguments whose large part makes cosh or sinh overflow, the
// other part small or a signed zero: no part is NaN, every part has the sign
// of the true value (MPC, with its unbounded exponent range), parts whose
// true value is beyond the binary64 range are infinite, parts below it are
// zero, and the unit parts of tan and tanh are exact to 1e-30.
TEST(ComplexFunctions, NoNaNAndTrueSignsWhereCoshOverflows)
{
    std::mt19937_64 rng(8);
    std::uniform_real_distribution<double> small(-6, 6), large(709.8, 2000);
    for (const auto &f : kFunctions) {
        const bool hyperbolic = f.name[3] == 'h';
        for (int i = 0; i < 1000; i++) {
            double s = rng() % 4 == 0 ? ((rng() & 1) ? -0.0 : 0.0) : small(rng);
            double l = (rng() & 1) ? large(rng) : -large(rng);
            tamvex_complex z = hyperbolic ? cx(v(l), v(s)) : cx(v(s), v(l));
            complex128 w = f.fn(z);
            mpcx mz, want(300);
            oracle::set(mz, z);
            f.mpc(want, mz, MPC_RNDNN);
            const struct { mpfr_ptr want; double got; } parts[] = {{want.re(), oracle::hi(w.data.real)},
                                                                 {want.im(), oracle::hi(w.data.imag)}};
            for (const auto &p : parts) {
                SCOPED_TRACE(std::string(f.name) + hex(z) + " = " + hex(w.data));
                ASSERT_FALSE(std::isnan(p.got));
                ASSERT_EQ(std::signbit(p.got), mpfr_signbit(p.want) != 0);
                if (mpfr_regular_p(p.want) && mpfr_get_exp(p.want) > 1025) {
                    ASSERT_TRUE(std::isinf(p.got));
                }
                if (mpfr_zero_p(p.want) || mpfr_get_exp(p.want) < -1080) {
                    ASSERT_EQ(p.got, 0.0);
                }
            }
            if (f.name[0] == 't') {
                ASSERT_LE(oracle::rel_err_u2(w.data, want), 1e-30 * 0x1p106) << f.name << hex(z) << " = " << hex(w.data);
            }
        }
    }
}

}  // namespace
