// Accuracy of the operations, the functions, the text conversion and the
// complex functions, against MPFR and MPC.
//
//   tamvex_accuracy [--samples N] [--acc-samples M] [--out FILE]
//                                                measure every row, write the
//                                                report (default docs/accuracy.md);
//                                                the rows of the accurate family
//                                                ("acc ...") take M samples
//                                                (default 1000000)
//   tamvex_accuracy --ci [--samples N]           measure the first N samples of
//                                                every row (default 1000) and fail
//                                                unless each stays within its bound
//
// Every input is a normalised double-double whose leading part has a random
// significand and an exponent drawn uniformly over the domain (every scale is
// sampled alike) and whose trailing part is a random binary64 below half an
// ulp of the leading part, so the trailing part always takes part.  MPFR gets
// the exact sum hi + lo and computes the function at 300 bits; the error is
// that of the exact sum hi + lo of the result.  The samples of a row depend
// only on the row's name and domains, so the --ci sample is the first part of
// the full one and a row keeps its inputs when other rows are added.  Rows of
// the text and complex functions measure through their own probe.
//
// Adding a function or a domain is one line in the table `rows` below; the
// "accuracy at a glance" table at the top of the report quotes the rows that
// carry a glance label, and names the limits kept on purpose.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "complex_oracle.h"
#include "oracle.h"
#include "tamvex_complex.hpp"
#include "tamvex_io.h"
#include "tamvex_accurate.h"
#include "tamvex_math.h"

using oracle::mp;

