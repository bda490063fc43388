// Prints the exact lanes of many results, one line per call, so that builds
// with different flags (-O2, -O3 -march=native with FMA available, the
// sanitizers) can be compared byte for byte: the library's results must not
// depend on how it was compiled.
#include <cinttypes>
#include <cstdio>
#include <random>

#include "oracle.h"
#include "tamvex.h"
#include "tamvex_math.h"
#include "tamvex_utils.h"

namespace {

void put(const char *name, tamvex r)
{
    std::printf("%s %016" PRIx64 " %016" PRIx64 "\n", name, oracle::bits(oracle::hi(r)), oracle::bits(oracle::lo(r)));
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
    return 0;
}
