// The complex operations and functions at the edges of the binary64 range,
// against high-precision oracles (MPC for the operations; for the functions
// MPFR's correctly rounded real functions in forms free of cancellation,
// themselves checked against MPC).  For a finite argument every part must be
// finite wherever its true value is representable, an infinity of the right
// sign only where the true value overflows, never NaN inside the domain, and
// within the documented error of the true value, so of its sign.  Then the
// tables of the three mends: the products of the four operations near
// overflow, the circular and hyperbolic functions whose cosh or sinh factor
// overflows while the part does not, and tan and tanh near a pole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "complex_oracle.h"
#include "oracle.h"
#include "tamvex_complex.hpp"

using oracle::cx;
using oracle::hex;
using oracle::mp;
using oracle::mpcx;
using oracle::v;
using tvx::complex128;

namespace {

// MPFR's widest exponent range, so that true values far beyond binary64
// keep their size and sign.
const bool kWideRange = (mpfr_set_emax(mpfr_get_emax_max()), mpfr_set_emin(mpfr_get_emin_min()), true);

const mpfr_prec_t kPrec = 320;   // bits of every oracle value

using Fn = complex128 (*)(const complex128 &);

enum class Fun { sin, cos, tan, sinh, cosh, tanh };

const struct {
    Fun id;
    const char *name;
    Fn fn;
    int (*mpc)(mpc_ptr, mpc_srcptr, mpc_rnd_t);
} kFunctions[] = {
    {Fun::sin, "sin", tvx::sin, mpc_sin},    {Fun::cos, "cos", tvx::cos, mpc_cos},
    {Fun::tan, "tan", tvx::tan, mpc_tan},    {Fun::sinh, "sinh", tvx::sinh, mpc_sinh},
    {Fun::cosh, "cosh", tvx::cosh, mpc_cosh}, {Fun::tanh, "tanh", tvx::tanh, mpc_tanh},
};

bool hyperbolic(Fun f) { return f == Fun::sinh || f == Fun::cosh || f == Fun::tanh; }

// r = a * b, except that a zero times an infinity is a zero of the product's
// sign (the limit, as a part whose hyperbolic factor overflows MPFR's range
// while the circular one is an exact zero).
void mul_limit(mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b)
{
    if ((mpfr_zero_p(a) && mpfr_inf_p(b)) || (mpfr_inf_p(a) && mpfr_zero_p(b))) {
        mpfr_set_zero(r, mpfr_signbit(a) == mpfr_signbit(b) ? 1 : -1);
        return;
    }
    mpfr_mul(r, a, b, MPFR_RNDN);
}

// f(z) to 320 bits per part from MPFR's real functions:
//   sin z = sin x cosh y + i cos x sinh y,  cos z = cos x cosh y - i sin x sinh y,
//   sinh z = sinh x cos y + i cosh x sin y, cosh z = cosh x cos y + i sinh x sin y,
//   tan z = (sin x cos x + i sinh y cosh y) / (cos^2 x + sinh^2 y),
//   tanh z = (sinh x cosh x + i sin y cos y) / (sinh^2 x + cos^2 y).
// Products, and sums of squares, of correctly rounded values: each part
// within a few 2^-320 of its true value, however close z lies to a zero or
// a pole.  (MPC itself takes hours on tan of large or subnormal parts, as it
// rounds the far smaller part correctly.)  When the hyperbolic part t of tan
// or tanh exceeds 1e15 the value is its limit: the sign of t in the
// hyperbolic part and a zero, with the sign of sin 2x or sin 2y, in the
// other (true value below e^-2e15).
void exact(Fun f, tamvex_complex z, mpcx &w)
{
    mpcx ez;
    oracle::set(ez, z);
    const bool hyp = hyperbolic(f);
    // The circular part c and the hyperbolic part t, each held with no more
    // bits than it needs (MPFR is far slower on tiny arguments of large
    // precision).
    mpfr_ptr cw = hyp ? ez.im() : ez.re(), tw = hyp ? ez.re() : ez.im();
    mp c(std::max<mpfr_prec_t>(mpfr_min_prec(cw), 2)), t(std::max<mpfr_prec_t>(mpfr_min_prec(tw), 2));
    mpfr_set(c, cw, MPFR_RNDN);
    mpfr_set(t, tw, MPFR_RNDN);
    mp s(kPrec), co(kPrec), sh(kPrec), ch(kPrec), a(kPrec), b(kPrec), d(kPrec);
    mpfr_sin_cos(s, co, c, MPFR_RNDN);
    mpfr_sinh(sh, t, MPFR_RNDN);
    mpfr_cosh(ch, t, MPFR_RNDN);
    mpfr_ptr re = w.re(), im = w.im();
    switch (f) {
    case Fun::sin:  mul_limit(re, s, ch); mul_limit(im, co, sh); return;
    case Fun::cos:  mpfr_neg(s, s, MPFR_RNDN); mul_limit(re, co, ch); mul_limit(im, s, sh); return;
    case Fun::sinh: mul_limit(re, sh, co); mul_limit(im, ch, s); return;
    case Fun::cosh: mul_limit(re, ch, co); mul_limit(im, sh, s); return;
    default: break;
    }
    mpfr_ptr circ = f == Fun::tan ? re : im, hpart = f == Fun::tan ? im : re;
    mp m(kPrec);
    mpfr_abs(m, t, MPFR_RNDN);
    if (mpfr_cmp_d(m, 1e15) > 0) {
        mpfr_mul(a, s, co, MPFR_RNDN);
        mpfr_set_zero(circ, mpfr_signbit(a) ? -1 : 1);
        mpfr_set_si(hpart, mpfr_signbit(t) ? -1 : 1, MPFR_RNDN);
        return;
    }
    mpfr_mul(a, s, co, MPFR_RNDN);
    mpfr_mul(b, sh, ch, MPFR_RNDN);
    mpfr_sqr(d, co, MPFR_RNDN);
    mpfr_sqr(m, sh, MPFR_RNDN);
    mpfr_add(d, d, m, MPFR_RNDN);
    mpfr_div(circ, a, d, MPFR_RNDN);
    mpfr_div(hpart, b, d, MPFR_RNDN);
}

// |z| of an MPC value, 64 bits.
void modulus(mpfr_ptr r, mpc_srcptr z) { mpc_abs(r, z, MPFR_RNDN); }

// The error allowed in each part of f(z), from the documented accuracy of
// the real functions it is built on (the operations allow a few u^2 of the
// size of their operands; see check_op):
//  - 2^-90 |f(z)|, normwise: relative errors of a few u^2 in the factors,
//    up to 1.5e-29 from exp near the top of its range;
//  - the real sine and cosine are accurate to about 2^-105 max(1, |c|)
//    absolute below 7.07e15 and 3e-32 above (c the circular part): with
//    E = 2^-100 max(1, |c|) (2^-100 above), E cosh t for sin, cos, sinh and
//    cosh, and E |1 + f(z)^2| for tan and tanh (their derivative), the
//    latter no more than E or 2^-38 max(1, |c| / 2^32) |f(z)|, whichever is
//    larger: the bound of the quotient outside the band around the poles,
//    within which the result is accurate;
//  - sinh and cosh below -669 keep only about 3e-16 relative (their
//    e^t has a subnormal trailing part): 2^-50 cosh t there;
//  - 2^-1066 absolute for the rounding to subnormals.
void allowed(Fun f, tamvex_complex z, mpc_srcptr w, mpfr_ptr slack)
{
    const bool hyp = hyperbolic(f);
    const double c = std::fabs(oracle::hi(hyp ? z.imag : z.real));
    const double t = oracle::hi(hyp ? z.real : z.imag);
    const double e = c < 7.07e15 ? std::ldexp(std::fmax(c, 1.0), -100) : 0x1p-100;
    mp mag(64), amp(64), ch(64);
    modulus(mag, w);
    mpfr_set_d(ch, t, MPFR_RNDN);
    mpfr_cosh(ch, ch, MPFR_RNDU);
    if (f == Fun::tan || f == Fun::tanh) {
        mp sq(64), cap(64);
        mpfr_sqr(sq, mag, MPFR_RNDU);
        mpfr_add_ui(amp, sq, 1, MPFR_RNDU);
        mpfr_mul_d(amp, amp, e, MPFR_RNDU);
        mpfr_mul_d(cap, mag, std::ldexp(c < 7.07e15 ? std::fmax(1.0, c * 0x1p-32) : 1.0, -38), MPFR_RNDU);
        mpfr_set_d(sq, e, MPFR_RNDU);
        mpfr_max(cap, cap, sq, MPFR_RNDU);
        mpfr_min(amp, amp, cap, MPFR_RNDU);
    } else {
        mpfr_mul_d(amp, ch, e, MPFR_RNDU);
    }
    mpfr_mul_2si(slack, mag, -90, MPFR_RNDU);
    mpfr_add(slack, slack, amp, MPFR_RNDU);
    if (t < -669) {
        mpfr_mul_2si(ch, ch, -50, MPFR_RNDU);
        mpfr_add(slack, slack, ch, MPFR_RNDU);
    }
    mpfr_add_d(slack, slack, 0x1p-1066, MPFR_RNDU);
}

// One part of a result against its true value t (NaN outside the domain),
// with slack the error allowed:
//  - t NaN: anything goes; otherwise never NaN;
//  - t zero: a zero, or finite within slack of it;
//  - an infinity only with the sign of t and where |t| reaches
//    2^1024 - 2^970 (where rounding to binary64 overflows) less slack;
//  - a finite value only where |t| stays below that threshold plus slack,
//    and within slack of t, plus the excess of |t| over the largest double.
// A part within slack of zero (tiny beside the modulus of the result) may
// thus be zero, or of either sign.
::testing::AssertionResult judge(tamvex got, mpfr_srcptr t, mpfr_srcptr slack)
{
    const double h = oracle::hi(got);
    auto fail = [&](const char *why) {
        char buf[64];
        mpfr_snprintf(buf, sizeof buf, "%.6Rg", t);
        return ::testing::AssertionFailure() << why << ": got " << hex(got) << ", true " << buf;
    };
    if (mpfr_nan_p(t))
        return ::testing::AssertionSuccess();
    if (std::isnan(h))
        return fail("NaN");
    mp over(64), lim(kPrec), mag(kPrec), err(2400), g(2200);
    mpfr_set_ui_2exp(over, 0x3FFFFFFFFFFFFFUL, 970, MPFR_RNDN);   // 2^1024 - 2^970
    mpfr_abs(mag, t, MPFR_RNDN);
    if (std::isinf(h)) {
        mpfr_sub(lim, over, slack, MPFR_RNDD);
        if (mpfr_zero_p(t) || std::signbit(h) != (mpfr_signbit(t) != 0) || mpfr_less_p(mag, lim))
            return fail("infinite");
        return ::testing::AssertionSuccess();
    }
    mpfr_sub(lim, mag, slack, MPFR_RNDD);   // NaN when both are infinite
    if (mpfr_greaterequal_p(lim, over))
        return fail("finite beyond overflow");
    if ((mpfr_zero_p(t) && h == 0.0) || mpfr_inf_p(slack))
        return ::testing::AssertionSuccess();
    oracle::set(g, got);
    mpfr_sub(err, g, t, MPFR_RNDN);
    mpfr_abs(err, err, MPFR_RNDN);
    mpfr_sub_d(lim, mag, DBL_MAX, MPFR_RNDU);   // how far t lies beyond the largest double
    if (mpfr_cmp_ui(lim, 0) > 0)
        mpfr_sub(err, err, lim, MPFR_RNDN);
    return mpfr_lessequal_p(err, slack) ? ::testing::AssertionSuccess() : fail("too far");
}

// Both parts of f(z), from the function and from the oracle.
::testing::AssertionResult check_function(Fun f, Fn fn, tamvex_complex z)
{
    const tamvex_complex got = fn(z).data;
    mpcx w(kPrec);
    exact(f, z, w);
    mp slack(64);
    allowed(f, z, w, slack);
    ::testing::AssertionResult re = judge(got.real, w.re(), slack), im = judge(got.imag, w.im(), slack);
    if (re && im)
        return re;
    return ::testing::AssertionFailure() << hex(z) << " -> " << hex(got) << ": "
                                         << (re ? "" : "real part " + std::string(re.message()) + "; ")
                                         << (im ? "" : "imaginary part " + std::string(im.message()));
}

// Leading parts at the edges of the binary64 range and at the thresholds of
// the functions (their negatives are used too).
const double kEdges[] = {
    0.0,
    0x1p-1074,                    // the smallest subnormal
    0x0.0000000123456p-1022,      // a subnormal with few digits
    0x0.fffffffffffffp-1022,      // the largest subnormal
    0x1p-1022,                    // the smallest normal
    0x1p-960,                     // products below lose their trailing parts
    0x1.6a09e667f3bcdp-512,       // squares near 2^-1023
    1e-300,
    0x1p-62,
    1.0,
    0x1.62e42fefa39efp+9,         // 709.782712893384: exp overflows beyond
    0x1.62e42fefa39f0p+9,
    0x1.633ce8fb9f87dp+9,         // 710.4758600739439: cosh overflows beyond
    0x1.633ce8fb9f87fp+9,
    710.5,
    0x1.74910d52d3051p+9,         // 745.1332191019411: exp is zero below minus this
    1000.0,
    1454.5,                       // e^x/2 times 2^-1074 is finite
    1455.5,                       // ... and overflows
    0x1.fffffffffffffp+511,       // squares around the largest double
    0x1p+512,
    9.48075190810917e153,         // sqrt(DBL_MAX / 2): |z|^2 near the largest double
    0x1.001e0e03dbf6fp+996,       // 6.7e299, the splitting guard, and neighbours
    0x1.001e0e03dbf70p+996,
    0x1.001e0e03dbf71p+996,
    0x1p+1020,
    0x1.ffffep+1023,              // DBL_MAX (1 - 2^-20)
    0x1.ffffffffffffep+1023,
    DBL_MAX,
};

// Double-double multiples of pi/2 (odd and even), rounded from MPFR.
tamvex multiple_of_pi_2(long k)
{
    mp p(400), h(64), l(64);
    mpfr_const_pi(p, MPFR_RNDN);
    mpfr_mul_si(p, p, k, MPFR_RNDN);
    mpfr_div_2ui(p, p, 1, MPFR_RNDN);
    const double hi = mpfr_get_d(p, MPFR_RNDN);
    mpfr_sub_d(p, p, hi, MPFR_RNDN);
    return v(hi, mpfr_get_d(p, MPFR_RNDN));
}

// Every edge with both signs, without a trailing part and (where there is
// room for one) with a random nonzero one below half an ulp; plus pi/2, pi
// and 3pi/2 as double-doubles.
std::vector<tvx::float128> edge_values(std::mt19937_64 &rng)
{
    std::vector<tvx::float128> out;
    for (double e : kEdges)
        for (double h : {e, -e}) {
            out.push_back(v(h));
            if (std::fabs(h) >= 0x1p-969) {
                const double l = std::ldexp(double(rng() >> 11 | 1), std::ilogb(h) - 106);
                out.push_back(v(h, (rng() & 1) ? l : -l));
            }
        }
    for (long k : {1, 2, 3, -1})
        out.push_back(multiple_of_pi_2(k));
    return out;
}

TEST(ComplexEdges, FunctionOracleAgreesWithMpc)
{
    std::mt19937_64 rng(1);
    for (int i = 0; i < 200; i++) {
        const int emax = i < 100 ? 4 : 9;
        tamvex_complex z = cx(oracle::random_tamvex(rng, -30, emax), oracle::random_tamvex(rng, -30, emax));
        for (const auto &f : kFunctions) {
            if (f.id == Fun::tan && std::fabs(oracle::hi(z.imag)) > 40)
                continue;   // MPC's tan is slow there
            if (f.id == Fun::tanh && std::fabs(oracle::hi(z.real)) > 40)
                continue;
            mpcx ez, want(kPrec), got(kPrec), d(kPrec);
            oracle::set(ez, z);
            f.mpc(want, ez, MPC_RNDNN);
            exact(f.id, z, got);
            mpc_sub(d, got, want, MPC_RNDNN);
            mp err(64), mag(64);
            modulus(err, d);
            modulus(mag, want);
            mpfr_mul_2si(mag, mag, -300, MPFR_RNDN);
            ASSERT_TRUE(mpfr_lessequal_p(err, mag)) << f.name << hex(z);
        }
    }
}

// Every pair of edge values as real and imaginary part, for each function.
TEST(ComplexEdges, FunctionsAtEveryPairOfEdges)
{
    std::mt19937_64 rng(2);
    const std::vector<tvx::float128> edges = edge_values(rng);
    for (const auto &f : kFunctions)
        for (const tvx::float128 &re : edges)
            for (const tvx::float128 &im : edges)
                ASSERT_TRUE(check_function(f.id, f.fn, cx(re.data, im.data))) << f.name;
}

enum class Op { add, sub, mul, div, abs, abs_sqr };

// |got - t| / |t| in units of u^2 for one part (t nonzero).
double part_err_u2(tamvex got, mpfr_srcptr t)
{
    mp g(2200), d(2400);
    oracle::set(g, got);
    mpfr_sub(d, g, t, MPFR_RNDN);
    mpfr_div(d, d, t, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_mul_2si(d, d, 106, MPFR_RNDN);
    return mpfr_get_d(d, MPFR_RNDU);
}

const struct {
    Op id;
    const char *name;
} kOps[] = {{Op::add, "+"}, {Op::sub, "-"}, {Op::mul, "*"}, {Op::div, "/"}, {Op::abs, "abs"}, {Op::abs_sqr, "abs_sqr"}};

// a op b (b unused by abs and abs_sqr) from the library and from MPC, both
// parts judged with the error the operation allows: 2^-100 of |a| + |b|
// for sums and differences, of |a| |b| for products, of |a|^2 for the
// squared modulus and of |a| for the modulus, 2^-98 of |a| / |b| for
// quotients (all normwise: a part tiny beside the others carries the
// error of the largest), plus 2^-1066 for the rounding to subnormals.
::testing::AssertionResult check_op(Op op, tamvex_complex a, tamvex_complex b)
{
    mpcx ea, eb, w(kPrec);
    oracle::set(ea, a);
    oracle::set(eb, b);
    mp na(64), nb(64), slack(64);
    modulus(na, ea);
    modulus(nb, eb);
    tamvex_complex got;
    switch (op) {
    case Op::add: got = tamvex_complex_add(a, b); mpc_add(w, ea, eb, MPC_RNDNN); break;
    case Op::sub: got = tamvex_complex_sub(a, b); mpc_sub(w, ea, eb, MPC_RNDNN); break;
    case Op::mul: got = tamvex_complex_mul(a, b); mpc_mul(w, ea, eb, MPC_RNDNN); break;
    case Op::div: got = tamvex_complex_div(a, b); mpc_div(w, ea, eb, MPC_RNDNN); break;
    case Op::abs:
        got = cx(tamvex_complex_abs(a), v(0.0));
        mpc_abs(w.re(), ea, MPFR_RNDN);
        break;
    case Op::abs_sqr:
        got = cx(tamvex_complex_abs_sqr(a), v(0.0));
        mpc_norm(w.re(), ea, MPFR_RNDN);
        break;
    }
    switch (op) {
    case Op::add: case Op::sub: mpfr_add(slack, na, nb, MPFR_RNDU); break;
    case Op::mul: mpfr_mul(slack, na, nb, MPFR_RNDU); break;
    case Op::div: mpfr_div(slack, na, nb, MPFR_RNDU); mpfr_mul_2si(slack, slack, 2, MPFR_RNDU); break;
    case Op::abs: mpfr_set(slack, na, MPFR_RNDU); break;
    case Op::abs_sqr: mpfr_sqr(slack, na, MPFR_RNDU); break;
    }
    mpfr_mul_2si(slack, slack, -100, MPFR_RNDU);
    mpfr_add_d(slack, slack, 0x1p-1066, MPFR_RNDU);
    ::testing::AssertionResult re = judge(got.real, w.re(), slack), im = judge(got.imag, w.im(), slack);
    if (re && im)
        return re;
    return ::testing::AssertionFailure() << hex(a) << " op " << hex(b) << " -> " << hex(got) << ": "
                                         << (re ? "" : "real part " + std::string(re.message()) + "; ")
                                         << (im ? "" : "imaginary part " + std::string(im.message()));
}

// Random operands whose four parts are edge values, for every operation
// (divisors nonzero: a zero divisor is outside the domain).
TEST(ComplexEdges, OperationsOnEdgeValues)
{
    std::mt19937_64 rng(3);
    const std::vector<tvx::float128> edges = edge_values(rng);
    auto pick = [&]() { return edges[rng() % edges.size()].data; };
    for (int i = 0; i < 20000; i++) {
        const tamvex_complex a = cx(pick(), pick()), b = cx(pick(), pick());
        for (const auto &op : kOps) {
            if (op.id == Op::div && oracle::hi(b.real) == 0.0 && oracle::hi(b.imag) == 0.0)
                continue;
            ASSERT_TRUE(check_op(op.id, a, b)) << op.name;
        }
    }
}

// A double-double within 2^-106 of the MPFR value x (finite in binary64).
tamvex to_tamvex(mpfr_srcptr x)
{
    const double h = mpfr_get_d(x, MPFR_RNDN);
    mp r(kPrec);
    mpfr_sub_d(r, x, h, MPFR_RNDN);
    return v(h, mpfr_get_d(r, MPFR_RNDN));
}

// A random magnitude T (1 + s 2^-j), with T = 2^1024 - 2^970 the overflow
// threshold, s = +-1 and j in [1, 110], or a random one in [2^1022, 2^1025]:
// results on both sides of the threshold, within 2^-20 of it and far closer
// (between the largest double and T from j = 54 on).
void near_overflow(std::mt19937_64 &rng, mpfr_ptr r)
{
    if (rng() % 4 == 0) {
        mpfr_set_d(r, 1.0 + double(rng() >> 11) * 0x1p-53, MPFR_RNDN);
        mpfr_mul_2si(r, r, 1022 + int(rng() % 3), MPFR_RNDN);
        return;
    }
    mp d(64);
    mpfr_set_ui_2exp(d, 1, -1 - int(rng() % 110), MPFR_RNDN);
    if (rng() & 1)
        mpfr_neg(d, d, MPFR_RNDN);
    mpfr_add_ui(d, d, 1, MPFR_RNDN);
    mpfr_set_ui_2exp(r, 0x3FFFFFFFFFFFFFUL, 970, MPFR_RNDN);
    mpfr_mul(r, r, d, MPFR_RNDN);
}

// Products whose two terms in a part both reach the overflow threshold,
// where the textbook product gives an infinity or NaN for a part that may be
// finite (differences of nearly equal overflowing products): each part is
// judged, and the product is accurate to 16 u^2 of |a| |b| per part.
TEST(ComplexEdges, ProductsNearOverflowTable)
{
    struct {
        tamvex_complex a, b;
    } cases[] = {
        {cx(v(0x1.8p+1000), v(0x1p+1000)), cx(v(0x1p+24), v(0x1.ccccccccccccdp+23))},   // real 0.6 * 2^1024
        {cx(v(1e300), v(1e300)), cx(v(1e10), v(1e10))},                                 // real 0, imag overflows
        {cx(v(1e300), v(-1e300)), cx(v(1e10), v(1e10))},                                // real overflows, imag 0
        {cx(v(DBL_MAX), v(DBL_MAX)), cx(v(1.5), v(0x1.8000000000001p+0))},               // real -DBL_MAX 2^-52
        {cx(v(0x1.8p+1023, 0x1p+970), v(0x1.8p+1023)), cx(v(1.5), v(1.5))},             // real 1.5 * 2^970
        {cx(v(0x1p+1023), v(0x1p+1023)), cx(v(2.0), v(0x1.fffffffffffffp-1))},          // real 2^1023 + 2^970
        {cx(v(0x1p+1023, -0x1p+969), v(0x1p+1023)), cx(v(2.0), v(0x1.fffffffffffffp-1))},   // real 2^1023 + 2^969
        {cx(v(0x1.8p+1023), v(0x1p-1000)), cx(v(1.5), v(1.0))},                          // real overflows
        {cx(v(DBL_MAX), v(0x1p-1074)), cx(v(2.0), v(-2.0))},                             // both overflow
        {cx(v(-0x1.fffffffffffffp+511), v(0x1.fffffffffffffp+511)), cx(v(0x1.fffffffffffffp+512), v(0x1.ffffffffffffep+512))},
    };
    double worst = 0.0;
    for (const auto &t : cases) {
        ASSERT_TRUE(check_op(Op::mul, t.a, t.b));
        mpcx ea, eb, w(kPrec), d(kPrec);
        oracle::set(ea, t.a);
        oracle::set(eb, t.b);
        mpc_mul(w, ea, eb, MPC_RNDNN);
        mp scale(64);
        modulus(scale, ea);
        modulus(d.re(), eb);
        mpfr_mul(scale, scale, d.re(), MPFR_RNDN);
        const tamvex_complex got = tamvex_complex_mul(t.a, t.b);
        const struct { tamvex got; mpfr_srcptr want; } parts[] = {{got.real, w.re()}, {got.imag, w.im()}};
        for (const auto &p : parts) {
            if (!std::isfinite(oracle::hi(p.got)))
                continue;
            mp g(2200), e(2400);
            oracle::set(g, p.got);
            mpfr_sub(e, g, p.want, MPFR_RNDN);
            mpfr_abs(e, e, MPFR_RNDN);
            mpfr_div(e, e, scale, MPFR_RNDN);
            const double err = std::ldexp(mpfr_get_d(e, MPFR_RNDU), 106);
            EXPECT_LE(err, 16) << hex(t.a) << " * " << hex(t.b) << " = " << hex(got);
            worst = std::fmax(worst, err);
        }
    }
    std::printf("worst part error in the table: %.2f u^2 of |a| |b|\n", worst);
    // A part that the textbook product gives finite keeps its bits beside
    // one that overflows: (2^1000 + 1.5 2^-999 i)(1.25 2^-998 + 2^1000 i)
    // is 5 - 3 in its real part.
    const tamvex_complex got = tamvex_complex_mul(cx(v(0x1p+1000), v(0x1.8p-999)), cx(v(0x1.4p-998), v(0x1p+1000)));
    EXPECT_TRUE(oracle::same_bits(got.real, v(2.0)) && oracle::hi(got.imag) == oracle::inf) << hex(got);
}

// Random products with ar br and ai bi both near the overflow threshold
// (within 2^-20 of it and far closer, on both sides), added or subtracted.
TEST(ComplexEdges, ProductsNearOverflowSweep)
{
    std::mt19937_64 rng(4);
    mp target(kPrec), x(kPrec);
    for (int i = 0; i < 6000; i++) {
        const int e = int(rng() % 1000) + 12;
        const tamvex ar = oracle::random_tamvex(rng, e, e), ai = oracle::random_tamvex(rng, e, e);
        near_overflow(rng, target);
        mpfr_set_d(x, oracle::hi(ar), MPFR_RNDN);
        mpfr_div(x, target, x, MPFR_RNDN);
        const tamvex br = to_tamvex(x);
        mpfr_mul_d(target, target, 1.0 + ((rng() & 1) ? 1 : -1) * std::ldexp(1.0, -int(rng() % 110)), MPFR_RNDN);
        mpfr_set_d(x, oracle::hi(ai), MPFR_RNDN);
        mpfr_div(x, target, x, MPFR_RNDN);
        const tamvex bi = (rng() & 1) ? to_tamvex(x) : tamvex_neg(to_tamvex(x));
        ASSERT_TRUE(check_op(Op::mul, cx(ar, ai), cx(br, bi)));
        ASSERT_TRUE(check_op(Op::mul, cx(ar, ai), cx(bi, br)));
    }
}

// Sums of two large parts, quotients of a large dividend, moduli and
// squared moduli, built to land near the overflow threshold (within 2^-20
// of it and far closer, on both sides); every operand finite with random
// trailing parts.
TEST(ComplexEdges, SumsQuotientsAndModuliNearOverflow)
{
    std::mt19937_64 rng(8);
    mp target(kPrec), x(kPrec), y(kPrec);
    for (int i = 0; i < 4000; i++) {
        // Sums: a part near the threshold split in two large terms.
        near_overflow(rng, target);
        mpfr_mul_d(x, target, 0.2 + 0.6 * double(rng() >> 11) * 0x1p-53, MPFR_RNDN);
        mpfr_sub(y, target, x, MPFR_RNDN);
        if (mpfr_cmp_d(x, DBL_MAX) > 0 || mpfr_cmp_d(y, DBL_MAX) > 0) {   // halves are finite
            mpfr_div_2ui(x, target, 1, MPFR_RNDN);
            mpfr_sub(y, target, x, MPFR_RNDN);
        }
        const tamvex_complex a = cx(to_tamvex(x), oracle::random_tamvex(rng, 1000, 1023));
        const tamvex_complex b = cx(to_tamvex(y), oracle::random_tamvex(rng, 1000, 1023));
        ASSERT_TRUE(check_op(Op::add, a, b));
        ASSERT_TRUE(check_op(Op::sub, a, cx(tamvex_neg(b.real), b.imag)));

        // Quotients: a divisor of modulus |q| / target.
        const tamvex_complex q = cx(oracle::random_tamvex(rng, 1000, 1023), oracle::random_tamvex(rng, 1000, 1023));
        near_overflow(rng, target);
        mpcx eq;
        oracle::set(eq, q);
        mpc_abs(x, eq, MPFR_RNDN);
        mpfr_div(x, x, target, MPFR_RNDN);
        const double angle = double(rng() >> 11) * 0x1p-53 * 6.283185307179586;
        mpfr_mul_d(y, x, std::sin(angle), MPFR_RNDN);
        mpfr_mul_d(x, x, std::cos(angle), MPFR_RNDN);
        ASSERT_TRUE(check_op(Op::div, q, cx(to_tamvex(x), to_tamvex(y))));

        // Moduli near the threshold (parts finite), squared moduli near it.
        near_overflow(rng, target);
        mpfr_mul_d(x, target, std::cos(angle), MPFR_RNDN);
        mpfr_mul_d(y, target, std::sin(angle), MPFR_RNDN);
        if (std::isfinite(mpfr_get_d(x, MPFR_RNDN)) && std::isfinite(mpfr_get_d(y, MPFR_RNDN))) {
            ASSERT_TRUE(check_op(Op::abs, cx(to_tamvex(x), to_tamvex(y)), cx(v(0.0), v(0.0))));
        }
        mpfr_sqrt(target, target, MPFR_RNDN);
        mpfr_mul_d(x, target, std::cos(angle), MPFR_RNDN);
        mpfr_mul_d(y, target, std::sin(angle), MPFR_RNDN);
        ASSERT_TRUE(check_op(Op::abs_sqr, cx(to_tamvex(x), to_tamvex(y)), cx(v(0.0), v(0.0))));
    }
}

// Moduli and squared moduli at the top of the range, where the squares of
// the parts lie near the largest double (the modulus of
// 9.48075190810917e153 (1 + i) was -inf while the product error near the
// top gave NaN): judged, and within 16 u^2 of the true value.
TEST(ComplexEdges, ModuliNearOverflowTable)
{
    const tamvex_complex cases[] = {
        cx(v(9.48075190810917e153), v(9.48075190810917e153)),
        cx(v(-9.48075190810917e153), v(9.48075190810917e153, 0x1p+460)),
        cx(v(0x1.fffffffffffffp+511), v(0x1p+400)),                        // |z|^2 = DBL_MAX + 2^800
        cx(v(0x1.6a09e667f3bccp+511), v(0x1.6a09e667f3bccp+511)),           // |z|^2 just below DBL_MAX
        cx(v(0x1.6a09e667f3bcdp+511), v(-0x1.6a09e667f3bcdp+511)),          // |z|^2 just above it
        cx(v(DBL_MAX), v(0x1p+970)),                                        // |z| = DBL_MAX (1 + tiny)
        cx(v(0x1.6a09e667f3bccp+1023), v(-0x1.6a09e667f3bccp+1023)),       // |z| just below DBL_MAX
        cx(v(DBL_MAX), v(DBL_MAX)),                                         // |z| overflows
    };
    for (const tamvex_complex &a : cases)
        for (Op op : {Op::abs, Op::abs_sqr}) {
            ASSERT_TRUE(check_op(op, a, a));
            mpcx ea;
            mp want(kPrec);
            oracle::set(ea, a);
            if (op == Op::abs)
                mpc_abs(want, ea, MPFR_RNDN);
            else
                mpc_norm(want, ea, MPFR_RNDN);
            const tamvex got = op == Op::abs ? tamvex_complex_abs(a) : tamvex_complex_abs_sqr(a);
            if (std::isfinite(oracle::hi(got))) {
                EXPECT_LE(part_err_u2(got, want), 16) << hex(a) << " -> " << hex(got);
            }
        }
}

// The textbook product (ar br - ai bi) + i (ar bi + ai br) in core
// operations: the bits that the product keeps wherever they are finite.
tamvex_complex textbook_mul(tamvex_complex a, tamvex_complex b)
{
    return cx(tamvex_sub(tamvex_mul(a.real, b.real), tamvex_mul(a.imag, b.imag)),
              tamvex_add(tamvex_mul(a.real, b.imag), tamvex_mul(a.imag, b.real)));
}

bool finite(tamvex_complex w) { return std::isfinite(oracle::hi(w.real)) && std::isfinite(oracle::hi(w.imag)); }

bool same_bits(tamvex_complex a, tamvex_complex b)
{
    return oracle::same_bits(a.real, b.real) && oracle::same_bits(a.imag, b.imag);
}

// The band around the poles of tan (for tanh, of the argument turned by i)
// where the quotient gives way: cos of the circular part c and the
// hyperbolic part t both within 2^-60 max(1, |c|) of zero, the factor
// capped at 2^32.
bool near_pole(Fun f, tamvex_complex z)
{
    const tamvex c = f == Fun::tan ? z.real : z.imag, t = f == Fun::tan ? z.imag : z.real;
    const double reach = std::fmin(std::fmax(std::fabs(oracle::hi(c)), 1.0), 0x1p32) * 0x1p-60;
    return std::fabs(oracle::hi(tamvex_cos(c))) <= reach && std::fabs(oracle::hi(t)) <= reach;
}

// The written bits stand wherever they are finite: for the functions at
// every pair of edge values (outside the band around the poles of tan and
// tanh) and for products of random edge operands.
TEST(ComplexEdges, TextbookBitsKeptWhereFinite)
{
    std::mt19937_64 rng(5);
    const std::vector<tvx::float128> edges = edge_values(rng);
    int kept = 0;
    for (const auto &f : kFunctions)
        for (const tvx::float128 &re : edges)
            for (const tvx::float128 &im : edges) {
                const tamvex_complex z = cx(re.data, im.data), want = oracle::textbook(f.name, z);
                if (!finite(want) || ((f.id == Fun::tan || f.id == Fun::tanh) && near_pole(f.id, z)))
                    continue;
                ASSERT_TRUE(same_bits(f.fn(z).data, want)) << f.name << hex(z);
                kept++;
            }
    auto pick = [&]() { return edges[rng() % edges.size()].data; };
    for (int i = 0; i < 20000; i++) {
        const tamvex_complex a = cx(pick(), pick()), b = cx(pick(), pick()), want = textbook_mul(a, b);
        if (finite(want)) {
            ASSERT_TRUE(same_bits(tamvex_complex_mul(a, b), want)) << hex(a) << " * " << hex(b);
            kept++;
        }
    }
    EXPECT_GT(kept, 30000);   // most results are finite: the comparison is not empty
}

// The largest relative error, in u^2, of the finite nonzero parts of f(z)
// whose true value is a normal number with room for a trailing part (above
// 2^-968); 0 when there is none.
double finite_part_err_u2(Fun f, tamvex_complex z, tamvex_complex got)
{
    mpcx w(kPrec);
    exact(f, z, w);
    double worst = 0.0;
    const struct { tamvex got; mpfr_srcptr want; } parts[] = {{got.real, w.re()}, {got.imag, w.im()}};
    for (const auto &p : parts)
        if (std::isfinite(oracle::hi(p.got)) && mpfr_regular_p(p.want) && mpfr_get_exp(p.want) > -967)
            worst = std::fmax(worst, part_err_u2(p.got, p.want));
    return worst;
}

// Parts that are finite although the real cosh or sinh inside them
// overflows (the hyperbolic part beyond 709.78): each is finite, right in
// sign and accurate to 16 u^2 (2e-31) relative by itself, and the other
// part overflows to an infinity of its sign where its true value does.
// (Where the circular factor lies near its own zero, within the real sine's
// absolute error of about 1e-32, the part carries that error: the sweep
// judges those normwise.)
TEST(ComplexEdges, HyperbolicFactorOverflowTable)
{
    struct {
        Fun f;
        double re, re_lo, im, im_lo;
    } cases[] = {
        {Fun::cosh, 0x1.634p+9, 0, 0x1.2d0e560418937p+1, 0},      // cosh(710.5 + 2.352i) = -1.2967e308 + 1.3077e308i
        {Fun::sinh, -0x1.634p+9, 0, 0x1.999999999999ap-1, 0},     // sinh(-710.5 + 0.8i) = -1.2831e308 + 1.3211e308i
        {Fun::sinh, 1000.0, 0, 1e-300, 0},                         // imag e^1000 / 2 * 1e-300 = 9.85e133
        {Fun::cosh, -0x1.6bap+10, 0, 0x1p-1074, 0},                // imag sinh(-1454.5) 2^-1074 = -1.09e308
        {Fun::cosh, 0x1.6bap+10, 0x1.8p-44, -0x1p-1074, 0},        // ... with a trailing part
        {Fun::cosh, 0x1.6c6p+10, 0, 0x1p-1074, 0},                 // 1457: overflows
        {Fun::sin, 1e-300, 1e-317, 0x1.68p+9, 0},                  // sin(1e-300 + 720i): real 1.68e13
        {Fun::sin, 1e-5, 0, 715.0, 0},                             // real 1e-5 cosh 715 = 2.3e305
        {Fun::cos, 1e-300, 0, -800.0, 0},                          // imag e^800 / 2 * 1e-300 = 1.37e47
        {Fun::sinh, 720.0, 0, -1e-10, 1e-27},                      // imag -cosh 720 * 1e-10
        {Fun::cosh, -745.0, 0, 1e-20, 0},                          // imag sinh(-745) 1e-20 = -2.5e303
        {Fun::cos, 3.0, 0, 0x1.6cp+9, 0},                          // both parts overflow
    };
    double worst = 0.0;
    for (const auto &t : cases) {
        const auto &fn = kFunctions[int(t.f)];
        const tamvex_complex z = cx(v(t.re, t.re_lo), v(t.im, t.im_lo));
        ASSERT_TRUE(check_function(t.f, fn.fn, z)) << fn.name;
        const tamvex_complex got = fn.fn(z).data;
        const double err = finite_part_err_u2(t.f, z, got);
        EXPECT_LE(err, 16) << fn.name << hex(z) << " -> " << hex(got);
        worst = std::fmax(worst, err);
    }
    std::printf("worst part error in the table: %.2f u^2\n", worst);
}

// Random hyperbolic parts t in [710.5, 1460] (both signs) with circular
// parts c that bring cosh(t) sin c within 2^-20 of the overflow threshold
// (and far closer, on both sides), or that are tiny or moderate: every
// part is judged, and the finite ones are accurate to 16 u^2 by themselves.
TEST(ComplexEdges, HyperbolicFactorOverflowSweep)
{
    std::mt19937_64 rng(6);
    mp target(kPrec), c(kPrec), et(kPrec);
    double worst = 0.0;
    for (int i = 0; i < 3000; i++) {
        const double th = 710.5 + double(rng() >> 11) * 0x1p-53 * 749.5;
        const tamvex t = v((rng() & 1) ? th : -th, std::ldexp(double(rng() >> 11), -96) * ((rng() & 1) ? 1 : -1));
        tamvex circ;
        switch (rng() % 3) {
        case 0:   // sin c = 2 T e^-|t|: the part cosh(t) sin c near the threshold T
            near_overflow(rng, target);
            mpfr_set_d(et, -th, MPFR_RNDN);
            mpfr_exp(et, et, MPFR_RNDN);
            mpfr_mul(c, target, et, MPFR_RNDN);
            mpfr_mul_2ui(c, c, 1, MPFR_RNDN);
            mpfr_asin(c, c, MPFR_RNDN);
            circ = to_tamvex(c);
            break;
        case 1:
            circ = oracle::random_tamvex(rng, -1074, -1);
            break;
        default:
            circ = oracle::random_tamvex(rng, -3, 3);
            break;
        }
        if ((rng() & 1))
            circ = tamvex_neg(circ);
        for (const auto &f : kFunctions) {
            if (f.id == Fun::tan || f.id == Fun::tanh)
                continue;
            const tamvex_complex z = hyperbolic(f.id) ? cx(t, circ) : cx(circ, t);
            ASSERT_TRUE(check_function(f.id, f.fn, z)) << f.name;
            const double err = finite_part_err_u2(f.id, z, f.fn(z).data);
            ASSERT_LE(err, 16) << f.name << hex(z);
            worst = std::fmax(worst, err);
        }
    }
    std::printf("worst part error: %.2f u^2\n", worst);
}

// (k + 1/2) pi + d rounded to a double-double, d an MPFR offset.
tamvex pole_plus(long k, mpfr_srcptr d)
{
    mp p(600);
    mpfr_const_pi(p, MPFR_RNDN);
    mpfr_mul_d(p, p, double(k) + 0.5, MPFR_RNDN);
    mpfr_add(p, p, d, MPFR_RNDN);
    return to_tamvex(p);
}

// Normwise relative error of f(z) in u^2, against the oracle.
double err_u2(Fun f, tamvex_complex z, tamvex_complex got)
{
    mpcx w(kPrec);
    exact(f, z, w);
    return oracle::rel_err_u2(got, w);
}

// Error allowed near a pole: 16 u^2, plus the reduction's 2^-188 absolute
// error in the offset from the pole (about 2^-82 |f(z)| in units of u^2,
// as |f(z)| is about the inverse of that offset).
double pole_bound_u2(Fun f, tamvex_complex z)
{
    mpcx w(kPrec);
    exact(f, z, w);
    return 16 + 0x1p-82 * oracle::magnitude(w);
}

// tan and tanh within about 1e-32 of a pole, where the quotient is infinite,
// NaN or wrong in sign (tanh(2^-1074 + i pi/2) was inf + 0i; its true value
// is 2.2e-258 - 6.68e32i, pi/2 being the double-double nearest to it).
TEST(ComplexEdges, NearPoleTable)
{
    const tamvex p1 = multiple_of_pi_2(1), p3 = multiple_of_pi_2(3), pm1 = multiple_of_pi_2(-1);
    const tamvex p1_up = v(oracle::hi(p1), std::nextafter(oracle::lo(p1), 1.0));
    const tamvex p1_down = v(oracle::hi(p1), std::nextafter(oracle::lo(p1), 0.0));
    const tamvex far = multiple_of_pi_2(2 * 1000001 + 1), huge = multiple_of_pi_2(2L * (1L << 30) + 1);
    struct {
        Fun f;
        tamvex_complex z;
    } cases[] = {
        {Fun::tanh, cx(v(0x1p-1074), p1)},
        {Fun::tanh, cx(v(0.0), p1)},
        {Fun::tanh, cx(v(-0.0), pm1)},
        {Fun::tanh, cx(v(1e-30), p3)},
        {Fun::tanh, cx(v(-1e-20, 1e-37), p1_up)},
        {Fun::tan, cx(p1, v(0.0))},
        {Fun::tan, cx(p1, v(-0x1p-1074))},
        {Fun::tan, cx(pm1, v(0x1p-1060))},
        {Fun::tan, cx(p3, v(1e-40))},
        {Fun::tan, cx(p1_down, v(-1e-33))},
        {Fun::tan, cx(p1_up, v(0.0))},
        {Fun::tan, cx(far, v(1e-35))},
        {Fun::tan, cx(huge, v(0.0))},
        {Fun::tanh, cx(v(2e-25), huge)},
    };
    double worst = 0.0;
    for (const auto &t : cases) {
        const auto &fn = kFunctions[int(t.f)];
        ASSERT_TRUE(near_pole(t.f, t.z)) << fn.name << hex(t.z);
        ASSERT_TRUE(check_function(t.f, fn.fn, t.z)) << fn.name;
        const tamvex_complex got = fn.fn(t.z).data;
        const double err = err_u2(t.f, t.z, got);
        EXPECT_LE(err, pole_bound_u2(t.f, t.z)) << fn.name << hex(t.z) << " -> " << hex(got);
        worst = std::fmax(worst, err);
    }
    std::printf("worst error in the table: %.3g u^2\n", worst);
}

// Random arguments near poles: (k + 1/2) pi + d, |d| from 2^-130 to 2^-28
// and k up to 2^31 (both signs), with hyperbolic parts from 2^-1074 to
// 2^-28, or zero.  Inside the band the result is judged and accurate to
// pole_bound_u2; outside it the quotient's bits stand.
TEST(ComplexEdges, NearPoleSweep)
{
    std::mt19937_64 rng(7);
    mp d(64);
    double worst = 0.0;
    int inside = 0;
    for (int i = 0; i < 4000; i++) {
        const long k = long(rng() % (2UL << (rng() % 31))) * ((rng() & 1) ? 1 : -1);
        mpfr_set_d(d, oracle::random_double(rng, -130, -28), MPFR_RNDN);
        const tamvex c = pole_plus(k, d);
        const tamvex t = rng() % 5 == 0 ? v(0.0) : oracle::random_tamvex(rng, -1074, -28);
        for (Fun f : {Fun::tan, Fun::tanh}) {
            const auto &fn = kFunctions[int(f)];
            const tamvex_complex z = f == Fun::tan ? cx(c, t) : cx(t, c);
            if (!near_pole(f, z)) {
                ASSERT_TRUE(same_bits(fn.fn(z).data, oracle::textbook(fn.name, z))) << fn.name << hex(z);
                continue;
            }
            inside++;
            ASSERT_TRUE(check_function(f, fn.fn, z)) << fn.name;
            const double err = err_u2(f, z, fn.fn(z).data);
            ASSERT_LE(err, pole_bound_u2(f, z)) << fn.name << hex(z);
            worst = std::fmax(worst, err);
        }
    }
    EXPECT_GT(inside, 2000);
    std::printf("%d arguments in the band, worst %.3g u^2\n", inside, worst);
}

}  // namespace
