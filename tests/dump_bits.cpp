// Prints the exact lanes of many results, one line per call, so that builds
// with different flags (-O2, -O3 -march=native with FMA available, the
// sanitizers) can be compared byte for byte: the library's results must not
// depend on how it was compiled.
#include <cinttypes>
#include <cstdio>
#include <random>

#include "oracle.h"
#include "tamvex.h"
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
    return 0;
}
