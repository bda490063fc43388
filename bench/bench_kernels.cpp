// Speed of the numpy array kernels on each loop path, nanoseconds per
// element (per multiply-add for the matrix product), one thread.  Not a
// test: nothing here asserts a time.  Arguments: uniform in [-5, 5] for the
// arithmetic and exp, sin, cos; in (0, 10] for sqrt and log; trailing parts
// filled (random values below half an ulp of the leading part).
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>
#include <random>
#include <vector>

#include "kernels.hpp"

namespace {

namespace k = tvxnp::kernels;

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

// The kernels take no path argument, so the path has to be set here before any of them is called.
// On false the run is already marked as skipped, and the caller must return without timing.
bool select(benchmark::State &state, k::path p)
{
    if (!k::use_path(p)) {
        state.SkipWithError("path not supported here");
        return false;
    }
    return true;
}

// The kernel is a template argument, so each instantiation calls one fixed function. Its strides
// are in bytes.
template <void (*F)(const char *, ptrdiff_t, const char *, ptrdiff_t, char *, ptrdiff_t, ptrdiff_t)>
void binary(benchmark::State &state, k::path p)
{
    if (!select(state, p))
        return;
    std::vector<double> a = random_elements(N, -5, 5, 1), b = random_elements(N, -5, 5, 2), o(2 * N);
    for (auto _ : state) {
        // A stride of 16 is one pair of doubles, so the elements are contiguous.
        F((const char *)a.data(), 16, (const char *)b.data(), 16, (char *)o.data(), 16, N);
        benchmark::DoNotOptimize(o.data());
        benchmark::ClobberMemory();
    }
    // kIsRate divides the count by the measured seconds and kInvert takes the reciprocal; the 1e-9
    // turns the result into nanoseconds. For example, 100 passes in 0.04 s give 0.02 / 0.04 = 0.5,
    // inverted to 2 ns per element.
    state.counters["ns/elem"] = benchmark::Counter(double(N) * state.iterations() * 1e-9,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The caller picks low and high to suit the function's domain: sqrt and log start at 1e-3 to stay
// positive.
template <void (*F)(const char *, ptrdiff_t, char *, ptrdiff_t, ptrdiff_t)>
void unary(benchmark::State &state, k::path p, double low, double high)
{
    if (!select(state, p))
        return;
    std::vector<double> a = random_elements(N, low, high, 3), o(2 * N);
    for (auto _ : state) {
        F((const char *)a.data(), 16, (char *)o.data(), 16, N);
        benchmark::DoNotOptimize(o.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns/elem"] = benchmark::Counter(double(N) * state.iterations() * 1e-9,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void sum(benchmark::State &state, k::path p)
{
    if (!select(state, p))
        return;
    std::vector<double> a = random_elements(N, -5, 5, 4);
    for (auto _ : state) {
        // Reset on every pass, so that each one adds the same elements to the same starting value.
        double acc[2] = {0.0, 0.0};
        k::sum_into((char *)acc, (const char *)a.data(), 16, N);
        benchmark::DoNotOptimize(acc);
    }
    state.counters["ns/elem"] = benchmark::Counter(double(N) * state.iterations() * 1e-9,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void dot(benchmark::State &state, k::path p)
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

void matmul(benchmark::State &state, k::path p)
{
    if (!select(state, p))
        return;
    const ptrdiff_t n = state.range(0);
    std::vector<double> a = random_elements(n * n, -1, 1, 7), b = random_elements(n * n, -1, 1, 8), c(2 * n * n);
    for (auto _ : state) {
        // Both strides are given per matrix: 16 * n bytes from row to row, 16 from column to
        // column. At n = 256 a row spans 4096 bytes.
        k::matmul((const char *)a.data(), 16 * n, 16, (const char *)b.data(), 16 * n, 16, (char *)c.data(), 16 * n,
                  16, n, n, n);
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    // An n by n product takes n^3 multiply-adds, 16777216 a pass at n = 256.
    state.counters["ns/madd"] = benchmark::Counter(double(n) * n * n * state.iterations() * 1e-9,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char **argv)
{
    struct entry {
        const char *name;
        std::function<void(benchmark::State &, k::path)> run;
    };
    const entry entries[] = {
        {"add", [](benchmark::State &s, k::path p) { binary<k::add>(s, p); }},
        {"multiply", [](benchmark::State &s, k::path p) { binary<k::multiply>(s, p); }},
        {"divide", [](benchmark::State &s, k::path p) { binary<k::divide>(s, p); }},
        {"sqrt", [](benchmark::State &s, k::path p) { unary<k::sqrt>(s, p, 1e-3, 10.0); }},
        {"exp", [](benchmark::State &s, k::path p) { unary<k::exp>(s, p, -5.0, 5.0); }},
        {"log", [](benchmark::State &s, k::path p) { unary<k::log>(s, p, 1e-3, 10.0); }},
        {"sin", [](benchmark::State &s, k::path p) { unary<k::sin>(s, p, -5.0, 5.0); }},
        {"cos", [](benchmark::State &s, k::path p) { unary<k::cos>(s, p, -5.0, 5.0); }},
        {"sum", sum},
        {"dot", dot},
        {"matmul256", matmul},
    };
    // Registers every kernel once per path, under names such as add/plain and add/avx2.
    for (const entry &e : entries)
        for (k::path p : {k::path::plain, k::path::avx2}) {
            std::string name = std::string(e.name) + "/" + (p == k::path::plain ? "plain" : "avx2");
            // Copied so that the registered lambda owns its function and does not refer to the
            // loop variable.
            auto run = e.run;
            auto *b = benchmark::RegisterBenchmark(name.c_str(), [run, p](benchmark::State &s) { run(s, p); });
            b->Unit(benchmark::kMicrosecond);
            // matmul reads its order from state.range(0), so it must be registered with an Arg.
            // The string has to match the name in the table.
            if (std::string(e.name) == "matmul256")
                b->Arg(256)->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
