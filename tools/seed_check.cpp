// Correct rounding of the binary64 seeds _tamvex_log_seed and _tamvex_atan_seed
// (tamvex_seed.h) against MPFR.
//
//   tamvex_seed_check [--random N] [--hard N] [--seed S]
//
// Random inputs (N per function, default 10^6; S seeds the generator):
//   log   half with uniformly random bits (every binade alike, subnormals
//         included), a quarter in [0.5, 2), a quarter at 1 +- d with d of a
//         random binade in 2^-60 .. 2^-1;
//   atan  half with a random sign and binade in 2^-28 .. 2^56, a quarter in
//         [-1, 1], a quarter with uniformly random bits.
// Constructed inputs near rounding boundaries (N per family, default 20000):
//   log   x = the binary64 nearest to e^M for a midpoint M (between two
//         binary64 numbers) of random sign and binade in 2^5 .. 2^9, so that
//         log x is within 2^-10 ulp of M; x = 1 + n 2^-52 and 1 - n 2^-53 for
//         n = 1 .. N (the leading terms of the series are short binary
//         fractions) and for n = 2^s * odd, s = 10, 11, 12 (where e^2/2 sits
//         exactly on a midpoint and the cubic term decides);
//   atan  x = the binary64 nearest to tan M for midpoints M just below pi/2
//         (atan is flat there: within 2^-k ulp of M at x ~ 2^k, up to 2^52),
//         and x near 2^-27 .. 2^-21 solving x^3/3 - x^5/5 = (j + 1/2) ulp(x),
//         j = 0, 1, ..., where atan x = x - x^3/3 + ... crosses a midpoint
//         (within x^2 ulp of it), with the neighbouring binary64 numbers.
// Every result must equal MPFR's correctly rounded one.  For every input the
// tool also evaluates the fast path alone, and fails if its error exceeds
// the bound its rounding test assumes (2^-66 relative); it reports the
// largest error seen, how often the accurate path ran, and how close to a
// midpoint the closest exact result came (relative distance, log2).  Exit
// status 1 on any failure.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <mpfr.h>

#include "tamvex_seed.h"

