// Flat complex arithmetic: exact vectors, the textbook bits where the
// textbook formulas are sound, and the scaled division and modulus checked
// against MPC across the whole exponent range.
#include <gtest/gtest.h>

#include <cfloat>
#include <random>

#include "complex_oracle.h"
#include "oracle.h"
#include "tamvex_complex.h"

using oracle::cx;
using oracle::hex;
using oracle::mpcx;

namespace {

using oracle::v;
using oracle::inf;

const double kRel = 1e-30 * 0x1p106;   // 1e-30 relative, in units of u^2

tamvex_complex c(double re, double im) { return cx(v(re), v(im)); }

bool same_bits(tamvex_complex a, tamvex_complex b)
{
    return oracle::same_bits(a.real, b.real) && oracle::same_bits(a.imag, b.imag);
}

// The textbook quotient and modulus, written out in core operations: the
// reference for the bits that must not change where no scaling is needed.
tamvex_complex textbook_div(tamvex_complex a, tamvex_complex b)
{
    tamvex d = tamvex_add(tamvex_mul(b.real, b.real), tamvex_mul(b.imag, b.imag));
    return cx(tamvex_div(tamvex_add(tamvex_mul(a.real, b.real), tamvex_mul(a.imag, b.imag)), d),
              tamvex_div(tamvex_sub(tamvex_mul(a.imag, b.real), tamvex_mul(a.real, b.imag)), d));
}

tamvex textbook_abs(tamvex_complex a)
{
    return tamvex_sqrt(tamvex_add(tamvex_mul(a.real, a.real), tamvex_mul(a.imag, a.imag)));
}

// A random complex value whose parts have independent exponents in
// [emin, emax]; one part in eight is zero, so real and imaginary axes occur.
tamvex_complex random_complex(std::mt19937_64 &rng, int emin, int emax)
{
    tamvex re = oracle::random_tamvex(rng, emin, emax);
    tamvex im = oracle::random_tamvex(rng, emin, emax);
    switch (rng() % 16) {
    case 0: re = v(0.0); break;
    case 1: im = v(0.0); break;
    default: break;
    }
    return cx(re, im);
}

TEST(ComplexArithmetic, ExactVectors)
{
    struct {
        const char *what;
        tamvex_complex (*op)(tamvex_complex, tamvex_complex);
        tamvex_complex a, b, want;
    } cases[] = {
        {"(1+2i)(3+4i)", tamvex_complex_mul, c(1, 2), c(3, 4), c(-5, 10)},
        {"(1+2i)+(3+4i)", tamvex_complex_add, c(1, 2), c(3, 4), c(4, 6)},
        {"(1+2i)-(3+4i)", tamvex_complex_sub, c(1, 2), c(3, 4), c(-2, -2)},
        {"i*i", tamvex_complex_mul, c(0, 1), c(0, 1), c(-1, 0)},
        {"(-5+10i)/(3+4i)", tamvex_complex_div, c(-5, 10), c(3, 4), c(1, 2)},
        {"(1+i)/(1+i), parts 2^600", tamvex_complex_div, c(0x1p600, 0x1p600), c(0x1p600, 0x1p600), c(1, 0)},
        {"z/z for z = 3e190 + 4e190i scaled", tamvex_complex_div, c(0x1.8p700, 0x1p702), c(0x1.8p700, 0x1p702),
         c(1, 0)},
        {"2^-1000 / 2^-1074", tamvex_complex_div, c(0x1p-1000, 0), c(0x1p-1074, 0), c(0x1p74, 0)},
        {"(3+4i) 2^-600 / i 2^-600", tamvex_complex_div, c(0x1.8p-599, 0x1p-598), c(0, 0x1p-600), c(4, -3)},
        {"1 / 2^-1074 overflows", tamvex_complex_div, c(1, 0), c(0x1p-1074, 0), c(inf, 0)},
    };
    for (const auto &t : cases) {
        tamvex_complex got = t.op(t.a, t.b);
        EXPECT_TRUE(same_bits(got, t.want)) << t.what << ": got " << hex(got) << ", want " << hex(t.want);
    }
}

TEST(ComplexArithmetic, ModulusExactVectors)
{
    struct {
        tamvex_complex a;
        tamvex abs_sqr, abs;
    } cases[] = {
        {c(3, 4), v(25), v(5)},
        {c(-3, -4), v(25), v(5)},
        {c(0, 0), v(0), v(0)},
        {c(0x1.8p-599, 0x1p-598), v(0), v(0x1.4p-598)},             // 3, 4 times 2^-600: squares underflow
        {c(0x1.8p601, 0x1p602), v(inf), v(0x1.4p602)},              // 3, 4 times 2^600: squares overflow
        {c(DBL_MAX, 0), v(inf), v(DBL_MAX)},
        {c(DBL_MAX, -DBL_MAX), v(inf), v(inf)},                     // |a| itself overflows
        {c(0x1p-1074, 0), v(0), v(0x1p-1074)},
        {c(0, -0x1p1000), v(inf), v(0x1p1000)},
    };
    for (const auto &t : cases) {
        tamvex s = tamvex_complex_abs_sqr(t.a), m = tamvex_complex_abs(t.a);
        EXPECT_TRUE(oracle::same_bits(s, t.abs_sqr)) << hex(t.a) << ": abs_sqr " << hex(s);
        EXPECT_TRUE(oracle::same_bits(m, t.abs)) << hex(t.a) << ": abs " << hex(m);
    }
}

// A zero divisor makes both parts NaN, whatever the dividend and the signs
// of the zeros.
TEST(ComplexArithmetic, DivisionByZeroIsNaN)
{
    const tamvex_complex dividends[] = {c(1, 2), c(0, 0), c(-0.0, -0.0), c(inf, 0), c(1e300, 1e-300),
                                        c(0x1p-1074, 0)};
    const tamvex_complex zeros[] = {c(0, 0), c(-0.0, 0), c(0, -0.0), c(-0.0, -0.0)};
    for (const auto &a : dividends)
        for (const auto &z : zeros) {
            tamvex_complex q = tamvex_complex_div(a, z);
            EXPECT_TRUE(std::isnan(oracle::hi(q.real)) && std::isnan(oracle::hi(q.imag)))
                << hex(a) << " / " << hex(z) << " = " << hex(q);
        }
}

// Where the squares and products of the textbook formulas stay finite and
// keep their trailing parts, or where a part that loses them is negligible
// beside the others, the results are the textbook bits; non-finite operands
// always take the textbook formulas.
TEST(ComplexArithmetic, TextbookBitsWhereSound)
{
    const tamvex_complex pairs[][2] = {
        {c(1, 2), c(3, 4)},
        {cx(v(1, 0x1p-60), v(-2, 0x1p-70)), cx(v(0.1, -0x1.3p-58), v(7, 0x1p-55))},
        {c(1, 0), c(1e150, 1e-300)},          // bi^2 underflows beside br^2
        {c(1e-150, 1e150), c(1, 1e-300)},     // ai*bi and bi^2 underflow
        {c(1e300, 0), c(1e-5, 0)},            // a large quotient, all products in range
        {c(1e-280, 1e-280), c(1e10, 1e10)},   // products near the bottom of the range
        {c(2, 3), c(0, 1e-140)},              // d = 1e-280: still in range
        {c(inf, 1), c(1, 1)},
        {c(1, 1), c(inf, 0)},
        {c(NAN, 1), c(1e200, 1)},
        {c(1, 1), c(1e-200, NAN)},
    };
    for (const auto &p : pairs) {
        tamvex_complex got = tamvex_complex_div(p[0], p[1]), want = textbook_div(p[0], p[1]);
        EXPECT_TRUE(same_bits(got, want)) << hex(p[0]) << " / " << hex(p[1]) << ": " << hex(got) << " vs "
                                          << hex(want);
    }
    const tamvex_complex moduli[] = {c(3, 4), c(1e-150, 1e150), c(1, 1e-300), c(1e-140, 0), c(-1e150, 1e150),
                                     c(inf, 1), c(NAN, 1), c(1, NAN)};
    for (const auto &a : moduli) {
        tamvex m = tamvex_complex_abs(a);
        EXPECT_TRUE(oracle::same_bits(m, textbook_abs(a))) << "abs " << hex(a) << ": " << hex(m);
    }
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; i++) {
        tamvex_complex a = random_complex(rng, -200, 200), b = random_complex(rng, -200, 200);
        tamvex_complex got = tamvex_complex_div(a, b), want = textbook_div(a, b);
        ASSERT_TRUE(same_bits(got, want)) << hex(a) << " / " << hex(b) << ": " << hex(got) << " vs " << hex(want);
        ASSERT_TRUE(oracle::same_bits(tamvex_complex_abs(a), textbook_abs(a))) << "abs " << hex(a);
    }
}

