// Circular functions and their inverses: exact vectors for the special
// values, the quadrant rules, the atan2 table and the asin/acos endpoints;
// the tables re-derived or bounded with MPFR; accuracy and the properties of
// the accurate reduction of large arguments against MPFR.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "oracle.h"
#include "tamvex_math.h"

using oracle::hex;
using oracle::mp;

namespace {

using oracle::v;
using oracle::inf;
using oracle::qnan;

const tamvex pi = _tamvex_from_raw(_tamvex_pi_raw);
const tamvex pi_2 = _tamvex_from_raw(_tamvex_pi_over_2_raw);
const tamvex neg_pi = tamvex_neg(pi);
const tamvex neg_pi_2 = tamvex_neg(pi_2);

// The first binary64 whose reduction is the accurate one: below it the
// quadrant count of x * 2/pi is exact and the written reduction runs.
const double first_accurate = 0x1.921fb54442d18p+52;   // 7074237752028440

// |x| <= 1 as a double-double: hi below 1, or hi == 1 with lo <= 0.
bool at_most_one(tamvex x)
{
    double h = std::fabs(oracle::hi(x)), l = oracle::lo(x);
    if (oracle::hi(x) < 0)
        l = -l;
    return h < 1.0 || (h == 1.0 && l <= 0.0);
}

// A value kept in containers (std::vector<tamvex> would drop the vector
// type's alignment attribute).
struct Lanes {
    double hi, lo;
    Lanes(tamvex x) : hi(oracle::hi(x)), lo(oracle::lo(x)) {}
    operator tamvex() const { return v(hi, lo); }
};

// The largest error seen and where.
struct Worst {
    double err = 0.0;
    tamvex at = v(0.0);
    void see(double e, tamvex x)
    {
        if (!(e <= err)) {
            err = e;
            at = x;
        }
    }
};

// ---- Tables ----

TEST(TrigTables, TwoOverPiBitsRederivedFromMpfr)
{
    mp frac(1400), word(1400);
    mpfr_const_pi(frac, MPFR_RNDN);
    mpfr_ui_div(frac, 2, frac, MPFR_RNDN);
    for (int j = 0; j < 40; j++) {
        mpfr_mul_2ui(frac, frac, 32, MPFR_RNDN);
        mpfr_floor(word, frac);
        mpfr_sub(frac, frac, word, MPFR_RNDN);
        unsigned long want = mpfr_get_ui(word, MPFR_RNDN);
        EXPECT_EQ(_tamvex_two_over_pi_bits[j], want) << "word " << j << std::hex << ": stored 0x"
                                                       << _tamvex_two_over_pi_bits[j] << ", derived 0x" << want;
    }
}

// The coefficient rows are fitted, so only their sign and closeness to
// (-1)^(j+1)/n! can be checked, plus the rows that must be the nearest
// double-double of the Taylor coefficient.
TEST(TrigTables, CoefficientsNearTaylor)
{
    struct { const char *name; const double (*rows)[2]; int first_n; std::vector<int> nearest; } tables[] = {
        {"sin", _tamvex_sin_coefs_n4, 3, {0, 1}},
        {"cos", _tamvex_cos_coefs_n4, 2, {1}},
    };
    for (const auto &t : tables) {
        for (int j = 0; j < 12; j++) {
            int n = t.first_n + 2 * j;
            mp exact(400);
            mpfr_fac_ui(exact, n, MPFR_RNDN);
            mpfr_ui_div(exact, 1, exact, MPFR_RNDN);
            if (j % 2 == 0)
                mpfr_neg(exact, exact, MPFR_RNDN);
            tamvex row = _tamvex_from_raw(t.rows[j]);
            EXPECT_LE(oracle::rel_err_u2(row, exact), 4e-6 * 0x1p106) << t.name << " row " << j << " " << hex(row);
            EXPECT_EQ(oracle::hi(row) + oracle::lo(row), oracle::hi(row)) << t.name << " row " << j << " not normalised";
        }
        for (int j : t.nearest) {
            mp exact(400);
            mpfr_fac_ui(exact, t.first_n + 2 * j, MPFR_RNDN);
            mpfr_ui_div(exact, 1, exact, MPFR_RNDN);
            if (j % 2 == 0)
                mpfr_neg(exact, exact, MPFR_RNDN);
            double h = mpfr_get_d(exact, MPFR_RNDN);
            mpfr_sub_d(exact, exact, h, MPFR_RNDN);
            tamvex want = v(h, mpfr_get_d(exact, MPFR_RNDN));
            EXPECT_TRUE(oracle::same_bits(_tamvex_from_raw(t.rows[j]), want))
                << t.name << " row " << j << ": " << hex(_tamvex_from_raw(t.rows[j])) << " want " << hex(want);
        }
    }
}

// ---- sincos, sin, cos, tan: exact vectors ----

struct SinCosCase {
    const char *what;
    tamvex x;
    tamvex s, c;
};

void expect_sincos(const SinCosCase &k)
{
    tamvex s, c;
    tamvex_sincos(k.x, &s, &c);
    EXPECT_TRUE(oracle::same_bits(s, k.s)) << k.what << ": sin " << hex(s) << " want " << hex(k.s);
    EXPECT_TRUE(oracle::same_bits(c, k.c)) << k.what << ": cos " << hex(c) << " want " << hex(k.c);
    EXPECT_TRUE(oracle::same_bits(tamvex_sin(k.x), s)) << k.what << ": tamvex_sin differs from sincos";
    EXPECT_TRUE(oracle::same_bits(tamvex_cos(k.x), c)) << k.what << ": tamvex_cos differs from sincos";
}

TEST(SinCos, SpecialValues)
{
    const tamvex nan_result = v(qnan, 0.0);
    const SinCosCase cases[] = {
        {"+0", v(0.0), v(0.0, 0.0), v(1.0, 0.0)},
        {"-0", v(-0.0), v(0.0, 0.0), v(1.0, 0.0)},
        {"NaN", v(qnan), nan_result, nan_result},
        {"NaN with lo 1", v(-qnan, 1.0), nan_result, nan_result},
        {"+inf", v(inf), nan_result, nan_result},
        {"-inf", v(-inf, 1.0), nan_result, nan_result},
        // A finite leading part with a NaN or infinite trailing part.
        {"{1, NaN}", v(1.0, qnan), nan_result, nan_result},
        {"{1, inf}", v(1.0, inf), nan_result, nan_result},
        {"{1e17, NaN}", v(1e17, qnan), nan_result, nan_result},
        {"{1e300, -inf}", v(1e300, -inf), nan_result, nan_result},
        // The double-double pi: k = 2, r = +0.
        {"pi", pi, v(-0.0, -0.0), v(-1.0, -0.0)},
    };
    for (const auto &k : cases)
        expect_sincos(k);
}

// x = k * (pi/2 as a double-double), formed by tamvex_mul: the reduction
// finds this very k and r = +0, so the quadrant table shows in exact lanes:
// q = k mod 4 (k = -1 gives 3, k = -2 gives 2).
TEST(SinCos, QuadrantRules)
{
    const tamvex zero = v(0.0, 0.0), nzero = v(-0.0, -0.0), one = v(1.0, 0.0), none = v(-1.0, -0.0);
    const tamvex want_s[4] = {zero, one, nzero, none};
    const tamvex want_c[4] = {one, nzero, none, zero};
    for (int k = -9; k <= 9; k++) {
        tamvex x = tamvex_mul(tamvex_from_double(k), pi_2);
        int q = ((k % 4) + 4) % 4;
        char what[32];
        std::snprintf(what, sizeof what, "%d * pi/2", k);
        expect_sincos({what, x, want_s[q], want_c[q]});
    }
}

// Odd multiples of pi/2 as double-doubles: the cosine output is a signed
// zero, yet the true tangent is finite (the nearest double-doubles lie about
// 1e-33 from the pole), about -1/(x - k pi/2).  Against MPFR: finite, of the
// right sign, and within the accuracy the reduction's 192-bit window allows.
TEST(Tan, FiniteAtDoubleDoubleMultiplesOfHalfPi)
{
    for (double k : {1.0, -1.0, 3.0, -3.0, 5.0, 7.0, -9.0, 101.0, 12345.0, -1e9 - 1.0, 0x1p40 + 1.0}) {
        tamvex x = tamvex_mul(v(k), pi_2);
        tamvex got = tamvex_tan(x);
        mp xm, want(400);
        oracle::set(xm, x);
        mpfr_tan(want, xm, MPFR_RNDN);
        ASSERT_TRUE(std::isfinite(oracle::hi(got))) << k << " * pi/2: " << hex(got);
        EXPECT_LT(oracle::rel_err_u2(got, want), 1e8) << k << " * pi/2: " << hex(got)
                                                     << ", true " << mpfr_get_d(want, MPFR_RNDN);
    }
}

TEST(Tan, SpecialValues)
{
    EXPECT_TRUE(oracle::same_bits(tamvex_tan(v(0.0)), v(0.0, 0.0))) << hex(tamvex_tan(v(0.0)));
    EXPECT_TRUE(oracle::same_bits(tamvex_tan(v(-0.0)), v(0.0, 0.0))) << hex(tamvex_tan(v(-0.0)));
    for (tamvex x : {v(qnan), v(inf), v(-inf), v(1.0, qnan), v(1e20, inf)})
        EXPECT_TRUE(std::isnan(oracle::hi(tamvex_tan(x)))) << hex(x);
}

// ---- sincos, tan: accuracy against MPFR ----

// Relative error on |x| <= pi/4 (no reduction), for sin, cos and tan.
TEST(SinCos, AccurateOnPrimaryInterval)
{
    std::mt19937_64 rng(1);
    Worst ws, wc, wt;
    for (int i = 0; i < 3000; i++) {
        tamvex x = oracle::random_tamvex(rng, -40, -1);
        if (std::fabs(oracle::hi(x)) > 0.785)
            continue;
        tamvex s, c;
        tamvex_sincos(x, &s, &c);
        mp X, S(400), C(400), T(400);
        oracle::set(X, x);
        mpfr_sin_cos(S, C, X, MPFR_RNDN);
        mpfr_tan(T, X, MPFR_RNDN);
        ws.see(oracle::rel_err_u2(s, S), x);
        wc.see(oracle::rel_err_u2(c, C), x);
        wt.see(oracle::rel_err_u2(tamvex_tan(x), T), x);
    }
    // Measured maxima: sin 2.95, cos 0.91, tan 2.79 units of 2^-106.
    EXPECT_LE(ws.err, 4.0) << "sin at " << hex(ws.at);
    EXPECT_LE(wc.err, 1.5) << "cos at " << hex(wc.at);
    EXPECT_LE(wt.err, 4.0) << "tan at " << hex(wt.at);
}

// Below the accurate-reduction bound the written reduction forms
// x - k * pi/2 in double-double: the product k * pi/2 and the difference are
// rounded at about 2^-106 of |x|, and the stored pi/2 is off by 1.5e-33
// times k, so the absolute error grows in proportion to |x|.
TEST(SinCos, WrittenReductionErrorGrowsWithArgument)
{
    std::mt19937_64 rng(2);
    Worst w;
    for (int i = 0; i < 4000; i++) {
        tamvex x = oracle::random_tamvex(rng, 0, 52);
        if (std::fabs(oracle::hi(x)) >= first_accurate)
            continue;
        tamvex s, c;
        tamvex_sincos(x, &s, &c);
        mp X, S(400), C(400);
        oracle::set(X, x);
        mpfr_sin_cos(S, C, X, MPFR_RNDN);
        double err = std::max(oracle::abs_err(s, S), oracle::abs_err(c, C));
        w.see(err / std::fabs(oracle::hi(x)), x);
    }
    // Measured maximum 2.36e-32.
    EXPECT_LE(w.err, 3e-32) << "at " << hex(w.at);
}

// ---- The accurate reduction of large arguments ----

// The bound sits exactly where hi of x * 2/pi reaches 2^52: the binary64
// just below still carries the written reduction's error (about 1e-17 here,
// k times the error of the double-double pi/2), the first one above is
// accurate to double-double precision.  Same on the negative side.
TEST(LargeArguments, BoundIsWhereQuadrantCountStopsBeingExact)
{
    for (double sign : {1.0, -1.0}) {
        double below = sign * std::nextafter(first_accurate, 0.0);
        double above = sign * first_accurate;
        EXPECT_LT(std::fabs(oracle::hi(tamvex_mul(v(below), _tamvex_from_raw(_tamvex_two_over_pi_raw)))), 0x1p52);
        EXPECT_GE(std::fabs(oracle::hi(tamvex_mul(v(above), _tamvex_from_raw(_tamvex_two_over_pi_raw)))), 0x1p52);
        for (double x : {below, above}) {
            tamvex s, c;
            tamvex_sincos(v(x), &s, &c);
            mp X, S(400), C(400);
            oracle::set(X, v(x));
            mpfr_sin_cos(S, C, X, MPFR_RNDN);
            double err = std::max(oracle::abs_err(s, S), oracle::abs_err(c, C));
            if (x == below)
                EXPECT_GT(err, 1e-18) << "written reduction expected at " << hex(x);
            else
                EXPECT_LT(err, 1e-31) << "accurate reduction expected at " << hex(x);
        }
    }
}

// Below the bound the written reduction is kept, with the accuracy it has:
// about 5e-27 relative for sin 1e5 and 1e-18 for sin 1e15 (the accurate
// reduction would give about 1e-32 at both).
TEST(LargeArguments, WrittenReductionKeptBelowTheBound)
{
    struct { double x, min_rel, max_rel; } cases[] = {{1e5, 2e-27, 1e-26}, {1e15, 5e-19, 2e-18}};
    for (const auto &k : cases) {
        mp X, S(400);
        oracle::set(X, v(k.x));
        mpfr_sin(S, X, MPFR_RNDN);
        double rel = oracle::rel_err_u2(tamvex_sin(v(k.x)), S) * 0x1p-106;
        EXPECT_GE(rel, k.min_rel) << k.x;
        EXPECT_LE(rel, k.max_rel) << k.x;
    }
}

// Above the bound (and through the whole range above 9e18, where reducing
// hi alone by the binary64 2pi would be far off): the results
// match the true sine and cosine of hi + lo, never exceed 1 in magnitude,
// and sine is odd and cosine even bit for bit.
TEST(LargeArguments, MatchMpfrAcrossTheRange)
{
    std::mt19937_64 rng(3);
    Worst w;
    for (int i = 0; i < 3000; i++) {
        tamvex x = oracle::random_tamvex(rng, 53, 1023);
        if (i % 3 == 0)   // a trailing part of any size up to half an ulp
            x = v(oracle::hi(x), std::ldexp(oracle::lo(x), -int(rng() % 300)));
        tamvex s, c;
        tamvex_sincos(x, &s, &c);
        mp X, S(400), C(400);
        oracle::set(X, x);
        mpfr_sin_cos(S, C, X, MPFR_RNDN);
        w.see(std::max(oracle::abs_err(s, S), oracle::abs_err(c, C)), x);
        EXPECT_TRUE(at_most_one(s) && at_most_one(c)) << hex(x) << ": sin " << hex(s) << " cos " << hex(c);
        tamvex ns, nc;
        tamvex_sincos(tamvex_neg(x), &ns, &nc);
        EXPECT_TRUE(oracle::same_bits(ns, tamvex_neg(s)) && oracle::same_bits(nc, c)) << hex(x);
    }
    // Measured maximum 2.01e-32 (2.6e-32 over 20000 other samples).
    EXPECT_LE(w.err, 3e-32) << "at " << hex(w.at);
}

TEST(LargeArguments, ThresholdAt9e18)
{
    for (double x : {9e18, std::nextafter(9e18, inf), -std::nextafter(9e18, inf), 0x1.fffffffffffffp+1023}) {
        for (double lo : {0.0, 0.5, -1e3}) {
            tamvex t = v(x, lo);
            tamvex s, c;
            tamvex_sincos(t, &s, &c);
            mp X, S(400), C(400);
            oracle::set(X, t);
            mpfr_sin_cos(S, C, X, MPFR_RNDN);
            EXPECT_LE(std::max(oracle::abs_err(s, S), oracle::abs_err(c, C)), 3e-32) << hex(t);
        }
    }
}

// Arguments very close to a multiple of pi/2: the reduced argument is tiny
// and the small one of sine and cosine keeps its relative accuracy.  The
// binary64 closest to a multiple of pi/2 is 6381956970095103 * 2^797
// (|r| about 2^-61); double-doubles can come much closer.
TEST(LargeArguments, NearMultiplesOfHalfPi)
{
    std::vector<Lanes> xs = {v(std::ldexp(6381956970095103.0, 797))};
    std::mt19937_64 rng(4);
    for (int i = 0; i < 300; i++) {
        // The double-double nearest to k * pi/2 for a random k of 60 to 900 bits.
        int bits = 60 + int(rng() % 840);
        mp k(2200), y(2200);
        mpfr_set_d(k, oracle::random_double(rng, bits - 1, bits - 1), MPFR_RNDN);
        mpfr_abs(k, k, MPFR_RNDN);
        mpfr_rint(k, k, MPFR_RNDN);
        mpfr_const_pi(y, MPFR_RNDN);
        mpfr_mul(y, y, k, MPFR_RNDN);
        mpfr_div_2ui(y, y, 1, MPFR_RNDN);
        double h = mpfr_get_d(y, MPFR_RNDN);
        mpfr_sub_d(y, y, h, MPFR_RNDN);
        xs.push_back(v(h, mpfr_get_d(y, MPFR_RNDN)));
    }
    Worst w;
    for (tamvex x : xs) {
        tamvex s, c;
        tamvex_sincos(x, &s, &c);
        mp X, S(400), C(400);
        oracle::set(X, x);
        mpfr_sin_cos(S, C, X, MPFR_RNDN);
        bool sine_small = mpfr_cmpabs(S, C) < 0;
        w.see(sine_small ? oracle::rel_err_u2(s, S) : oracle::rel_err_u2(c, C), x);
    }
    // Measured maximum 2.22 units of 2^-106.
    EXPECT_LE(w.err, 3.0) << "at " << hex(w.at);
}

// |sin| and |cos| stay within 1 everywhere, also below the bound where the
// reduced argument may pass pi/4 a little.
TEST(SinCos, NeverAboveOne)
{
    std::mt19937_64 rng(5);
    for (int i = 0; i < 20000; i++) {
        tamvex x = oracle::random_tamvex(rng, -30, 1023);
        tamvex s, c;
        tamvex_sincos(x, &s, &c);
        ASSERT_TRUE(at_most_one(s) && at_most_one(c)) << hex(x) << ": sin " << hex(s) << " cos " << hex(c);
    }
}

// ---- Inverse tangent ----

TEST(Atan, SpecialValues)
{
    struct { const char *what; tamvex x, want; } cases[] = {
        {"+inf", v(inf), pi_2},
        {"-inf", v(-inf), neg_pi_2},
        {"+0", v(0.0), v(0.0, 0.0)},
        {"-0", v(-0.0), v(0.0, 0.0)},
        {"NaN", v(qnan), v(qnan, 0.0)},
        {"NaN with lo", v(-qnan, 2.0), v(qnan, 0.0)},
    };
    for (const auto &k : cases) {
        tamvex got = tamvex_atan(k.x);
        EXPECT_TRUE(oracle::same_bits(got, k.want)) << k.what << ": " << hex(got) << " want " << hex(k.want);
    }
}

// atan(+-1) takes the near-zero path (the test is strictly above 1) and
// gives +-pi/4; the inversion path starts just above.
TEST(Atan, AroundOne)
{
    for (tamvex x : {v(1.0), v(-1.0), v(1.0, 1e-30), v(1.0, -1e-30), v(std::nextafter(1.0, 2.0)), v(-std::nextafter(1.0, 2.0))}) {
        mp X, want(400);
        oracle::set(X, x);
        mpfr_atan(want, X, MPFR_RNDN);
        EXPECT_LE(oracle::rel_err_u2(tamvex_atan(x), want), 2.0) << hex(x) << ": " << hex(tamvex_atan(x));
    }
}

TEST(Atan, AccurateEverywhere)
{
    std::mt19937_64 rng(6);
    Worst w;
    for (int i = 0; i < 4000; i++) {
        tamvex x = oracle::random_tamvex(rng, -60, 200);
        mp X, want(400);
        oracle::set(X, x);
        mpfr_atan(want, X, MPFR_RNDN);
        w.see(oracle::rel_err_u2(tamvex_atan(x), want), x);
    }
    // Measured maximum 2.2 units of 2^-106.
    EXPECT_LE(w.err, 3.0) << "at " << hex(w.at);
}

// The atan2 table, arguments (y, x).
TEST(Atan2, Table)
{
    const tamvex nan_result = v(qnan, 0.0);
    struct { const char *what; tamvex y, x, want; } cases[] = {
        {"(+0, +0)", v(0.0), v(0.0), v(0.0, 0.0)},
        {"(-0, +0)", v(-0.0), v(0.0), v(-0.0, 0.0)},
        {"(+0, -0)", v(0.0), v(-0.0), pi},
        {"(-0, -0)", v(-0.0), v(-0.0), neg_pi},
        {"(-0 with -0 lo, +0)", v(-0.0, -0.0), v(0.0), v(-0.0, 0.0)},
        {"(1, +0)", v(1.0), v(0.0), pi_2},
        {"(1, -0)", v(1.0), v(-0.0), pi_2},
        {"(-1, +0)", v(-1.0), v(0.0), neg_pi_2},
        {"(-1, -0)", v(-1.0), v(-0.0), neg_pi_2},
        {"(+inf, +0)", v(inf), v(0.0), pi_2},
        {"(-inf, -0)", v(-inf), v(-0.0), neg_pi_2},
        {"(-0, -1)", v(-0.0), v(-1.0), pi},
        {"(+0, -1)", v(0.0), v(-1.0), pi},
        {"(-0, 1)", v(-0.0), v(1.0), v(0.0, 0.0)},
        {"(5, +inf)", v(5.0), v(inf), v(0.0, 0.0)},
        {"(-5, +inf)", v(-5.0), v(inf), v(0.0, 0.0)},
        {"(5, -inf)", v(5.0), v(-inf), pi},
        {"(+0, -inf)", v(0.0), v(-inf), pi},
        {"(-5, -inf)", v(-5.0), v(-inf), neg_pi},
        {"(+inf, 3)", v(inf), v(3.0), pi_2},
        {"(+inf, -3)", v(inf), v(-3.0), pi_2},
        {"(-inf, 3)", v(-inf), v(3.0), neg_pi_2},
        {"(-inf, -3)", v(-inf), v(-3.0), neg_pi_2},
        {"(1e300, 1e-300)", v(1e300), v(1e-300), pi_2},
        {"(NaN, 1)", v(qnan), v(1.0), nan_result},
        {"(1, NaN)", v(1.0), v(-qnan, 1.0), nan_result},
        {"(NaN, +0)", v(qnan), v(0.0), nan_result},
    };
    for (const auto &k : cases) {
        tamvex got = tamvex_atan2(k.y, k.x);
        EXPECT_TRUE(oracle::same_bits(got, k.want)) << k.what << ": " << hex(got) << " want " << hex(k.want);
    }
    // Two infinities: the quotient is NaN, atan gives the NaN result, and
    // for x < 0 adding or subtracting pi keeps it NaN.
    for (double y : {inf, -inf}) {
        for (double x : {inf, -inf}) {
            tamvex got = tamvex_atan2(v(y), v(x));
            EXPECT_TRUE(std::isnan(oracle::hi(got))) << "(" << y << ", " << x << "): " << hex(got);
        }
    }
}

TEST(Atan2, AccurateInEveryQuadrant)
{
    std::mt19937_64 rng(7);
    Worst w;
    std::vector<std::pair<Lanes, Lanes>> args = {{v(1.0), v(1.0)}, {v(1.0), v(-1.0)}, {v(-1.0), v(-1.0)}, {v(-1.0), v(1.0)}};
    for (int i = 0; i < 3000; i++)
        args.push_back({oracle::random_tamvex(rng, -20, 20), oracle::random_tamvex(rng, -20, 20)});
    for (const auto &a : args) {
        mp Y, X, want(400);
        tamvex y = a.first, x = a.second;
        oracle::set(Y, y);
        oracle::set(X, x);
        mpfr_atan2(want, Y, X, MPFR_RNDN);
        tamvex got = tamvex_atan2(y, x);
        // Measured maximum 3.2 units of 2^-106.
        EXPECT_LE(oracle::rel_err_u2(got, want), 4.5) << "atan2(" << hex(y) << ", " << hex(x) << ") = " << hex(got);
    }
}

// ---- Inverse sine and cosine ----

TEST(AsinAcos, EndpointsAndDomain)
{
    const tamvex nan_result = v(qnan, 0.0);
    for (tamvex x : {v(qnan), v(-qnan, 0.5), v(inf), v(-inf), v(1.5), v(-1.5), v(1.0, 1e-20), v(-1.0, -1e-20),
                     v(std::nextafter(1.0, 2.0))}) {
        EXPECT_TRUE(oracle::same_bits(tamvex_asin(x), nan_result)) << "asin " << hex(x);
        EXPECT_TRUE(oracle::same_bits(tamvex_acos(x), nan_result)) << "acos " << hex(x);
    }
    struct { const char *what; tamvex (*f)(tamvex); tamvex x, want; } cases[] = {
        {"asin 1", tamvex_asin, v(1.0), pi_2},
        {"asin -1", tamvex_asin, v(-1.0), neg_pi_2},
        {"asin +0", tamvex_asin, v(0.0), v(0.0, 0.0)},
        {"asin -0", tamvex_asin, v(-0.0), v(0.0, 0.0)},
        {"acos 1", tamvex_acos, v(1.0), v(0.0, 0.0)},
        {"acos -1", tamvex_acos, v(-1.0), pi},
        {"acos +0", tamvex_acos, v(0.0), pi_2},
        {"acos -0", tamvex_acos, v(-0.0, -0.0), pi_2},
    };
    for (const auto &k : cases) {
        tamvex got = k.f(k.x);
        EXPECT_TRUE(oracle::same_bits(got, k.want)) << k.what << ": " << hex(got) << " want " << hex(k.want);
    }
}

// {1, -1e-20} and {-1, 1e-20} lie inside the domain, 1e-20 from its ends.
TEST(AsinAcos, JustInsideTheEnds)
{
    struct { const char *what; tamvex (*f)(tamvex); int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t); tamvex x; } cases[] = {
        {"asin {1, -1e-20}", tamvex_asin, mpfr_asin, v(1.0, -1e-20)},
        {"acos {1, -1e-20}", tamvex_acos, mpfr_acos, v(1.0, -1e-20)},
        {"asin {-1, 1e-20}", tamvex_asin, mpfr_asin, v(-1.0, 1e-20)},
        {"acos {-1, 1e-20}", tamvex_acos, mpfr_acos, v(-1.0, 1e-20)},
    };
    for (const auto &k : cases) {
        mp X, want(400);
        oracle::set(X, k.x);
        k.exact(want, X, MPFR_RNDN);
        tamvex got = k.f(k.x);
        // The square of x drops lo^2 and rounds 2 hi lo: an absolute error of
        // about 1e-36 in 1 - x^2 = 2e-20, magnified by the square root.
        EXPECT_LE(oracle::abs_err(got, want), 1e-26) << k.what << ": " << hex(got);
    }
    // acos {1, -1e-20} is about 1.414e-10.
    EXPECT_NEAR(oracle::hi(tamvex_acos(v(1.0, -1e-20))), 1.4142135623730951e-10, 1e-25);
}

