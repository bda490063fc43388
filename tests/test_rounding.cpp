// floor, ceil, trunc and round against the exact value: every result is
// compared with MPFR's rounding of the exact sum hi + lo (mpfr_floor,
// mpfr_ceil, mpfr_trunc, mpfr_round: halves away from zero), on a table of
// edges (integers and halves near 2^52, 2^53, 2^106 and 2^110, non-normalised
// pairs, negative values, zeros, infinities, NaN) and on random pairs built
// to reach the same places.  A result must be the exact integer as a
// normalised pair (fl(hi + lo) == hi).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "oracle.h"
#include "tamvex_math.h"

namespace {

using oracle::hex;
using oracle::v;

typedef tamvex (*unary_fn)(tamvex);
typedef int (*mpfr_round_fn)(mpfr_ptr, mpfr_srcptr);

const struct {
    const char *name;
    unary_fn f;
    mpfr_round_fn exact;
} functions[] = {
    {"floor", tamvex_floor, mpfr_floor},
    {"ceil", tamvex_ceil, mpfr_ceil},
    {"trunc", tamvex_trunc, mpfr_trunc},
    {"round", tamvex_round, mpfr_round},
};

// "" when f(x) is the exact rounding of the finite value x as a normalised
// pair, else what went wrong.
std::string check_exact(unary_fn f, mpfr_round_fn exact, tamvex x)
{
    oracle::mp value, want, got;
    oracle::set(value, x);
    exact(want, value);
    tamvex r = f(x);
    oracle::set(got, r);
    std::string where = "x = " + hex(x) + " gives " + hex(r);
    if (!std::isfinite(oracle::hi(r)) || !std::isfinite(oracle::lo(r)))
        return where + ": not finite";
    if (mpfr_cmp(got, want) != 0)
        return where + ": not the exact integer";
    if (oracle::hi(r) + oracle::lo(r) != oracle::hi(r))
        return where + ": not normalised";
    return "";
}

const double T52 = 0x1p52, T53 = 0x1p53, T106 = 0x1p106, T110 = 0x1p110;

// Finite edges, each also taken negated.
const tamvex edges[] = {
    // the reported faults: the trailing part meets the half in one rounding
    v(T106, T53 - 1.0), v(T106, T53 - 3.0), v(T106, T52 + 1.0), v(T106, T52 + 0.5),
    v(0x1p60, 0.5 - 0x1p-60), v(0x1p60, 0.5 - 0x1p-54), v(0x1p60, -0.5 + 0x1p-60),
    v(T110, 0.25), v(T110, 0.5), v(T110, 0.75), v(T110, -0.25), v(T110, 1.5), v(T110, 0x1p57 + 0.5),
    v(T106 + 0x1p54, 0x1p52 + 1.0), v(0x1p1000, 0x1p946 + 0.0),
    // integers and halves about 2^52 and 2^53, where the leading part becomes integral
    v(T52 - 0.5), v(T52 - 1.5), v(T52 + 1.0, -0.5), v(T52, 0.25), v(T52, -0.25), v(T52, 0.5), v(T52, -0.5),
    v(T53 - 1.0, 0.5), v(T53, -0.5), v(T53, 0.5), v(T53, -1.0), v(T53 + 2.0, -0.5), v(T53 + 2.0, 1.0 - 0x1p-40),
    // small values, halves and values just beside them
    v(0.0), v(-0.0), v(0.0, -0.0), v(-0.0, -0.0), v(0.5), v(0.49999999999999994), v(1.5), v(2.5),
    v(2.5, -0x1p-60), v(2.5, 0x1p-60), v(3.0, -1e-16), v(3.0, 1e-16), v(0x1p-1074), v(1e-300), v(0.75, 1e-17),
    // non-normalised pairs: the whole value counts
    v(0.0, 2.0), v(0.0, -0.5), v(0.0, T52 + 1.0), v(0.0, T53 - 1.0), v(0.0, T52 - 0.5), v(2.5, 1.0), v(2.5, -1.0), v(1.0, 0x1p60 + 2048.0), v(1.0, -2.5),
    v(0.5, 0.5), v(T53, T53 - 1.0), v(1e-300, 7.5), v(3.0, 3.0),
    // the top of the range
    v(DBL_MAX), v(DBL_MAX, 0x1p969), v(DBL_MAX, -0x1p969), v(0x1.fffffffffffffp+1022, 0.5),
};

TEST(Rounding, EdgesAreExact)
{
    for (const auto &fn : functions)
        for (tamvex x : edges)
            for (tamvex y : {x, tamvex_neg(x)}) {
                std::string fault = check_exact(fn.f, fn.exact, y);
                EXPECT_EQ(fault, "") << fn.name;
            }
}

// Random pairs: leading parts from 2^-4 to 2^120, half of them integral,
// trailing parts of every kind a pair can have: below half an ulp, integral
// (up to half an ulp of hi), a half-integer, just below one half, and, for a
// tenth, any binary64 at all (a non-normalised pair).
TEST(Rounding, RandomPairsAreExact)
{
    std::mt19937_64 rng(27);
    for (int i = 0; i < 200000; i++) {
        double h = i % 16 == 0 ? 0.0 : oracle::random_double(rng, -4, 120);
        if ((rng() & 1) != 0 && std::fabs(h) >= 1.0)
            h = std::round(h);
        int eh = h == 0.0 ? int(rng() % 110) - 4 : std::ilogb(h);
        double ulp_half = std::ldexp(1.0, eh - 53);
        double l = 0.0;
        switch (rng() % 5) {
        case 0: l = std::ldexp(double(rng() >> 11), eh - 106); break;
        case 1: l = std::round(std::ldexp(double(rng() >> 11), eh - 53 - int(rng() % 60))); break;
        case 2: l = std::round(std::ldexp(double(rng() >> 11), int(rng() % 54) - 53)) + 0.5; break;
        case 3: l = 0.5 - std::ldexp(1.0, -int(rng() % 80)); break;
        default: l = oracle::random_double(rng, -60, 60); break;
        }
        if ((rng() & 1) != 0)
            l = -l;
        if (h != 0.0 && std::fabs(l) > ulp_half && rng() % 10 != 0)
            l = std::ldexp(double(rng() >> 11), eh - 106);
        for (const auto &fn : functions) {
            std::string fault = check_exact(fn.f, fn.exact, v(h, l));
            ASSERT_EQ(fault, "") << fn.name;
        }
    }
}

// The written steps' bits where they were right: the trailing zero's sign
// (which the class layer and the module show), halves, and the special
// values.
TEST(Rounding, BitsOfTheWrittenSteps)
{
    const double inf = oracle::inf;
    const struct {
        const char *name;
        unary_fn f;
        tamvex x, want;
    } cases[] = {
        {"ceil", tamvex_ceil, v(3.0, -1e-16), v(3.0, -0.0)},
        {"ceil", tamvex_ceil, v(0x1p60, -0.5), v(0x1p60, -0.0)},
        {"floor", tamvex_floor, v(-0.0), v(0.0)},
        {"round", tamvex_round, v(-0.3), v(0.0)},
        {"round", tamvex_round, v(0x1p60, -0.5), v(0x1p60, 0.0)},
        {"round", tamvex_round, v(-0x1p60, -0.25), v(-0x1p60, -0.0)},
        {"round", tamvex_round, v(-0x1p60, 0.5), v(-0x1p60, 0.0)},
        {"round", tamvex_round, v(T106, T53 - 1.0), v(T106, T53 - 1.0)},
        {"round", tamvex_round, v(T106, -(T53 - 1.0)), v(T106 - T53, 1.0)},
        {"round", tamvex_round, v(T110, 0.5), v(T110, 1.0)},
        {"round", tamvex_round, v(-T110, -0.5), v(-T110, -1.0)},
        {"floor", tamvex_floor, v(0.0, 2.0), v(2.0)},
        {"floor", tamvex_floor, v(2.5, 1.0), v(3.0)},
        {"floor", tamvex_floor, v(inf), v(inf, NAN)},
        {"round", tamvex_round, v(-inf), v(-inf, NAN)},
        {"round", tamvex_round, v(1.0, inf), v(inf, NAN)},
    };
    for (const auto &c : cases) {
        tamvex r = c.f(c.x);
        bool same = oracle::bits(oracle::hi(r)) == oracle::bits(oracle::hi(c.want)) &&
                    (std::isnan(oracle::lo(c.want)) ? std::isnan(oracle::lo(r))
                                                    : oracle::bits(oracle::lo(r)) == oracle::bits(oracle::lo(c.want)));
        EXPECT_TRUE(same) << c.name << " " << hex(c.x) << " gives " << hex(r) << ", want " << hex(c.want);
    }
    for (const auto &fn : functions)
        for (tamvex x : {v(NAN), v(1.0, NAN), v(-NAN, 0.0)})
            EXPECT_TRUE(std::isnan(oracle::hi(fn.f(x)))) << fn.name << " " << hex(x);
}

}  // namespace
