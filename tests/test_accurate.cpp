// The accurate family (tamvex_accurate.h) against MPFR at 400 bits: the
// error bound of each function on random arguments spread by exponent over
// its domain and on its hard cases; the special values of C99 Annex F and
// numpy's float64; exactness where the result is exact; and the kernels on a
// two-lane type giving, lane by lane, the bits of the scalar functions.
// The large sweeps (10^6 and more per function) are tools/accuracy.cpp's.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "oracle.h"
#include "tamvex_accurate.hpp"

namespace {

using oracle::hex;
using oracle::hi;
using oracle::lo;
using oracle::v;

typedef tamvex (*unary_fn)(tamvex);
typedef int (*mpfr_fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// Relative error of f(x) in u^2 against MPFR at 400 bits.
double error_u2(unary_fn f, mpfr_fn exact, tamvex x)
{
    oracle::mp in, want(400);
    oracle::set(in, x);
    exact(want, in, MPFR_RNDN);
    return oracle::rel_err_u2(f(x), want);
}

// A normalised pair whose leading part is `h`, the trailing part random
// below half an ulp of it.
tamvex with_tail(std::mt19937_64 &rng, double h)
{
    double l = std::ldexp(double(rng() >> 11), std::ilogb(h) - 106);
    return v(h, (rng() & 1) ? -l : l);
}

struct domain {
    const char *name;
    unary_fn f;
    mpfr_fn exact;
    double bound;                        // u^2
    tamvex (*draw)(std::mt19937_64 &);
};

tamvex positive(std::mt19937_64 &rng, int emin, int emax)
{
    return with_tail(rng, std::fabs(oracle::random_double(rng, emin, emax)));
}

// 1 + d for d of every scale from 2^-100 to 2^-2, either sign.
tamvex near_one(std::mt19937_64 &rng)
{
    return with_tail(rng, 1.0 + oracle::random_double(rng, -100, -2));
}

const double B = 2.0;   // the bound of every one-argument function here, u^2

const domain domains[] = {
    {"log, 2^-1000..2^1000", tamvex_acc_log, mpfr_log, B, [](std::mt19937_64 &r) { return positive(r, -1000, 1000); }},
    {"log, below 2^-968", tamvex_acc_log, mpfr_log, B, [](std::mt19937_64 &r) { return positive(r, -1074, -969); }},
    {"log, near 1", tamvex_acc_log, mpfr_log, B, near_one},
    {"log2, 2^-1000..2^1000", tamvex_acc_log2, mpfr_log2, B, [](std::mt19937_64 &r) { return positive(r, -1000, 1000); }},
    {"log2, near 1", tamvex_acc_log2, mpfr_log2, B, near_one},
    {"log10, 2^-1000..2^1000", tamvex_acc_log10, mpfr_log10, B, [](std::mt19937_64 &r) { return positive(r, -1000, 1000); }},
    {"log10, near 1", tamvex_acc_log10, mpfr_log10, B, near_one},
    {"log1p, |x| 2^-1000..1", tamvex_acc_log1p, mpfr_log1p, B,
     [](std::mt19937_64 &r) {
         tamvex x = oracle::random_tamvex(r, -1000, -1);
         return hi(x) <= -1.0 ? tamvex_neg(x) : x;
     }},
    {"log1p, x 1..2^1000", tamvex_acc_log1p, mpfr_log1p, B, [](std::mt19937_64 &r) { return positive(r, 0, 1000); }},
    {"log1p, x near -1", tamvex_acc_log1p, mpfr_log1p, B,
     [](std::mt19937_64 &r) { return with_tail(r, -1.0 + std::fabs(oracle::random_double(r, -100, -2))); }},
    {"exp, |x| 2^-60..4", tamvex_acc_exp, mpfr_exp, B, [](std::mt19937_64 &r) { return oracle::random_tamvex(r, -60, 1); }},
    {"exp, 4..709", tamvex_acc_exp, mpfr_exp, B,
     [](std::mt19937_64 &r) { return with_tail(r, 4.0 + std::fabs(oracle::random_double(r, 0, 0)) * 352.0); }},
    {"exp, -669..-4", tamvex_acc_exp, mpfr_exp, B,
     [](std::mt19937_64 &r) { return with_tail(r, -4.0 - std::fabs(oracle::random_double(r, 0, 0)) * 332.0); }},
    {"exp2, |x| 2^-60..1000", tamvex_acc_exp2, mpfr_exp2, B,
     [](std::mt19937_64 &r) {
         tamvex x = oracle::random_tamvex(r, -60, 9);
         return hi(x) < -960.0 ? tamvex_neg(x) : x;
     }},
    {"expm1, |x| 2^-1000..2^-4", tamvex_acc_expm1, mpfr_expm1, B, [](std::mt19937_64 &r) { return oracle::random_tamvex(r, -1000, -5); }},
    {"expm1, |x| 2^-4..709", tamvex_acc_expm1, mpfr_expm1, B,
     [](std::mt19937_64 &r) {
         tamvex x = oracle::random_tamvex(r, -4, 9);
         return hi(x) > 709.0 ? tamvex_neg(x) : x;
     }},
    {"sqrt, 2^-1074..2^1023", tamvex_acc_sqrt, mpfr_sqrt, 1.0, [](std::mt19937_64 &r) { return positive(r, -1074, 1023); }},
    {"atanh, |x| 2^-1000..0.17", tamvex_acc_atanh, mpfr_atanh, 1.0 * B, [](std::mt19937_64 &r) {
         tamvex x = oracle::random_tamvex(r, -1000, -3);
         return std::fabs(hi(x)) > 0.1716 ? tamvex_neg(v(0.1, hi(x) * 0x1p-60)) : x;
     }},
    {"atanh, |x| 0.17..1", tamvex_acc_atanh, mpfr_atanh, 3.0,
     [](std::mt19937_64 &r) { return with_tail(r, std::copysign(0.17 + 0.83 * std::ldexp(double(r() >> 11), -53), oracle::random_double(r, 0, 0))); }},
    {"atanh, near +-1", tamvex_acc_atanh, mpfr_atanh, 3.0,
     [](std::mt19937_64 &r) { return with_tail(r, std::copysign(1.0 - std::fabs(oracle::random_double(r, -52, -2)), oracle::random_double(r, 0, 0))); }},
    {"asinh, |x| 2^-1000..2^1000", tamvex_acc_asinh, mpfr_asinh, 3.0, [](std::mt19937_64 &r) { return oracle::random_tamvex(r, -1000, 1000); }},
    {"asinh, |x| 2^-4..4", tamvex_acc_asinh, mpfr_asinh, 3.0, [](std::mt19937_64 &r) { return oracle::random_tamvex(r, -4, 2); }},
    {"acosh, 1..2^1000", tamvex_acc_acosh, mpfr_acosh, 3.0, [](std::mt19937_64 &r) { return positive(r, 0, 1000); }},
    {"acosh, near 1", tamvex_acc_acosh, mpfr_acosh, 3.0,
     [](std::mt19937_64 &r) { return with_tail(r, 1.0 + std::fabs(oracle::random_double(r, -52, 0))); }},
    {"sinh, |x| 2^-1000..1", tamvex_acc_sinh, mpfr_sinh, B, [](std::mt19937_64 &r) { return oracle::random_tamvex(r, -1000, 0); }},
    {"sinh, |x| 1..710.47", tamvex_acc_sinh, mpfr_sinh, B,
     [](std::mt19937_64 &r) {
         tamvex x = oracle::random_tamvex(r, 0, 9);
         return std::fabs(hi(x)) > 710.47 ? v(std::copysign(710.0, hi(x))) : x;
     }},
    {"cosh, |x| 2^-60..710.47", tamvex_acc_cosh, mpfr_cosh, B,
     [](std::mt19937_64 &r) {
         tamvex x = oracle::random_tamvex(r, -60, 9);
         return std::fabs(hi(x)) > 710.47 ? v(std::copysign(710.0, hi(x))) : x;
     }},
    {"tanh, |x| 2^-1000..1/2", tamvex_acc_tanh, mpfr_tanh, B, [](std::mt19937_64 &r) { return oracle::random_tamvex(r, -1000, -2); }},
    {"tanh, |x| 1/2..2^10", tamvex_acc_tanh, mpfr_tanh, 4.0, [](std::mt19937_64 &r) { return oracle::random_tamvex(r, -1, 10); }},
};

TEST(Accurate, WithinTheBoundOnEveryDomain)
{
    for (const auto &d : domains) {
        std::mt19937_64 rng(27);
        double worst = 0.0;
        tamvex at = v(0.0);
        for (int i = 0; i < 20000; i++) {
            tamvex x = d.draw(rng);
            double e = error_u2(d.f, d.exact, x);
            if (!(e <= worst)) {
                worst = e;
                at = x;
            }
        }
        EXPECT_LE(worst, d.bound) << d.name << ": worst at " << hex(at);
    }
}

// The hard cases by name: arguments of every scale beside 1 for the
// logarithms, 1 + 2^-k and 1 - 2^-k exactly and with trailing parts, tiny
// arguments whose trailing part must survive, the ends of the exponential's
// range.
TEST(Accurate, HardCases)
{
    struct pair {
        double h, l;
    };
    std::vector<pair> near1, tiny, big;
    for (int k = 1; k <= 104; k++) {
        double d = std::ldexp(1.0, -k);
        for (tamvex x : {v(1.0 + d), v(1.0 - d), v(1.0, d * 0x1p-60), v(1.0, -d * 0x1p-60), v(1.0 + d, d * 0x1p-54)})
            if (hi(x) + lo(x) == hi(x))
                near1.push_back({hi(x), lo(x)});
    }
    for (int k = 5; k <= 1000; k += 7)
        for (double s : {1.0, -1.0})
            tiny.push_back({s * std::ldexp(1.0 + 1.0 / 3.0, -k), s * std::ldexp(1.0 / 7.0, -k - 54)});
    for (double x : {4.0, 10.0, 100.0, 354.5, 600.1, 700.0, 709.0, 709.78, -4.0, -100.0, -600.1, -669.0})
        big.push_back({x, x * 0x1.3p-56});
    // sinh and cosh: e^x is subnormal in its trailing part below -669, and
    // e^x / 2 stays finite up to 710.47.
    for (double x : {-669.5, -680.0, -699.99, -700.0, -705.3, -709.9, 709.9, 710.4})
        big.push_back({x, x * 0x1.3p-56});
    struct {
        const char *name;
        unary_fn f;
        mpfr_fn exact;
        const std::vector<pair> &args;
    } cases[] = {
        {"log", tamvex_acc_log, mpfr_log, near1},     {"log2", tamvex_acc_log2, mpfr_log2, near1},
        {"log10", tamvex_acc_log10, mpfr_log10, near1}, {"log1p", tamvex_acc_log1p, mpfr_log1p, tiny},
        {"expm1", tamvex_acc_expm1, mpfr_expm1, tiny}, {"exp", tamvex_acc_exp, mpfr_exp, big},
        {"sinh", tamvex_acc_sinh, mpfr_sinh, tiny},   {"tanh", tamvex_acc_tanh, mpfr_tanh, tiny},
        {"atanh", tamvex_acc_atanh, mpfr_atanh, tiny}, {"asinh", tamvex_acc_asinh, mpfr_asinh, tiny},
        {"sinh", tamvex_acc_sinh, mpfr_sinh, big},    {"cosh", tamvex_acc_cosh, mpfr_cosh, big},
        {"expm1", tamvex_acc_expm1, mpfr_expm1, big},
    };
    auto within = [](const char *name, unary_fn f, mpfr_fn exact, pair p) {
        // exp and expm1 are not asked for below -669 (subnormal trailing part)
        // nor above 709.78 (overflow): only sinh and cosh take every point.
        bool hyperbolic = f == tamvex_acc_sinh || f == tamvex_acc_cosh;
        if (!hyperbolic && (p.h < -669.0 || p.h > 709.78))
            return;
        EXPECT_LE(error_u2(f, exact, v(p.h, p.l)), B) << name << " " << hex(v(p.h, p.l));
    };
    for (const auto &c : cases)
        for (pair p : c.args)
            within(c.name, c.f, c.exact, p);
}

// Results that are exact: log(1) = log10(1) = +0, log2(2^k) = k for every
// power of two (subnormal ones too), exp2(k) = 2^k, e^0 = 1.
TEST(Accurate, ExactResults)
{
    EXPECT_TRUE(oracle::same_bits(tamvex_acc_log(v(1.0)), v(0.0)));
    EXPECT_TRUE(oracle::same_bits(tamvex_acc_log10(v(1.0)), v(0.0)));
    for (int k = -1074; k <= 1023; k += 1) {
        double p = std::ldexp(1.0, k);
        tamvex l = tamvex_acc_log2(v(p));
        EXPECT_TRUE(hi(l) == k && lo(l) == 0.0) << "log2(2^" << k << ") = " << hex(l);
        if (k >= -1022) {
            tamvex e = tamvex_acc_exp2(v(double(k)));
            EXPECT_TRUE(hi(e) == p && lo(e) == 0.0) << "exp2(" << k << ") = " << hex(e);
        }
    }
    EXPECT_TRUE(oracle::same_bits(tamvex_acc_exp(v(0.0)), v(1.0)));
    EXPECT_TRUE(oracle::same_bits(tamvex_acc_exp(v(-0.0)), v(1.0)));
}

bool same_value(tamvex got, tamvex want)
{
    if (std::isnan(hi(want)))
        return std::isnan(hi(got));
    return oracle::bits(hi(got)) == oracle::bits(hi(want)) && lo(got) == lo(want);
}

// C99 Annex F and numpy's float64 (signs of zero count).
TEST(Accurate, SpecialValues)
{
    const double inf = INFINITY, nan = NAN;
    const struct {
        const char *name;
        unary_fn f;
        tamvex x, want;
    } cases[] = {
        {"log", tamvex_acc_log, v(0.0), v(-inf)},        {"log", tamvex_acc_log, v(-0.0), v(-inf)},
        {"log", tamvex_acc_log, v(-1.0), v(nan)},        {"log", tamvex_acc_log, v(-inf), v(nan)},
        {"log", tamvex_acc_log, v(inf), v(inf)},         {"log", tamvex_acc_log, v(nan), v(nan)},
        {"log2", tamvex_acc_log2, v(0.0), v(-inf)},      {"log2", tamvex_acc_log2, v(-2.0), v(nan)},
        {"log2", tamvex_acc_log2, v(inf), v(inf)},       {"log10", tamvex_acc_log10, v(-0.0), v(-inf)},
        {"log10", tamvex_acc_log10, v(-1e-300), v(nan)}, {"log10", tamvex_acc_log10, v(inf), v(inf)},
        {"log1p", tamvex_acc_log1p, v(-1.0), v(-inf)},   {"log1p", tamvex_acc_log1p, v(-1.5), v(nan)},
        {"log1p", tamvex_acc_log1p, v(-1.0, -0x1p-60), v(nan)}, {"log1p", tamvex_acc_log1p, v(-0.0), v(-0.0)},
        {"log1p", tamvex_acc_log1p, v(0.0), v(0.0)},     {"log1p", tamvex_acc_log1p, v(inf), v(inf)},
        {"log1p", tamvex_acc_log1p, v(-inf), v(nan)},    {"log1p", tamvex_acc_log1p, v(nan), v(nan)},
        {"exp", tamvex_acc_exp, v(-inf), v(0.0)},        {"exp", tamvex_acc_exp, v(inf), v(inf)},
        {"exp", tamvex_acc_exp, v(710.0), v(inf)},       {"exp", tamvex_acc_exp, v(-746.0), v(0.0)},
        {"exp", tamvex_acc_exp, v(nan), v(nan)},         {"exp2", tamvex_acc_exp2, v(1024.0), v(inf)},
        {"exp2", tamvex_acc_exp2, v(-1080.0), v(0.0)},   {"exp2", tamvex_acc_exp2, v(-1074.0), v(0x1p-1074)},
        {"exp2", tamvex_acc_exp2, v(-inf), v(0.0)},      {"exp2", tamvex_acc_exp2, v(inf), v(inf)},
        {"expm1", tamvex_acc_expm1, v(-0.0), v(-0.0)},   {"expm1", tamvex_acc_expm1, v(0.0), v(0.0)},
        {"expm1", tamvex_acc_expm1, v(-inf), v(-1.0)},   {"expm1", tamvex_acc_expm1, v(inf), v(inf)},
        {"expm1", tamvex_acc_expm1, v(710.0), v(inf)},   {"expm1", tamvex_acc_expm1, v(nan), v(nan)},
        {"expm1", tamvex_acc_expm1, v(-800.0), v(-1.0)},
        {"sinh", tamvex_acc_sinh, v(-0.0), v(-0.0)},     {"sinh", tamvex_acc_sinh, v(-inf), v(-inf)},
        {"sinh", tamvex_acc_sinh, v(711.0), v(inf)},     {"sinh", tamvex_acc_sinh, v(-711.0), v(-inf)},
        {"sinh", tamvex_acc_sinh, v(nan), v(nan)},       {"cosh", tamvex_acc_cosh, v(-0.0), v(1.0)},
        {"cosh", tamvex_acc_cosh, v(-inf), v(inf)},      {"cosh", tamvex_acc_cosh, v(-711.0), v(inf)},
        {"cosh", tamvex_acc_cosh, v(nan), v(nan)},       {"tanh", tamvex_acc_tanh, v(-0.0), v(-0.0)},
        {"tanh", tamvex_acc_tanh, v(inf), v(1.0)},       {"tanh", tamvex_acc_tanh, v(-inf), v(-1.0)},
        {"tanh", tamvex_acc_tanh, v(nan), v(nan)},
        {"atanh", tamvex_acc_atanh, v(-0.0), v(-0.0)},   {"atanh", tamvex_acc_atanh, v(1.0), v(inf)},
        {"atanh", tamvex_acc_atanh, v(-1.0), v(-inf)},   {"atanh", tamvex_acc_atanh, v(1.0, 0x1p-60), v(nan)},
        {"atanh", tamvex_acc_atanh, v(-2.0), v(nan)},    {"atanh", tamvex_acc_atanh, v(inf), v(nan)},
        {"atanh", tamvex_acc_atanh, v(nan), v(nan)},
        {"asinh", tamvex_acc_asinh, v(-0.0), v(-0.0)},   {"asinh", tamvex_acc_asinh, v(-inf), v(-inf)},
        {"asinh", tamvex_acc_asinh, v(nan), v(nan)},     {"acosh", tamvex_acc_acosh, v(1.0), v(0.0)},
        {"acosh", tamvex_acc_acosh, v(1.0, -0x1p-60), v(nan)}, {"acosh", tamvex_acc_acosh, v(0.0), v(nan)},
        {"acosh", tamvex_acc_acosh, v(-inf), v(nan)},    {"acosh", tamvex_acc_acosh, v(inf), v(inf)},
        {"acosh", tamvex_acc_acosh, v(nan), v(nan)},
        {"sqrt", tamvex_acc_sqrt, v(-0.0), v(-0.0)},     {"sqrt", tamvex_acc_sqrt, v(0.0), v(0.0)},
        {"sqrt", tamvex_acc_sqrt, v(-1e-300), v(nan)},   {"sqrt", tamvex_acc_sqrt, v(-inf), v(nan)},
        {"sqrt", tamvex_acc_sqrt, v(inf), v(inf)},       {"sqrt", tamvex_acc_sqrt, v(nan), v(nan)},
        {"sqrt", tamvex_acc_sqrt, v(4.0), v(2.0)},       {"sqrt", tamvex_acc_sqrt, v(0x1p-1074), v(0x1p-537)},
        {"sqrt", tamvex_acc_sqrt, v(0x1p-1022, 0.0), v(0x1p-511)},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(same_value(c.f(c.x), c.want)) << c.name << " " << hex(c.x) << " gives " << hex(c.f(c.x));
    // The largest finite results: e^x just below the overflow threshold and
    // exp2 just below 1024.
    EXPECT_LE(error_u2(tamvex_acc_exp, mpfr_exp, v(709.782712893384)), B);
    EXPECT_LE(error_u2(tamvex_acc_exp2, mpfr_exp2, v(1023.9999999999999)), B);
    EXPECT_LE(error_u2(tamvex_acc_log, mpfr_log, v(DBL_MAX, 0x1p969)), B);
    EXPECT_LE(error_u2(tamvex_acc_log, mpfr_log, v(0x1p-1074)), B);
    EXPECT_LE(error_u2(tamvex_acc_sqrt, mpfr_sqrt, v(DBL_MAX, 0x1p969)), 1.0);
    EXPECT_LE(error_u2(tamvex_acc_asinh, mpfr_asinh, v(DBL_MAX, 0x1p969)), 3.0);
    EXPECT_LE(error_u2(tamvex_acc_acosh, mpfr_acosh, v(DBL_MAX)), 3.0);
    EXPECT_LE(error_u2(tamvex_acc_acosh, mpfr_acosh, v(1.0, 0x1p-106)), 3.0);
    EXPECT_LE(error_u2(tamvex_acc_sqrt, mpfr_sqrt, v(0x1.fffffffffffffp-1023)), 1.0);
    EXPECT_LE(error_u2(tamvex_acc_log1p, mpfr_log1p, v(DBL_MAX)), B);
}

// floor, ceil, trunc and rint as numpy's float64 gives them: infinities kept,
// zero results with the sign of x, rint's halves to even; every finite
// result the exact integer (MPFR's rounding of the exact value).
TEST(Accurate, IntegralRoundings)
{
    const double inf = INFINITY, nan = NAN;
    const struct {
        const char *name;
        unary_fn f;
        tamvex x, want;
    } cases[] = {
        {"floor", tamvex_acc_floor, v(inf), v(inf)},   {"ceil", tamvex_acc_ceil, v(-inf), v(-inf)},
        {"trunc", tamvex_acc_trunc, v(inf), v(inf)},   {"rint", tamvex_acc_rint, v(-inf), v(-inf)},
        {"floor", tamvex_acc_floor, v(-0.0), v(-0.0)}, {"ceil", tamvex_acc_ceil, v(-0.5), v(-0.0)},
        {"trunc", tamvex_acc_trunc, v(-0.3), v(-0.0)}, {"rint", tamvex_acc_rint, v(-0.5), v(-0.0)},
        {"rint", tamvex_acc_rint, v(0.5), v(0.0)},     {"rint", tamvex_acc_rint, v(1.5), v(2.0)},
        {"rint", tamvex_acc_rint, v(2.5), v(2.0)},     {"rint", tamvex_acc_rint, v(-2.5), v(-2.0)},
        {"rint", tamvex_acc_rint, v(0x1p110, 0.25), v(0x1p110)},
        {"rint", tamvex_acc_rint, v(0x1p110, 0.5), v(0x1p110)},
        {"rint", tamvex_acc_rint, v(0x1p110, 1.5), v(0x1p110, 2.0)},
        {"rint", tamvex_acc_rint, v(0x1p106, 0x1p53 - 1.0), v(0x1p106, 0x1p53 - 1.0)},
        {"floor", tamvex_acc_floor, v(nan), v(nan)},   {"rint", tamvex_acc_rint, v(nan), v(nan)},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(same_value(c.f(c.x), c.want)) << c.name << " " << hex(c.x) << " gives " << hex(c.f(c.x));

    const struct {
        const char *name;
        unary_fn f;
        mpfr_rnd_t mode;
    } fns[] = {{"floor", tamvex_acc_floor, MPFR_RNDD}, {"ceil", tamvex_acc_ceil, MPFR_RNDU},
               {"trunc", tamvex_acc_trunc, MPFR_RNDZ}, {"rint", tamvex_acc_rint, MPFR_RNDN}};
    std::mt19937_64 rng(24);
    for (int i = 0; i < 100000; i++) {
        double h = oracle::random_double(rng, -3, 115);
        if (i % 2 == 0 && std::fabs(h) > 1.0)
            h = std::round(h);
        double l = 0.0;
        switch (i % 4) {
        case 0: l = std::ldexp(double(rng() >> 11), std::ilogb(h) - 106); break;
        case 1: l = std::round(std::ldexp(double(rng() >> 11), std::ilogb(h) - 53 - int(rng() % 60))) + 0.5; break;
        case 2: l = 0.5; break;
        default: l = std::round(std::ldexp(double(rng() >> 11), std::ilogb(h) - 53 - int(rng() % 60))); break;
        }
        if (rng() & 1)
            l = -l;
        if (!(h + l == h))
            l = 0.0;
        tamvex x = v(h, l);
        for (const auto &fn : fns) {
            oracle::mp value, want, got;
            oracle::set(value, x);
            mpfr_rint(want, value, fn.mode);
            tamvex r = fn.f(x);
            oracle::set(got, r);
            ASSERT_EQ(mpfr_cmp(got, want), 0) << fn.name << " " << hex(x) << " gives " << hex(r);
        }
    }
}

// ---- the kernels on two lanes ----------------------------------------------
// A lane type of two binary64 values, operated on element by element: the
// kernels instantiated on it must give in each lane the bits the scalar
// functions give.

struct two {
    double a[2];
};
two operator+(two x, two y) { return two{{x.a[0] + y.a[0], x.a[1] + y.a[1]}}; }
two operator-(two x, two y) { return two{{x.a[0] - y.a[0], x.a[1] - y.a[1]}}; }
two operator*(two x, two y) { return two{{x.a[0] * y.a[0], x.a[1] * y.a[1]}}; }
two operator/(two x, two y) { return two{{x.a[0] / y.a[0], x.a[1] / y.a[1]}}; }
two operator-(two x) { return two{{-x.a[0], -x.a[1]}}; }
two operator+(two x, double c) { return x + two{{c, c}}; }
two operator-(two x, double c) { return x - two{{c, c}}; }
two operator*(two x, double c) { return x * two{{c, c}}; }

struct two_lane {
    typedef two D;
    struct M {
        bool m[2];
    };
    typedef tvx::acc::scalar_lane S;
    static D splat(double c) { return two{{c, c}}; }
    static M gt(D x, D y) { return M{{x.a[0] > y.a[0], x.a[1] > y.a[1]}}; }
    static D select(M m, D x, D y) { return two{{m.m[0] ? x.a[0] : y.a[0], m.m[1] ? x.a[1] : y.a[1]}}; }
    static D exponent(D x) { return two{{S::exponent(x.a[0]), S::exponent(x.a[1])}}; }
    static D two_sum_err(D x, D y, D s)
    {
        return two{{S::two_sum_err(x.a[0], y.a[0], s.a[0]), S::two_sum_err(x.a[1], y.a[1], s.a[1])}};
    }
    static D fast_two_sum_err(D x, D y, D s)
    {
        return two{{S::fast_two_sum_err(x.a[0], y.a[0], s.a[0]), S::fast_two_sum_err(x.a[1], y.a[1], s.a[1])}};
    }
    static D mul_err(D x, D y, D p) { return two{{S::mul_err(x.a[0], y.a[0], p.a[0]), S::mul_err(x.a[1], y.a[1], p.a[1])}}; }
    static D nearest(D x) { return two{{S::nearest(x.a[0]), S::nearest(x.a[1])}}; }
    static D sqrt(D x) { return two{{S::sqrt(x.a[0]), S::sqrt(x.a[1])}}; }
    static void row(const double *table, D k, D *h, D *l)
    {
        for (int i = 0; i < 2; i++)
            S::row(table, k.a[i], &h->a[i], &l->a[i]);
    }
    static D scale2(D x, D m) { return two{{S::scale2(x.a[0], m.a[0]), S::scale2(x.a[1], m.a[1])}}; }
};

TEST(Accurate, KernelsOnTwoLanesGiveTheScalarBits)
{
    namespace k = tvx::acc::kernel;
    typedef tvx::acc::dd<two_lane> dd2;
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; i++) {
        tamvex x[2] = {oracle::random_tamvex(rng, -20, 9), oracle::random_tamvex(rng, -20, 9)};
        dd2 in = {two{{hi(x[0]), hi(x[1])}}, two{{lo(x[0]), lo(x[1])}}};
        two m, j;
        dd2 r = k::exp_reduce<two_lane>(in, &m, &j);
        dd2 e = k::exp_from<two_lane>(k::expm1_table<two_lane>(r, j), m);
        dd2 em1 = k::expm1_from<two_lane>(k::expm1_table<two_lane>(r, j), m);
        tamvex ax[2] = {tamvex_abs(x[0]), tamvex_abs(x[1])};
        dd2 pos = {two{{hi(ax[0]), hi(ax[1])}}, two{{lo(ax[0]), lo(ax[1])}}};
        two eo;
        dd2 f;
        dd2 inner = k::log_parts<two_lane>(pos, two_lane::splat(0.0), &eo, &f);
        dd2 lg = k::log_join<two_lane>(eo, _tamvex_acc_ln2, tvx::acc::dd_sub<two_lane>(f, inner));
        dd2 sh = k::sinh_small<two_lane>(in), th = k::tanh_small<two_lane>(in);
        dd2 rt = k::sqrt_main<two_lane>(pos);
        dd2 at = k::atanh_small<two_lane>(in);
        for (int n = 0; n < 2; n++) {
            if (std::fabs(hi(x[n])) < 700.0) {
                EXPECT_TRUE(oracle::same_bits(v(e.hi.a[n], e.lo.a[n]), tamvex_acc_exp(x[n]))) << hex(x[n]);
            }
            if (std::fabs(hi(x[n])) < 80.0 && hi(x[n]) != 0.0) {
                EXPECT_TRUE(oracle::same_bits(v(em1.hi.a[n], em1.lo.a[n]), tamvex_acc_expm1(x[n]))) << hex(x[n]);
            }
            EXPECT_TRUE(oracle::same_bits(v(lg.hi.a[n], lg.lo.a[n]), tamvex_acc_log(ax[n]))) << hex(ax[n]);
            EXPECT_TRUE(oracle::same_bits(v(rt.hi.a[n], rt.lo.a[n]), tamvex_acc_sqrt(ax[n]))) << hex(ax[n]);
            if (std::fabs(hi(x[n])) <= 0.5 && hi(x[n]) != 0.0) {
                EXPECT_TRUE(oracle::same_bits(v(sh.hi.a[n], sh.lo.a[n]), tamvex_acc_sinh(x[n]))) << hex(x[n]);
                EXPECT_TRUE(oracle::same_bits(v(th.hi.a[n], th.lo.a[n]), tamvex_acc_tanh(x[n]))) << hex(x[n]);
            }
            if (std::fabs(hi(x[n])) <= 0.1716 && hi(x[n]) != 0.0) {
                EXPECT_TRUE(oracle::same_bits(v(at.hi.a[n], at.lo.a[n]), tamvex_acc_atanh(x[n]))) << hex(x[n]);
            }
        }
    }
}

// The class layer calls the flat functions.
TEST(Accurate, ClassLayer)
{
    tvx::float128 x(tamvex_from_hi_lo(0.75, 0x1p-60));
    EXPECT_TRUE(oracle::same_bits(tvx::acc::exp(x).data, tamvex_acc_exp(x.data)));
    EXPECT_TRUE(oracle::same_bits(tvx::acc::log1p(x).data, tamvex_acc_log1p(x.data)));
    EXPECT_TRUE(oracle::same_bits(tvx::acc::log10(x).data, tamvex_acc_log10(x.data)));
    EXPECT_TRUE(oracle::same_bits(tvx::acc::rint(x).data, tamvex_acc_rint(x.data)));
    EXPECT_TRUE(oracle::same_bits(tvx::acc::sqrt(x).data, tamvex_acc_sqrt(x.data)));
    EXPECT_TRUE(oracle::same_bits(tvx::acc::tanh(x).data, tamvex_acc_tanh(x.data)));
}

}  // namespace
