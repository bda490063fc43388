// Exponential, logarithm, power, hyperbolic functions, rounding and
// remainder: exact vectors for the special values and thresholds, the
// 2^(j/16) table re-derived with MPFR, and properties checked against MPFR.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "oracle.h"
#include "tamvex_math.h"

using oracle::bits;
using oracle::from_bits;
using oracle::hex;
using oracle::mp;

namespace {

typedef tamvex (*Unary)(tamvex);
typedef tamvex (*Binary)(tamvex, tamvex);

// In an expected lane: "any NaN" (the lane must be NaN, payload and sign free).
const double ANY_NAN = from_bits(0x7FF80000000000A1ull);
// The NaN of the special-value branches, bits 0x7FF8000000000000.
const double QNAN = from_bits(0x7FF8000000000000ull);
const double INF = INFINITY;

tamvex dd(double h, double l) { return tamvex_from_hi_lo(h, l); }

bool lane_matches(double got, double want)
{
    if (bits(want) == bits(ANY_NAN))
        return std::isnan(got);
    return bits(got) == bits(want);
}

bool matches(tamvex got, double wh, double wl)
{
    return lane_matches(oracle::hi(got), wh) && lane_matches(oracle::lo(got), wl);
}

struct UnaryCase {
    const char *what;
    Unary f;
    double xh, xl;
    double wh, wl;
};

void check_unary(const std::vector<UnaryCase> &cases)
{
    for (const auto &c : cases) {
        tamvex got = c.f(dd(c.xh, c.xl));
        EXPECT_TRUE(matches(got, c.wh, c.wl))
            << c.what << " of " << hex(dd(c.xh, c.xl)) << ": got " << hex(got)
            << ", want " << hex(dd(c.wh, c.wl));
    }
}

struct BinaryCase {
    const char *what;
    Binary f;
    double ah, al, bh, bl;
    double wh, wl;
};

void check_binary(const std::vector<BinaryCase> &cases)
{
    for (const auto &c : cases) {
        tamvex got = c.f(dd(c.ah, c.al), dd(c.bh, c.bl));
        EXPECT_TRUE(matches(got, c.wh, c.wl))
            << c.what << " of " << hex(dd(c.ah, c.al)) << ", " << hex(dd(c.bh, c.bl))
            << ": got " << hex(got) << ", want " << hex(dd(c.wh, c.wl));
    }
}

// Relative error of got against an MPFR function of x at 300 bits.
typedef int (*MpfrUnary)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

double rel_err(tamvex got, MpfrUnary f, tamvex x)
{
    mp in, exact(300);
    oracle::set(in, x);
    f(exact, in, MPFR_RNDN);
    return oracle::rel_err_u2(got, exact) * 0x1p-106;
}

const double EXP_HI_MAX = 0x1.62e42fefa39efp+9;    // 709.782712893384
const double EXP_HI_MIN = -0x1.74910d52d3051p+9;   // -745.1332191019411

// ---- exponential ------------------------------------------------------

TEST(Exp, SpecialValuesAndThresholds)
{
    check_unary({
        {"exp", tamvex_exp, 0.0, 0.0, 1.0, 0.0},
        {"exp", tamvex_exp, -0.0, 0.0, 1.0, 0.0},
        {"exp", tamvex_exp, 1e-300, 0.0, 1.0, 1e-300},
        {"exp", tamvex_exp, QNAN, 1.0, QNAN, 0.0},
        {"exp", tamvex_exp, -QNAN, 0.0, QNAN, 0.0},
        {"exp", tamvex_exp, INF, 0.0, INF, 0.0},
        {"exp", tamvex_exp, -INF, 0.0, 0.0, 0.0},
        // the next binary64 above the overflow threshold is caught
        {"exp", tamvex_exp, std::nextafter(EXP_HI_MAX, INF), 0.0, INF, 0.0},
        // the underflow threshold itself is computed: the smallest subnormal
        {"exp", tamvex_exp, EXP_HI_MIN, 0.0, 0x1p-1074, -0.0},
        {"exp", tamvex_exp, std::nextafter(EXP_HI_MIN, -INF), 0.0, 0.0, 0.0},
        {"exp", tamvex_exp, -1e300, 0.0, 0.0, 0.0},
    });
}

TEST(Exp, OverflowThresholdIsComputed)
{
    // The threshold itself is finite: hi 1.7976931348622732e308 and a lo of
    // about 2.109e291, together close to the exact e^x.
    tamvex x = dd(EXP_HI_MAX, 0.0);
    tamvex got = tamvex_exp(x);
    EXPECT_EQ(bits(oracle::hi(got)), bits(0x1.fffffffffff2ap+1023)) << hex(got);
    EXPECT_LT(rel_err(got, mpfr_exp, x), 1e-29) << hex(got);

    // A positive trailing part lifts the value past the binary64 range: the
    // leading part overflows in the final scaling (hi is tested alone).
    got = tamvex_exp(dd(EXP_HI_MAX, 5e-14));
    EXPECT_EQ(oracle::hi(got), INF) << hex(got);
}

TEST(Exp, TableRederivedFromMpfr)
{
    // Row j is the double-double nearest to 2^(j/16).
    for (int j = 0; j < 16; j++) {
        mp x(300);
        mpfr_set_si(x, j, MPFR_RNDN);
        mpfr_div_ui(x, x, 16, MPFR_RNDN);
        mpfr_exp2(x, x, MPFR_RNDN);
        double h = mpfr_get_d(x, MPFR_RNDN);
        mpfr_sub_d(x, x, h, MPFR_RNDN);
        double l = mpfr_get_d(x, MPFR_RNDN);
        tamvex row = _tamvex_from_raw(_tamvex_exp_table[j]);
        EXPECT_TRUE(oracle::same_bits(row, dd(h, l)))
            << "row " << j << ": stored " << hex(row) << ", derived " << hex(dd(h, l));
    }
    // The three published check rows.
    struct { int j; uint64_t hi, lo; } check[] = {
        {1, 0x3FF0B5586CF9890Full, 0x3C98A62E4ADC610Bull},
        {8, 0x3FF6A09E667F3BCDull, 0xBC9BDD3413B26456ull},
        {15, 0x3FFEA4AFA2A490DAull, 0xBC9E9C23179C2893ull},
    };
    for (const auto &c : check)
        EXPECT_TRUE(oracle::same_bits(_tamvex_from_raw(_tamvex_exp_table[c.j]),
                                      dd(from_bits(c.hi), from_bits(c.lo))))
            << "check row " << c.j;
}

// The exponential's short steps give the bits of the general ones.  Its
// polynomial and table product, for a reduced argument below 1/8 in
// magnitude, use the additions with the fast two-sum and the products
// without overflow tests; here both forms run on the same arguments (every
// table row, arguments from the subnormal range to just below 1/8, both
// signs, with trailing parts) and must agree to the bit.  The library
// calls it replaces: rounding to an integer and scaling by 2^m, against
// the C library's round and ldexp over every scale the function meets.
TEST(Exp, ShortStepsGiveTheGeneralBits)
{
    std::mt19937_64 rng(41);
    const double edges[][2] = {{0.0, 0.0}, {-0.0, 0.0}, {0x1.fffffffffffffp-4, 0x1.fffffffffffffp-58},
                               {-0x1.fffffffffffffp-4, -0x1.fffffffffffffp-58}, {0x1.62e42fefa39efp-6, 0.0},
                               {0x1p-1074, 0.0}, {-0x1p-1022, 0.0}};
    for (int n = 0; n < 20007; n++) {
        tamvex r = n < 7 ? dd(edges[n][0], edges[n][1]) : oracle::random_tamvex(rng, n % 2 ? -1074 : -60, -4);
        for (int i = 0; i < 16; i++) {
            tamvex row = _tamvex_from_raw(_tamvex_exp_table[i]);
            tamvex short_steps = _tamvex_exp_reduced(r, row, _tamvex_add_ordered, _tamvex_mul_in_range);
            tamvex general = _tamvex_exp_reduced_wide(r, row);
            ASSERT_EQ(bits(oracle::hi(short_steps)), bits(oracle::hi(general))) << hex(r) << " row " << i;
            ASSERT_EQ(bits(oracle::lo(short_steps)), bits(oracle::lo(general))) << hex(r) << " row " << i;
        }
    }

    std::vector<double> values = {0.5, -0.5, 1.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                                  0x1.0000000000001p-1, 17199.5, -17199.5, 0.0, -0.0, 0x1p-1074, 3.0};
    for (int n = 0; n < 100000; n++)
        values.push_back(std::ldexp(double(rng() >> 11), -52 + int(rng() % 67)) * ((rng() & 1) ? -1 : 1));
    for (double v : values) {
        if (std::fabs(v) >= 0x1p52)
            continue;
        ASSERT_EQ(bits(_tamvex_round_small(v)), bits(std::round(v))) << v;
    }
    for (int m = -1100; m <= 1100; m++)
        for (double v : {1.0, -1.5, 0x1.fffffffffffffp+0, 0x1.0000000000001p-1, 0x1.8p-1074, 0x1.23456789abcdep-3}) {
            double w = std::ldexp(v, int(rng() % 3) - 1);
            ASSERT_EQ(bits(_tamvex_scale2(w, m)), bits(std::ldexp(w, m))) << w << " * 2^" << m;
        }
}

TEST(Exp, AgreesWithMpfrAtStatedPoints)
{
    // e^1 about 1e-32 relative; the error grows with |x| to about 1e-29 near
    // 700 (while the result stays above 1e-292, where lo is still normal).
    struct { double xh, xl, bound; } cases[] = {
        {1.0, 0.0, 2e-32},
        {-1.0, 0.0, 2e-32},
        {0.5, 1e-17, 2e-32},
        {10.0, -3e-16, 1e-31},
        {700.0, 1e-14, 1e-29},
        {-650.0, 1e-14, 1e-29},
    };
    for (const auto &c : cases) {
        tamvex x = dd(c.xh, c.xl);
        tamvex got = tamvex_exp(x);
        EXPECT_LT(rel_err(got, mpfr_exp, x), c.bound) << hex(x) << " -> " << hex(got);
    }
    EXPECT_EQ(oracle::hi(tamvex_exp(dd(1.0, 0.0))), 2.718281828459045);
}

// ---- logarithm and power -------------------------------------------------

TEST(Log, SpecialValues)
{
    const double *ln2 = _tamvex_ln2_raw;
    check_unary({
        {"log", tamvex_log, 1.0, 0.0, 0.0, 0.0},
        {"log", tamvex_log, 2.0, 0.0, ln2[0], ln2[1]},
        {"log", tamvex_log, 0.0, 0.0, -INF, 0.0},
        {"log", tamvex_log, -0.0, 0.0, -INF, 0.0},
        {"log", tamvex_log, -0.0, -0.0, -INF, 0.0},
        {"log", tamvex_log, 0.0, -1e-300, QNAN, 0.0},
        // not normalised: goes through the general path, still -inf
        {"log", tamvex_log, 0.0, 1e-300, -INF, 0.0},
        {"log", tamvex_log, -1.0, 0.0, QNAN, 0.0},
        {"log", tamvex_log, -1e-300, 0.0, QNAN, 0.0},
        {"log", tamvex_log, -INF, 0.0, QNAN, 0.0},
        {"log", tamvex_log, QNAN, 1.0, QNAN, 0.0},
        {"log", tamvex_log, INF, 0.0, INF, 0.0},
        // x + e^y overflows: the correction vanishes, binary64 log remains
        {"log", tamvex_log, DBL_MAX, 0.0, EXP_HI_MAX, 0.0},
    });
}

TEST(Log, AgreesWithMpfrAwayFromOne)
{
    // Arguments from 2^-900 to 2^900, leaving out [1/4, 4) where log x is
    // small and the error of e^y in the correction is no longer relative.
    std::mt19937_64 rng(20261215);
    for (int n = 0; n < 2000; n++) {
        tamvex x = tamvex_abs(oracle::random_tamvex(rng, -900, 900));
        if (std::abs(std::ilogb(oracle::hi(x))) < 2)
            continue;
        EXPECT_LT(rel_err(tamvex_log(x), mpfr_log, x), 1e-31) << hex(x);
    }
}

TEST(Pow, ZeroAndNegativeBaseTable)
{
    const double TWO60 = 0x1p60;
    check_binary({
        // zero exponent: 1 for every base
        {"pow", tamvex_pow, QNAN, 0.0, 0.0, 0.0, 1.0, 0.0},
        {"pow", tamvex_pow, 5.0, 0.0, -0.0, 0.0, 1.0, 0.0},
        {"pow", tamvex_pow, -INF, 0.0, 0.0, -0.0, 1.0, 0.0},
        // zero base
        {"pow", tamvex_pow, -0.0, 0.0, 3.0, 0.0, -0.0, -0.0},
        {"pow", tamvex_pow, -0.0, 0.0, -3.0, 0.0, -INF, 0.0},
        {"pow", tamvex_pow, -0.0, 0.0, -2.0, 0.0, INF, 0.0},
        {"pow", tamvex_pow, 0.0, 0.0, -3.0, 0.0, INF, 0.0},
        {"pow", tamvex_pow, 0.0, 0.0, 3.0, 0.0, 0.0, 0.0},
        {"pow", tamvex_pow, -0.0, 0.0, 0.5, 0.0, 0.0, 0.0},
        {"pow", tamvex_pow, 0.0, 0.0, QNAN, 0.0, 0.0, 0.0},
        {"pow", tamvex_pow, -0.0, 0.0, 3.0, 1e-20, 0.0, 0.0},       // needs lo: not odd
        {"pow", tamvex_pow, -0.0, 0.0, -9007199254740991.0, 0.0, -INF, 0.0},  // 2^53-1 odd
        {"pow", tamvex_pow, -0.0, 0.0, -9007199254740992.0, 0.0, INF, 0.0},   // 2^53 even
        {"pow", tamvex_pow, -0.0, 0.0, -1e300, 0.0, INF, 0.0},      // beyond int64: even
        {"pow", tamvex_pow, -0.0, 0.0, -INF, 0.0, INF, 0.0},
        // negative base: integral exponent held in hi alone
        {"pow", tamvex_pow, -2.0, 0.0, 3.0, 0.0, -8.0, -0.0},
        {"pow", tamvex_pow, -2.0, 0.0, 2.0, 0.0, 4.0, 0.0},
        {"pow", tamvex_pow, -2.0, 0.0, 0.5, 0.0, QNAN, 0.0},
        {"pow", tamvex_pow, -2.0, 0.0, TWO60, 1.0, QNAN, 0.0},
        {"pow", tamvex_pow, -2.0, 0.0, 1e300, 0.0, INF, 0.0},
        {"pow", tamvex_pow, -2.0, 0.0, QNAN, 0.0, QNAN, 0.0},
        {"pow", tamvex_pow, -1.0, 0.0, 9007199254740991.0, 0.0, -1.0, -0.0},
        {"pow", tamvex_pow, -1.0, 0.0, 9007199254740992.0, 0.0, 1.0, 0.0},
        // hi zero with a negative lo is a negative base
        {"pow", tamvex_pow, 0.0, -1e-300, 3.0, 0.0, -0.0, -0.0},
        {"pow", tamvex_pow, 0.0, -1e-300, 0.5, 0.0, QNAN, 0.0},
        // general path
        {"pow", tamvex_pow, 2.0, 0.0, 10.0, 0.0, 1024.0, 0.0},
        {"pow", tamvex_pow, 1.0, 0.0, INF, 0.0, QNAN, 0.0},
        {"pow", tamvex_pow, INF, 0.0, 2.0, 0.0, INF, 0.0},
        {"pow", tamvex_pow, INF, 0.0, -2.0, 0.0, 0.0, 0.0},
        {"pow", tamvex_pow, -INF, 0.0, 3.0, 0.0, -INF, -0.0},
        {"pow", tamvex_pow, -INF, 0.0, 0.5, 0.0, QNAN, 0.0},
        {"pow", tamvex_pow, QNAN, 0.0, 2.0, 0.0, QNAN, 0.0},
        {"pow", tamvex_pow, 2.0, 0.0, 2000.0, 0.0, INF, 0.0},
        {"pow", tamvex_pow, 2.0, 0.0, -2000.0, 0.0, 0.0, 0.0},
    });
}

TEST(Pow, SquareRootOfTwo)
{
    tamvex got = tamvex_pow(dd(2.0, 0.0), dd(0.5, 0.0));
    mp sqrt2(300);
    mpfr_sqrt_ui(sqrt2, 2, MPFR_RNDN);
    EXPECT_LT(oracle::rel_err_u2(got, sqrt2) * 0x1p-106, 3e-33) << hex(got);
}

TEST(Pow, AgreesWithMpfr)
{
    // |exp * log(base)| up to about 350: the error is that of exp there.
    std::mt19937_64 rng(4);
    for (int n = 0; n < 1000; n++) {
        tamvex b = tamvex_abs(oracle::random_tamvex(rng, -10, 9));
        tamvex e = oracle::random_tamvex(rng, -20, 5);
        tamvex got = tamvex_pow(b, e);
        mp bm, em, exact(300);
        oracle::set(bm, b);
        oracle::set(em, e);
        mpfr_pow(exact, bm, em, MPFR_RNDN);
        EXPECT_LT(oracle::rel_err_u2(got, exact) * 0x1p-106, 1e-29)
            << hex(b) << " ^ " << hex(e) << " -> " << hex(got);
    }
}

TEST(Pow, FiniteUpToItsOwnOverflow)
{
    // Bases in the top binade or subnormal, where the logarithm has binary64
    // accuracy, and results within 2^-20 of the largest double: finite and
    // accurate where MPFR's value is representable, infinite where it
    // overflows, and equal to e^(exp * log(base)) wherever that is finite.
    const struct { double bh, bl, eh, el; } cases[] = {
        {0x1p+1023, 0.0, 0x1.0040100401004p+0, 0x1.47a7aec2547d3p-61},
        {0x1p+1023, 0.0, 0x1.0040100401004p+0, 0x1.a413e7652b3edp-61},
        {0x1p+1023, 0x1.fffffffffffffp+969, 0x1.0040100401004p+0, 0x1.d648aa923edc8p-62},
        {-0x1p+1023, 0.0, 1.0, 0.0},                      // an odd integral exponent
        {0x1.fffffffffffffp+1023, 0.0, 1.0, 0.0},
        {0x1.fffffffffffffp+1023, -0x1p+969, 1.0, 0.0},
        {0x1p-1074, 0.0, -0x1.e8170a3bbd0a1p-1, 0.0},        // 2^-1074 to about -0.9534
        {0x1p-1074, 0.0, -0x1.e8170a3bbd0a2p-1, 0.0},
        {0x1.8p+1, 0.0, 0x1.9d3e4e7eac8dbp+9, 0.0},          // 3 to about 826.5
        {0x1p+1023, 0.0, 0x1.0040100401005p+0, 0.0},        // overflows
        {2.0, 0.0, 1024.0, 0.0},                            // overflows
        {0x1.fffffffffffffp+1023, 0.0, 0x1.0000000000001p+0, 0.0},   // overflows
    };
    mp top;
    mpfr_set_d(top, DBL_MAX, MPFR_RNDN);
    mpfr_add_d(top, top, 0x1p+970, MPFR_RNDN);
    int mended = 0;
    for (const auto &c : cases) {
        tamvex b = dd(c.bh, c.bl), e = dd(c.eh, c.el);
        tamvex got = tamvex_pow(b, e);
        tamvex written = tamvex_exp(tamvex_mul(e, tamvex_log(tamvex_abs(b))));
        mp bm, em, exact(300);
        oracle::set(bm, b);
        oracle::set(em, e);
        mpfr_pow(exact, bm, em, MPFR_RNDN);
        if (mpfr_cmpabs(exact, top) >= 0) {
            EXPECT_TRUE(std::isinf(oracle::hi(got))) << hex(b) << " ^ " << hex(e) << " -> " << hex(got);
            continue;
        }
        EXPECT_TRUE(std::isfinite(oracle::hi(got)) && std::isfinite(oracle::lo(got))) << hex(b) << " ^ " << hex(e) << " -> " << hex(got);
        if (!std::isinf(oracle::hi(written))) {
            // Kept as written, with the logarithm's binary64 accuracy there
            // (about 709 * 2^-53 relative).
            EXPECT_TRUE(oracle::same_bits(tamvex_abs(got), written)) << hex(b) << " ^ " << hex(e) << " -> " << hex(got);
            EXPECT_LT(oracle::rel_err_u2(got, exact) * 0x1p-106, 1e-13) << hex(b) << " ^ " << hex(e) << " -> " << hex(got);
        } else {
            mended++;
            EXPECT_LT(oracle::rel_err_u2(got, exact) * 0x1p-106, 1e-28) << hex(b) << " ^ " << hex(e) << " -> " << hex(got);
        }
    }
    EXPECT_GE(mended, 3);
}

// ---- hyperbolic functions -------------------------------------------------

TEST(Hyperbolic, SpecialValues)
{
    check_unary({
        {"sinh", tamvex_sinh, 0.0, 0.0, 0.0, 0.0},
        {"sinh", tamvex_sinh, -0.0, 0.0, 0.0, 0.0},
        {"cosh", tamvex_cosh, 0.0, 0.0, 1.0, 0.0},
        {"tanh", tamvex_tanh, 0.0, 0.0, 0.0, 0.0},
        {"sinh", tamvex_sinh, -INF, 0.0, -INF, 0.0},
        {"sinh", tamvex_sinh, INF, 1.0, INF, 1.0},       // returned as it is
        {"cosh", tamvex_cosh, -INF, 0.0, INF, 0.0},
        {"tanh", tamvex_tanh, INF, 0.0, 1.0, 0.0},
        {"tanh", tamvex_tanh, -INF, 0.0, -1.0, 0.0},
        {"sinh", tamvex_sinh, 711.0, 0.0, INF, 0.0},
        {"cosh", tamvex_cosh, -720.0, 0.0, INF, 0.0},
        {"sinh", tamvex_sinh, -720.0, 0.0, -INF, 0.0},
        {"sinh", tamvex_sinh, 1e-20, 0.0, 1e-20, 0.0},
        {"tanh", tamvex_tanh, 1e-20, 0.0, 1e-20, 0.0},
        {"tanh", tamvex_tanh, 40.0, 0.0, 1.0, 0.0},
        // overflow of e^x or e^-x: +-1 instead of inf/inf
        {"tanh", tamvex_tanh, 710.0, 0.0, 1.0, 0.0},
        {"tanh", tamvex_tanh, -710.0, 0.0, -1.0, 0.0},
        {"tanh", tamvex_tanh, 1e300, 0.0, 1.0, 0.0},
        {"tanh", tamvex_tanh, -1e300, 0.0, -1.0, 0.0},
        {"tanh", tamvex_tanh, std::nextafter(EXP_HI_MAX, INF), 0.0, 1.0, 0.0},
    });
}

TEST(Hyperbolic, NanArgumentReturnedUnchanged)
{
    // A NaN leading part: the argument itself, payload, sign and lo included.
    tamvex x = dd(from_bits(0xFFF8000000000123ull), 3.0);
    for (Unary f : {tamvex_sinh, tamvex_cosh, tamvex_tanh})
        EXPECT_TRUE(oracle::same_bits(f(x), x)) << hex(f(x));
}

TEST(Hyperbolic, TanhOfTwenty)
{
    // {1.0, about -8.5e-18}, close to the exact value.
    tamvex x = dd(20.0, 0.0);
    tamvex got = tamvex_tanh(x);
    EXPECT_EQ(oracle::hi(got), 1.0);
    EXPECT_LT(rel_err(got, mpfr_tanh, x), 1e-31) << hex(got);
}

// The quotient as written, for comparison with the mended tanh.
tamvex tanh_quotient(tamvex x)
{
    tamvex ex = tamvex_exp(x);
    tamvex emx = tamvex_div(tamvex_from_double(1.0), ex);
    return tamvex_div(tamvex_sub(ex, emx), tamvex_add(ex, emx));
}

TEST(Hyperbolic, TanhOverflowGivesPlusMinusOneAndNothingElseChanges)
{
    // Around both overflow edges, with and without a trailing part: tanh is
    // never NaN, agrees with MPFR, and differs from the written quotient only
    // where that quotient is NaN, in which case it is exactly {+-1, 0}.
    std::vector<double> his;
    for (double h = 700.0; h <= 760.0; h += 0.125)
        his.push_back(h);
    for (double h : {EXP_HI_MAX, std::nextafter(EXP_HI_MAX, 0.0), std::nextafter(EXP_HI_MAX, INF),
                     -EXP_HI_MAX, std::nextafter(-EXP_HI_MAX, 0.0), std::nextafter(-EXP_HI_MAX, -INF),
                     -EXP_HI_MIN, EXP_HI_MIN, 1e5, 1e300, DBL_MAX})
        his.push_back(h);
    int mended = 0;
    for (double h0 : his) {
        for (double sign : {1.0, -1.0}) {
            for (double l : {0.0, 1e-14, -1e-14, 5e-14, -5e-14}) {
                tamvex x = dd(sign * h0, l);
                tamvex got = tamvex_tanh(x);
                tamvex written = tanh_quotient(x);
                ASSERT_FALSE(std::isnan(oracle::hi(got))) << hex(x);
                EXPECT_LT(rel_err(got, mpfr_tanh, x), 1e-31) << hex(x) << " -> " << hex(got);
                if (std::isnan(oracle::hi(written))) {
                    mended++;
                    double one = oracle::hi(x) > 0 ? 1.0 : -1.0;
                    EXPECT_TRUE(oracle::same_bits(got, dd(one, 0.0))) << hex(x) << " -> " << hex(got);
                } else {
                    EXPECT_TRUE(oracle::same_bits(got, written)) << hex(x) << " -> " << hex(got);
                }
            }
        }
    }
    EXPECT_GT(mended, 0);
}

// sinh and cosh as written, (e^x -+ e^-x) / 2, for comparison with the mended
// ones.
tamvex sinh_written(tamvex x)
{
    tamvex ex = tamvex_exp(x);
    tamvex emx = tamvex_div(tamvex_from_double(1.0), ex);
    return tamvex_mul(tamvex_sub(ex, emx), tamvex_from_double(0.5));
}

tamvex cosh_written(tamvex x)
{
    tamvex ex = tamvex_exp(x);
    tamvex emx = tamvex_div(tamvex_from_double(1.0), ex);
    return tamvex_mul(tamvex_add(ex, emx), tamvex_from_double(0.5));
}

TEST(Hyperbolic, SinhCoshFiniteUpToTheirOwnOverflow)
{
    // From 709.78 (where e^x or 1/e^x overflows) up to 710.4758 (where half
    // of e^|x| does), sinh and cosh are finite and accurate; infinite exactly
    // where MPFR's value overflows; equal to the written definition wherever
    // that is finite.
    const double first_mended = 0x1.62e42fefa39f0p+9;   // 709.78271289338409
    const double last_finite = 0x1.633ce8fb9f87dp+9;    // 710.47586007394386
    std::vector<double> his = {std::nextafter(EXP_HI_MAX, 0.0), EXP_HI_MAX, first_mended, 709.9, 710.0, 710.25,
                               710.4758, std::nextafter(last_finite, 0.0), last_finite,
                               std::nextafter(last_finite, INF), 710.5, 720.0};
    mp max_double;
    mpfr_set_d(max_double, DBL_MAX, MPFR_RNDN);
    int mended = 0;
    for (double h0 : his) {
        for (double sign : {1.0, -1.0}) {
            for (double l : {0.0, 1e-14, -1e-14, 5e-14, -5e-14}) {
                tamvex x = dd(sign * h0, sign * l);
                const struct { Unary f, written; MpfrUnary exact; } fns[] = {
                    {tamvex_sinh, sinh_written, mpfr_sinh}, {tamvex_cosh, cosh_written, mpfr_cosh}};
                for (const auto &fn : fns) {
                    tamvex got = fn.f(x), written = fn.written(x);
                    mp in, exact(300);
                    oracle::set(in, x);
                    fn.exact(exact, in, MPFR_RNDN);
                    bool overflows = mpfr_cmpabs(exact, max_double) > 0;
                    if (overflows) {
                        EXPECT_TRUE(oracle::same_bits(got, written)) << hex(x) << " -> " << hex(got);
                        EXPECT_TRUE(std::isinf(oracle::hi(got))) << hex(x) << " -> " << hex(got);
                        continue;
                    }
                    if (!std::isinf(oracle::hi(written))) {
                        // (Below -669 the written result has binary64
                        // accuracy only; that limit is kept.)
                        EXPECT_TRUE(oracle::same_bits(got, written)) << hex(x) << " -> " << hex(got);
                        continue;
                    }
                    mended++;
                    EXPECT_TRUE(std::isfinite(oracle::hi(got)) && std::isfinite(oracle::lo(got))) << hex(x) << " -> " << hex(got);
                    EXPECT_LT(oracle::rel_err_u2(got, exact) * 0x1p-106, 2e-29) << hex(x) << " -> " << hex(got);
                }
            }
        }
    }
    EXPECT_GT(mended, 0);
}

TEST(Hyperbolic, AbsoluteErrorNearZero)
{
    // The definitions cancel near zero: the error there is absolute.
    std::mt19937_64 rng(7);
    for (int n = 0; n < 1000; n++) {
        tamvex x = oracle::random_tamvex(rng, -60, -1);
        for (auto p : {std::make_pair(tamvex_sinh, mpfr_sinh), std::make_pair(tamvex_tanh, mpfr_tanh)}) {
            mp in, exact(300);
            oracle::set(in, x);
            p.second(exact, in, MPFR_RNDN);
            EXPECT_LT(oracle::abs_err(p.first(x), exact), 4e-32) << hex(x);
        }
    }
}

// ---- rounding and remainder -----------------------------------------------

TEST(Rounding, Table)
{
    const double T53 = 0x1p53, T60 = 0x1p60, T52 = 0x1p52;
    check_unary({
        {"floor", tamvex_floor, 2.5, 0.0, 2.0, 0.0},
        {"ceil", tamvex_ceil, 2.5, 0.0, 3.0, 0.0},
        {"trunc", tamvex_trunc, -2.5, 0.0, -2.0, 0.0},
        {"round", tamvex_round, 2.5, 0.0, 3.0, 0.0},
        {"round", tamvex_round, -2.5, 0.0, -3.0, 0.0},
        {"round", tamvex_round, 0.5, 0.0, 1.0, 0.0},
        {"round", tamvex_round, -0.5, 0.0, -1.0, 0.0},
        {"round", tamvex_round, 0.49999999999999994, 0.0, 0.0, 0.0},
        // integral hi: the trailing part decides
        {"floor", tamvex_floor, 3.0, -1e-16, 2.0, 0.0},
        {"ceil", tamvex_ceil, 3.0, -1e-16, 3.0, -0.0},
        {"floor", tamvex_floor, 3.0, 1e-16, 3.0, 0.0},
        {"ceil", tamvex_ceil, 3.0, 1e-16, 4.0, 0.0},
        {"floor", tamvex_floor, T53, -1.0, 9007199254740991.0, 0.0},
        {"floor", tamvex_floor, T60, -0.5, T60, -1.0},
        {"ceil", tamvex_ceil, T60, -0.5, T60, -0.0},
        {"round", tamvex_round, T60, -0.5, T60, 0.0},
        {"trunc", tamvex_trunc, 3.0, -1e-16, 2.0, 0.0},
        {"trunc", tamvex_trunc, -3.0, 1e-16, -2.0, 0.0},
        {"trunc", tamvex_trunc, T60, -0.5, T60, -1.0},
        {"trunc", tamvex_trunc, 3.0, 1e-16, 3.0, 0.0},
        // the part rounding at the edge of the integer path
        {"floor", tamvex_floor, T52 - 0.5, 0.0, T52 - 1.0, 0.0},
        {"ceil", tamvex_ceil, T52 - 0.5, 0.0, T52, 0.0},
        {"floor", tamvex_floor, -(T52 - 0.5), 0.0, -T52, 0.0},
        {"ceil", tamvex_ceil, -(T52 - 0.5), 0.0, -(T52 - 1.0), 0.0},
        {"floor", tamvex_floor, -0.5, 0.0, -1.0, 0.0},
        {"floor", tamvex_floor, 1e300, -1e283, 1e300, -1e283},
        // zero results are +0 after the final sum
        {"floor", tamvex_floor, -0.0, 0.0, 0.0, 0.0},
        {"ceil", tamvex_ceil, -0.5, 0.0, 0.0, 0.0},
        {"round", tamvex_round, -0.3, 0.0, 0.0, 0.0},
        {"trunc", tamvex_trunc, -0.0, 0.0, 0.0, 0.0},
        // a zero part result keeps the sign of the part: floor(-0.0) = -0.0
        {"floor", tamvex_floor, 3.0, -0.0, 3.0, -0.0},
        {"floor", tamvex_floor, -0.0, -0.0, -0.0, -0.0},
        {"ceil", tamvex_ceil, -0.0, -0.0, -0.0, -0.0},
        // hi zero, lo negative counts as negative
        {"trunc", tamvex_trunc, 0.0, -1e-300, 0.0, -0.0},
        {"round", tamvex_round, 0.0, -1e-300, 0.0, 0.0},
        // infinities: {inf, NaN}; NaN: NaN in both parts
        {"floor", tamvex_floor, INF, 0.0, INF, ANY_NAN},
        {"ceil", tamvex_ceil, INF, 0.0, INF, ANY_NAN},
        {"trunc", tamvex_trunc, INF, 0.0, INF, ANY_NAN},
        {"round", tamvex_round, INF, 0.0, INF, ANY_NAN},
        {"floor", tamvex_floor, -INF, 0.0, -INF, ANY_NAN},
        {"trunc", tamvex_trunc, -INF, 0.0, -INF, ANY_NAN},
        {"floor", tamvex_floor, QNAN, 0.0, ANY_NAN, ANY_NAN},
        {"ceil", tamvex_ceil, QNAN, 0.0, ANY_NAN, ANY_NAN},
        {"trunc", tamvex_trunc, QNAN, 0.0, ANY_NAN, ANY_NAN},
        {"round", tamvex_round, QNAN, 0.0, ANY_NAN, ANY_NAN},
    });
}

TEST(Rounding, ExactAgainstMpfr)
{
    // For normalised arguments every rounding is exact and normalised.
    typedef int (*MpfrRound)(mpfr_ptr, mpfr_srcptr);
    struct { const char *name; Unary f; MpfrRound g; } fns[] = {
        {"floor", tamvex_floor, mpfr_floor},
        {"ceil", tamvex_ceil, mpfr_ceil},
        {"trunc", tamvex_trunc, mpfr_trunc},
        {"round", tamvex_round, mpfr_round},   // halfway away from zero
    };
    std::mt19937_64 rng(11);
    for (int n = 0; n < 4000; n++) {
        tamvex x = oracle::random_tamvex(rng, -3, 75);
        if (n % 4 == 0) {   // integers and half-integers, with or without a trailing part
            double h = std::ldexp(std::round(std::ldexp(oracle::hi(x), -20)), -1);
            double l = n % 8 == 0 ? 0.0 : oracle::lo(x) * 0x1p-20;
            x = tamvex_add(tamvex_from_double(h), tamvex_from_double(l));
        }
        for (const auto &fn : fns) {
            tamvex got = fn.f(x);
            mp in, exact;
            oracle::set(in, x);
            fn.g(exact, in);
            EXPECT_EQ(oracle::abs_err(got, exact), 0.0) << fn.name << " of " << hex(x) << " -> " << hex(got);
            EXPECT_EQ(oracle::hi(got) + oracle::lo(got), oracle::hi(got)) << fn.name << " not normalised: " << hex(got);
        }
    }
}

TEST(Fmod, Table)
{
    check_binary({
        {"fmod", tamvex_fmod, 5.5, 0.0, 2.0, 0.0, 1.5, 0.0},
        {"fmod", tamvex_fmod, -5.5, 0.0, 2.0, 0.0, -1.5, 0.0},
        {"fmod", tamvex_fmod, 5.5, 0.0, -2.0, 0.0, 1.5, 0.0},
        {"fmod", tamvex_fmod, -5.5, 0.0, -2.0, 0.0, -1.5, 0.0},
        {"fmod", tamvex_fmod, 1e20, 0.0, 3.0, 0.0, 1.0, 0.0},
        {"fmod", tamvex_fmod, 10.0, 0.0, 0.1, 0.0, 0.09999999999999945, 0.0},
        {"fmod", tamvex_fmod, -10.0, 0.0, 0.1, 0.0, -0.09999999999999945, 0.0},
        {"fmod", tamvex_fmod, 3.0, -1e-16, 1.0, 0.0, 0.9999999999999999, 1.1022302462515656e-17},
        {"fmod", tamvex_fmod, 1.0, 0.0, 0.0, 0.0, ANY_NAN, ANY_NAN},
        {"fmod", tamvex_fmod, 0.0, 0.0, 0.0, 0.0, ANY_NAN, ANY_NAN},
        {"fmod", tamvex_fmod, INF, 0.0, 2.0, 0.0, ANY_NAN, ANY_NAN},
        {"fmod", tamvex_fmod, 1.0, 0.0, INF, 0.0, ANY_NAN, ANY_NAN},
        {"fmod", tamvex_fmod, QNAN, 0.0, 2.0, 0.0, ANY_NAN, ANY_NAN},
        {"fmod", tamvex_fmod, 2.0, 0.0, QNAN, 0.0, ANY_NAN, ANY_NAN},
    });
}

TEST(Fmod, AgreesWithMpfrForModerateQuotients)
{
    // Quotients below 2^20: the remainder is exact to a few u^2 of |a|.
    std::mt19937_64 rng(13);
    for (int n = 0; n < 3000; n++) {
        tamvex a = oracle::random_tamvex(rng, -10, 10);
        tamvex b = oracle::random_tamvex(rng, -10, 10);
        mp am, bm, exact(300);
        oracle::set(am, a);
        oracle::set(bm, b);
        mpfr_fmod(exact, am, bm, MPFR_RNDN);
        tamvex got = tamvex_fmod(a, b);
        EXPECT_LT(oracle::abs_err(got, exact), 0x1p-100 * std::fabs(oracle::hi(a)))
            << hex(a) << " fmod " << hex(b) << " -> " << hex(got);
    }
}

// The exact remainder's 64 x 64 -> 128-bit product from 32-bit halves (for
// compilers without 128-bit integers) against the compiler's own, on the
// words where carries between the halves pile up and on random ones.
TEST(Fmod, WideProductFromHalves)
{
    const uint64_t edges[] = {0, 1, 0xFFFFFFFFull, 0x100000000ull, 0xFFFFFFFFFFFFFFFFull,
                              0xFFFFFFFF00000000ull, 0x80000000FFFFFFFFull, 0x1FFFFFFFFFFFFFull};
    std::mt19937_64 rng(47);
    for (int n = 0; n < 100064; n++) {
        uint64_t a = n < 64 ? edges[n % 8] : rng(), b = n < 64 ? edges[n / 8] : rng() >> (rng() % 64);
        __extension__ typedef unsigned __int128 u128;
        u128 want = (u128)a * b;
        uint64_t high, low = _tamvex_mul_wide_halves(a, b, &high);
        ASSERT_EQ(low, (uint64_t)want) << a << " * " << b;
        ASSERT_EQ(high, (uint64_t)(want >> 64)) << a << " * " << b;
    }
}

// The short path of fmod (the leading quotient alone truncated, no check)
// gives the bits of the written steps with their check and mend, which the
// library keeps as _tamvex_fmod_written.  Dividends at chosen distances
// from multiples of the divisor, from 2^-70 to 1/2 of it, around the
// threshold of the short path (2^-46 of the quotient), quotients from 1 to
// 2^60, both signs, unnormalised trailing parts, and operands scaled near
// the subnormal range, near 2^-900 and towards the top, and quotients in
// and near the subnormal range.
TEST(Fmod, ShortPathGivesTheWrittenStepsBits)
{
    std::mt19937_64 rng(43);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 200000; n++) {
        double bh = std::ldexp(1.0 + unit(rng), int(rng() % 200) - 100);
        tamvex b = dd(bh, bh * (unit(rng) - 0.5) * 0x1p-53);
        double t = std::floor(std::ldexp(1.0 + unit(rng), int(rng() % 60)));
        double f = std::ldexp(unit(rng) - 0.5, -int(rng() % 70));
        tamvex a = tamvex_add(tamvex_mul(tamvex_from_double(t), b), tamvex_mul(tamvex_from_double(f), b));
        if (rng() & 1)
            a = tamvex_neg(a);
        if (rng() & 1)
            b = tamvex_neg(b);
        double scale = n % 7 == 1 ? 0x1p-1000 : n % 7 == 2 ? 0x1p-860 : n % 7 == 3 ? 0x1p+900 : 1.0;
        a = _tamvex_vec_mul(a, _tamvex_vec_splat(scale));
        if (n % 7 != 3)
            b = _tamvex_vec_mul(b, _tamvex_vec_splat(scale));
        if (n % 11 == 5)   // trailing part not below half an ulp
            a = dd(oracle::hi(a), oracle::hi(a) * 0x1p-49);
        if (n % 13 == 6) {   // a quotient in or near the subnormal range
            b = dd(std::ldexp(1.0 + unit(rng), 140 + int(rng() % 40)), 0.0);
            a = dd(std::ldexp((rng() & 1) ? -1.0 - unit(rng) : 1.0 + unit(rng), -900 + int(rng() % 4)), 0.0);
        }
        tamvex got = tamvex_fmod(a, b), want = _tamvex_fmod_written(a, b);
        ASSERT_EQ(bits(oracle::hi(got)), bits(oracle::hi(want))) << hex(a) << " fmod " << hex(b);
        ASSERT_EQ(bits(oracle::lo(got)), bits(oracle::lo(want))) << hex(a) << " fmod " << hex(b);
    }
}