// Quotients against MPC: an ordinary one to 1e-32, and those where the
// textbook formula loses the result because the divisor's squares overflow
// or underflow, to 1e-30.
TEST(ComplexArithmetic, DivisionVectorsAgainstMpc)
{
    struct {
        tamvex_complex a, b;
        double bound_u2 = 1e-30 * 0x1p106;
    } cases[] = {
        {c(1, 2), c(3, 4), 1e-32 * 0x1p106},  // 0.44 + 0.08i
        {c(1, 1), c(1e155, 0)},               // textbook: d overflows, (+0, +0)
        {c(1, 1), c(1e-155, 1e-155)},         // d underflows to a subnormal
        {c(1, 1), c(1e-170, 0)},              // d underflows to zero: textbook NaN
        {c(1e300, -1e300), c(3e300, 4e300)},  // products overflow, quotient moderate
        {c(1e308, 1e308), c(1, 1)},           // a numerator overflows
        {c(1e-300, 2e-300), c(3e-300, 4e-300)},
        {c(1e-300, 0), c(3e-20, 4e-20)},      // every product underflows, d does not
        {c(DBL_MAX, DBL_MAX), c(DBL_MAX, -DBL_MAX)},
        {c(1e-300, 1e-300), c(1e-300, -1e-300)},
    };
    for (const auto &t : cases) {
        tamvex_complex q = tamvex_complex_div(t.a, t.b);
        mpcx a, b, want(300);
        oracle::set(a, t.a);
        oracle::set(b, t.b);
        mpc_div(want, a, b, MPC_RNDNN);
        EXPECT_LE(oracle::rel_err_u2(q, want), t.bound_u2) << hex(t.a) << " / " << hex(t.b) << " = " << hex(q);
    }
}

