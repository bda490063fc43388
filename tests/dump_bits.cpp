// Prints the exact lanes of many results, one line per call, so that builds
// with different flags (-O2, -O3 -march=native with FMA available, the
// sanitizers), compilers and machines (x86-64, AArch64) can be compared
// line by line: the library's results must not depend on how or where it
// was compiled.  tests/compare_dumps.py compares two outputs, NaN lanes as
// NaN.
#include <cfloat>
#include <cinttypes>
#include <cstdio>
#include <random>
#include <vector>

#include "oracle.h"
#include "tamvex.h"
#include "tamvex_accurate.h"
#include "tamvex_complex.hpp"
#include "tamvex_io.h"
#include "tamvex_math.h"
#include "tamvex_utils.h"

namespace {

void put(const char *name, tamvex r)
{
    std::printf("%s %016" PRIx64 " %016" PRIx64 "\n", name, oracle::bits(oracle::hi(r)), oracle::bits(oracle::lo(r)));
}

void put(const char *name, const tvx::complex128 &z)
{
    char part[32];
    std::snprintf(part, sizeof part, "%s.re", name);
    put(part, z.data.real);
    std::snprintf(part, sizeof part, "%s.im", name);
    put(part, z.data.imag);
}

typedef tamvex (*unary_fn)(tamvex);
typedef tamvex (*binary_fn)(tamvex, tamvex);
const struct { const char *name; unary_fn f; } all_unary[] = {
    {"sqrt", tamvex_sqrt}, {"abs", tamvex_abs},     {"neg", tamvex_neg},     {"exp", tamvex_exp},
    {"log", tamvex_log},   {"sinh", tamvex_sinh},   {"cosh", tamvex_cosh},   {"tanh", tamvex_tanh},
    {"floor", tamvex_floor}, {"ceil", tamvex_ceil}, {"trunc", tamvex_trunc}, {"round", tamvex_round},
    {"sin", tamvex_sin},   {"cos", tamvex_cos},     {"tan", tamvex_tan},     {"atan", tamvex_atan},
    {"asin", tamvex_asin}, {"acos", tamvex_acos},
};
const struct { const char *name; binary_fn f; } all_binary[] = {
    {"add", tamvex_add}, {"sub", tamvex_sub},     {"mul", tamvex_mul},     {"div", tamvex_div},
    {"pow", tamvex_pow}, {"atan2", tamvex_atan2}, {"fmod", tamvex_fmod},
};

void complex_unary(const tvx::complex128 &a)
{
    put("cabs", tvx::abs(a).data);
    put("cabs_sqr", tvx::abs_sqr(a).data);
    put("csin", tvx::sin(a));
    put("ccos", tvx::cos(a));
    put("ctan", tvx::tan(a));
    put("csinh", tvx::sinh(a));
    put("ccosh", tvx::cosh(a));
    put("ctanh", tvx::tanh(a));
}

void complex_binary(const tvx::complex128 &a, const tvx::complex128 &b)
{
    put("cadd", a + b);
    put("csub", a - b);
    put("cmul", a * b);
    put("cdiv", a / b);
}

// Formatting with the default 32 digits and with the most, 60, and the
// 60-digit text read back.
void text(tamvex x)
{
    char buf[128];
    tamvex_to_string(buf, sizeof buf, x);
    std::printf("to_string %s\n", buf);
    tamvex_to_string_prec(buf, sizeof buf, x, 60);
    std::printf("to_string_60 %s\n", buf);
    put("from_string", tamvex_from_string(buf));
}

// Every function on special operands: zeros of both signs, infinities, NaNs
// of both signs and in either lane, the ends of the range, and values at the
// thresholds of the special paths.  Many of these results are NaN.
void special_operands()
{
    const double nan = oracle::qnan, inf = oracle::inf;
    const tamvex special[] = {
        oracle::v(0.0),          oracle::v(-0.0),        oracle::v(-0.0, -0.0),  oracle::v(0.0, -0.0),
        oracle::v(1.0),          oracle::v(-1.0),        oracle::v(0.5),         oracle::v(2.0, -0x1p-60),
        oracle::v(inf),          oracle::v(-inf),        oracle::v(nan),         oracle::v(-nan),
        oracle::v(nan, nan),     oracle::v(1.0, nan),    oracle::v(1.0, inf),    oracle::v(DBL_MAX),
        oracle::v(-DBL_MAX),     oracle::v(DBL_MAX, 0x1p969), oracle::v(0x1p-1074), oracle::v(-0x1p-1022),
        oracle::v(1e300),        oracle::v(1e-300),      oracle::v(709.8),       oracle::v(-745.2),
        oracle::v(0x1p52, 0.5),  oracle::v(1e19),        oracle::v(0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54),
    };
    for (const auto &u : all_unary)
        for (tamvex a : special)
            put(u.name, u.f(a));
    for (const auto &b : all_binary)
        for (tamvex x : special)
            for (tamvex y : special)
                put(b.name, b.f(x, y));

    // Complex values from a smaller set of parts, every pair as real and
    // imaginary part.
    const tamvex part[] = {oracle::v(0.0), oracle::v(-0.0), oracle::v(1.5), oracle::v(-0.75, 1e-17),
                           oracle::v(inf), oracle::v(-inf), oracle::v(nan), oracle::v(1e300),
                           oracle::v(800.0)};
    std::vector<tvx::complex128> z;
    for (tamvex re : part)
        for (tamvex im : part)
            z.push_back(tvx::complex128(tamvex_complex{re, im}));
    for (const auto &a : z) {
        complex_unary(a);
        for (const auto &b : z)
            complex_binary(a, b);
    }
}

// The accurate family (tamvex_accurate.h) on its own random arguments and on
// the special operands, after everything else, so that the lines above do
// not move.
void accurate_family()
{
    std::mt19937_64 rng(27);
    const struct { const char *name; tamvex (*f)(tamvex); int emin, emax; bool positive; } acc[] = {
        {"acc_exp", tamvex_acc_exp, -30, 9, false},      {"acc_exp2", tamvex_acc_exp2, -30, 9, false},
        {"acc_expm1", tamvex_acc_expm1, -60, 9, false},  {"acc_log", tamvex_acc_log, -1074, 1023, true},
        {"acc_log2", tamvex_acc_log2, -1000, 1000, true}, {"acc_log10", tamvex_acc_log10, -1000, 1000, true},
        {"acc_log1p", tamvex_acc_log1p, -60, 60, true},  {"acc_sinh", tamvex_acc_sinh, -60, 9, false},
        {"acc_cosh", tamvex_acc_cosh, -60, 9, false},    {"acc_tanh", tamvex_acc_tanh, -60, 6, false},
        {"acc_sqrt", tamvex_acc_sqrt, -1074, 1023, true}, {"acc_atanh", tamvex_acc_atanh, -60, -1, false},
        {"acc_asinh", tamvex_acc_asinh, -60, 60, false}, {"acc_acosh", tamvex_acc_acosh, 0, 60, true},
        {"acc_floor", tamvex_acc_floor, -4, 110, false}, {"acc_ceil", tamvex_acc_ceil, -4, 110, false},
        {"acc_trunc", tamvex_acc_trunc, -4, 110, false}, {"acc_rint", tamvex_acc_rint, -4, 110, false},
    };
    const double inf = oracle::inf, nan = oracle::qnan;
    const tamvex special[] = {oracle::v(0.0), oracle::v(-0.0), oracle::v(1.0), oracle::v(-1.0), oracle::v(0.5),
                              oracle::v(-0.5), oracle::v(2.5), oracle::v(inf), oracle::v(-inf), oracle::v(nan),
                              oracle::v(DBL_MAX), oracle::v(0x1p-1074), oracle::v(709.9), oracle::v(-710.0)};
    for (const auto &u : acc) {
        for (int i = 0; i < 3000; i++) {
            tamvex a = oracle::random_tamvex(rng, u.emin, u.emax);
            put(u.name, u.f(u.positive ? tamvex_abs(a) : a));
        }
        for (tamvex a : special)
            put(u.name, u.f(a));
    }
}

}  // namespace