TEST(AsinAcos, AccurateOnBinary64Arguments)
{
    std::mt19937_64 rng(8);
    Worst wa, wc;
    for (int i = 0; i < 3000; i++) {
        double d = oracle::random_double(rng, -40, -1);
        if (i % 4 == 0)   // within 2^-20 .. 2^-52 of +-1
            d = std::copysign(1.0 - std::ldexp(double(1 + rng() % 4096), -52 + int(rng() % 21)), d);
        tamvex x = v(d);
        mp X, A(400), C(400);
        oracle::set(X, x);
        mpfr_asin(A, X, MPFR_RNDN);
        mpfr_acos(C, X, MPFR_RNDN);
        wa.see(oracle::rel_err_u2(tamvex_asin(x), A), x);
        wc.see(oracle::rel_err_u2(tamvex_acos(x), C), x);
    }
    // Measured maxima: asin 6.81, acos 5.16 units of 2^-106.
    EXPECT_LE(wa.err, 8.5) << "asin at " << hex(wa.at);
    EXPECT_LE(wc.err, 6.5) << "acos at " << hex(wc.at);
}

// Near +-1 a double-double argument loses accuracy: x * x drops lo^2 and
// rounds 2 hi lo, an absolute error of about 2^-106 in 1 - x^2, which the
// square root turns into about 2^-106 / sqrt(1 - |x|) in sqrt(1 - x^2) and
// so in both results.  (Binary64 arguments square exactly and keep full
// accuracy, see above.)  The loss follows that model and no worse.
TEST(AsinAcos, TrailingPartNearOneCostsAsModelled)
{
    std::mt19937_64 rng(9);
    double worst = 0.0;
    tamvex worst_x = v(0.0);
    for (int i = 0; i < 2000; i++) {
        tamvex d = tamvex_abs(oracle::random_tamvex(rng, -100, -2));
        tamvex x = tamvex_sub(v(1.0), d);
        if (rng() & 1)
            x = tamvex_neg(x);
        mp X, A(400), C(400);
        oracle::set(X, x);
        mpfr_asin(A, X, MPFR_RNDN);
        mpfr_acos(C, X, MPFR_RNDN);
        double scale = std::sqrt(oracle::hi(d)) * 0x1p106;
        double e = std::max(oracle::abs_err(tamvex_asin(x), A), oracle::abs_err(tamvex_acos(x), C)) * scale;
        if (e > worst) {
            worst = e;
            worst_x = x;
        }
    }
    // Measured maximum 1.72.
    EXPECT_LE(worst, 2.5) << "at " << hex(worst_x);
}

}  // namespace