// The written steps of fmod, for comparison with the mended function.
tamvex fmod_written(tamvex a, tamvex b)
{
    return tamvex_sub(a, tamvex_mul(tamvex_trunc(tamvex_div(a, b)), b));
}

TEST(Fmod, QuotientsTooLargeForTheWrittenSteps)
{
    // Quotients from 2^53 up to 2^2098 and infinite ones, divisors with and
    // without trailing parts, subnormal divisors: the remainder against
    // MPFR, to the rounding of a double-double.
    const struct { double ah, al, bh, bl; } cases[] = {
        {6.7e299, 0.0, 5e-321, 0.0},                     // the quotient overflows
        {1e154, 0.0, 1e-154, 0.0},
        {-1e154, 0.0, 1e-154, 0.0},
        {1e300, 0.0, 3.0, 0.0},
        {DBL_MAX, 0.0, 0x1p-1074, 0.0},
        {-DBL_MAX, 0.0, 0x1.8p-1074, 0.0},
        {DBL_MAX, 0x1p+969, 1.0, 0x1p-1074},              // b's bits span 1075 places
        {0x1p+1000, 0.0, 1.0, 0x1p-1074},
        {1e300, 0.0, 0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53},   // pi as a double-double
        {-1e300, -1e283, -0x1.921fb54442d18p+1, -0x1.1a62633145c07p-53},
        {0x1p+53, 0x1p-1, 0x1.0000000000001p+0, 0.0},
        {0x1.fffffffffffffp+105, 0x1.fffffffffffffp+51, 0x1.5555555555555p-2, 0x1.5555555555555p-56},
        {1e-300, 0.0, 0x0.0000000000003p-1022, 0.0},
        {0x1.9p-1000, 0x1p-1060, 0x1.8p-1070, 0.0},
    };
    for (const auto &c : cases) {
        tamvex a = dd(c.ah, c.al), b = dd(c.bh, c.bl);
        tamvex got = tamvex_fmod(a, b);
        mp am, bm, exact(2300);
        oracle::set(am, a);
        oracle::set(bm, b);
        mpfr_fmod(exact, am, bm, MPFR_RNDN);
        EXPECT_TRUE(std::isfinite(oracle::hi(got))) << hex(a) << " fmod " << hex(b) << " -> " << hex(got);
        EXPECT_LE(oracle::rel_err_u2(got, exact), 1.0) << hex(a) << " fmod " << hex(b) << " -> " << hex(got);
        EXPECT_TRUE(oracle::hi(got) == 0.0 || std::signbit(oracle::hi(got)) == std::signbit(c.ah)) << hex(got);
    }
    // fmod(6.7e299, 5e-321) and fmod(1e154, 1e-154), exact lanes.
    check_binary({
        {"fmod", tamvex_fmod, 6.7e299, 0.0, 5e-321, 0.0, 0x0.0000000000194p-1022, 0.0},
        {"fmod", tamvex_fmod, 1e154, 0.0, 1e-154, 0.0, 0x1.9de76899d939p-514, 0.0},
        {"fmod", tamvex_fmod, -1e154, 0.0, -1e-154, 0.0, -0x1.9de76899d939p-514, 0.0},
    });
}

