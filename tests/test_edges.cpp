// Edge sweep of the real functions, the four operations, the square root
// and the text functions against MPFR.  Operands sit at the edges of the
// binary64 range (the largest double and its neighbours, the splitting limit
// and its guard, 2^1020, 2^-1022, subnormals, the thresholds of exp, sinh,
// cosh and tanh), each with trailing parts of every size, and pairs are
// built so that products, quotients, sums and powers land within 2^-20 of
// overflow.  For every finite operand:
//   - a result that MPFR finds representable comes out finite, with the
//     sign of the true value (a zero is accepted where the true value lies
//     in the subnormal range), and within a loose tolerance of it;
//   - an infinity comes out only where the true value overflows, with its
//     sign;
//   - a NaN comes out only where MPFR's value is NaN (outside the domain).
// The tolerances are deliberately loose (binary64 level for the functions,
// whose kept precision limits, such as sinh and cosh beyond 669 or log in
// the top binade, reach that level): the sweep is about soundness at the
// edges; accuracy is measured in the other tests and in docs/accuracy.md.
#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "oracle.h"
#include "tamvex_io.h"
#include "tamvex_math.h"
#include "tamvex_utils.h"

using oracle::hex;
using oracle::mp;
using oracle::v;

namespace {

const double kMax = DBL_MAX;

// Leading parts at the edges (positive; the sweep takes both signs).
const double kEdgeHi[] = {
    DBL_MAX, 0x1.ffffffffffffep+1023, 0x1.fffffffffffe0p+1023, 0x1.ffffffp+1023,   // top: 1 ulp, 2^-48, 2^-24 below
    0x1p+1023, 0x1p+1022, 0x1p+1020,
    0x1.001e0e03dbf70p+996, 0x1.001e0e03dbf71p+996,                               // 6.7e299 and its successor
    0x1.c9c35e4aa3fb4p+996,                                                      // 1.3393857490036326e300, the split limit
    0x1p+996, 0x1p+512, 0x1.fffffffffffffp+511,                                   // 2^512 and sqrt(DBL_MAX) below it
    0x1.62e42fefa39efp+9, 0x1.62e42fefa39f0p+9,                                   // exp's threshold 709.78 and above
    0x1.633ce8fb9f87dp+9, 0x1.633ce8fb9f87ep+9,                                   // sinh/cosh: last finite, first infinite
    0x1.74910d52d3051p+9, 0x1.74910d52d3052p+9,                                   // 745.13: exp's underflow threshold
    0x1.62272ad3eed4p+9,                                                          // 708.39, exp(-x) at 2^-1022
    0x1.2b708872320e1p+4, 0x1.2b708872320e2p+4, 0x1.25e4f7b2737fap+5,              // tanh: 18.7, 37.2 (1 in double, double-double)
    0x1.921fb54442d18p+0, 0x1.0p+0, 0x1.8p+1, 10.0, 0x1.91d8b6c1a6af5p+52,         // pi/2, 1, 3, 10, 7.07e15
    0x1.0p+53,
    0x1p-1022, 0x1.0000000000001p-1022, 0x0.fffffffffffffp-1022,                 // 2^-1022 and its neighbours
    0x0.8p-1022, 0x0.0000000000003p-1022, 0x0.0000000000001p-1022,               // subnormals
};

// Trailing parts for a leading part h: zero, the largest with fl(h + lo) == h,
// a middling one, the smallest subnormal, each with both signs (those that
// leave h normalised).
std::vector<double> trailing_parts(double h)
{
    double ulp = std::nextafter(std::fabs(h), INFINITY) - std::fabs(h);
    if (std::fabs(h) == DBL_MAX)
        ulp = 0x1p+971;
    std::vector<double> out = {0.0};
    for (double lo : {std::nextafter(ulp / 2, 0.0), std::ldexp(ulp, -30), 0x1p-1074})
        for (double s : {1.0, -1.0})
            if (lo != 0.0 && h + s * lo == h && lo < std::fabs(h))
                out.push_back(s * lo);
    return out;
}

// A value as its two lanes (a vector type does not go into a std::vector).
struct Lanes {
    double hi, lo;
    tamvex value() const { return v(hi, lo); }
};

// Every edge leading part with both signs and all its trailing parts, or
// (few) with only the zero and the largest trailing parts.
std::vector<Lanes> edge_values(bool few = false)
{
    std::vector<Lanes> out;
    for (double h : kEdgeHi)
        for (double s : {1.0, -1.0}) {
            std::vector<double> los = trailing_parts(s * h);
            for (size_t i = 0; i < (few ? std::min<size_t>(2, los.size()) : los.size()); i++)
                out.push_back({s * h, los[i]});
        }
    out.push_back({0.0, 0.0});
    out.push_back({-0.0, 0.0});
    return out;
}

// x into MPFR exactly, a zero with its sign (which decides 1/-0 and
// atan2(0, -0)).
void set_signed(mpfr_ptr r, tamvex x)
{
    oracle::set(r, x);
    if (oracle::hi(x) == 0.0 && oracle::lo(x) == 0.0)
        mpfr_set_d(r, oracle::hi(x), MPFR_RNDN);
}

// The double-double nearest to an MPFR value (which must be finite and not
// beyond the largest double-double).
tamvex nearest(mpfr_srcptr x)
{
    mp rest;
    double hi = mpfr_get_d(x, MPFR_RNDN);
    mpfr_sub_d(rest, x, hi, MPFR_RNDN);
    return v(hi, mpfr_get_d(rest, MPFR_RNDN));
}

// Tolerance of a check: |got - exact| <= rel * |exact| + abs.
struct Tol {
    double rel, abs;
};
const Tol kCore = {0x1p-100, 0x1p-1070};   // operations and sqrt
const Tol kFunc = {1e-15, 0x1p-1070};      // the functions away from zero
const Tol kNearZero = {1e-15, 1e-31};      // functions with an absolute error near a zero

struct Failures {
    int count = 0;
    void add(const std::string &what)
    {
        if (count++ < 20)
            ADD_FAILURE() << what;
    }
};

// The three rules, and the tolerance where the result is representable.
void judge(Failures &f, const std::string &what, tamvex got, mpfr_srcptr exact, Tol tol)
{
    double gh = oracle::hi(got), gl = oracle::lo(got);
    std::string at = what + " -> " + hex(got);
    if (mpfr_nan_p(exact))
        return;                                   // outside the domain: NaN or anything
    if (std::isnan(gh) || (std::isfinite(gh) && !std::isfinite(gl)))
        return f.add(at + ": NaN inside the domain");
    int sign = mpfr_sgn(exact);
    mp top;                                       // DBL_MAX + half an ulp: the overflow threshold
    mpfr_set_d(top, kMax, MPFR_RNDN);
    mpfr_add_d(top, top, 0x1p+970, MPFR_RNDN);
    if (mpfr_cmpabs(exact, top) >= 0) {           // the true value overflows
        if (gh != 0.0 && (gh < 0) != (sign < 0))
            f.add(at + ": overflow with the wrong sign");
        return;
    }
    if (!std::isfinite(gh))
        return f.add(at + ": infinite, but the true value is representable");
    if (gh != 0.0 && sign != 0 && (gh < 0) != (sign < 0)) {
        mp d;                                      // a sign within the tolerance of zero is fine
        mpfr_abs(d, exact, MPFR_RNDN);
        if (mpfr_cmp_d(d, tol.abs) > 0)
            return f.add(at + ": wrong sign");
    }
    if (gh == 0.0 && mpfr_cmpabs(exact, top) < 0) {
        mp d;
        mpfr_abs(d, exact, MPFR_RNDN);
        if (mpfr_cmp_d(d, 0x1p-1022) > 0 && mpfr_cmp_d(d, tol.abs) > 0)
            return f.add(at + ": zero, but the true value is a normal number");
    }
    mp g, d, bound;
    oracle::set(g, got);
    mpfr_sub(d, g, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_abs(bound, exact, MPFR_RNDN);
    mpfr_mul_d(bound, bound, tol.rel, MPFR_RNDN);
    mpfr_add_d(bound, bound, tol.abs, MPFR_RNDN);
    if (mpfr_cmp(d, bound) > 0)
        f.add(at + ": error " + hex(mpfr_get_d(d, MPFR_RNDN)) + " beyond the tolerance");
}

typedef int (*MpfrUnary)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
typedef int (*MpfrBinary)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

int mpfr_round_away(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_round(r, x); }
int mpfr_floor_r(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_floor(r, x); }
int mpfr_ceil_r(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_ceil(r, x); }
int mpfr_trunc_r(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_trunc(r, x); }

struct UnaryFn {
    const char *name;
    tamvex (*f)(tamvex);
    MpfrUnary exact;
    Tol tol;
};

const UnaryFn kUnary[] = {
    // (The square root of a value below about 2^-968 has a residual in the
    // subnormal range, and binary64 accuracy.)
    {"sqrt", tamvex_sqrt, mpfr_sqrt, kFunc},
    {"exp", tamvex_exp, mpfr_exp, kFunc},
    {"log", tamvex_log, mpfr_log, kNearZero},
    {"sinh", tamvex_sinh, mpfr_sinh, kNearZero},
    {"cosh", tamvex_cosh, mpfr_cosh, kFunc},
    {"tanh", tamvex_tanh, mpfr_tanh, kNearZero},
    {"sin", tamvex_sin, mpfr_sin, kNearZero},
    {"cos", tamvex_cos, mpfr_cos, kNearZero},
    {"tan", tamvex_tan, mpfr_tan, kNearZero},
    {"atan", tamvex_atan, mpfr_atan, kNearZero},
    {"asin", tamvex_asin, mpfr_asin, kNearZero},
    {"acos", tamvex_acos, mpfr_acos, kNearZero},
    {"floor", tamvex_floor, mpfr_floor_r, kCore},
    {"ceil", tamvex_ceil, mpfr_ceil_r, kCore},
    {"trunc", tamvex_trunc, mpfr_trunc_r, kCore},
    {"round", tamvex_round, mpfr_round_away, kCore},
};

TEST(Edges, UnaryFunctions)
{
    std::vector<Lanes> xs = edge_values();
    for (const UnaryFn &fn : kUnary) {
        Failures f;
        for (const Lanes &l : xs) {
            tamvex x = l.value();
            mp in, exact(600);
            set_signed(in, x);
            fn.exact(exact, in, MPFR_RNDN);
            judge(f, std::string(fn.name) + " " + hex(x), fn.f(x), exact, fn.tol);
        }
        EXPECT_EQ(f.count, 0) << fn.name;
    }
}

// Partners b for a so that a op b lands at target = +-DBL_MAX * (1 - d) for
// d from 2^-20 down to 0 and slightly past it (d < 0: the result overflows
// or sits in the last half ulp below the threshold).
const double kOffsets[] = {0x1p-20, 0x1p-26, 0x1p-40, 0x1p-53, 0x1p-60, 0.0, -0x1p-56, -0x1p-54};

struct BinaryFn {
    const char *name;
    tamvex (*f)(tamvex, tamvex);
    MpfrBinary exact;
    Tol tol;
};

const BinaryFn kOps[] = {
    {"add", tamvex_add, mpfr_add, kCore},
    {"sub", tamvex_sub, mpfr_sub, kCore},
    {"mul", tamvex_mul, mpfr_mul, kCore},
    {"div", tamvex_div, mpfr_div, kCore},
};

void check_binary(Failures &f, const BinaryFn &fn, tamvex a, tamvex b)
{
    if (!std::isfinite(oracle::hi(a)) || !std::isfinite(oracle::hi(b)))
        return;
    std::string n = fn.name;
    mp am, bm, exact(600);
    set_signed(am, a);
    set_signed(bm, b);
    if (n == "atan2" && mpfr_zero_p(am) && !mpfr_zero_p(bm))
        mpfr_set_zero(am, 1);                     // the sign of a zero y is not looked at: atan2(-0, x < 0) is +pi
    fn.exact(exact, am, bm, MPFR_RNDN);
    Tol tol = fn.tol;
    if (n == "add" || n == "sub")                 // their error is relative to |a| + |b|
        tol.abs += tol.rel * (std::fabs(oracle::hi(a)) + std::fabs(oracle::hi(b)));
    if (n == "div" && oracle::hi(b) != 0.0)       // a remainder on the subnormal grid
        tol.abs += 0x1p-1070 / std::fabs(oracle::hi(b));
    if (n == "fmod")                              // the written steps: within 2^-103 |a|
        tol.abs += 0x1p-103 * std::fabs(oracle::hi(a));
    judge(f, hex(a) + " " + fn.name + " " + hex(b), fn.f(a, b), exact, tol);
}

TEST(Edges, OperationsLandingNearOverflow)
{
    std::vector<Lanes> xs = edge_values();
    for (const BinaryFn &fn : kOps) {
        Failures f;
        for (const Lanes &la : xs) {
            tamvex a = la.value();
            if (oracle::hi(a) == 0.0)
                continue;
            for (double d : kOffsets)
                for (double s : {1.0, -1.0}) {
                    // target = s * DBL_MAX * (1 - d); b solves a op b = target.
                    mp target, am, bm;
                    mpfr_set_d(target, kMax, MPFR_RNDN);
                    mpfr_mul_d(target, target, 1.0 - d, MPFR_RNDN);
                    mpfr_mul_d(target, target, s, MPFR_RNDN);
                    oracle::set(am, a);
                    std::string n = fn.name;
                    if (n == "add")
                        mpfr_sub(bm, target, am, MPFR_RNDN);
                    else if (n == "sub")
                        mpfr_sub(bm, am, target, MPFR_RNDN);
                    else if (n == "mul")
                        mpfr_div(bm, target, am, MPFR_RNDN);
                    else
                        mpfr_div(bm, am, target, MPFR_RNDN);
                    mp lim;
                    mpfr_set_d(lim, kMax, MPFR_RNDN);
                    if (mpfr_cmpabs(bm, lim) > 0 || mpfr_zero_p(bm))
                        continue;
                    check_binary(f, fn, a, nearest(bm));
                }
            for (const Lanes &lb : edge_values(true))   // and pairs of edge values
                check_binary(f, fn, a, lb.value());
        }
        EXPECT_EQ(f.count, 0) << fn.name;
    }
}

TEST(Edges, TwoArgumentFunctions)
{
    std::vector<Lanes> xs = edge_values();
    const BinaryFn fns[] = {
        {"atan2", tamvex_atan2, mpfr_atan2, kNearZero},
        {"fmod", tamvex_fmod, mpfr_fmod, {0x1p-100, 0x1p-1070}},
    };
    for (const BinaryFn &fn : fns) {
        Failures f;
        for (const Lanes &la : xs)
            for (const Lanes &lb : edge_values(true))
                check_binary(f, fn, la.value(), lb.value());
        EXPECT_EQ(f.count, 0) << fn.name;
    }
}

TEST(Edges, PowerNearOverflowAndUnderflow)
{
    // Bases at the edges (positive, and negative with integral exponents),
    // exponents at the edges and exponents that put x^y within 2^-20 of the
    // largest double.
    Failures f;
    const BinaryFn fn = {"pow", tamvex_pow, mpfr_pow, {1e-12, 0x1p-1070}};
    std::vector<Lanes> xs = edge_values();
    const double ys[] = {0.5, 1.0, 2.0, 3.0, -1.0, -2.0, 0x1p-30, 1023.5, -1074.0, 0.0};
    for (const Lanes &l : xs) {
        tamvex x = l.value();
        if (oracle::hi(x) == 0.0)
            continue;
        for (double y : ys)
            check_binary(f, fn, x, v(y));
        if (oracle::hi(x) < 0.0 || oracle::hi(x) == 1.0)
            continue;
        for (double d : kOffsets) {
            // y = log(DBL_MAX * (1 - d)) / log(x), for x^y near the top (and
            // its negation, near the bottom).
            mp t, lx, y(300);
            mpfr_set_d(t, kMax, MPFR_RNDN);
            mpfr_mul_d(t, t, 1.0 - d, MPFR_RNDN);
            mpfr_log(t, t, MPFR_RNDN);
            oracle::set(lx, x);
            mpfr_log(lx, lx, MPFR_RNDN);
            mpfr_div(y, t, lx, MPFR_RNDN);
            check_binary(f, fn, x, nearest(y));
            mpfr_neg(y, y, MPFR_RNDN);
            check_binary(f, fn, x, nearest(y));
        }
    }
    EXPECT_EQ(f.count, 0);
}

TEST(Edges, TextBothWays)
{
    // Every finite edge value written with 32 and with 17 digits: the text
    // is a finite number of the same sign within 1e-15 of the value
    // (exponent-layout text carries about 16 correct digits, from binary64
    // powers of ten), and reading it back follows the three rules against
    // the value of the text itself.  (So the text of the largest double,
    // whose digits run a little high, may read back as an infinity: its
    // value overflows.)  Then text around the overflow threshold and the
    // bottom of the range.
    Failures f;
    for (const Lanes &l : edge_values()) {
        tamvex x = l.value();
        for (int digits : {32, 17}) {
            char buf[128];
            tamvex_to_string_prec(buf, sizeof buf, x, digits);
            mp value(2300), exact;
            set_signed(exact, x);
            if (mpfr_set_str(value, buf, 10, MPFR_RNDN) != 0) {
                f.add(hex(x) + " written as \"" + buf + "\", not a number");
                continue;
            }
            mp d, bound;
            mpfr_sub(d, value, exact, MPFR_RNDN);
            mpfr_abs(d, d, MPFR_RNDN);
            mpfr_abs(bound, exact, MPFR_RNDN);
            mpfr_mul_d(bound, bound, 1e-15, MPFR_RNDN);
            mpfr_add_d(bound, bound, 0x1p-1070, MPFR_RNDN);
            if (mpfr_cmp(d, bound) > 0 || (!mpfr_zero_p(value) && mpfr_sgn(value.v) != mpfr_sgn(exact.v)))
                f.add(hex(x) + " written as \"" + buf + "\": not close to it");
            judge(f, hex(x) + " written as \"" + buf + "\", read", tamvex_from_string(buf), value,
                  {1e-15, 0x1p-1070});
        }
    }
    for (const char *text : {"1.7976931348623158e308", "-1.797693134862315708e+308", "1.7976931348623157e308",
                             "1.797693134862315807937289714053e308", "-1.79769313486231580793728971405301e+308",
                             "1.7976931348623159e308", "2.2250738585072014e-308", "4.9406564584124654e-324",
                             "2.4703282292062328e-324", "1e-400", "-1e400"}) {
        mp exact(2300);
        mpfr_set_str(exact, text, 10, MPFR_RNDN);
        judge(f, std::string("\"") + text + "\"", tamvex_from_string(text), exact, {1e-15, 0x1p-1070});
    }
    EXPECT_EQ(f.count, 0);
}

}  // namespace
