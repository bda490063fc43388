// Shared test helpers: exact lanes, hex printing, random inputs spread by
// exponent, and MPFR as the independent high-precision oracle.
#ifndef TAMVEX_TESTS_ORACLE_H
#define TAMVEX_TESTS_ORACLE_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include <mpfr.h>

#include "tamvex.h"

namespace oracle {

inline uint64_t bits(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

inline double from_bits(uint64_t u)
{
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// Shorthands for tables of vectors: the value {hi, lo} (lanes as given),
// infinity, and the NaN that the library returns from its special cases
// (the default quiet NaN, sign bit clear).
inline tamvex v(double hi, double lo = 0.0) { return tamvex_from_hi_lo(hi, lo); }
const double inf = INFINITY;
const double qnan = from_bits(0x7FF8000000000000);

inline double hi(tamvex x) { double h, l; tamvex_extract(x, &h, &l); return h; }
inline double lo(tamvex x) { double h, l; tamvex_extract(x, &h, &l); return l; }

// Lanes of x in hex floats, e.g. "{0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26458p-54}".
inline std::string hex(tamvex x)
{
    std::ostringstream s;
    s << std::hexfloat << "{" << hi(x) << ", " << lo(x) << "}";
    return s.str();
}

inline std::string hex(double d)
{
    std::ostringstream s;
    s << std::hexfloat << d;
    return s.str();
}

// Both lanes identical bit for bit (so -0.0 != +0.0 and NaN payloads count).
inline bool same_bits(tamvex a, tamvex b)
{
    return bits(hi(a)) == bits(hi(b)) && bits(lo(a)) == bits(lo(b));
}

// An MPFR number that frees itself.  2200 bits hold hi + lo exactly for any
// two finite binary64 numbers (exponents from 2^1023 down to 2^-1074).
struct mp {
    mpfr_t v;
    explicit mp(mpfr_prec_t prec = 2200) { mpfr_init2(v, prec); mpfr_set_zero(v, 1); }
    mp(const mp &) = delete;
    mp &operator=(const mp &) = delete;
    ~mp() { mpfr_clear(v); }
    operator mpfr_ptr() { return v; }
    operator mpfr_srcptr() const { return v; }
};

// r = hi + lo of x, exact when r has enough precision (2200 bits always do).
inline void set(mpfr_ptr r, tamvex x)
{
    mp h(64), l(64);
    mpfr_set_d(h, hi(x), MPFR_RNDN);
    mpfr_set_d(l, lo(x), MPFR_RNDN);
    mpfr_add(r, h, l, MPFR_RNDN);
}

// |got - exact| / |exact| in units of u^2 = 2^-106; got is taken as its exact
// sum hi + lo.  An exact zero gives 0 when got is zero and +inf otherwise.
inline double rel_err_u2(tamvex got, mpfr_srcptr exact)
{
    mp g, d;
    set(g, got);
    mpfr_sub(d, g, exact, MPFR_RNDN);
    if (mpfr_zero_p(d))
        return 0.0;
    if (mpfr_zero_p(exact))
        return INFINITY;
    mpfr_div(d, d, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_mul_2si(d, d, 106, MPFR_RNDN);
    return mpfr_get_d(d, MPFR_RNDU);
}

// |got - exact| as a binary64 (absolute error).
inline double abs_err(tamvex got, mpfr_srcptr exact)
{
    mp g, d;
    set(g, got);
    mpfr_sub(d, g, exact, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    return mpfr_get_d(d, MPFR_RNDU);
}

// A finite binary64 with random sign, random 53-bit significand and a binary
// exponent uniform in [emin, emax], so that every scale is sampled alike.
inline double random_double(std::mt19937_64 &rng, int emin, int emax)
{
    std::uniform_int_distribution<int> e(emin, emax);
    double m = std::ldexp(double(rng() >> 11 | (uint64_t(1) << 52)), -52);   // [1, 2)
    double d = std::ldexp(m, e(rng));
    return (rng() & 1) ? -d : d;
}

// A normalised value {hi, lo} with hi from random_double and lo a random
// binary64 below half an ulp of hi (so fl(hi + lo) == hi).
inline tamvex random_tamvex(std::mt19937_64 &rng, int emin, int emax)
{
    double h = random_double(rng, emin, emax);
    double l = std::ldexp(double(rng() >> 11), std::ilogb(h) - 106);   // [0, ulp(hi)/2)
    if (rng() & 1)
        l = -l;
    return tamvex_from_hi_lo(h, l);
}

}  // namespace oracle

#endif