// Quotients of random operands spread over the whole exponent range, with
// MPC as the oracle: within 1e-30 relative (normwise) plus a few subnormal
// units, so 1e-30 relative wherever the true quotient has room for a
// trailing part; never NaN, and infinite where the true quotient overflows.  Correlated operands (equal exponent ranges, both near one
// end) reach the corners where both the divisor and the dividend are
// extreme.
TEST(ComplexArithmetic, ScaledDivisionAgainstMpc)
{
    std::mt19937_64 rng(5);
    const int ranges[][2] = {{-1074, 1023}, {-1074, -900}, {900, 1023}, {-600, -400}, {400, 600}, {-160, -140},
                             {140, 160}};
    int checked_full = 0;
    for (int i = 0; i < 30000; i++) {
        const int *ra = ranges[rng() % 7], *rb = ranges[rng() % 7];
        tamvex_complex a = random_complex(rng, ra[0], ra[1]), b = random_complex(rng, rb[0], rb[1]);
        tamvex_complex q = tamvex_complex_div(a, b);
        ASSERT_FALSE(std::isnan(oracle::hi(q.real)) || std::isnan(oracle::hi(q.imag)))
            << hex(a) << " / " << hex(b) << " = " << hex(q);
        mpcx ma, mb, want(300);
        oracle::set(ma, a);
        oracle::set(mb, b);
        mpc_div(want, ma, mb, MPC_RNDNN);
        // A part far beyond the binary64 range must be an infinity of its sign.
        const struct { mpfr_ptr want; double got; } parts[] = {{want.re(), oracle::hi(q.real)},
                                                                 {want.im(), oracle::hi(q.imag)}};
        for (const auto &p : parts)
            if (mpfr_regular_p(p.want) && mpfr_get_exp(p.want) > 1025) {
                ASSERT_EQ(p.got, mpfr_sgn(p.want) > 0 ? inf : -inf) << hex(a) << " / " << hex(b) << " = " << hex(q);
            }
        double m = oracle::magnitude(want);
        if (m <= DBL_MAX / 4) {
            ASSERT_LE(oracle::abs_err(q, want), 1e-30 * m + 0x1p-1070)
                << hex(a) << " / " << hex(b) << " = " << hex(q);
            checked_full += m >= 0x1p-900;
        }
    }
    EXPECT_GT(checked_full, 10000);   // the full-precision band was actually sampled
}

