// The packed sine and cosine chains against the same chains in scalar steps.
//
// tamvex_sincos evaluates the sine polynomial in lane 0 and the cosine
// polynomial in lane 1 of packed registers, and claims exactly the bits of
// the scalar tamvex_mul and tamvex_add.  Here the chains are written again
// with the scalar operations, straight from the method (Horner's rule in
// r^2 over the two coefficient tables), and compared lane for lane with the
// packed evaluation on reduced arguments from every kind of reduction: the
// short one, the accurate one above 2^52, quadrant boundaries and the
// largest |r| that either reduction leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "oracle.h"
#include "tamvex_math.h"

namespace {

using oracle::hex;
using oracle::same_bits;
using oracle::v;

// sin r and cos r by the method in scalar double-double steps.
void scalar_chains(tamvex r, tamvex *sin_r, tamvex *cos_r)
{
    tamvex rsq = tamvex_mul(r, r);
    tamvex s = _tamvex_from_raw(_tamvex_sin_coefs_n4[11]);
    tamvex c = _tamvex_from_raw(_tamvex_cos_coefs_n4[11]);
    for (int j = 10; j >= 0; j--) {
        s = tamvex_add(_tamvex_from_raw(_tamvex_sin_coefs_n4[j]), tamvex_mul(s, rsq));
        c = tamvex_add(_tamvex_from_raw(_tamvex_cos_coefs_n4[j]), tamvex_mul(c, rsq));
    }
    *sin_r = tamvex_mul(r, tamvex_add(v(1.0), tamvex_mul(rsq, s)));
    *cos_r = tamvex_add(v(1.0), tamvex_mul(rsq, c));
}

// The reduced argument of x by the short reduction: r = x - k pi/2 with
// k = round(hi of x * 2/pi).
tamvex short_reduction(tamvex x)
{
    double k = std::round(oracle::hi(tamvex_mul(x, _tamvex_from_raw(_tamvex_two_over_pi_raw))));
    return tamvex_sub(x, tamvex_mul(v(k), _tamvex_from_raw(_tamvex_pi_over_2_raw)));
}

// Packed and scalar chains agree bit for bit on r; reports the first r that
// differs.
void expect_same_chains(tamvex r)
{
    tamvex ps, pc, ss, sc;
    _tamvex_sincos_poly(r, &ps, &pc);
    scalar_chains(r, &ss, &sc);
    ASSERT_TRUE(same_bits(ps, ss)) << "sin chain, r = " << hex(r) << ": packed " << hex(ps)
                                   << ", scalar " << hex(ss);
    ASSERT_TRUE(same_bits(pc, sc)) << "cos chain, r = " << hex(r) << ": packed " << hex(pc)
                                   << ", scalar " << hex(sc);
}

TEST(SincosPacked, ReducedArgumentsAtTheEdgesOfTheRange)
{
    const tamvex pi_4 = tamvex_mul(_tamvex_from_raw(_tamvex_pi_over_2_raw), v(0.5));
    std::vector<double> his = {0.0, -0.0, 0x1p-1074, -0x1p-1074, 0x1p-1022, 0x1p-600, 0x1p-30,
                               1e-8, 0.5, -0.5, 0.78, -0.78};
    for (double h : his)
        for (double l : {0.0, 0x1p-60 * h, -0x1p-60 * h})
            expect_same_chains(v(h, l));
    // |r| just around pi/4, the largest the reductions leave, both signs.
    double q = oracle::hi(pi_4);
    for (int i = -64; i <= 64; i++) {
        double h = q + i * 0x1p-52;
        expect_same_chains(v(h, 0x1p-56));
        expect_same_chains(v(-h, -0x1p-57));
    }
}

TEST(SincosPacked, ArgumentsFromTheShortReductionAtQuadrantBoundaries)
{
    // x near (k + 1/2) pi/2, where round() switches quadrant and r is
    // largest, for small and large k up to the 2^52 bound.
    const tamvex pi_2 = _tamvex_from_raw(_tamvex_pi_over_2_raw);
    std::mt19937_64 rng(20261216);
    for (double k : {0.0, 1.0, 2.0, 3.0, 7.0, 100.0, 12345.0, 1e9, 0x1p40, 0x1p51 - 1.0}) {
        tamvex mid = tamvex_mul(tamvex_add(v(k), v(0.5)), pi_2);
        double h = oracle::hi(mid);
        for (int i = -20; i <= 20; i++) {
            double hh = h + i * std::ldexp(1.0, std::ilogb(h) - 52);
            tamvex x = v(hh, std::ldexp(double(rng() >> 11), std::ilogb(hh) - 107));
            expect_same_chains(short_reduction(x));
            expect_same_chains(short_reduction(tamvex_neg(x)));
        }
    }
    // Random arguments over the exponent range of the short reduction.
    for (int i = 0; i < 200000; i++)
        expect_same_chains(short_reduction(oracle::random_tamvex(rng, -60, 51)));
}

TEST(SincosPacked, ArgumentsFromTheAccurateReduction)
{
    std::mt19937_64 rng(7074237752028440);
    // From the first argument that takes the accurate reduction up to the
    // largest double, and multiples of pi/2 close to integers of binary64.
    std::vector<double> his = {0x1.921fb54442d18p+52, 0x1.921fb54442d19p+52, 9e18, 1e22,
                               0x1.fffffffffffffp+1023, 6381956970095103.0 * 0x1p797};
    for (double h : his)
        for (double l : {0.0, std::ldexp(1.0, std::ilogb(h) - 60), -std::ldexp(1.0, std::ilogb(h) - 55)}) {
            int q;
            expect_same_chains(_tamvex_rem_pio2_large(h, l, &q));
            expect_same_chains(_tamvex_rem_pio2_large(-h, -l, &q));
        }
    for (int i = 0; i < 100000; i++) {
        tamvex x = oracle::random_tamvex(rng, 53, 1023);
        int q;
        expect_same_chains(_tamvex_rem_pio2_large(oracle::hi(x), oracle::lo(x), &q));
    }
}

// End to end: tamvex_sincos below the 2^52 bound equals the scalar chains
// on its reduced argument, placed and signed by the quadrant k mod 4, so no
// step between the chains and the outputs moves a bit.
TEST(SincosPacked, WholeFunctionMatchesScalarChains)
{
    std::mt19937_64 rng(42);
    for (int i = 0; i < 100000; i++) {
        tamvex x = oracle::random_tamvex(rng, -40, 51);
        double k = std::round(oracle::hi(tamvex_mul(x, _tamvex_from_raw(_tamvex_two_over_pi_raw))));
        int q = int(std::fmod(k, 4.0) + 4.0) % 4;
        tamvex sr, cr, s, c;
        scalar_chains(short_reduction(x), &sr, &cr);
        tamvex_sincos(x, &s, &c);
        const tamvex want_s[4] = {sr, cr, tamvex_neg(sr), tamvex_neg(cr)};
        const tamvex want_c[4] = {cr, tamvex_neg(sr), tamvex_neg(cr), sr};
        ASSERT_TRUE(same_bits(s, want_s[q])) << "sin, x = " << hex(x);
        ASSERT_TRUE(same_bits(c, want_c[q])) << "cos, x = " << hex(x);
    }
}

}  // namespace
