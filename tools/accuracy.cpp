// Accuracy of the elementary functions against MPFR.
//
//   tamvex_accuracy [--samples N] [--out FILE]   measure every row, write the
//                                                report (default docs/accuracy.md)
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
// the full one and a row keeps its inputs when other rows are added.
//
// Adding a function or a domain is one line in the table `rows` below.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "oracle.h"
#include "tamvex_math.h"

using oracle::mp;

namespace {

typedef tamvex (*Unary)(tamvex);
typedef tamvex (*Binary)(tamvex, tamvex);
typedef int (*MpfrUnary)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
typedef int (*MpfrBinary)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// Inputs: offset + s * m, m a magnitude in [min, max] (a single value when
// min == max), s the sign (+1, -1, or 0 for a random sign); with `integer`
// the magnitude is rounded to an integer held in hi alone.
struct Domain {
    double min, max;
    int sign;
    double offset;
    bool integer;
    const char *text;
};

Domain both(double a, double b, const char *t) { return {a, b, 0, 0.0, false, t}; }
Domain pos(double a, double b, const char *t) { return {a, b, 1, 0.0, false, t}; }
Domain neg(double a, double b, const char *t) { return {a, b, -1, 0.0, false, t}; }
Domain ints(double a, double b, int s, const char *t) { return {a, b, s, 0.0, true, t}; }
Domain fixed(double v, const char *t) { return {v, v, 1, 0.0, false, t}; }
// offset - m (s = -1), offset + m (s = 1) or either (s = 0).
Domain around(double offset, double a, double b, int s, const char *t) { return {a, b, s, offset, false, t}; }
const Domain NONE = {0, 0, 0, 0.0, false, nullptr};

enum Measure { REL, ABS, EXACT };

struct Row {
    const char *name;
    Unary f1;
    Binary f2;
    MpfrUnary g1;
    MpfrBinary g2;
    Domain d1, d2;
    Measure measure;
    double promise;             // the stated bound in the row's measure; 0: none stated
    const char *promise_text;
    double ci_bound;            // asserted by --ci: the full run's maximum plus a margin
    const char *note;
};

int m_floor(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_floor(r, x); }
int m_ceil(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_ceil(r, x); }
int m_trunc(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_trunc(r, x); }
int m_round(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_round(r, x); }   // halfway away from zero

Row unary(const char *name, Unary f, MpfrUnary g, Domain d, Measure m, double promise,
          const char *ptext, double ci, const char *note = "")
{
    return {name, f, nullptr, g, nullptr, d, NONE, m, promise, ptext, ci, note};
}

Row binary(const char *name, Binary f, MpfrBinary g, Domain d1, Domain d2, Measure m,
           double promise, const char *ptext, double ci, const char *note = "")
{
    return {name, nullptr, f, nullptr, g, d1, d2, m, promise, ptext, ci, note};
}

const double PI_4 = 0.78539816339744828;   // just below pi/4

const char *ASIN_NOTE =
    "1 - x^2 is formed from the double-double square, whose rounding (about 1e-32 absolute) is "
    "large against 1 - x^2 = 2t near +-1: sqrt(1 - x^2) then has a relative error near "
    "1e-32 / (4t), which reaches the result: within 2^-53 of +-1 about 1e-25 relative for asin "
    "and for acos near -1, and about 1e-17 for acos near +1, whose result is that small root itself";
const char *SINCOS_NOTE =
    "the reduced argument x - k pi/2 carries the rounding of the double-double product k pi/2, "
    "about |x| u^2 absolute, so the error grows with |x| (about 1e-31 at 10); the stated figures "
    "of 5e-27 relative at 1e5 and 1e-18 at 1e15 continue the same growth";
const char *HYP_NOTE =
    "for x below about -669, e^x is below 2^-969 and its trailing part is subnormal; e^-x is "
    "formed as 1/e^x and inherits that loss, so the negative half of this domain falls towards "
    "binary64 accuracy (the positive half is as accurate as exp)";

// One row per function and domain.
const std::vector<Row> rows = {
    unary("exp", tamvex_exp, mpfr_exp, both(0x1p-60, 1, "|x| in [2^-60, 1]"), REL, 1e-32,
          "about 1e-32 rel for |x| up to about 10", 3.9e-32),
    unary("exp", tamvex_exp, mpfr_exp, both(1, 10, "|x| in [1, 10]"), REL, 1e-32,
          "about 1e-32 rel for |x| up to about 10", 2.9e-31,
          "r = x - k ln2/16 carries the rounding of the double-double product k ln2/16, about "
          "|x| u^2 absolute, so the relative error grows with |x| from the start (about 1e-31 at 10)"),
    unary("exp", tamvex_exp, mpfr_exp, pos(10, 709.78, "x in [10, 709.78]"), REL, 1e-29,
          "grows with |x|, about 1e-29 near 700", 1.7e-29),
    unary("exp", tamvex_exp, mpfr_exp, neg(10, 669, "x in [-669, -10]"), REL, 1e-29,
          "grows with |x|, about 1e-29 near 700", 1.9e-29),
    unary("exp", tamvex_exp, mpfr_exp, neg(669, 745.13, "x in [-745.13, -669]"), REL, 0,
          "loses precision below 1e-292", 1.3e0,
          "results below 2^-969 (about 2e-292) have a subnormal trailing part"),
    unary("log", tamvex_log, mpfr_log, pos(4, 0x1p1000, "x in [4, 2^1000]"), REL, 1e-32,
          "about 1e-32 rel over most of the range", 2.5e-32),
    unary("log", tamvex_log, mpfr_log, pos(0x1p-968, 0.25, "x in [2^-968, 1/4]"), REL, 1e-32,
          "about 1e-32 rel over most of the range", 2.6e-32),
    unary("log", tamvex_log, mpfr_log, pos(0.25, 4, "x in [1/4, 4]"), REL, 1e-32,
          "about 1e-32 rel over most of the range", 6.2e-28,
          "near x = 1 the result is small while the error of e^y in the correction stays about "
          "1e-32 absolute, so the relative error grows as log x approaches 0 (see the next row)"),
    unary("log", tamvex_log, mpfr_log, around(1.0, 0x1p-100, 0x1p-4, 0, "x = 1 +- t, t in [2^-100, 2^-4]"),
          ABS, 0, "none near 1", 3.8e-32,
          "the correction subtracts e^y from x: its error is absolute, about 1e-32"),
    unary("log", tamvex_log, mpfr_log, pos(0x1p1023, DBL_MAX, "x in [2^1023, max]"), REL, 0,
          "binary64 only (x + e^y overflows)", 1.1e-16),
    unary("log", tamvex_log, mpfr_log, pos(0x1p-1074, 1e-295, "x in [2^-1074, 1e-295]"), REL, 0,
          "degrades to binary64 for subnormal x", 1.0e-16),
    binary("pow", tamvex_pow, mpfr_pow, pos(0x1p-10, 0x1p10, "b in [2^-10, 2^10]"),
           both(0x1p-20, 32, "|e| in [2^-20, 32]"), REL, 0, "none (that of exp at e log b)", 5.1e-30),
    binary("pow", tamvex_pow, mpfr_pow, neg(0x1p-5, 0x1p5, "b in [-2^5, -2^-5]"),
           ints(1, 60, 0, "integral |e| in [1, 60]"), REL, 0, "none (that of exp at e log b)", 5.1e-30),
    binary("pow", tamvex_pow, mpfr_pow, fixed(2.0, "b = 2"), fixed(0.5, "e = 0.5"), REL, 3e-33,
           "agrees with sqrt(2) to about 3e-33", 3.7e-33),
    unary("sinh", tamvex_sinh, mpfr_sinh, both(0x1p-60, 1, "|x| in [2^-60, 1]"), ABS, 1e-32,
          "about 1e-32 abs near zero", 4.6e-32),
    unary("sinh", tamvex_sinh, mpfr_sinh, both(1, 669, "|x| in [1, 669]"), REL, 0, "none", 1.7e-29),
    unary("sinh", tamvex_sinh, mpfr_sinh, both(669, 709, "|x| in [669, 709]"), REL, 0, "none", 3.7e-16, HYP_NOTE),
    unary("cosh", tamvex_cosh, mpfr_cosh, both(0x1p-60, 669, "|x| in [2^-60, 669]"), REL, 0, "none", 1.6e-29),
    unary("cosh", tamvex_cosh, mpfr_cosh, both(669, 709, "|x| in [669, 709]"), REL, 0, "none", 3.7e-16, HYP_NOTE),
    unary("tanh", tamvex_tanh, mpfr_tanh, both(0x1p-60, 1, "|x| in [2^-60, 1]"), ABS, 1e-32,
          "about 1e-32 abs near zero", 4.5e-32),
    unary("tanh", tamvex_tanh, mpfr_tanh, both(1, 709, "|x| in [1, 709]"), REL, 0, "none", 7.0e-32),
    unary("tanh", tamvex_tanh, mpfr_tanh, both(709, 1e300, "|x| in [709, 1e300]"), REL, 0,
          "+-1 where e^x or e^-x overflows", 0),
    unary("floor", tamvex_floor, m_floor, both(0x1p-4, 0x1p80, "|x| in [2^-4, 2^80]"), EXACT, 0, "exact", 0),
    unary("ceil", tamvex_ceil, m_ceil, both(0x1p-4, 0x1p80, "|x| in [2^-4, 2^80]"), EXACT, 0, "exact", 0),
    unary("trunc", tamvex_trunc, m_trunc, both(0x1p-4, 0x1p80, "|x| in [2^-4, 2^80]"), EXACT, 0, "exact", 0),
    unary("round", tamvex_round, m_round, both(0x1p-4, 0x1p80, "|x| in [2^-4, 2^80]"), EXACT, 0, "exact", 0),
    binary("fmod", tamvex_fmod, mpfr_fmod, both(0x1p-10, 0x1p10, "|a| in [2^-10, 2^10]"),
           both(0x1p-10, 0x1p10, "|b| in [2^-10, 2^10]"), ABS, 0,
           "as exact as the quotient and product allow", 1.8e-29),
    unary("sin", tamvex_sin, mpfr_sin, both(0x1p-60, PI_4, "|x| in [2^-60, pi/4]"), REL, 1e-32,
          "about 1e-32 rel for moderate x", 4.4e-32),
    unary("sin", tamvex_sin, mpfr_sin, both(PI_4, 10, "|x| in [pi/4, 10]"), ABS, 1e-32,
          "about 1e-32 for moderate x", 1.5e-31, SINCOS_NOTE),
    unary("sin", tamvex_sin, mpfr_sin, both(10, 1e5, "|x| in [10, 1e5]"), ABS, 0,
          "falls with |x| (reduction by k pi/2)", 2.2e-27),
    unary("sin", tamvex_sin, mpfr_sin, both(1e5, 7.07e15, "|x| in [1e5, 7.07e15]"), ABS, 0,
          "falls with |x|: about 1e-18 rel at 1e15", 1.5e-16),
    unary("sin", tamvex_sin, mpfr_sin, both(7.08e15, 1e300, "|x| in [7.08e15, 1e300]"), ABS, 1e-30,
          "about 1e-30 abs (exact reduction)", 2.7e-32),
    unary("cos", tamvex_cos, mpfr_cos, both(0x1p-60, PI_4, "|x| in [2^-60, pi/4]"), REL, 1e-32,
          "about 1e-32 rel for moderate x", 1.6e-32),
    unary("cos", tamvex_cos, mpfr_cos, both(PI_4, 10, "|x| in [pi/4, 10]"), ABS, 1e-32,
          "about 1e-32 for moderate x", 1.1e-31, SINCOS_NOTE),
    unary("cos", tamvex_cos, mpfr_cos, both(10, 1e5, "|x| in [10, 1e5]"), ABS, 0,
          "falls with |x| (reduction by k pi/2)", 2.2e-27),
    unary("cos", tamvex_cos, mpfr_cos, both(1e5, 7.07e15, "|x| in [1e5, 7.07e15]"), ABS, 0,
          "falls with |x|: about 1e-18 rel at 1e15", 1.7e-16),
    unary("cos", tamvex_cos, mpfr_cos, both(7.08e15, 1e300, "|x| in [7.08e15, 1e300]"), ABS, 1e-30,
          "about 1e-30 abs (exact reduction)", 2.5e-32),
    unary("tan", tamvex_tan, mpfr_tan, both(0x1p-60, PI_4, "|x| in [2^-60, pi/4]"), REL, 0, "none", 6.1e-32),
    unary("tan", tamvex_tan, mpfr_tan, both(PI_4, 10, "|x| in [pi/4, 10]"), REL, 0, "none", 2.4e-28),
    unary("atan", tamvex_atan, mpfr_atan, both(0x1p-60, 1, "|x| in [2^-60, 1]"), REL, 1e-32,
          "about 1e-32 (one Newton step)", 4.8e-32),
    unary("atan", tamvex_atan, mpfr_atan, both(1, 1e300, "|x| in [1, 1e300]"), REL, 1e-32,
          "about 1e-32 (one Newton step)", 2.0e-32),
    binary("atan2", tamvex_atan2, mpfr_atan2, both(0x1p-30, 0x1p30, "|y| in [2^-30, 2^30]"),
           both(0x1p-30, 0x1p30, "|x| in [2^-30, 2^30]"), REL, 0, "none beyond the three points below", 8.0e-32),
    binary("atan2", tamvex_atan2, mpfr_atan2, fixed(1.0, "y = 1"), fixed(1.0, "x = 1"), REL, 1e-32,
           "about 1e-32 (pi/4)", 1.2e-33),
    binary("atan2", tamvex_atan2, mpfr_atan2, fixed(1.0, "y = 1"), fixed(-1.0, "x = -1"), REL, 1e-32,
           "about 1e-32 (3 pi/4)", 2.1e-33),
    binary("atan2", tamvex_atan2, mpfr_atan2, fixed(-1.0, "y = -1"), fixed(-1.0, "x = -1"), REL, 1e-32,
           "about 1e-32 (-3 pi/4)", 2.1e-33),
    unary("asin", tamvex_asin, mpfr_asin, both(0x1p-60, 0.999, "|x| in [2^-60, 0.999]"), REL, 1e-31,
          "about 1e-31 rel", 1.2e-31),
    unary("asin", tamvex_asin, mpfr_asin, around(1.0, 0x1p-100, 0x1p-10, -1, "x = 1 - t, t in [2^-100, 2^-10]"),
          REL, 1e-31, "about 1e-31 rel, also near +-1", 2.2e-25, ASIN_NOTE),
    unary("asin", tamvex_asin, mpfr_asin, around(-1.0, 0x1p-100, 0x1p-10, 1, "x = -1 + t, t in [2^-100, 2^-10]"),
          REL, 1e-31, "about 1e-31 rel, also near +-1", 2.2e-25, ASIN_NOTE),
    unary("acos", tamvex_acos, mpfr_acos, both(0x1p-60, 0.999, "|x| in [2^-60, 0.999]"), REL, 1e-31,
          "about 1e-31 rel", 2.0e-31),
    unary("acos", tamvex_acos, mpfr_acos, around(1.0, 0x1p-100, 0x1p-10, -1, "x = 1 - t, t in [2^-100, 2^-10]"),
          REL, 1e-31, "about 1e-31 rel, also near +-1", 2.6e-17, ASIN_NOTE),
    unary("acos", tamvex_acos, mpfr_acos, around(-1.0, 0x1p-100, 0x1p-10, 1, "x = -1 + t, t in [2^-100, 2^-10]"),
          REL, 1e-31, "about 1e-31 rel, also near +-1", 1.1e-25, ASIN_NOTE),
};

// ---- sampling ----------------------------------------------------------------

uint64_t row_seed(const Row &r)
{
    uint64_t h = 1469598103934665603ull;   // FNV-1a over the row's identity
    for (const char *s : {r.name, r.d1.text, r.d2.text ? r.d2.text : ""})
        for (; *s; s++)
            h = (h ^ (unsigned char)*s) * 1099511628211ull;
    return h;
}

tamvex sample(std::mt19937_64 &rng, const Domain &d)
{
    double m = d.min, l = 0.0;
    if (d.min != d.max) {
        do
            m = std::fabs(oracle::random_double(rng, std::ilogb(d.min), std::ilogb(d.max)));
        while (m < d.min || m > d.max);
        if (d.integer) {
            m = std::round(m);
        } else {
            l = std::ldexp(double(rng() >> 11), std::ilogb(m) - 106);   // below ulp(m)/2
            if (rng() & 1)
                l = -l;
        }
    }
    int s = d.sign != 0 ? d.sign : ((rng() & 1) ? -1 : 1);
    tamvex x = tamvex_from_hi_lo(s * m, s * l);
    if (d.offset != 0.0)
        x = tamvex_add(tamvex_from_double(d.offset), x);
    return x;
}

// ---- measuring ----------------------------------------------------------------

struct Result {
    int n = 0;
    double max_rel = 0, median_rel = 0, max_abs = 0, worst = 0;
    std::string worst_input, worst_output;
};

double measured(const Row &r, const Result &res) { return r.measure == ABS ? res.max_abs : res.max_rel; }

Result measure(const Row &r, int n)
{
    if (r.d1.min == r.d1.max && (r.f1 || r.d2.min == r.d2.max))
        n = 1;   // a single point
    std::mt19937_64 rng(row_seed(r));
    std::vector<double> rels;
    Result res;
    for (int i = 0; i < n; i++) {
        tamvex a = sample(rng, r.d1);
        tamvex b = r.f2 ? sample(rng, r.d2) : tamvex_from_double(0.0);
        mp am, bm, exact(300);
        oracle::set(am, a);
        tamvex got;
        std::string input = oracle::hex(a);
        if (r.f1) {
            got = r.f1(a);
            r.g1(exact, am, MPFR_RNDN);
        } else {
            oracle::set(bm, b);
            got = r.f2(a, b);
            r.g2(exact, am, bm, MPFR_RNDN);
            input = "(" + input + ", " + oracle::hex(b) + ")";
        }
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
    std::nth_element(rels.begin(), rels.begin() + n / 2, rels.end());
    res.median_rel = rels[n / 2];
    res.n = n;
    return res;
}

std::string num(double v)
{
    char buf[32];
    if (v == 0.0)
        return "0";
    std::snprintf(buf, sizeof buf, "%.2e", v);
    return buf;
}

// Text for a table cell: a '|' would end the cell.
std::string cell(const std::string &t)
{
    std::string out;
    for (char c : t)
        out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

const char *measure_name(Measure m) { return m == REL ? "rel" : m == ABS ? "abs" : "exact"; }

std::string verdict(const Row &r, const Result &res)
{
    double got = measured(r, res);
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
    if (r.f2)
        t += std::string(", ") + r.d2.text;
    return t;
}

int run_ci(int n)
{
    int failures = 0;
    for (const Row &r : rows) {
        Result res = measure(r, n);
        double got = measured(r, res);
        bool ok = got <= r.ci_bound;
        std::printf("%-6s %-44s %-5s max %-9s bound %-9s %s\n", r.name, domain_text(r).c_str(),
                    measure_name(r.measure), num(got).c_str(), num(r.ci_bound).c_str(), ok ? "ok" : "FAIL");
        if (!ok) {
            std::printf("       worst input %s -> %s\n", res.worst_input.c_str(), res.worst_output.c_str());
            failures++;
        }
    }
    std::printf("%d of %zu rows within their bounds (%d samples each)\n", int(rows.size()) - failures,
                rows.size(), n);
    return failures ? 1 : 0;
}

int write_report(int n, const char *path)
{
    std::string out;
    out += "# Accuracy of the elementary functions\n\n";
    out += "Generated by `tools/accuracy.cpp` (target `tamvex_accuracy`); rerun it to refresh this file.\n\n";
    out += "Each input is a normalised double-double: the leading part has a random significand and an\n"
           "exponent drawn uniformly over the domain, so every scale is sampled alike, and the trailing\n"
           "part is a random binary64 below half an ulp of the leading part. MPFR receives the exact sum\n"
           "hi + lo and computes the function at 300 bits; the error is that of the exact sum hi + lo of\n"
           "the result. `rel` is |got - exact| / |exact|, `abs` is |got - exact|; the measure column says\n"
           "which of the two the row is judged by, and `exact` rows must have no error at all. A NaN\n"
           "result counts as an infinite error. ";
    out += std::to_string(n) + " samples per row (one for a single point); the worst input is given\n"
           "as {hi, lo} in hexadecimal.\n\n";
    out += "The verdict compares the maximum with the stated accuracy: *holds* when within it, *holds\n"
           "(about)* when within four times an \"about\" figure (a few units of u^2 = 2^-106 = 1.2e-32\n"
           "for the figures of 1e-32), otherwise *does not hold*, with the factor. The CI bound is what\n"
           "`tamvex_accuracy --ci` asserts on the first 1000 samples of each row: the maximum measured\n"
           "here plus a margin of a quarter.\n\n";
    out += "| function | domain | measure | stated accuracy | max rel | median rel | max abs | worst input | verdict | CI bound |\n";
    out += "|---|---|---|---|---|---|---|---|---|---|\n";
    std::vector<std::pair<std::string, std::string>> notes;   // note, the rows it concerns
    std::string failed;
    for (const Row &r : rows) {
        Result res = measure(r, n);
        std::string v = verdict(r, res);
        std::string label = std::string(r.name) + ", " + domain_text(r);
        out += "| " + cell(r.name) + " | " + cell(domain_text(r)) + " | " + measure_name(r.measure) + " | " +
               cell(r.promise_text) + " | " + num(res.max_rel) + " | " + num(res.median_rel) + " | " +
               num(res.max_abs) + " | `" + res.worst_input + "` | " + v + " | " + num(r.ci_bound) + " |\n";
        std::fprintf(stderr, "%-6s %-44s max %.3e %s\n", r.name, domain_text(r).c_str(), measured(r, res), v.c_str());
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
    int n = -1;
    const char *out = "docs/accuracy.md";
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--ci"))
            ci = true;
        else if (!std::strcmp(argv[i], "--samples") && i + 1 < argc)
            n = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--ci] [--samples N] [--out FILE]\n", argv[0]);
            return 2;
        }
    }
    if (ci)
        return run_ci(n > 0 ? n : 1000);
    return write_report(n > 0 ? n : 20000, out);
}