TEST(ComplexArithmetic, ScaledModulusAgainstMpc)
{
    std::mt19937_64 rng(7);
    const int ranges[][2] = {{-1074, 1023}, {-1074, -900}, {900, 1023}, {-540, -470}, {480, 530}};
    for (int i = 0; i < 30000; i++) {
        const int *r = ranges[rng() % 5];
        tamvex_complex a = random_complex(rng, r[0], r[1]);
        tamvex m = tamvex_complex_abs(a);
        mpcx ma;
        oracle::mp want(300);
        oracle::set(ma, a);
        mpc_abs(want, ma, MPFR_RNDN);
        double w = mpfr_get_d(want, MPFR_RNDN);
        if (w > DBL_MAX) {
            ASSERT_EQ(oracle::hi(m), inf) << hex(a);
        } else {
            ASSERT_LE(oracle::abs_err(m, want), 1e-30 * w + 0x1p-1072) << hex(a) << ": " << hex(m);
        }
    }
}

// Sums and products, part by part, against MPC on random operands of
// moderate size: each part within a few u^2 of |a| + |b| or |a| * |b|.
TEST(ComplexArithmetic, SumsAndProductsAgainstMpc)
{
    std::mt19937_64 rng(3);
    for (int i = 0; i < 5000; i++) {
        tamvex_complex a = random_complex(rng, -60, 60), b = random_complex(rng, -60, 60);
        mpcx ma, mb, want(300);
        oracle::set(ma, a);
        oracle::set(mb, b);
        mpc_mul(want, ma, mb, MPC_RNDNN);
        ASSERT_LE(oracle::rel_err_u2(tamvex_complex_mul(a, b), want), 16) << hex(a) << " * " << hex(b);
        mpc_add(want, ma, mb, MPC_RNDNN);
        oracle::mp scale(300), mb_abs(300);
        mpc_abs(scale, ma, MPFR_RNDN);
        mpc_abs(mb_abs, mb, MPFR_RNDN);
        mpfr_add(scale, scale, mb_abs, MPFR_RNDN);
        ASSERT_LE(oracle::abs_err(tamvex_complex_add(a, b), want), 0x1p-104 * mpfr_get_d(scale, MPFR_RNDN))
            << hex(a) << " + " << hex(b);
        mpc_sub(want, ma, mb, MPC_RNDNN);
        ASSERT_LE(oracle::abs_err(tamvex_complex_sub(a, b), want), 0x1p-104 * mpfr_get_d(scale, MPFR_RNDN))
            << hex(a) << " - " << hex(b);
    }
}

}  // namespace
