// MPC as the oracle for complex values: exact loading of a tamvex_complex,
// hex printing, and the normwise relative error |got - exact| / |exact|.
#ifndef TAMVEX_TESTS_COMPLEX_ORACLE_H
#define TAMVEX_TESTS_COMPLEX_ORACLE_H

#include <string>

#include <mpc.h>

#include "oracle.h"
#include "tamvex_complex.h"
#include "tamvex_math.h"

namespace oracle {

// An MPC number that frees itself; 2200 bits per part hold any tamvex exactly.
struct mpcx {
    mpc_t v;
    explicit mpcx(mpfr_prec_t prec = 2200) { mpc_init2(v, prec); mpc_set_ui(v, 0, MPC_RNDNN); }
    mpcx(const mpcx &) = delete;
    mpcx &operator=(const mpcx &) = delete;
    ~mpcx() { mpc_clear(v); }
    operator mpc_ptr() { return v; }
    operator mpc_srcptr() const { return v; }
    mpfr_ptr re() { return mpc_realref(v); }
    mpfr_ptr im() { return mpc_imagref(v); }
};

inline tamvex_complex cx(tamvex re, tamvex im)
{
    tamvex_complex z;
    z.real = re;
    z.imag = im;
    return z;
}

inline std::string hex(tamvex_complex z)
{
    return "(" + hex(z.real) + ", " + hex(z.imag) + ")";
}

// r = z exactly (r must have 2200 bits per part); a zero part keeps the sign
// of its leading part, as the signs of zeros steer the complex functions.
inline void set(mpc_ptr r, tamvex_complex z)
{
    set(mpc_realref(r), z.real);
    set(mpc_imagref(r), z.imag);
    if (mpfr_zero_p(mpc_realref(r)))
        mpfr_setsign(mpc_realref(r), mpc_realref(r), std::signbit(hi(z.real)), MPFR_RNDN);
    if (mpfr_zero_p(mpc_imagref(r)))
        mpfr_setsign(mpc_imagref(r), mpc_imagref(r), std::signbit(hi(z.imag)), MPFR_RNDN);
}

// |exact| as a binary64, for choosing the range a property applies to.
inline double magnitude(mpc_srcptr exact)
{
    mp m(64);
    mpc_abs(m, exact, MPFR_RNDN);
    return mpfr_get_d(m, MPFR_RNDN);
}

// |got - exact| as a binary64, the parts of got taken as their exact sums.
inline double abs_err(tamvex_complex got, mpc_srcptr exact)
{
    mpcx g, d;
    set(g, got);
    mpc_sub(d, g, exact, MPC_RNDNN);
    mp m(64);
    mpc_abs(m, d, MPFR_RNDU);
    return mpfr_get_d(m, MPFR_RNDU);
}

// |got - exact| / |exact| in units of u^2 = 2^-106, the parts of got taken as
// their exact sums.  Infinite or NaN parts give +inf; an exact zero gives 0
// when got is zero and +inf otherwise.
inline double rel_err_u2(tamvex_complex got, mpc_srcptr exact)
{
    if (!std::isfinite(hi(got.real)) || !std::isfinite(hi(got.imag)))
        return INFINITY;
    mpcx g, d;
    set(g, got);
    mpc_sub(d, g, exact, MPC_RNDNN);
    mp num, den;
    mpc_abs(num, d, MPFR_RNDN);
    mpc_abs(den, exact, MPFR_RNDN);
    if (mpfr_zero_p(num))
        return 0.0;
    if (mpfr_zero_p(den))
        return INFINITY;
    mpfr_div(num, num, den, MPFR_RNDN);
    mpfr_mul_2si(num, num, 106, MPFR_RNDN);
    return mpfr_get_d(num, MPFR_RNDU);
}

// The textbook complex functions ("sin", "cos", "tan", "sinh", "cosh",
// "tanh"): products of the real functions written out in flat calls, and
// the quotient for tan and tanh; the reference for the bits that the
// complex functions keep.
inline tamvex_complex textbook(const char *name, tamvex_complex z)
{
    tamvex x = z.real, y = z.imag;
    tamvex sx = tamvex_sin(x), cx_ = tamvex_cos(x), shx = tamvex_sinh(x), chx = tamvex_cosh(x);
    tamvex sy = tamvex_sin(y), cy = tamvex_cos(y), shy = tamvex_sinh(y), chy = tamvex_cosh(y);
    tamvex_complex s = cx(tamvex_mul(sx, chy), tamvex_mul(cx_, shy));
    tamvex_complex c = cx(tamvex_mul(cx_, chy), tamvex_mul(tamvex_neg(sx), shy));
    tamvex_complex sh = cx(tamvex_mul(shx, cy), tamvex_mul(chx, sy));
    tamvex_complex ch = cx(tamvex_mul(chx, cy), tamvex_mul(shx, sy));
    const std::string n = name;
    if (n == "sin") return s;
    if (n == "cos") return c;
    if (n == "tan") return tamvex_complex_div(s, c);
    if (n == "sinh") return sh;
    if (n == "cosh") return ch;
    return tamvex_complex_div(sh, ch);   // tanh
}

}  // namespace oracle

#endif
