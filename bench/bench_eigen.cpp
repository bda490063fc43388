// The costs that tamvex_eigen.hpp declares to Eigen, measured: throughput of
// an element-wise +, *, / and sqrt over arrays of float128 against the same
// loop in binary64 (Eigen counts costs in units of a binary64 operation),
// and Eigen's LU and QR solves in float128 against binary64 at the same
// order, all in one run.  bench/run.sh does not run this; run it by hand:
//   build/bench/bench_eigen --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <Eigen/LU>
#include <Eigen/QR>

#include "tamvex_eigen.hpp"

using tvx::float128;

namespace {

const int n_elems = 4096;

template <class T>
std::vector<T> values(unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> d(1.0, 2.0);
    std::vector<T> v;
    for (int i = 0; i < n_elems; i++)
        v.push_back(T(d(rng)) / T(3.0));
    return v;
}

template <class T, class Op>
void elementwise(benchmark::State &state, Op op)
{
    const std::vector<T> a = values<T>(1), b = values<T>(2);
    std::vector<T> c(n_elems);
    for (auto _ : state) {
        for (int i = 0; i < n_elems; i++)
            c[i] = op(a[i], b[i]);
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n_elems);
}

template <class T>
void add(benchmark::State &s) { elementwise<T>(s, [](const T &x, const T &y) { return x + y; }); }
template <class T>
void mul(benchmark::State &s) { elementwise<T>(s, [](const T &x, const T &y) { return x * y; }); }
template <class T>
void div(benchmark::State &s) { elementwise<T>(s, [](const T &x, const T &y) { return x / y; }); }
template <class T>
void root(benchmark::State &s)
{
    using std::sqrt;
    elementwise<T>(s, [](const T &x, const T &) { return sqrt(x); });
}

template <class T>
Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic> random_matrix(int n)
{
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic> a(n, n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            a(i, j) = T(d(rng));
    return a;
}

template <class T>
void lu_solve(benchmark::State &state)
{
    const int n = int(state.range(0));
    const auto a = random_matrix<T>(n);
    const Eigen::Matrix<T, Eigen::Dynamic, 1> b = a.col(0);
    for (auto _ : state) {
        Eigen::Matrix<T, Eigen::Dynamic, 1> x = a.partialPivLu().solve(b);
        benchmark::DoNotOptimize(x.data());
    }
}

template <class T>
void qr_solve(benchmark::State &state)
{
    const int n = int(state.range(0));
    const auto a = random_matrix<T>(n);
    const Eigen::Matrix<T, Eigen::Dynamic, 1> b = a.col(0);
    for (auto _ : state) {
        Eigen::Matrix<T, Eigen::Dynamic, 1> x = a.householderQr().solve(b);
        benchmark::DoNotOptimize(x.data());
    }
}

BENCHMARK(add<double>);
BENCHMARK(add<float128>);
BENCHMARK(mul<double>);
BENCHMARK(mul<float128>);
BENCHMARK(div<double>);
BENCHMARK(div<float128>);
BENCHMARK(root<double>);
BENCHMARK(root<float128>);
BENCHMARK(lu_solve<double>)->Arg(100);
BENCHMARK(lu_solve<float128>)->Arg(100);
BENCHMARK(qr_solve<double>)->Arg(100);
BENCHMARK(qr_solve<float128>)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