namespace {

// Operands and result go by value, so a library function such as tamvex_exp or tamvex_pow is
// stored in the table without a wrapper.
typedef tamvex (*Unary)(tamvex);
typedef tamvex (*Binary)(tamvex, tamvex);
// These match MPFR's own signatures, so mpfr_exp or mpfr_pow is stored directly. The int result is
// MPFR's ternary value (on which side of the exact value the rounding fell), which the measurement
// ignores.
typedef int (*MpfrUnary)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
typedef int (*MpfrBinary)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// Inputs: offset + s * m, m a magnitude in [min, max] (a single value when
// min == max), s the sign (+1, -1, or 0 for a random sign); with `integer`
// the magnitude is rounded to an integer held in hi alone.
struct Domain {
    // Bounds of the magnitude, not of the signed value: [-669, -10] is stored as 10 to 669 with
    // sign -1. sample() takes ilogb of both ends, so a range that goes through it needs 0 < min <
    // max; the read row that starts at 0 is drawn by read_probe instead.
    double min, max;
    int sign;
    double offset;
    bool integer;
    // The domain as printed in the report, and also part of the row's seed: rewording it gives the
    // row different samples, and its worst case may then move. Null marks an absent second domain.
    const char *text;
};

// Helpers that keep a, b as positive magnitudes and differ in sign, offset and integer, so a row
// reads as its domain. both() draws the sign at random for each sample.
Domain both(double a, double b, const char *t) { return {a, b, 0, 0.0, false, t}; }
Domain pos(double a, double b, const char *t) { return {a, b, 1, 0.0, false, t}; }
Domain neg(double a, double b, const char *t) { return {a, b, -1, 0.0, false, t}; }
Domain ints(double a, double b, int s, const char *t) { return {a, b, s, 0.0, true, t}; }
// min == max makes sample() return exactly v with a zero trailing part. The sign is +1, so v may
// itself be negative, as in fixed(-1.0, ...).
Domain fixed(double v, const char *t) { return {v, v, 1, 0.0, false, t}; }
// offset - m (s = -1), offset + m (s = 1) or either (s = 0).
Domain around(double offset, double a, double b, int s, const char *t) { return {a, b, s, offset, false, t}; }
// Second domain of a row that has none. Its equal bounds let measure() see a one-domain probe row
// as a single point when the first domain is one, and its null text is what row_seed() and
// domain_text() test for.
const Domain NONE = {0, 0, 0, 0.0, false, nullptr};

// REL: |got - exact| / |exact|; ABS: |got - exact|; EXACT: no error at all;
// NORM: relative to a norm that the row names (|a| + |b| for a sum, the
// modulus for a complex result).
enum Measure { REL, ABS, EXACT, NORM };

// Declared ahead because Prober takes a Row and Row holds a Prober.
struct Row;

// One sample of a row: its error (relative, or normwise for NORM rows), its
// absolute error and the input as text.
struct Probe {
    // For a NORM row, rel holds the error divided by the norm, so the code that collects maxima
    // can treat NORM and REL alike.
    double rel, abs;
    std::string input, output;
};
// The generator comes by reference: each call goes on from where the previous sample stopped.
// Changing how many numbers a probe draws therefore changes the later samples of its row.
typedef Probe (*Prober)(const Row &r, std::mt19937_64 &rng);

// One line of the table. Exactly one of f1, f2 and probe is set: f1 is paired with g1 and f2 with
// g2 as the reference, while a probe calls its own reference. The helpers unary(), binary() and
// probed() keep these pairs together; measure() looks at probe first, then f1, and takes the rest
// as binary.
struct Row {
    const char *name;
    Unary f1;
    Binary f2;
    MpfrUnary g1;
    MpfrBinary g2;
    Domain d1, d2;
    // ABS judges by the largest absolute error, the other three by the largest rel. The same
    // choice governs which sample is kept as the worst.
    Measure measure;
    // Compared by verdict() for the report; --ci does not look at it. An EXACT row leaves it 0 and
    // is still judged, because its measure is tested first.
    double promise;             // the stated bound in the row's measure; 0: none stated
    const char *promise_text;
    // The comparison is inclusive, so 0 demands a result without any error. The tanh row from 709
    // uses this: 1 - tanh(709) is about 2^-2045, far below what 300 bits can show beside 1, so the
    // reference rounds to 1 as well.
    double ci_bound;            // asserted by --ci: the full run's maximum plus a margin
    // Must not be null: the report reads its first character to see whether there is a note. Rows
    // with the same text share one entry in the notes list.
    const char *note;
    // A label alone is not enough to be quoted: the row's name must also be listed in a group of
    // kGlance.
    const char *glance;         // the row's label in the glance table; null: not quoted there
    Prober probe;               // null: the generic unary or binary measurement
};

int m_floor(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_floor(r, x); }
int m_ceil(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_ceil(r, x); }
int m_trunc(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_trunc(r, x); }
int m_round(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_round(r, x); }   // halfway away from zero
int m_rint(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_rint(r, x, MPFR_RNDN); }  // halfway to even

// Builds a one-argument row: the second domain is NONE and the probe null, which sends measure()
// to f and g. The note defaults to an empty string, since null is not allowed there, and the
// glance label to null, which keeps the row out of the glance table.
Row unary(const char *name, Unary f, MpfrUnary g, Domain d, Measure m, double promise,
          const char *ptext, double ci, const char *note = "", const char *glance = nullptr)
{
    return {name, f, nullptr, g, nullptr, d, NONE, m, promise, ptext, ci, note, glance, nullptr};
}

// Like unary(), but with both domains sampled independently of each other, d1 for the first
// argument and d2 for the second, in the order in which f and g take them.
Row binary(const char *name, Binary f, MpfrBinary g, Domain d1, Domain d2, Measure m,
           double promise, const char *ptext, double ci, const char *note = "", const char *glance = nullptr)
{
    return {name, nullptr, f, nullptr, g, d1, d2, m, promise, ptext, ci, note, glance, nullptr};
}

// A row measured by its own probe (text and complex functions, and the sums,
// whose error is relative to |a| + |b|).
Row probed(const char *name, Prober p, Domain d1, Domain d2, Measure m, double promise, const char *ptext,
           double ci, const char *note = "", const char *glance = nullptr)
{
    return {name, nullptr, nullptr, nullptr, nullptr, d1, d2, m, promise, ptext, ci, note, glance, p};
}

// Declared here because the probes draw their inputs with it; the definition follows the table.
tamvex sample(std::mt19937_64 &rng, const Domain &d);

// ---- probes -------------------------------------------------------------------

// a + b and a - b: the error relative to |a| + |b|, the bound that a
// double-double sum keeps under cancellation.
Probe sum_probe(const Row &r, std::mt19937_64 &rng)
{
    tamvex a = sample(rng, r.d1), b = sample(rng, r.d2);
    // The row's name selects the operation: "sub" starts with 's' and subtracts, a name with
    // another first letter adds. Renaming a row that uses this probe can thus change what it
    // measures.
    bool minus = r.name[0] == 's';
    tamvex got = minus ? tamvex_sub(a, b) : tamvex_add(a, b);
    mp am, bm, exact(300), norm(300);
    oracle::set(am, a);
    oracle::set(bm, b);
    (minus ? mpfr_sub : mpfr_add)(exact, am, bm, MPFR_RNDN);
    // The operands are overwritten by their absolute values, so this has to come after the exact
    // sum or difference is formed.
    mpfr_abs(am, am, MPFR_RNDN);
    mpfr_abs(bm, bm, MPFR_RNDN);
    mpfr_add(norm, am, bm, MPFR_RNDN);
    // With a = 1 and b = -1 + 2^-60 the sum is 2^-60 and the norm about 2. An absolute error of
    // 2^-106 is then 2^-107 normwise, although it would be 2^-46 relative to the sum. The norm
    // cannot be zero, as both magnitudes start at 2^-300.
    double abs = oracle::abs_err(got, exact);
    return {abs / mpfr_get_d(norm, MPFR_RNDN), abs, "(" + oracle::hex(a) + ", " + oracle::hex(b) + ")", oracle::hex(got)};
}

// Writing with 32 digits: the value of the text against the value written.
Probe write_probe(const Row &r, std::mt19937_64 &rng)
{
    tamvex x = sample(rng, r.d1);
    char buf[128];
    tamvex_to_string(buf, sizeof buf, x);
    // A decimal text seldom has a finite binary form, so it is read at 600 bits: the error of that
    // reading stays far below the 32nd digit that is being measured.
    mp value(600), exact;
    oracle::set(exact, x);
    mpfr_set_str(value, buf, 10, MPFR_RNDN);
    mpfr_sub(value, value, exact, MPFR_RNDN);
    mpfr_abs(value, value, MPFR_RNDN);
    // The absolute error is taken out before the division below reuses the same variable for the
    // relative one. It is rounded upwards so that the conversion to double does not understate it.
    double abs = mpfr_get_d(value, MPFR_RNDU);
    mpfr_div(value, value, exact, MPFR_RNDN);
    // The divisor still has the sign of x, so the quotient is negative for a negative x and needs
    // fabs.
    return {std::fabs(mpfr_get_d(value, MPFR_RNDU)), abs, oracle::hex(x), buf};
}

// Reading: 32 random significant digits with a decimal exponent drawn from
// the row's first domain (as integers), against MPFR's reading.
Probe read_probe(const Row &r, std::mt19937_64 &rng)
{
    std::string text = (rng() & 1) ? "-" : "";
    // The first digit is 1 to 9, never 0, so that together with the 31 digits after the point the
    // text really has 32 significant digits.
    text += char('1' + rng() % 9);
    text += '.';
    for (int i = 0; i < 31; i++)
        text += char('0' + rng() % 10);
    std::uniform_int_distribution<int> e(int(r.d1.min), int(r.d1.max));
    // The domain gives the size of the exponent and a separate bit its sign, so a domain of 23 to
    // 300 covers both e+23 to e+300 and e-300 to e-23.
    int e10 = e(rng) * ((rng() & 1) ? -1 : 1);
    text += "e" + std::to_string(e10);
    tamvex got = tamvex_from_string(text.c_str());
    mp exact(600);
    mpfr_set_str(exact, text.c_str(), 10, MPFR_RNDN);
    // rel_err_u2 counts in units of u^2 = 2^-106; the factor turns that into a plain relative
    // error, the scale of the promises and bounds in the table. A count of 4 becomes about
    // 4.9e-32.
    return {oracle::rel_err_u2(got, exact) * 0x1p-106, oracle::abs_err(got, exact), "\"" + text + "\"", oracle::hex(got)};
}

// The complex functions against MPC, normwise.  The parts of z (and w) are
// drawn from the row's two domains, each with a random sign.
struct ComplexFn {
    // Ties a row to its functions by name. Either f and g are set, for one argument, or f2 and g2,
    // for two; complex_probe decides by testing f.
    const char *name;
    tvx::complex128 (*f)(const tvx::complex128 &);
    tvx::complex128 (*f2)(const tvx::complex128 &, const tvx::complex128 &);
    int (*g)(mpc_ptr, mpc_srcptr, mpc_rnd_t);
    int (*g2)(mpc_ptr, mpc_srcptr, mpc_srcptr, mpc_rnd_t);
};

// Plain functions with one fixed signature, so that the operators and the tvx functions can be
// held as pointers in kComplex.
tvx::complex128 c_mul(const tvx::complex128 &a, const tvx::complex128 &b) { return a * b; }
tvx::complex128 c_div(const tvx::complex128 &a, const tvx::complex128 &b) { return a / b; }
tvx::complex128 c_sin(const tvx::complex128 &z) { return tvx::sin(z); }
tvx::complex128 c_cos(const tvx::complex128 &z) { return tvx::cos(z); }
tvx::complex128 c_tan(const tvx::complex128 &z) { return tvx::tan(z); }
tvx::complex128 c_sinh(const tvx::complex128 &z) { return tvx::sinh(z); }
tvx::complex128 c_cosh(const tvx::complex128 &z) { return tvx::cosh(z); }
tvx::complex128 c_tanh(const tvx::complex128 &z) { return tvx::tanh(z); }

// The names must equal the row names character for character, as complex_probe finds its function
// by comparing them. Two rows may share an entry, as the two domains of "complex sinh" do.
const ComplexFn kComplex[] = {
    {"complex mul", nullptr, c_mul, nullptr, mpc_mul},   {"complex div", nullptr, c_div, nullptr, mpc_div},
    {"complex sin", c_sin, nullptr, mpc_sin, nullptr},    {"complex cos", c_cos, nullptr, mpc_cos, nullptr},
    {"complex tan", c_tan, nullptr, mpc_tan, nullptr},    {"complex sinh", c_sinh, nullptr, mpc_sinh, nullptr},
    {"complex cosh", c_cosh, nullptr, mpc_cosh, nullptr}, {"complex tanh", c_tanh, nullptr, mpc_tanh, nullptr},
};

tamvex_complex complex_sample(std::mt19937_64 &rng, const Row &r)
{
    return oracle::cx(sample(rng, r.d1), sample(rng, r.d2));
}

Probe complex_probe(const Row &r, std::mt19937_64 &rng)
{
    // Looked up anew for each sample, because a Prober gets nothing but the row and the generator.
    // A row that uses this probe needs an entry in kComplex: fn is used below without a test.
    const ComplexFn *fn = nullptr;
    for (const ComplexFn &c : kComplex)
        if (!std::strcmp(c.name, r.name))
            fn = &c;
    // A second operand is drawn just for the two-argument functions. Otherwise w is a copy of z,
    // which keeps wm initialised and takes nothing from the generator.
    tamvex_complex z = complex_sample(rng, r), w = fn->f2 ? complex_sample(rng, r) : z;
    oracle::mpcx zm, wm, exact(300);
    oracle::set(zm, z);
    oracle::set(wm, w);
    tamvex_complex got;
    std::string input = oracle::hex(z);
    if (fn->f) {
        // The C++ functions take the wrapper class, while the oracle works on the plain struct,
        // hence the conversion on the way in and .data on the way out.
        got = fn->f(tvx::complex128(z)).data;
        fn->g(exact, zm, MPC_RNDNN);
    } else {
        got = fn->f2(tvx::complex128(z), tvx::complex128(w)).data;
        fn->g2(exact, zm, wm, MPC_RNDNN);
        input += ", " + oracle::hex(w);
    }
    // The error is judged against the modulus of the exact result and not part by part. If the
    // result is 1 + 1e-20 i and the imaginary part is off by 1e-32, the normwise error is 1e-32,
    // though that part alone is off by 1e-12.
    return {oracle::rel_err_u2(got, exact) * 0x1p-106, oracle::abs_err(got, exact), input, oracle::hex(got)};
}

// |z| and |z|^2 against MPC: relative (the result is real).
Probe modulus_probe(const Row &r, std::mt19937_64 &rng)
{
    tamvex_complex z = complex_sample(rng, r);
    oracle::mpcx zm;
    oracle::set(zm, z);
    mp exact(300);
    // "complex abs" does not contain "abs_sqr", so the two rows are told apart by this search.
    // Their domains differ because the square doubles the exponent: parts up to 2^250 give at most
    // 2^501.
    bool sqr = std::strstr(r.name, "abs_sqr") != nullptr;
    tamvex got = sqr ? tamvex_complex_abs_sqr(z) : tamvex_complex_abs(z);
    (sqr ? mpc_norm : mpc_abs)(exact, zm, MPFR_RNDN);
    return {oracle::rel_err_u2(got, exact) * 0x1p-106, oracle::abs_err(got, exact), oracle::hex(z), oracle::hex(got)};
}

const double PI_4 = 0.78539816339744828;   // just below pi/4

// Shared by the asin and acos rows near +-1. At t = 2^-53, about 1.1e-16, the quotient 1e-32 /
// (4t) is near 2e-17, the same order as the bound of 2.6e-17 on the acos row near +1.
const char *ASIN_NOTE =
    "1 - x^2 is formed from the double-double square, whose rounding (about 1e-32 absolute) is "
    "large against 1 - x^2 = 2t near +-1: sqrt(1 - x^2) then has a relative error near "
    "1e-32 / (4t), which reaches the result: within 2^-53 of +-1 about 1e-25 relative for asin "
    "and for acos near -1, and about 1e-17 for acos near +1, whose result is that small root itself";
// Shared by the sin and cos rows up to 10. With u^2 = 1.2e-32, |x| u^2 is about 1.2e-31 at 10 and
// 1.2e-27 at 1e5, which is the size of the bounds on the rows ending there.
const char *SINCOS_NOTE =
    "the reduced argument x - k pi/2 carries the rounding of the double-double product k pi/2, "
    "about |x| u^2 absolute, so the error grows with |x| (about 1e-31 at 10); the stated figures "
    "of 5e-27 relative at 1e5 and 1e-18 at 1e15 continue the same growth";
// Shared by the sinh and cosh rows from 669 to 709. That stretch has rows of its own so that its
// bound of 3.7e-16 does not loosen the one for smaller |x|, which is near 1.7e-29.
const char *HYP_NOTE =
    "for x below about -669, e^x is below 2^-969 and its trailing part is subnormal; e^-x is "
    "formed as 1/e^x and inherits that loss, so the negative half of this domain falls towards "
    "binary64 accuracy (the positive half is as accurate as exp)";

// The bound of the accurate family, 2u^2.
const double ACC = 2 * 0x1p-106;
const char *ACC_TEXT = "within 2u^2";

// One row per function and domain.
const std::vector<Row> rows = {
    probed("add", sum_probe, both(0x1p-300, 0x1p300, "|a| in [2^-300, 2^300]"), both(0x1p-300, 0x1p300, "|b| in [2^-300, 2^300]"),
           NORM, 2 * 0x1p-106, "about 2u^2 of |a| + |b|", 2.4e-32,
           "the error is relative to |a| + |b|, not to the sum: under cancellation the single rounding of the "
           "trailing parts' sum shows", "a + b"),
    probed("sub", sum_probe, both(0x1p-300, 0x1p300, "|a| in [2^-300, 2^300]"), both(0x1p-300, 0x1p300, "|b| in [2^-300, 2^300]"),
           NORM, 2 * 0x1p-106, "about 2u^2 of |a| + |b|", 2.2e-32,
           "the error is relative to |a| + |b|, not to the sum: under cancellation the single rounding of the "
           "trailing parts' sum shows", "a - b"),
    binary("mul", tamvex_mul, mpfr_mul, both(0x1p-450, 0x1p450, "|a| in [2^-450, 2^450]"),
           both(0x1p-450, 0x1p450, "|b| in [2^-450, 2^450]"), REL, 4 * 0x1p-106, "below 4u^2", 4.1e-32, "", "operands from 2^-450 to 2^450"),
    binary("div", tamvex_div, mpfr_div, both(0x1p-450, 0x1p450, "|a| in [2^-450, 2^450]"),
           both(0x1p-450, 0x1p450, "|b| in [2^-450, 2^450]"), REL, 15 * 0x1p-106, "below 15u^2", 8.3e-32, "", "operands from 2^-450 to 2^450"),
    unary("sqrt", tamvex_sqrt, mpfr_sqrt, pos(0x1p-968, DBL_MAX, "x in [2^-968, max]"), REL, 10 * 0x1p-106,
          "below 10u^2", 1.3e-31, "", "x from 2^-968 up"),
    unary("sqrt", tamvex_sqrt, mpfr_sqrt, pos(0x1p-1074, 0x1p-968, "x in [2^-1074, 2^-968]"), REL, 0,
          "binary64 (the residual is subnormal)", 2.1e-16),
    unary("exp", tamvex_exp, mpfr_exp, both(0x1p-60, 1, "|x| in [2^-60, 1]"), REL, 1e-32,
          "about 1e-32 rel for |x| up to about 10", 3.9e-32, "", "|x| to 1"),
    unary("exp", tamvex_exp, mpfr_exp, both(1, 10, "|x| in [1, 10]"), REL, 1e-32,
          "about 1e-32 rel for |x| up to about 10", 2.9e-31,
          "r = x - k ln2/16 carries the rounding of the double-double product k ln2/16, about "
          "|x| u^2 absolute, so the relative error grows with |x| from the start (about 1e-31 at 10)", "to 10"),
    unary("exp", tamvex_exp, mpfr_exp, pos(10, 709.78, "x in [10, 709.78]"), REL, 1e-29,
          "grows with |x|, about 1e-29 near 700", 1.7e-29, "", "to 709.78"),
    unary("exp", tamvex_exp, mpfr_exp, neg(10, 669, "x in [-669, -10]"), REL, 1e-29,
          "grows with |x|, about 1e-29 near 700", 1.9e-29, "", "to -669"),
    unary("exp", tamvex_exp, mpfr_exp, neg(669, 745.13, "x in [-745.13, -669]"), REL, 0,
          "loses precision below 1e-292", 1.3e0,
          "results below 2^-969 (about 2e-292) have a subnormal trailing part"),
    unary("log", tamvex_log, mpfr_log, pos(4, 0x1p1000, "x in [4, 2^1000]"), REL, 1e-32,
          "about 1e-32 rel over most of the range", 2.5e-32, "", "x from 4 to 2^1000"),
    unary("log", tamvex_log, mpfr_log, pos(0x1p-968, 0.25, "x in [2^-968, 1/4]"), REL, 1e-32,
          "about 1e-32 rel over most of the range", 2.6e-32, "", "x from 2^-968 to 1/4"),
    unary("log", tamvex_log, mpfr_log, pos(0.25, 4, "x in [1/4, 4]"), REL, 1e-32,
          "about 1e-32 rel over most of the range", 6.2e-28,
          "near x = 1 the result is small while the error of e^y in the correction stays about "
          "1e-32 absolute, so the relative error grows as log x approaches 0 (see the next row)"),
    unary("log", tamvex_log, mpfr_log, around(1.0, 0x1p-100, 0x1p-4, 0, "x = 1 +- t, t in [2^-100, 2^-4]"),
          ABS, 0, "none near 1", 3.8e-32,
          "the correction subtracts e^y from x: its error is absolute, about 1e-32", "near 1"),
    unary("log", tamvex_log, mpfr_log, pos(0x1p1023, DBL_MAX, "x in [2^1023, max]"), REL, 0,
          "binary64 only (x + e^y overflows)", 1.1e-16),
    unary("log", tamvex_log, mpfr_log, pos(0x1p-1074, 1e-295, "x in [2^-1074, 1e-295]"), REL, 0,
          "degrades to binary64 for subnormal x", 1.0e-16),
    binary("pow", tamvex_pow, mpfr_pow, pos(0x1p-10, 0x1p10, "b in [2^-10, 2^10]"),
           both(0x1p-20, 32, "|e| in [2^-20, 32]"), REL, 0, "none (that of exp at e log b)", 5.1e-30, "",
           "b from 2^-10 to 2^10, |e| to 32"),
    binary("pow", tamvex_pow, mpfr_pow, neg(0x1p-5, 0x1p5, "b in [-2^5, -2^-5]"),
           ints(1, 60, 0, "integral |e| in [1, 60]"), REL, 0, "none (that of exp at e log b)", 5.1e-30, "",
           "negative b, integral e"),
    binary("pow", tamvex_pow, mpfr_pow, fixed(2.0, "b = 2"), fixed(0.5, "e = 0.5"), REL, 3e-33,
           "agrees with sqrt(2) to about 3e-33", 3.7e-33),
    unary("sinh", tamvex_sinh, mpfr_sinh, both(0x1p-60, 1, "|x| in [2^-60, 1]"), ABS, 1e-32,
          "about 1e-32 abs near zero", 4.6e-32, "", "|x| to 1"),
    unary("sinh", tamvex_sinh, mpfr_sinh, both(1, 669, "|x| in [1, 669]"), REL, 0, "none", 1.7e-29, "",
          "|x| to 669"),
    unary("sinh", tamvex_sinh, mpfr_sinh, both(669, 709, "|x| in [669, 709]"), REL, 0, "none", 3.7e-16, HYP_NOTE),
    unary("sinh", tamvex_sinh, mpfr_sinh, pos(709.79, 710.47, "x in [709.79, 710.47]"), REL, 0,
          "+-e^(|x| - ln 2) where e^x overflows", 1.3e-29, "", "709.79 to 710.47"),
    unary("cosh", tamvex_cosh, mpfr_cosh, both(0x1p-60, 669, "|x| in [2^-60, 669]"), REL, 0, "none", 1.6e-29, "",
          "|x| to 669"),
    unary("cosh", tamvex_cosh, mpfr_cosh, both(669, 709, "|x| in [669, 709]"), REL, 0, "none", 3.7e-16, HYP_NOTE),
    unary("cosh", tamvex_cosh, mpfr_cosh, both(709.79, 710.47, "|x| in [709.79, 710.47]"), REL, 0,
          "e^(|x| - ln 2) where e^x or 1/e^x overflows", 1.3e-29, "", "709.79 to 710.47"),
    unary("tanh", tamvex_tanh, mpfr_tanh, both(0x1p-60, 1, "|x| in [2^-60, 1]"), ABS, 1e-32,
          "about 1e-32 abs near zero", 4.5e-32, "", "|x| to 1"),
    unary("tanh", tamvex_tanh, mpfr_tanh, both(1, 709, "|x| in [1, 709]"), REL, 0, "none", 7.0e-32, "",
          "|x| from 1"),
    unary("tanh", tamvex_tanh, mpfr_tanh, both(709, 1e300, "|x| in [709, 1e300]"), REL, 0,
          "+-1 where e^x or e^-x overflows", 0),
    unary("floor", tamvex_floor, m_floor, both(0x1p-4, 0x1p80, "|x| in [2^-4, 2^80]"), EXACT, 0, "exact", 0, "", "all"),
    unary("ceil", tamvex_ceil, m_ceil, both(0x1p-4, 0x1p80, "|x| in [2^-4, 2^80]"), EXACT, 0, "exact", 0, "", "all"),
    unary("trunc", tamvex_trunc, m_trunc, both(0x1p-4, 0x1p80, "|x| in [2^-4, 2^80]"), EXACT, 0, "exact", 0, "", "all"),
    unary("round", tamvex_round, m_round, both(0x1p-4, 0x1p80, "|x| in [2^-4, 2^80]"), EXACT, 0, "exact", 0, "", "all"),
    binary("fmod", tamvex_fmod, mpfr_fmod, both(0x1p-10, 0x1p10, "|a| in [2^-10, 2^10]"),
           both(0x1p-10, 0x1p10, "|b| in [2^-10, 2^10]"), ABS, 0,
           "within 2^-103 |a| (quotients below 2^53)", 1.8e-29, "", "quotients below 2^20"),
    binary("fmod", tamvex_fmod, mpfr_fmod, both(0x1p64, 0x1p1000, "|a| in [2^64, 2^1000]"),
           both(0x1p-10, 0x1p10, "|b| in [2^-10, 2^10]"), REL, 0x1p-106,
           "exact, rounded once (quotients of 2^53 and more)", 1.3e-32, "", "quotients from 2^54"),
    unary("sin", tamvex_sin, mpfr_sin, both(0x1p-60, PI_4, "|x| in [2^-60, pi/4]"), REL, 1e-32,
          "about 1e-32 rel for moderate x", 4.4e-32, "", "|x| to pi/4"),
    unary("sin", tamvex_sin, mpfr_sin, both(PI_4, 10, "|x| in [pi/4, 10]"), ABS, 1e-32,
          "about 1e-32 for moderate x", 1.5e-31, SINCOS_NOTE, "to 10"),
    unary("sin", tamvex_sin, mpfr_sin, both(10, 1e5, "|x| in [10, 1e5]"), ABS, 0,
          "falls with |x| (reduction by k pi/2)", 2.2e-27),
    unary("sin", tamvex_sin, mpfr_sin, both(1e5, 7.07e15, "|x| in [1e5, 7.07e15]"), ABS, 0,
          "falls with |x|: about 1e-18 rel at 1e15", 1.5e-16),
    unary("sin", tamvex_sin, mpfr_sin, both(7.08e15, 1e300, "|x| in [7.08e15, 1e300]"), ABS, 1e-30,
          "about 1e-30 abs (exact reduction)", 2.7e-32, "", "from 7.08e15"),
    unary("cos", tamvex_cos, mpfr_cos, both(0x1p-60, PI_4, "|x| in [2^-60, pi/4]"), REL, 1e-32,
          "about 1e-32 rel for moderate x", 1.6e-32, "", "|x| to pi/4"),
    unary("cos", tamvex_cos, mpfr_cos, both(PI_4, 10, "|x| in [pi/4, 10]"), ABS, 1e-32,
          "about 1e-32 for moderate x", 1.1e-31, SINCOS_NOTE, "to 10"),
    unary("cos", tamvex_cos, mpfr_cos, both(10, 1e5, "|x| in [10, 1e5]"), ABS, 0,
          "falls with |x| (reduction by k pi/2)", 2.2e-27),
    unary("cos", tamvex_cos, mpfr_cos, both(1e5, 7.07e15, "|x| in [1e5, 7.07e15]"), ABS, 0,
          "falls with |x|: about 1e-18 rel at 1e15", 1.7e-16),
    unary("cos", tamvex_cos, mpfr_cos, both(7.08e15, 1e300, "|x| in [7.08e15, 1e300]"), ABS, 1e-30,
          "about 1e-30 abs (exact reduction)", 2.5e-32, "", "from 7.08e15"),
    unary("tan", tamvex_tan, mpfr_tan, both(0x1p-60, PI_4, "|x| in [2^-60, pi/4]"), REL, 0, "none", 6.1e-32, "",
          "|x| to pi/4"),
    unary("tan", tamvex_tan, mpfr_tan, both(PI_4, 10, "|x| in [pi/4, 10]"), REL, 0, "none", 2.4e-28, "", "to 10"),
    unary("atan", tamvex_atan, mpfr_atan, both(0x1p-60, 1, "|x| in [2^-60, 1]"), REL, 1e-32,
          "about 1e-32 (one Newton step)", 4.8e-32, "", "|x| to 1"),
    unary("atan", tamvex_atan, mpfr_atan, both(1, 1e300, "|x| in [1, 1e300]"), REL, 1e-32,
          "about 1e-32 (one Newton step)", 2.0e-32, "", "from 1"),
    binary("atan2", tamvex_atan2, mpfr_atan2, both(0x1p-30, 0x1p30, "|y| in [2^-30, 2^30]"),
           both(0x1p-30, 0x1p30, "|x| in [2^-30, 2^30]"), REL, 0, "none beyond the three points below", 8.0e-32, "",
           "all"),
    binary("atan2", tamvex_atan2, mpfr_atan2, fixed(1.0, "y = 1"), fixed(1.0, "x = 1"), REL, 1e-32,
           "about 1e-32 (pi/4)", 1.2e-33),
    binary("atan2", tamvex_atan2, mpfr_atan2, fixed(1.0, "y = 1"), fixed(-1.0, "x = -1"), REL, 1e-32,
           "about 1e-32 (3 pi/4)", 2.1e-33),
    binary("atan2", tamvex_atan2, mpfr_atan2, fixed(-1.0, "y = -1"), fixed(-1.0, "x = -1"), REL, 1e-32,
           "about 1e-32 (-3 pi/4)", 2.1e-33),
    unary("asin", tamvex_asin, mpfr_asin, both(0x1p-60, 0.999, "|x| in [2^-60, 0.999]"), REL, 1e-31,
          "about 1e-31 rel", 1.2e-31, "", "|x| to 0.999"),
    unary("asin", tamvex_asin, mpfr_asin, around(1.0, 0x1p-100, 0x1p-10, -1, "x = 1 - t, t in [2^-100, 2^-10]"),
          REL, 1e-31, "about 1e-31 rel, also near +-1", 2.2e-25, ASIN_NOTE),
    unary("asin", tamvex_asin, mpfr_asin, around(-1.0, 0x1p-100, 0x1p-10, 1, "x = -1 + t, t in [2^-100, 2^-10]"),
          REL, 1e-31, "about 1e-31 rel, also near +-1", 2.2e-25, ASIN_NOTE),
    unary("acos", tamvex_acos, mpfr_acos, both(0x1p-60, 0.999, "|x| in [2^-60, 0.999]"), REL, 1e-31,
          "about 1e-31 rel", 2.0e-31, "", "|x| to 0.999"),
    unary("acos", tamvex_acos, mpfr_acos, around(1.0, 0x1p-100, 0x1p-10, -1, "x = 1 - t, t in [2^-100, 2^-10]"),
          REL, 1e-31, "about 1e-31 rel, also near +-1", 2.6e-17, ASIN_NOTE),
    unary("acos", tamvex_acos, mpfr_acos, around(-1.0, 0x1p-100, 0x1p-10, 1, "x = -1 + t, t in [2^-100, 2^-10]"),
          REL, 1e-31, "about 1e-31 rel, also near +-1", 1.1e-25, ASIN_NOTE),
    probed("write", write_probe, both(1, 1e15, "|x| in [1, 1e15)"), NONE, REL, 0,
           "32 digits, truncated", 1.3e-31, "", "fixed layout, |x| in [1, 1e15)"),
    probed("write", write_probe, both(1e-4, 1, "|x| in [1e-4, 1)"), NONE, REL, 0,
           "32 digits, truncated", 1.3e-27,
           "in the fixed layout the 32 digits count from the first place written, so a value near 1e-4 "
           "(written 0.0001...) keeps 28 significant digits"),
    probed("write", write_probe, both(1e15, 1e300, "|x| in [1e15, 1e300]"), NONE, REL, 0,
           "binary64 powers of ten: about 16 digits", 1.8e-16, "", nullptr),
    probed("write", write_probe, both(1e-300, 1e-4, "|x| in [1e-300, 1e-4]"), NONE, REL, 0,
           "binary64 powers of ten: about 16 digits", 2.1e-16, "", nullptr),
    probed("read", read_probe, {0, 22, 1, 0.0, true, "32 digits, exponents within +-22"}, NONE, REL, 0,
           "none (exact powers of ten)", 1.1e-31, "", "32 digits, exponents within +-22"),
    probed("read", read_probe, {23, 300, 1, 0.0, true, "32 digits, exponents from +-23 to +-300"}, NONE, REL, 0,
           "binary64 powers of ten: about 16 digits", 1.3e-16, "", nullptr),
    probed("complex mul", complex_probe, both(0x1p-100, 0x1p100, "parts in [2^-100, 2^100]"),
           both(0x1p-100, 0x1p100, ""), NORM, 0, "normwise", 4.9e-32, "", "*"),
    probed("complex div", complex_probe, both(0x1p-100, 0x1p100, "parts in [2^-100, 2^100]"),
           both(0x1p-100, 0x1p100, ""), NORM, 0, "normwise", 7.7e-32, "", "/"),
    probed("complex abs", modulus_probe, both(0x1p-500, 0x1p500, "parts in [2^-500, 2^500]"),
           both(0x1p-500, 0x1p500, ""), REL, 0, "none", 1.2e-31, "", "|z|"),
    probed("complex abs_sqr", modulus_probe, both(0x1p-250, 0x1p250, "parts in [2^-250, 2^250]"),
           both(0x1p-250, 0x1p250, ""), REL, 0, "none", 5.1e-32, "", "|z|^2"),
    probed("complex sin", complex_probe, both(0x1p-4, 16, "parts in [2^-4, 16]"), both(0x1p-4, 16, ""),
           NORM, 0, "normwise", 1.8e-30, "", "sin"),
    probed("complex cos", complex_probe, both(0x1p-4, 16, "parts in [2^-4, 16]"), both(0x1p-4, 16, ""),
           NORM, 0, "normwise", 1.4e-30, "", "cos"),
    probed("complex tan", complex_probe, both(0x1p-4, 16, "parts in [2^-4, 16]"), both(0x1p-4, 16, ""),
           NORM, 0, "normwise", 1.4e-30, "", "tan"),
    probed("complex sinh", complex_probe, both(0x1p-4, 16, "parts in [2^-4, 16]"), both(0x1p-4, 16, ""),
           NORM, 0, "normwise", 1.9e-30, "", "sinh"),
    probed("complex sinh", complex_probe, both(0x1p-30, 0x1p-4, "parts in [2^-30, 2^-4]"), both(0x1p-30, 0x1p-4, ""),
           NORM, 0, "normwise", 5.9e-24,
           "near 0, sin and sinh of a part carry the real functions' absolute error (about 1e-32, from the "
           "cancelling e^x - e^-x), which is large against a small result"),
    probed("complex cosh", complex_probe, both(0x1p-4, 16, "parts in [2^-4, 16]"), both(0x1p-4, 16, ""),
           NORM, 0, "normwise", 1.2e-30, "", "cosh"),
    probed("complex tanh", complex_probe, both(0x1p-4, 16, "parts in [2^-4, 16]"), both(0x1p-4, 16, ""),
           NORM, 0, "normwise", 1.8e-30, "", "tanh"),

    // The accurate family (tamvex_accurate.h): every row within 2u^2, which
    // --ci asserts.
    unary("acc exp", tamvex_acc_exp, mpfr_exp, both(0x1p-60, 4, "|x| in [2^-60, 4]"), REL, ACC, ACC_TEXT, ACC, "", "|x| to 4"),
    unary("acc exp", tamvex_acc_exp, mpfr_exp, pos(4, 709.78, "x in [4, 709.78]"), REL, ACC, ACC_TEXT, ACC, "", "4 to 709.78"),
    unary("acc exp", tamvex_acc_exp, mpfr_exp, neg(4, 669, "x in [-669, -4]"), REL, ACC, ACC_TEXT, ACC, "", "-669 to -4"),
    unary("acc exp", tamvex_acc_exp, mpfr_exp, neg(669, 745.13, "x in [-745.13, -669]"), REL, 0,
          "loses precision below 2^-969", 1.3e0, "results below 2^-969 (about 2e-292) have a subnormal trailing part"),
    unary("acc exp2", tamvex_acc_exp2, mpfr_exp2, both(0x1p-60, 969, "|x| in [2^-60, 969]"), REL, ACC, ACC_TEXT, ACC, "", "|x| to 969"),
    unary("acc exp2", tamvex_acc_exp2, mpfr_exp2, pos(969, 1023.99, "x in [969, 1023.99]"), REL, ACC, ACC_TEXT, ACC, "", "969 to 1024"),
    unary("acc expm1", tamvex_acc_expm1, mpfr_expm1, both(0x1p-1000, 0x1p-4, "|x| in [2^-1000, 2^-4]"), REL, ACC, ACC_TEXT, ACC, "", "|x| to 2^-4"),
    unary("acc expm1", tamvex_acc_expm1, mpfr_expm1, both(0x1p-4, 709, "|x| in [2^-4, 709]"), REL, ACC, ACC_TEXT, ACC, "", "2^-4 to 709"),
    unary("acc log", tamvex_acc_log, mpfr_log, pos(0x1p-1074, DBL_MAX, "x in [2^-1074, max]"), REL, ACC, ACC_TEXT, ACC, "", "all x"),
    unary("acc log", tamvex_acc_log, mpfr_log, around(1.0, 0x1p-100, 0x1p-2, 0, "x = 1 +- t, t in [2^-100, 2^-2]"), REL, ACC, ACC_TEXT, ACC, "", "near 1"),
    unary("acc log2", tamvex_acc_log2, mpfr_log2, pos(0x1p-1074, DBL_MAX, "x in [2^-1074, max]"), REL, ACC, ACC_TEXT, ACC, "", "all x"),
    unary("acc log2", tamvex_acc_log2, mpfr_log2, around(1.0, 0x1p-100, 0x1p-2, 0, "x = 1 +- t, t in [2^-100, 2^-2]"), REL, ACC, ACC_TEXT, ACC, "", "near 1"),
    unary("acc log10", tamvex_acc_log10, mpfr_log10, pos(0x1p-1074, DBL_MAX, "x in [2^-1074, max]"), REL, ACC, ACC_TEXT, ACC, "", "all x"),
    unary("acc log10", tamvex_acc_log10, mpfr_log10, around(1.0, 0x1p-100, 0x1p-2, 0, "x = 1 +- t, t in [2^-100, 2^-2]"), REL, ACC, ACC_TEXT, ACC, "", "near 1"),
    unary("acc log1p", tamvex_acc_log1p, mpfr_log1p, both(0x1p-1000, 0.25, "|x| in [2^-1000, 1/4]"), REL, ACC, ACC_TEXT, ACC, "", "|x| to 1/4"),
    unary("acc log1p", tamvex_acc_log1p, mpfr_log1p, pos(0.25, DBL_MAX, "x in [1/4, max]"), REL, ACC, ACC_TEXT, ACC, "", "x from 1/4"),
    unary("acc log1p", tamvex_acc_log1p, mpfr_log1p, around(-1.0, 0x1p-100, 0.75, 1, "x = -1 + t, t in [2^-100, 3/4]"), REL, ACC, ACC_TEXT, ACC, "", "x near -1"),
    unary("acc sqrt", tamvex_acc_sqrt, mpfr_sqrt, pos(0x1p-1074, DBL_MAX, "x in [2^-1074, max]"), REL, 0x1p-106, "within 1u^2", 0x1p-106, "", "all x"),
    unary("acc sinh", tamvex_acc_sinh, mpfr_sinh, both(0x1p-1000, 1, "|x| in [2^-1000, 1]"), REL, ACC, ACC_TEXT, ACC, "", "|x| to 1"),
    unary("acc sinh", tamvex_acc_sinh, mpfr_sinh, both(1, 710.47, "|x| in [1, 710.47]"), REL, ACC, ACC_TEXT, ACC, "", "1 to 710.47"),
    unary("acc cosh", tamvex_acc_cosh, mpfr_cosh, both(0x1p-60, 1, "|x| in [2^-60, 1]"), REL, ACC, ACC_TEXT, ACC, "", "|x| to 1"),
    unary("acc cosh", tamvex_acc_cosh, mpfr_cosh, both(1, 710.47, "|x| in [1, 710.47]"), REL, ACC, ACC_TEXT, ACC, "", "1 to 710.47"),
    unary("acc tanh", tamvex_acc_tanh, mpfr_tanh, both(0x1p-1000, 0.5, "|x| in [2^-1000, 1/2]"), REL, ACC, ACC_TEXT, ACC, "", "|x| to 1/2"),
    unary("acc tanh", tamvex_acc_tanh, mpfr_tanh, both(0.5, 38.5, "|x| in [1/2, 38.5]"), REL, 4 * 0x1p-106, "within 4u^2", 4 * 0x1p-106,
          "1 - 2/(e^(2x) + 1): the quotient's error and the last difference's add up", "1/2 to 38.5"),
    unary("acc tanh", tamvex_acc_tanh, mpfr_tanh, both(38.5, 1e300, "|x| in [38.5, 1e300]"), REL, ACC, ACC_TEXT, ACC, "", "from 38.5"),
    unary("acc asinh", tamvex_acc_asinh, mpfr_asinh, both(0x1p-1000, 2, "|x| in [2^-1000, 2]"), REL, 3 * 0x1p-106, "within 3u^2", 3 * 0x1p-106, "", "|x| to 2"),
    unary("acc asinh", tamvex_acc_asinh, mpfr_asinh, both(2, DBL_MAX, "|x| in [2, max]"), REL, 3 * 0x1p-106, "within 3u^2", 3 * 0x1p-106, "", "from 2"),
    unary("acc acosh", tamvex_acc_acosh, mpfr_acosh, around(1.0, 0x1p-100, 1, 1, "x = 1 + t, t in [2^-100, 1]"), REL, 3 * 0x1p-106, "within 3u^2", 3 * 0x1p-106, "", "1 to 2"),
    unary("acc acosh", tamvex_acc_acosh, mpfr_acosh, pos(2, DBL_MAX, "x in [2, max]"), REL, 3 * 0x1p-106, "within 3u^2", 3 * 0x1p-106, "", "from 2"),
    unary("acc atanh", tamvex_acc_atanh, mpfr_atanh, both(0x1p-1000, 0.1716, "|x| in [2^-1000, 0.1716]"), REL, ACC, ACC_TEXT, ACC, "", "|x| to 0.17"),
    unary("acc atanh", tamvex_acc_atanh, mpfr_atanh, both(0.1716, 0.999, "|x| in [0.1716, 0.999]"), REL, 3 * 0x1p-106, "within 3u^2", 3 * 0x1p-106,
          "log1p(2x/(1 - x))/2: log1p's error just above sqrt(2) - 1 and the last additions add up", "0.17 to 0.999"),
    unary("acc atanh", tamvex_acc_atanh, mpfr_atanh, around(1.0, 0x1p-100, 0x1p-10, -1, "x = 1 - t, t in [2^-100, 2^-10]"), REL, 3 * 0x1p-106, "within 3u^2", 3 * 0x1p-106, "", "near 1"),
    unary("acc floor", tamvex_acc_floor, m_floor, both(0x1p-4, 0x1p120, "|x| in [2^-4, 2^120]"), EXACT, 0, "exact", 0, "", "all"),
    unary("acc ceil", tamvex_acc_ceil, m_ceil, both(0x1p-4, 0x1p120, "|x| in [2^-4, 2^120]"), EXACT, 0, "exact", 0, "", "all"),
    unary("acc trunc", tamvex_acc_trunc, m_trunc, both(0x1p-4, 0x1p120, "|x| in [2^-4, 2^120]"), EXACT, 0, "exact", 0, "", "all"),
    unary("acc rint", tamvex_acc_rint, m_rint, both(0x1p-4, 0x1p120, "|x| in [2^-4, 2^120]"), EXACT, 0, "exact", 0, "", "all"),
};

// ---- sampling ----------------------------------------------------------------

uint64_t row_seed(const Row &r)
{
    // Row names repeat across domains, so the domain texts are hashed along with the name to give
    // each such row its own stream. The numeric limits, bounds and notes are left out: a bound can
    // be adjusted without changing the samples it is checked on.
    uint64_t h = 1469598103934665603ull;   // FNV-1a over the row's identity
    // An absent second domain has a null text and is hashed as an empty string, which leaves h as
    // it is.
    for (const char *s : {r.name, r.d1.text, r.d2.text ? r.d2.text : ""})
        for (; *s; s++)
            h = (h ^ (unsigned char)*s) * 1099511628211ull;
    return h;
}

// Draws in a fixed order: magnitude, trailing part, its sign, then the sign of the whole. Each
// draw moves the generator on, so adding, dropping or reordering one changes the inputs of the
// table's rows and with them the measured maxima.
tamvex sample(std::mt19937_64 &rng, const Domain &d)
{
    // These starting values are the complete answer for a fixed domain, which skips the block
    // below and draws no magnitude.
    double m = d.min, l = 0.0;
    if (d.min != d.max) {
        // The generator is asked for whole binades, so values beyond the limits are drawn again.
        // For [10, 709.78] the exponents run from 3 to 9, that is from 8 to just below 1024, and
        // 8.5 or 900 is rejected. The sign is removed here because the domain decides it further
        // down.
        do
            m = std::fabs(oracle::random_double(rng, std::ilogb(d.min), std::ilogb(d.max)));
        while (m < d.min || m > d.max);
        if (d.integer) {
            // The trailing part stays zero in this branch: a nonzero one would make the sum of the
            // parts non-integral, and a negative base needs an integral exponent in pow.
            m = std::round(m);
        } else {
            // The shift leaves a 53-bit integer below 2^53. Scaled by 2^(e - 106), with e the
            // exponent of m, it stays below 2^(e - 53), half the spacing of doubles there: for m
            // in [1, 2) that is below 2^-53. For a subnormal m the scaling underflows to zero.
            l = std::ldexp(double(rng() >> 11), std::ilogb(m) - 106);   // below ulp(m)/2
            // Its own sign bit, so that the exact value lies on either side of the leading part.
            if (rng() & 1)
                l = -l;
        }
    }
    int s = d.sign != 0 ? d.sign : ((rng() & 1) ? -1 : 1);
    // The sign multiplies both parts, so the whole value is mirrored and a trailing part that
    // opposed the leading one still does.
    tamvex x = tamvex_from_hi_lo(s * m, s * l);
    // The double-double addition keeps a small distance from the offset: 1 + 2^-100 becomes a
    // leading 1 with a trailing 2^-100, where a plain double would give 1. Rounding in this sum
    // just moves the input a little and is not counted as error, since the reference is computed
    // from x as returned.
    if (d.offset != 0.0)
        x = tamvex_add(tamvex_from_double(d.offset), x);
    return x;
}

// ---- measuring ----------------------------------------------------------------

struct Result {
    // What is kept of a row's samples. worst and its two texts follow the row's own measure,
    // whereas max_rel, median_rel and max_abs are collected whatever the measure, because the
    // report prints all three.
    int n = 0;
    double max_rel = 0, median_rel = 0, max_abs = 0, worst = 0;
    std::string worst_input, worst_output;
};

// The one figure by which a row is judged. REL, NORM and EXACT rows read max_rel, the normwise
// error being stored there too; --ci, verdict() and the glance table go through here and so agree.
double measured(const Row &r, const Result &res) { return r.measure == ABS ? res.max_abs : res.max_rel; }

// Draws n inputs, compares each result with its reference and keeps the largest errors. n has to
// be at least 1, as the median reads an element of the list; main() passes positive counts.
Result measure(const Row &r, int n)
{
    // Repeating one input would bring nothing new. A unary row is a point when its first domain
    // is; another row needs both fixed, as pow with b = 2 and e = 0.5.
    if (r.d1.min == r.d1.max && (r.f1 || r.d2.min == r.d2.max))
        n = 1;   // a single point
    // A new generator for each row, seeded from the row alone. This makes the result independent
    // of the table's order, and makes a run with 1000 samples the beginning of one with 20000.
    std::mt19937_64 rng(row_seed(r));
    std::vector<double> rels;
    Result res;
    for (int i = 0; i < n; i++) {
        if (r.probe) {
            Probe p = r.probe(r, rng);
            rels.push_back(p.rel);
            res.max_rel = std::fmax(res.max_rel, p.rel);
            res.max_abs = std::fmax(res.max_abs, p.abs);
            double e = r.measure == ABS ? p.abs : p.rel;
            // The first sample is taken unconditionally, so a row without any error still names an
            // input. After that the strict comparison keeps the earliest of equal errors.
            if (i == 0 || e > res.worst) {
                res.worst = e;
                res.worst_input = p.input;
                res.worst_output = p.output;
            }
            continue;
        }
        tamvex a = sample(rng, r.d1);
        // The second operand is drawn just for binary rows; for a unary row b is a placeholder
        // that goes unused and costs no random numbers.
        tamvex b = r.f2 ? sample(rng, r.d2) : tamvex_from_double(0.0);
        mp am, bm, exact(300);
        oracle::set(am, a);
        tamvex got;
        std::string input = oracle::hex(a);
        // Library and reference get the same operand: am holds the exact sum of the two parts of
        // a, so the error measured is that of the function and not of a converted input.
        if (r.f1) {
            got = r.f1(a);
            r.g1(exact, am, MPFR_RNDN);
        } else {
            oracle::set(bm, b);
            got = r.f2(a, b);
            r.g2(exact, am, bm, MPFR_RNDN);
            input = "(" + input + ", " + oracle::hex(b) + ")";
        }
        // Infinity stands for a NaN result. A NaN error would vanish, since fmax returns its other
        // argument and a comparison with NaN is false; infinity becomes the maximum and exceeds
        // the finite bounds of the table.
        double rel = INFINITY, abs = INFINITY;
        if (!std::isnan(oracle::hi(got)) && !std::isnan(oracle::lo(got))) {
            rel = oracle::rel_err_u2(got, exact) * 0x1p-106;
            abs = oracle::abs_err(got, exact);
        }
        rels.push_back(rel);
        res.max_rel = std::fmax(res.max_rel, rel);
        res.max_abs = std::fmax(res.max_abs, abs);
        double e = r.measure == ABS ? abs : rel;
        if (i == 0 || e > res.worst) {
            res.worst = e;
            res.worst_input = input;
            res.worst_output = oracle::hex(got);
        }
    }
    // Partial ordering is enough to put the right value at index n / 2. For an even n this is the
    // upper of the two middle values: with 1000 samples, the 501st smallest. The list is reordered
    // here, after the worst sample has been recorded.
    std::nth_element(rels.begin(), rels.begin() + n / 2, rels.end());
    res.median_rel = rels[n / 2];
    res.n = n;
    return res;
}

std::string num(double v)
{
    char buf[32];
    // An error of zero is shown as a bare 0, so that it stands out from a small one such as
    // 1.00e-40.
    if (v == 0.0)
        return "0";
    std::snprintf(buf, sizeof buf, "%.2e", v);
    return buf;
}

// Text for a table cell: a '|' would end the cell.
std::string cell(const std::string &t)
{
    std::string out;
    // "|a| + |b|" becomes "\|a\| + \|b\|", which Markdown shows as plain bars. Needed for each
    // text of a row that goes into a table, as the domains are full of such bars.
    for (char c : t)
        out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

const char *measure_name(Measure m) { return m == REL ? "rel" : m == ABS ? "abs" : m == NORM ? "norm" : "exact"; }

// Turns the ratio of measured to stated error into words. With a promise of 1e-32, a maximum of
// 2.5e-32 gives "holds (about: 2.5x)", and 2.3e-31 gives "**does not hold** (23x)". write_report
// searches for the words "does not hold", so both failing forms must keep them.
std::string verdict(const Row &r, const Result &res)
{
    double got = measured(r, res);
    // Tested before the promise, because EXACT rows carry a promise of 0 and would otherwise be
    // reported as having no stated bound.
    if (r.measure == EXACT)
        return got == 0.0 ? "holds" : "**does not hold**";
    if (r.promise == 0.0)
        return "(no bound stated)";
    double ratio = got / r.promise;
    char buf[64];
    if (ratio <= 1.0)
        return "holds";
    if (ratio <= 4.0) {
        std::snprintf(buf, sizeof buf, "holds (about: %.1fx)", ratio);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "**does not hold** (%.3gx)", ratio);
    return buf;
}

std::string domain_text(const Row &r)
{
    std::string t = r.d1.text;
    // The complex rows pass an empty second text because their first one, "parts in ...", already
    // speaks for both; testing it avoids a trailing comma. The pointer is tested before it is
    // read, since NONE has a null text.
    if (r.f2 || (r.probe && r.d2.text && *r.d2.text))
        t += std::string(", ") + r.d2.text;
    return t;
}

// Checks each row against its ci_bound and returns the exit status. The loop goes on after a
// failure, so one run shows each row that is out of bounds.
int run_ci(int n)
{
    int failures = 0;
    for (const Row &r : rows) {
        Result res = measure(r, n);
        double got = measured(r, res);
        // An infinite error, which a NaN result is turned into, fails here because the bounds are
        // finite.
        bool ok = got <= r.ci_bound;
        std::printf("%-6s %-44s %-5s max %-9s bound %-9s %s\n", r.name, domain_text(r).c_str(),
                    measure_name(r.measure), num(got).c_str(), num(r.ci_bound).c_str(), ok ? "ok" : "FAIL");
        if (!ok) {
            // The input is printed as hexadecimal parts, or as the text itself for reading, so the
            // failing case can be repeated exactly.
            std::printf("       worst input %s -> %s\n", res.worst_input.c_str(), res.worst_output.c_str());
            failures++;
        }
    }
    std::printf("%d of %zu rows within their bounds (%d samples each)\n", int(rows.size()) - failures,
                rows.size(), n);
    return failures ? 1 : 0;
}

// The glance table: one line per group of rows, the worst error measured
// on each row that carries a glance label, and the limits kept there.
struct Glance {
    // Without spaces after the commas, since in_group() compares the text between them exactly.
    const char *names;   // the rows' names, separated by commas
    const char *title;
    // Written by hand and not derived from the measurement, so it has to be revised when the
    // library's accuracy changes. It goes into the table as it stands, which is why the bars in it
    // are already escaped.
    const char *limits;
};

const Glance kGlance[] = {
    {"add,sub", "a + b, a - b", "the error is relative to \\|a\\| + \\|b\\|, so it shows under cancellation"},
    {"mul", "a * b", "results below about 2^-969: the trailing part is subnormal"},
    {"div", "a / b", "operands near the subnormal range: the remainder loses bits (binary64 at worst)"},
    {"sqrt", "sqrt", "x below 2^-968: binary64 (the residual is subnormal)"},
    {"exp", "exp", "results below about 2e-292: subnormal trailing part"},
    {"log", "log", "near 1 the error is absolute; the top binade and near the subnormal range: binary64"},
    {"pow", "pow", "that of exp at e log b; a base in the top binade or near the subnormal range "
                   "inherits log's binary64 accuracy there"},
    {"sinh", "sinh", "near 0 the error is absolute; x below -669: binary64"},
    {"cosh", "cosh", "x below -669: binary64"},
    {"tanh", "tanh", "near 0 the error is absolute"},
    {"sin", "sin", "from 10 to 7.07e15 the absolute error is about 2e-32 \\|x\\|"},
    {"cos", "cos", "from 10 to 7.07e15 the absolute error is about 2e-32 \\|x\\|"},
    {"tan", "tan", "from 10 to 7.07e15 as sin and cos, amplified near the poles"},
    {"atan", "atan", "none"},
    {"atan2", "atan2", "atan2(-0, x) for x < 0 is +pi"},
    {"asin", "asin", "within 2^-53 of +-1: about 1e-25 relative"},
    {"acos", "acos", "within 2^-53 of -1: about 1e-25 relative; of +1: about 1e-17"},
    {"floor,ceil,trunc,round", "floor, ceil, trunc, round", "none"},
    {"acc exp", "acc exp", "results below 2^-969 (x below about -669): subnormal trailing part"},
    {"acc exp2", "acc exp2", "results below 2^-969: subnormal trailing part"},
    {"acc expm1", "acc expm1", "none"},
    {"acc log", "acc log", "none"},
    {"acc log2", "acc log2", "none"},
    {"acc log10", "acc log10", "none"},
    {"acc log1p", "acc log1p", "none"},
    {"acc sqrt", "acc sqrt", "none (the subnormal range included)"},
    {"acc sinh", "acc sinh", "none (negative x as positive: no loss below -669)"},
    {"acc cosh", "acc cosh", "none"},
    {"acc tanh", "acc tanh", "within 4u^2 (not 2) from 1/2 to 38.5"},
    {"acc asinh", "acc asinh", "within 3u^2 (not 2)"},
    {"acc acosh", "acc acosh", "within 3u^2 (not 2)"},
    {"acc atanh", "acc atanh", "within 3u^2 (not 2) from 0.17 to 1"},
    {"acc floor,acc ceil,acc trunc,acc rint", "acc floor, ceil, trunc, rint", "none"},
    {"fmod", "fmod", "quotients below 2^53 keep the written steps, within 2^-103 \\|a\\|; larger ones are exact"},
    {"write", "text, writing (32 digits)", "fixed layout below 1: the digits count from the first place "
                                           "written (28 significant near 1e-4); exponent layout (outside "
                                           "[1e-4, 1e15)): about 16 digits"},
    {"read", "text, reading", "exponents beyond +-22: about 16 digits"},
    {"complex mul,complex div", "complex *, / (parts from 2^-100 to 2^100)", "normwise: a part tiny beside the modulus has a large relative error"},
    {"complex abs,complex abs_sqr", "complex \\|z\\|, \\|z\\|^2", "none"},
    {"complex sin,complex cos,complex sinh,complex cosh", "complex sin, cos, sinh, cosh (parts from 2^-4 to 16)",
     "normwise; near 0 and near the zeros of a part the real functions' absolute errors show"},
    {"complex tan,complex tanh", "complex tan, tanh (parts from 2^-4 to 16)", "normwise; near a pole the real parts' errors are amplified"},
};

bool in_group(const char *names, const char *name)
{
    // The added commas make this a match of whole names: ",sin," is not found in ",sinh,", nor
    // ",atan," in ",atan2,". "complex sin" is not mistaken for "sin" either, because a space and
    // not a comma stands before its last word.
    std::string list = std::string(",") + names + ",";
    return list.find(std::string(",") + name + ",") != std::string::npos;
}

// The precision limits kept on purpose, named at the top of the report.
const char *KEPT_LIMITS =
    "- Text: reading with a decimal exponent beyond +-22, and writing in the exponent layout (leading\n"
    "  parts outside [0.0001, 10^15)), scale by binary64 powers of ten: about 16 correct digits. Digits\n"
    "  are truncated, not rounded, and the text of the largest double runs a little high, so reading it\n"
    "  back gives an infinity.\n"
    "- log near the subnormal range (below about 1e-295) and in the top binade (from 2^1023): binary64\n"
    "  accuracy; pow inherits it for such bases.\n"
    "- sinh and cosh beyond 669 in magnitude for negative arguments (e^x has a subnormal trailing part and\n"
    "  e^-x is formed as 1/e^x): binary64 accuracy.\n"
    "- sin, cos and tan from 10 up to 7.07e15: the reduction by k pi/2 leaves an absolute error of about\n"
    "  2e-32 |x| (exact reduction from 7.08e15 on).\n"
    "- Complex results are judged normwise: a part tiny beside the modulus can have a large relative\n"
    "  error of its own.\n"
    "- The sign of zero results: several functions give +0 for -0 (sinh(-0), floor(-0), a - a, a zero\n"
    "  remainder of fmod), and atan2(-0, x) for x < 0 is +pi.\n"
    "- Results in the subnormal range lose precision, the trailing part first; so do the square root of\n"
    "  values below 2^-968 and quotients of operands near the subnormal range, whose residuals are\n"
    "  subnormal (binary64 accuracy).\n";

bool accurate_row(const Row &r) { return std::strncmp(r.name, "acc ", 4) == 0; }

int write_report(int n, int acc_n, const char *path)
{
    std::vector<Result> results;
    for (const Row &r : rows) {
        results.push_back(measure(r, accurate_row(r) ? acc_n : n));
        std::fprintf(stderr, "%-16s %-44s max %.3e %s\n", r.name, domain_text(r).c_str(), measured(r, results.back()),
                     verdict(r, results.back()).c_str());
    }

    std::string out;
    out += "# Accuracy\n\n";
    out += "Generated by `tools/accuracy.cpp` (target `tamvex_accuracy`); rerun it to refresh this file.\n\n";
    out += "## Accuracy at a glance\n\n";
    out += "The worst error measured against MPFR (MPC for complex values) on each main domain; `rel` is\n"
           "relative, `abs` absolute, `norm` relative to |a| + |b| for a sum and to the modulus for a\n"
           "complex result. u^2 = 2^-106 = 1.2e-32. Every finite input whose true result is representable\n"
           "gives a finite result of the right sign; an infinity only where the true result overflows;\n"
           "a NaN only outside the domain (tests/test_edges.cpp checks this at the edges of the range).\n\n";
    out += "| function | worst error measured | lower precision, kept on purpose |\n|---|---|---|\n";
    for (const Glance &g : kGlance) {
        std::string figures;
        for (size_t i = 0; i < rows.size(); i++) {
            const Row &r = rows[i];
            if (!r.glance || !in_group(g.names, r.name))
                continue;
            if (!figures.empty())
                figures += "; ";
            if (r.measure == EXACT)
                figures += measured(r, results[i]) == 0.0 ? "exact" : "**not exact**";
            else
                figures += num(measured(r, results[i])) + " " + measure_name(r.measure) + " (" + cell(r.glance) + ")";
            if (g.names == std::string("floor,ceil,trunc,round") || g.names == std::string("acc floor,acc ceil,acc trunc,acc rint"))
                break;   // one "exact" for the four
        }
        out += std::string("| ") + g.title + " | " + figures + " | " + g.limits + " |\n";
    }
    out += "\n## The accurate family\n\n"
           "The rows named `acc ...` measure the accurate family (`tamvex_acc_exp` and so on in\n"
           "`tamvex_accurate.h`, `tvx::acc::exp` in `tamvex_accurate.hpp`), on " + std::to_string(acc_n) +
           " random inputs per row. Each promises\n"
           "2u^2 relative wherever its result is at least 2^-969 in magnitude (sqrt 1u^2; asinh, acosh and\n"
           "atanh 3u^2; tanh 4u^2 from 1/2 to 38.5), and `tamvex_accuracy --ci` fails if a row's first 1000 samples exceed it; the\n"
           "error budget of each step is in the header comments. Below 2^-969 the trailing part of a\n"
           "result is subnormal: the error there is bounded by 2^-1074 per part (the `acc exp` row below\n"
           "-669 shows it). The reference functions above keep their bits; tests/test_accurate.cpp checks\n"
           "the family's hard cases and special values (C99 Annex F, numpy's float64).\n";
    out += "\n## Precision limits kept on purpose\n\n";
    out += KEPT_LIMITS;

    out += "\n## Measurements\n\n";
    out += "Each input is a normalised double-double: the leading part has a random significand and an\n"
           "exponent drawn uniformly over the domain, so every scale is sampled alike, and the trailing\n"
           "part is a random binary64 below half an ulp of the leading part. MPFR receives the exact sum\n"
           "hi + lo and computes the function at 300 bits; the error is that of the exact sum hi + lo of\n"
           "the result. `rel` is |got - exact| / |exact|, `abs` is |got - exact|, `norm` relative to\n"
           "|a| + |b| (sums) or to |exact| (complex results, against MPC); the measure column says which the\n"
           "row is judged by, and `exact` rows must have no error at all. A NaN result counts as an\n"
           "infinite error. Text is written with 32 digits and compared by the value of the text; read\n"
           "text has 32 random significant digits. ";
    out += std::to_string(n) + " samples per row, " + std::to_string(acc_n) +
           " for the rows of the accurate family (\"acc ...\"), one for a single point; the worst input\n"
           "is given as {hi, lo} in hexadecimal.\n\n";
    out += "The verdict compares the maximum with the stated accuracy: *holds* when within it, *holds\n"
           "(about)* when within four times an \"about\" figure (a few units of u^2 = 2^-106 = 1.2e-32\n"
           "for the figures of 1e-32), otherwise *does not hold*, with the factor. The CI bound is what\n"
           "`tamvex_accuracy --ci` asserts on the first 1000 samples of each row: the maximum measured\n"
           "here plus a margin of a quarter.\n\n";
    out += "| function | domain | measure | stated accuracy | max rel | median rel | max abs | worst input | verdict | CI bound |\n";
    out += "|---|---|---|---|---|---|---|---|---|---|\n";
    std::vector<std::pair<std::string, std::string>> notes;   // note, the rows it concerns
    std::string failed;
    for (size_t i = 0; i < rows.size(); i++) {
        const Row &r = rows[i];
        const Result &res = results[i];
        std::string v = verdict(r, res);
        std::string label = std::string(r.name) + ", " + domain_text(r);
        out += "| " + cell(r.name) + " | " + cell(domain_text(r)) + " | " + measure_name(r.measure) + " | " +
               cell(r.promise_text) + " | " + num(res.max_rel) + " | " + num(res.median_rel) + " | " +
               num(res.max_abs) + " | `" + cell(res.worst_input) + "` | " + v + " | " + num(r.ci_bound) + " |\n";
        if (v.find("does not hold") != std::string::npos)
            failed += "- " + label + " (stated: " + r.promise_text + "): measured " + num(measured(r, res)) +
                      " " + measure_name(r.measure) + ".\n";
        if (*r.note) {
            auto it = std::find_if(notes.begin(), notes.end(), [&](const auto &p) { return p.first == r.note; });
            if (it == notes.end())
                notes.push_back({r.note, label});
            else
                it->second += "; " + label;
        }
    }
    if (!failed.empty())
        out += "\nStated accuracies that the measurement contradicts:\n\n" + failed;
    if (!notes.empty()) {
        out += "\nNotes:\n\n";
        for (const auto &p : notes)
            out += "- " + p.second + ": " + p.first + ".\n";
    }
    FILE *f = std::fopen(path, "w");
    if (!f) {
        std::perror(path);
        return 1;
    }
    std::fputs(out.c_str(), f);
    std::fclose(f);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    bool ci = false;
    int n = -1, acc_n = 1000000;
    const char *out = "docs/accuracy.md";
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--ci"))
            ci = true;
        else if (!std::strcmp(argv[i], "--samples") && i + 1 < argc)
            n = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--acc-samples") && i + 1 < argc)
            acc_n = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--ci] [--samples N] [--acc-samples M] [--out FILE]\n", argv[0]);
            return 2;
        }
    }
    if (ci)
        return run_ci(n > 0 ? n : 1000);
    return write_report(n > 0 ? n : 20000, acc_n, out);
}