TEST(Fmod, WrittenStepsKeptWhereTheyHoldExactElsewhere)
{
    // The written steps are kept when the integral quotient t is 0, or when
    // |t| < 2^53 and their remainder lies inside (0, |b|) (in the sign of a)
    // by more than 2^-100 |a| (the distance to |b| taken from the parts);
    // then they are within 2^-103 |a|.  Everywhere
    // else the remainder is exact to the rounding of a double-double.  Every
    // result is finite, has the sign of a (or is zero) and is no larger than
    // |b|.  Operands at every scale, with trailing parts of every size, and
    // dividends near multiples of the divisor.
    std::mt19937_64 rng(29);
    int exact_path = 0;
    for (int n = 0; n < 20000; n++) {
        tamvex a, b;
        switch (n % 4) {
        case 0:
            a = oracle::random_tamvex(rng, -30, 30);
            b = oracle::random_tamvex(rng, -30, 30);
            break;
        case 1:
            a = oracle::random_tamvex(rng, -1074, 1023);
            b = oracle::random_tamvex(rng, -1074, 1023);
            break;
        case 2:   // a within a few units of 2^-106 of an integer multiple of b
            b = oracle::random_tamvex(rng, -30, 30);
            a = tamvex_mul(b, tamvex_from_double(std::floor(std::ldexp(double(rng() >> 11), -53 + int(rng() % 40))) + 1));
            break;
        default:  // quotients around 2^53
            b = oracle::random_tamvex(rng, -10, 10);
            a = tamvex_mul(b, oracle::random_tamvex(rng, 48, 58));
            break;
        }
        if (oracle::hi(b) == 0.0 || !std::isfinite(oracle::hi(a)))
            continue;
        tamvex got = tamvex_fmod(a, b), written = fmod_written(a, b);
        double t = oracle::hi(tamvex_trunc(tamvex_div(a, b)));
        double sign = oracle::hi(a) < 0 ? -1.0 : 1.0;
        double eps = 0x1p-100 * std::fabs(oracle::hi(a));
        double bs = oracle::hi(b) < 0 ? -1.0 : 1.0;
        double srhi = sign * oracle::hi(written);
        double gap = (bs * oracle::hi(b) - srhi) + (bs * oracle::lo(b) - sign * oracle::lo(written));
        bool kept = t == 0.0 || (std::fabs(t) < 0x1p+53 && srhi > eps && gap > eps);
        mp am, bm, exact(2300), g;
        oracle::set(am, a);
        oracle::set(bm, b);
        mpfr_fmod(exact, am, bm, MPFR_RNDN);
        if (kept) {
            ASSERT_TRUE(oracle::same_bits(got, written)) << hex(a) << " fmod " << hex(b) << " -> " << hex(got);
            ASSERT_LE(oracle::abs_err(got, exact), 0x1p-103 * std::fabs(oracle::hi(a))) << hex(a) << " fmod " << hex(b);
        } else {
            exact_path++;
            ASSERT_LE(oracle::rel_err_u2(got, exact), 1.0) << hex(a) << " fmod " << hex(b) << " -> " << hex(got);
        }
        oracle::set(g, got);
        ASSERT_TRUE(std::isfinite(oracle::hi(got)) && std::isfinite(oracle::lo(got))) << hex(a) << " fmod " << hex(b);
        ASSERT_TRUE(mpfr_zero_p(g) || mpfr_sgn(g.v) == mpfr_sgn(am.v)) << hex(a) << " fmod " << hex(b) << " -> " << hex(got);
        ASSERT_LE(mpfr_cmpabs(g, bm), 0) << hex(a) << " fmod " << hex(b) << " -> " << hex(got);
    }
    EXPECT_GT(exact_path, 1000);
}

}  // namespace