int main()
{
    std::mt19937_64 rng(20261215);
    for (int i = 0; i < 20000; i++) {
        tamvex a = oracle::random_tamvex(rng, -600, 600);
        tamvex b = oracle::random_tamvex(rng, -600, 600);
        put("add", tamvex_add(a, b));
        put("sub", tamvex_sub(a, b));
        put("mul", tamvex_mul(a, b));
        put("div", tamvex_div(a, b));
        put("sqrt", tamvex_sqrt(tamvex_abs(a)));
    }
    // The elementary functions, on arguments where they do real work.
    struct { const char *name; tamvex (*f)(tamvex); int emin, emax; } unary[] = {
        {"exp", tamvex_exp, -30, 9},     {"log", tamvex_log, -1000, 1000}, {"sinh", tamvex_sinh, -30, 9},
        {"cosh", tamvex_cosh, -30, 9},   {"tanh", tamvex_tanh, -30, 9},    {"floor", tamvex_floor, -10, 70},
        {"ceil", tamvex_ceil, -10, 70},  {"trunc", tamvex_trunc, -10, 70}, {"round", tamvex_round, -10, 70},
        {"sin", tamvex_sin, -30, 80},    {"cos", tamvex_cos, -30, 80},     {"tan", tamvex_tan, -30, 80},
        {"atan", tamvex_atan, -60, 60},  {"asin", tamvex_asin, -60, -1},   {"acos", tamvex_acos, -60, -1},
    };
    for (const auto &u : unary)
        for (int i = 0; i < 5000; i++) {
            tamvex a = oracle::random_tamvex(rng, u.emin, u.emax);
            put(u.name, u.f(u.name[0] == 'l' ? tamvex_abs(a) : a));
        }
    for (int i = 0; i < 5000; i++) {
        tamvex a = oracle::random_tamvex(rng, -20, 20);
        tamvex b = oracle::random_tamvex(rng, -20, 20);
        put("pow", tamvex_pow(tamvex_abs(a), tamvex_mul(b, tamvex_from_double(0x1p-15))));
        put("atan2", tamvex_atan2(a, b));
        put("fmod", tamvex_fmod(a, b));
    }
    // Arguments at which the C library's log and atan variants (glibc picks
    // one by CPU: with and without FMA) gave different binary64 results, and
    // so today's tamvex_log and tamvex_atan differed between machines before
    // the library computed these first guesses itself.
    const double log_args[] = {
        0x1.be5e5b44d4a44p-20, 0x1.4e0c013e1e0e4p-3, 0x1.10d4b65ec1d72p-2, 0x1.cdd91989e9c5ap-2,
        0x1.1ca792daed2b7p-1, 0x1.53aeab92bfe10p-1, 0x1.88c5951512d01p-1, 0x1.9d9c652a292adp-1,
        0x1.afa43ed7d0293p-1, 0x1.be03d3749be09p-1, 0x1.c7c692e52afbap-1, 0x1.cf54cd9088b93p-1,
        0x1.d809af24f7e0bp-1, 0x1.e29e1d6502913p-1, 0x1.ebec9b0b68da7p-1, 0x1.18326bd805dacp+0,
        0x1.26b3093f80464p+0, 0x1.42461974d3b78p+0, 0x1.61b69b09d2ceep+0, 0x1.7dd619c8998fcp+0,
        0x1.c1e363f2eb4d1p+0, 0x1.408b751893fb6p+1, 0x1.a7c207c1de627p+2, 0x1.5b2c9c86e4c96p+17,
    };
    const double atan_args[] = {
        -0x1.fca8b73095da2p-1, -0x1.a09d4c8c4ba75p-2, -0x1.f64b44523caf6p-3, -0x1.a13ccd6d25642p-3,
        -0x1.4c0ef29b57293p-3, -0x1.fa048938a2bf8p-4, -0x1.d670ded7ea00ap-4, -0x1.a90f11d2a2165p-4,
        -0x1.82d15e81d7a0dp-4, -0x1.5638e67e211a2p-4, -0x1.2a3e21f15077ep-4, -0x1.e0013188c71fbp-5,
        0x1.c276058f17cecp-5, 0x1.24c6a4bcfa3ddp-4, 0x1.4fb6ff78efed7p-4, 0x1.7805915983674p-4,
        0x1.a5d6128e5d860p-4, 0x1.d07cc6372dc14p-4, 0x1.f8d1a261d5b13p-4, 0x1.4f1fa0dcc4c14p-3,
        0x1.aaf82a1bf0bc4p-3, 0x1.fe649e2105011p-3, 0x1.b28ae3f1b18b0p-2, 0x1.fd6f1fb2a88c2p-1,
    };
    for (double x : log_args)
        put("log", tamvex_log(tamvex_from_double(x)));
    for (double x : atan_args)
        put("atan", tamvex_atan(tamvex_from_double(x)));

    // Complex arithmetic and functions; the text functions over the whole
    // range of exponents.
    for (int i = 0; i < 2000; i++) {
        tvx::complex128 a(tamvex_complex{oracle::random_tamvex(rng, -30, 30), oracle::random_tamvex(rng, -30, 30)});
        tvx::complex128 b(tamvex_complex{oracle::random_tamvex(rng, -30, 30), oracle::random_tamvex(rng, -30, 30)});
        complex_binary(a, b);
        complex_unary(tvx::complex128(tamvex_complex{oracle::random_tamvex(rng, -30, 6),
                                                     oracle::random_tamvex(rng, -30, 6)}));
    }
    for (int i = 0; i < 5000; i++)
        text(oracle::random_tamvex(rng, -1074, 1023));
    special_operands();

    // Appended later, after every earlier line, so that those keep their
    // place: hypot and the complex square root (each scaled by powers of
    // two across the whole range of exponents), with their own generator.
    std::mt19937_64 rng2(26);
    for (int i = 0; i < 5000; i++) {
        tvx::float128 x(oracle::random_tamvex(rng2, -1074, 1023)), y(oracle::random_tamvex(rng2, -1074, 1023));
        put("hypot", tvx::hypot(x, y).data);
        put("csqrt", tvx::sqrt(tvx::complex128(x, y)));
        put("csqrt", tvx::sqrt(tvx::complex128(-x, y)));
    }
    accurate_family();
    return 0;
}