namespace {

const mpfr_prec_t kExact = 200;   // bits of the reference values

struct Stats {
    const char *name;
    long count = 0, wrong = 0, accurate = 0, bound_broken = 0;
    double worst_fast = 0.0;      // largest |hi + lo - f(x)| / |hi| of the fast path
    double closest = 1.0;         // smallest |f(x) - midpoint| / |f(x)|
    double closest_x = 0.0;
};

uint64_t bits_of(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

double from_bits(uint64_t u)
{
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// The fast path of the seed at x, as the function itself calls it, or false
// when x takes a special-value branch instead.
bool fast_log(double x, double *hi, double *lo)
{
    if (!(x > 0.0) || !(x < INFINITY))
        return false;
    int k0 = 0;
    if (x < 0x1p-1022) {
        x *= 0x1p52;
        k0 = -52;
    }
    *hi = _tamvex_log_seed_fast(bits_of(x), k0, lo);
    return true;
}

bool fast_atan(double x, double *hi, double *lo)
{
    double a = std::fabs(x);
    if (!(a >= 0x1p-27 && a < 0x1p53))
        return false;
    *hi = _tamvex_atan_seed_fast(a, lo);
    if (x < 0.0) {
        *hi = -*hi;
        *lo = -*lo;
    }
    return true;
}

struct Function {
    const char *name;
    double (*seed)(double);
    bool (*fast)(double, double *, double *);
    int (*mpfr_f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
};

const Function kLog = {"log", _tamvex_log_seed, fast_log, mpfr_log};
const Function kAtan = {"atan", _tamvex_atan_seed, fast_atan, mpfr_atan};

// Checks one input and records it in s.
void check(const Function &f, double x, Stats &s)
{
    static mpfr_t mx, exact, t, u;
    static bool ready = false;
    if (!ready) {
        mpfr_init2(mx, 53);
        mpfr_init2(exact, kExact);
        mpfr_init2(t, 2 * kExact);
        mpfr_init2(u, 2 * kExact);
        ready = true;
    }
    s.count++;
    double got = f.seed(x);
    mpfr_set_d(mx, x, MPFR_RNDN);
    f.mpfr_f(exact, mx, MPFR_RNDN);
    double want = mpfr_get_d(exact, MPFR_RNDN);
    // Distance of the exact value to the rounding boundary on its side of want.
    if (std::isfinite(want) && want != 0.0) {
        mpfr_sub_d(t, exact, want, MPFR_RNDN);                         // exact
        double toward = mpfr_sgn(t) >= 0 ? INFINITY : -INFINITY;
        mpfr_set_d(u, std::nextafter(want, toward), MPFR_RNDN);
        mpfr_sub_d(u, u, want, MPFR_RNDN);
        mpfr_div_2ui(u, u, 1, MPFR_RNDN);                              // boundary - want
        mpfr_sub(u, u, t, MPFR_RNDN);
        mpfr_div(u, u, exact, MPFR_RNDN);
        double dist = std::fabs(mpfr_get_d(u, MPFR_RNDN));
        if (dist < 0x1p-180) {
            // Within the reference's own precision: round directly at 53 bits.
            mpfr_t w;
            mpfr_init2(w, 53);
            f.mpfr_f(w, mx, MPFR_RNDN);
            want = mpfr_get_d(w, MPFR_RNDN);
            mpfr_clear(w);
        }
        if (dist < s.closest) {
            s.closest = dist;
            s.closest_x = x;
        }
    }
    if (bits_of(got) != bits_of(want) && !(std::isnan(got) && std::isnan(want))) {
        if (s.wrong < 10)
            std::printf("  WRONG %s(%a) = %a, correctly rounded %a\n", f.name, x, got, want);
        s.wrong++;
    }
    double hi, lo;
    if (f.fast(x, &hi, &lo)) {
        double eps = hi * 0x1p-66;
        if (hi + (lo - eps) != hi + (lo + eps))
            s.accurate++;
        mpfr_set_d(t, hi, MPFR_RNDN);
        mpfr_add_d(t, t, lo, MPFR_RNDN);
        mpfr_sub(t, t, exact, MPFR_RNDN);
        mpfr_div_d(t, t, hi, MPFR_RNDN);
        double err = std::fabs(mpfr_get_d(t, MPFR_RNDU));
        if (err > s.worst_fast)
            s.worst_fast = err;
        if (err >= 0x1p-66) {
            if (s.bound_broken < 10)
                std::printf("  FAST PATH BOUND %s(%a): error 2^%.2f\n", f.name, x, std::log2(err));
            s.bound_broken++;
        }
    }
}

bool report(const Stats &s)
{
    std::printf("%-34s %10ld inputs, %ld wrong, fast path: %ld undecided (%.2g), max error 2^%.2f",
                s.name, s.count, s.wrong, s.accurate, double(s.accurate) / double(s.count),
                s.worst_fast > 0 ? std::log2(s.worst_fast) : -INFINITY);
    if (s.bound_broken)
        std::printf(", %ld above 2^-66", s.bound_broken);
    std::printf("; closest to a midpoint 2^%.1f at %a\n", std::log2(s.closest), s.closest_x);
    std::fflush(stdout);
    return s.wrong == 0 && s.bound_broken == 0;
}

double random_bits(std::mt19937_64 &g, bool positive)
{
    for (;;) {
        uint64_t u = g();
        if (positive)
            u >>= 1;
        double d = from_bits(u);
        if (std::isfinite(d))
            return d;
    }
}

double random_binade(std::mt19937_64 &g, int emin, int emax)
{
    int e = emin + int(g() % uint64_t(emax - emin + 1));
    double m = std::ldexp(double(g() >> 11 | (uint64_t(1) << 52)), -52);
    return std::ldexp(m, e);
}

bool random_inputs(long n, uint64_t seed)
{
    std::mt19937_64 g(seed);
    Stats sl, sa;
    sl.name = "log, random";
    sa.name = "atan, random";
    for (long i = 0; i < n; i++) {
        double x;
        switch (i % 4) {
        case 0: case 1: x = random_bits(g, true); break;
        case 2: x = 0.5 + std::ldexp(double(g() >> 11), -54) * 3.0; break;
        default: {
            double d = random_binade(g, -60, -1);
            x = (g() & 1) ? 1.0 + d : 1.0 - d;
        }
        }
        check(kLog, x, sl);
        switch (i % 4) {
        case 0: case 1: x = random_binade(g, -28, 56); break;
        case 2: x = std::ldexp(double(g() >> 11), -53); break;
        default: x = random_bits(g, false);
        }
        if (std::isnan(x))
            x = 1.0;
        check(kAtan, (g() & 1) ? -x : x, sa);
    }
    bool ok = report(sl);
    return report(sa) && ok;
}

bool hard_inputs(long n)
{
    std::mt19937_64 g(20261217);
    bool ok = true;
    mpfr_t m, y;
    mpfr_init2(m, 53);
    mpfr_init2(y, 200);

    // log x within 2^-10 ulp of a midpoint: x = RN(e^M).
    Stats s;
    s.name = "log, x = RN(exp(midpoint))";
    for (long i = 0; i < n; i++) {
        double r = random_binade(g, 5, 9);
        if (r > 709.0)
            r = std::ldexp(r, -1);
        if (g() & 1)
            r = -r;
        mpfr_set_d(m, r, MPFR_RNDN);
        mpfr_set_d(y, std::nextafter(r, INFINITY), MPFR_RNDN);
        mpfr_add(y, y, m, MPFR_RNDN);
        mpfr_div_2ui(y, y, 1, MPFR_RNDN);                               // midpoint
        mpfr_exp(y, y, MPFR_RNDN);
        check(kLog, mpfr_get_d(y, MPFR_RNDN), s);
    }
    ok = report(s) && ok;

    Stats near1;
    near1.name = "log, x = 1 +- n 2^-52 (2^-53)";
    for (long k = 1; k <= n; k++) {
        check(kLog, 1.0 + std::ldexp(double(k), -52), near1);
        check(kLog, 1.0 - std::ldexp(double(k), -53), near1);
    }
    for (int sh = 10; sh <= 12; sh++)
        for (long odd = 1; odd < 8192; odd += 2) {
            double d = std::ldexp(double(odd), sh);
            check(kLog, 1.0 + std::ldexp(d, -52), near1);
            check(kLog, 1.0 - std::ldexp(d, -53), near1);
        }
    ok = report(near1) && ok;

    // atan x within 2^-k ulp of a midpoint just below pi/2: x = RN(tan M).
    Stats big;
    big.name = "atan, x = RN(tan(midpoint)) ~ pi/2";
    const double pio2 = 0x1.921fb54442d18p+0;
    for (long j = 0; j < n; j++) {
        double below = pio2 - std::ldexp(double(j), -52);
        mpfr_set_d(m, below, MPFR_RNDN);
        mpfr_set_d(y, std::nextafter(below, 0.0), MPFR_RNDN);
        mpfr_add(y, y, m, MPFR_RNDN);
        mpfr_div_2ui(y, y, 1, MPFR_RNDN);
        mpfr_tan(y, y, MPFR_RNDN);
        double x = mpfr_get_d(y, MPFR_RNDN);
        check(kAtan, x, big);
        check(kAtan, -x, big);
    }
    ok = report(big) && ok;

    // Tiny x: x^3/3 - x^5/5 = (j + 1/2) ulp(x) for x in [2^b, 2^(b+1)).
    Stats tiny;
    tiny.name = "atan, x^3/3 ~ (j + 1/2) ulp(x)";
    mpfr_t c, f, d;
    mpfr_init2(c, 200);
    mpfr_init2(f, 200);
    mpfr_init2(d, 200);
    long done = 0;
    for (int b = -27; b <= -21 && done < n; b++) {
        double ulp = std::ldexp(1.0, b - 52);
        for (long j = 0; done < n; j++) {
            // Solve g(x) = x^3/3 - x^5/5 - (j + 1/2) ulp = 0 by Newton from the cube root.
            mpfr_set_d(c, (double(j) + 0.5) * 3.0 * ulp, MPFR_RNDN);
            mpfr_cbrt(y, c, MPFR_RNDN);
            for (int it = 0; it < 3; it++) {
                mpfr_pow_ui(f, y, 3, MPFR_RNDN);
                mpfr_div_ui(f, f, 3, MPFR_RNDN);
                mpfr_pow_ui(d, y, 5, MPFR_RNDN);
                mpfr_div_ui(d, d, 5, MPFR_RNDN);
                mpfr_sub(f, f, d, MPFR_RNDN);
                mpfr_set_d(d, (double(j) + 0.5) * ulp, MPFR_RNDN);
                mpfr_sub(f, f, d, MPFR_RNDN);                           // g(y)
                mpfr_pow_ui(d, y, 2, MPFR_RNDN);
                mpfr_pow_ui(c, y, 4, MPFR_RNDN);
                mpfr_sub(d, d, c, MPFR_RNDN);                           // g'(y)
                mpfr_div(f, f, d, MPFR_RNDN);
                mpfr_sub(y, y, f, MPFR_RNDN);
            }
            double x = mpfr_get_d(y, MPFR_RNDN);
            if (x >= std::ldexp(1.0, b + 1))
                break;
            if (x < std::ldexp(1.0, b))
                continue;
            for (int k = -2; k <= 2; k++) {
                double xk = from_bits(bits_of(x) + uint64_t(int64_t(k)));
                check(kAtan, xk, tiny);
                check(kAtan, -xk, tiny);
            }
            done++;
        }
    }
    mpfr_clears(c, f, d, m, y, (mpfr_ptr) nullptr);
    return report(tiny) && ok;
}

bool special_values()
{
    struct Case {
        double (*f)(double);
        double x, want;
    } cases[] = {
        {_tamvex_log_seed, 0.0, -INFINITY},
        {_tamvex_log_seed, -0.0, -INFINITY},
        {_tamvex_log_seed, 1.0, 0.0},
        {_tamvex_log_seed, INFINITY, INFINITY},
        {_tamvex_log_seed, -1.0, NAN},
        {_tamvex_log_seed, -INFINITY, NAN},
        {_tamvex_log_seed, -0x1p-1074, NAN},
        {_tamvex_log_seed, NAN, NAN},
        {_tamvex_log_seed, 0x1p-1074, -0x1.74385446d71c3p+9},      // -744.44007192138126
        {_tamvex_log_seed, 0x1.fffffffffffffp+1023, 0x1.62e42fefa39efp+9},
        {_tamvex_log_seed, 2.0, 0x1.62e42fefa39efp-1},
        {_tamvex_atan_seed, 0.0, 0.0},
        {_tamvex_atan_seed, -0.0, -0.0},
        {_tamvex_atan_seed, INFINITY, 0x1.921fb54442d18p+0},
        {_tamvex_atan_seed, -INFINITY, -0x1.921fb54442d18p+0},
        {_tamvex_atan_seed, NAN, NAN},
        {_tamvex_atan_seed, 0x1p-1074, 0x1p-1074},
        {_tamvex_atan_seed, -0x1.fffffffffffffp-28, -0x1.fffffffffffffp-28},
        {_tamvex_atan_seed, 1.0, 0x1.921fb54442d18p-1},
        {_tamvex_atan_seed, -1.0, -0x1.921fb54442d18p-1},
        {_tamvex_atan_seed, 0x1p53, 0x1.921fb54442d18p+0},
        {_tamvex_atan_seed, 0x1.fffffffffffffp+1023, 0x1.921fb54442d18p+0},
    };
    int wrong = 0;
    for (const Case &c : cases) {
        double got = c.f(c.x);
        bool same = std::isnan(c.want) ? std::isnan(got) : bits_of(got) == bits_of(c.want);
        if (!same) {
            std::printf("  WRONG special value at %a: %a, expected %a\n", c.x, got, c.want);
            wrong++;
        }
    }
    if (!std::isnan(_tamvex_log_seed(-1.0)) || std::signbit(_tamvex_log_seed(-1.0)))
        wrong++;
    std::printf("special values: %d wrong\n", wrong);
    return wrong == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    long n_random = 1000000, n_hard = 20000;
    uint64_t seed = 20261216;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--random"))
            n_random = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--hard"))
            n_hard = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed"))
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: %s [--random N] [--hard N] [--seed S]\n", argv[0]);
            return 2;
        }
    }
    bool ok = special_values();
    ok = hard_inputs(n_hard) && ok;
    ok = random_inputs(n_random, seed) && ok;
    std::puts(ok ? "all correctly rounded" : "FAILED");
    return ok ? 0 : 1;
}
