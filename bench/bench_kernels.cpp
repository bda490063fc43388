// Speed of the array kernels (tamvex_lanes) on each vector width,
// nanoseconds per element (per multiply-add for the matrix product), one
// thread.  Not a
// test: nothing here asserts a time.  Arguments: uniform in [-5, 5] for the
// arithmetic and exp, sin, cos, tan, atan, sinh, cosh, tanh and the
// comparisons; in (0, 10] for sqrt and log and the base of power; in
// [-0.999, 0.999] for asin and acos; trailing parts
// filled (random values below half an ulp of the leading part).
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>
#include <random>
#include <vector>

#include "tamvex_lanes/tamvex_lanes.hpp"

namespace {

namespace k = tvx::lanes;
using T = k::kernel_table;

// Element count for every kernel except the matrix product. At two doubles an element, each array
// takes 3.2 MB.
constexpr ptrdiff_t N = 200000;

// Returns n elements as 2 * n doubles, leading part at index 2 * i and trailing part right after
// it. The generator is reseeded on each call, so both paths of a kernel are timed on identical
// operands.
std::vector<double> random_elements(ptrdiff_t n, double low, double high, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> d(low, high);
    std::vector<double> v(2 * n);
    for (ptrdiff_t i = 0; i < n; i++) {
        double h = d(rng);
        // Zero has no exponent: ilogb would return a huge negative sentinel, and subtracting 54
        // from it could overflow int.
        if (h == 0.0)
            h = high;
        v[2 * i] = h;
        // The quotient stays within [-1, 1] as long as |low| <= |high| and high is nonzero, so the
        // trailing part is at most a quarter ulp of h. For h = 3.0, ilogb gives 1 and the bound is
        // 2^-53, while half an ulp is 2^-52.
        v[2 * i + 1] = std::ldexp(d(rng) / std::fabs(high), std::ilogb(h) - 54);
    }
    return v;
}

bool select(benchmark::State &state, k::width w)
{
    if (!k::use(w)) {
        state.SkipWithError("width not supported here");
        return false;
    }
    return true;
}

template <k::binary_kernel T::*F>
void binary(benchmark::State &state, k::width p, double low = -5.0, double high = 5.0)
{
    if (!select(state, p))
        return;
    std::vector<double> a = random_elements(N, low, high, 1), b = random_elements(N, -5, 5, 2), o(2 * N);
    for (auto _ : state) {
        (k::kernels().*F)((const char *)a.data(), 16, (const char *)b.data(), 16, (char *)o.data(), 16, N);
        benchmark::DoNotOptimize(o.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns/elem"] = benchmark::Counter(double(N) * state.iterations() * 1e-9,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <k::unary_kernel T::*F>
void unary(benchmark::State &state, k::width p, double low, double high)
{
    if (!select(state, p))
        return;
    std::vector<double> a = random_elements(N, low, high, 3), o(2 * N);
    for (auto _ : state) {
        (k::kernels().*F)((const char *)a.data(), 16, (char *)o.data(), 16, N);
        benchmark::DoNotOptimize(o.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns/elem"] = benchmark::Counter(double(N) * state.iterations() * 1e-9,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void sum(benchmark::State &state, k::width p)
{
    if (!select(state, p))
        return;
    std::vector<double> a = random_elements(N, -5, 5, 4);
    for (auto _ : state) {
        double acc[2] = {0.0, 0.0};
        k::sum_into((char *)acc, (const char *)a.data(), 16, N);
        benchmark::DoNotOptimize(acc);
    }
    state.counters["ns/elem"] = benchmark::Counter(double(N) * state.iterations() * 1e-9,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void dot(benchmark::State &state, k::width p)
{
    if (!select(state, p))
        return;
    std::vector<double> a = random_elements(N, -5, 5, 5), b = random_elements(N, -5, 5, 6);
    for (auto _ : state) {
        double out[2];
        k::dot((const char *)a.data(), 16, (const char *)b.data(), 16, N, (char *)out);
        benchmark::DoNotOptimize(out);
    }
    state.counters["ns/elem"] = benchmark::Counter(double(N) * state.iterations() * 1e-9,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/* An n x n matrix times an n x m one (m = n: square; m = 1: a vector). */
void matmul(benchmark::State &state, k::width p, ptrdiff_t n, ptrdiff_t m)
{
    if (!select(state, p))
        return;
    std::vector<double> a = random_elements(n * n, -1, 1, 7), b = random_elements(n * m, -1, 1, 8), c(2 * n * m);
    for (auto _ : state) {
        k::matmul((const char *)a.data(), 16 * n, 16, (const char *)b.data(), 16 * m, 16, (char *)c.data(), 16 * m,
                  16, n, n, m);
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns/madd"] = benchmark::Counter(double(n) * n * m * state.iterations() * 1e-9,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char **argv)
{
    struct entry {
        const char *name;
        std::function<void(benchmark::State &, k::width)> run;
    };
    const entry entries[] = {
        {"add", [](benchmark::State &s, k::width p) { binary<&T::add>(s, p); }},
        {"multiply", [](benchmark::State &s, k::width p) { binary<&T::multiply>(s, p); }},
        {"divide", [](benchmark::State &s, k::width p) { binary<&T::divide>(s, p); }},
        {"less", [](benchmark::State &s, k::width p) { binary<&T::less>(s, p); }},
        {"sqrt", [](benchmark::State &s, k::width p) { unary<&T::sqrt>(s, p, 1e-3, 10.0); }},
        {"exp", [](benchmark::State &s, k::width p) { unary<&T::exp>(s, p, -5.0, 5.0); }},
        {"log", [](benchmark::State &s, k::width p) { unary<&T::log>(s, p, 1e-3, 10.0); }},
        {"sin", [](benchmark::State &s, k::width p) { unary<&T::sin>(s, p, -5.0, 5.0); }},
        {"cos", [](benchmark::State &s, k::width p) { unary<&T::cos>(s, p, -5.0, 5.0); }},
        {"tan", [](benchmark::State &s, k::width p) { unary<&T::tan>(s, p, -5.0, 5.0); }},
        {"sinh", [](benchmark::State &s, k::width p) { unary<&T::sinh>(s, p, -5.0, 5.0); }},
        {"cosh", [](benchmark::State &s, k::width p) { unary<&T::cosh>(s, p, -5.0, 5.0); }},
        {"tanh", [](benchmark::State &s, k::width p) { unary<&T::tanh>(s, p, -5.0, 5.0); }},
        {"atan", [](benchmark::State &s, k::width p) { unary<&T::atan>(s, p, -5.0, 5.0); }},
        {"asin", [](benchmark::State &s, k::width p) { unary<&T::asin>(s, p, -0.999, 0.999); }},
        {"acos", [](benchmark::State &s, k::width p) { unary<&T::acos>(s, p, -0.999, 0.999); }},
        {"power", [](benchmark::State &s, k::width p) { binary<&T::power>(s, p, 1e-3, 10.0); }},
        {"atan2", [](benchmark::State &s, k::width p) { binary<&T::atan2>(s, p); }},
        {"floor", [](benchmark::State &s, k::width p) { unary<&T::floor>(s, p, -5.0, 5.0); }},
        {"sum", sum},
        {"dot", dot},
        {"matmul256", [](benchmark::State &s, k::width p) { matmul(s, p, 256, 256); }},
        {"matvec1024", [](benchmark::State &s, k::width p) { matmul(s, p, 1024, 1); }},
    };
    for (const entry &e : entries)
        for (k::width p : {k::width::scalar, k::width::sse2, k::width::avx2, k::width::avx512, k::width::neon}) {
            if (!k::supported(p))
                continue;
            std::string name = std::string(e.name) + "/" + k::name(p);
            auto run = e.run;
            auto *b = benchmark::RegisterBenchmark(name.c_str(), [run, p](benchmark::State &s) { run(s, p); });
            b->Unit(benchmark::kMicrosecond);
            if (std::string(e.name).compare(0, 3, "mat") == 0)
                b->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
