// The thread pool of tamvex_parallel.hpp and the products on it: the
// partition covers every index once; tvx::matmul and tvx::parallel_product
// give, for 1, 2, 3 and all threads, the bits of the plain chain of the
// class layer (acc = +0, then acc + a_k * b_k in k order); callers on
// threads of their own while the pool is busy get the same bits; the thread
// count follows set_num_threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include <Eigen/LU>
#include <Eigen/QR>

#include "tamvex_eigen.hpp"

using tvx::complex128;
using tvx::float128;

namespace {

std::vector<int> thread_counts()
{
    const int all = std::max(1, int(std::thread::hardware_concurrency()));
    std::vector<int> t = {1, 2, 3, all};
    return t;
}

// Sets the thread count for one scope and puts the previous one back.
struct threads {
    int before = tvx::parallel::get_num_threads();
    explicit threads(int n) { tvx::parallel::set_num_threads(n); }
    ~threads() { tvx::parallel::set_num_threads(before); }
};

// Random pairs over many binades (hi in [2^-40, 2^40], a full trailing
// part), so that another order of the sums would change the bits.
float128 random_value(std::mt19937_64 &g)
{
    std::uniform_real_distribution<double> u(0.5, 1.0), e(-40, 40), s(-0.5, 0.5);
    const double hi = std::ldexp(u(g), int(e(g))) * (g() & 1 ? -1 : 1);
    return float128(hi) + float128(std::ldexp(s(g), std::ilogb(hi) - 53));
}

template <class T>
T random_element(std::mt19937_64 &g);
template <>
float128 random_element<float128>(std::mt19937_64 &g) { return random_value(g); }
template <>
complex128 random_element<complex128>(std::mt19937_64 &g)
{
    const float128 re = random_value(g);
    return complex128(re, random_value(g));
}

template <class T>
std::vector<T> random_matrix(std::ptrdiff_t count, unsigned seed)
{
    std::mt19937_64 g(seed);
    std::vector<T> v(static_cast<size_t>(count));
    for (T &x : v)
        x = random_element<T>(g);
    return v;
}

// The bytes of the elements, for comparisons bit for bit.
template <class T>
bool same_bits(const std::vector<T> &a, const std::vector<T> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// C = A B (row-major, n x k times k x m) by the plain chain of the class layer.
template <class T>
std::vector<T> chain_product(const std::vector<T> &A, const std::vector<T> &B, std::ptrdiff_t n, std::ptrdiff_t k,
                             std::ptrdiff_t m)
{
    std::vector<T> C(size_t(n * m));
    for (std::ptrdiff_t i = 0; i < n; ++i)
        for (std::ptrdiff_t j = 0; j < m; ++j) {
            T acc = T();
            for (std::ptrdiff_t q = 0; q < k; ++q)
                acc = acc + A[size_t(i * k + q)] * B[size_t(q * m + j)];
            C[size_t(i * m + j)] = acc;
        }
    return C;
}

}  // namespace

TEST(Parallel, RangesCoverEveryIndexOnce)
{
    for (int t : thread_counts())
        for (std::ptrdiff_t count : {1, 2, 3, 7, 64, 1000}) {
            threads scope(t);
            std::vector<std::atomic<int>> hits(static_cast<size_t>(count));
            tvx::parallel::for_ranges(count, 1e9, [&](std::ptrdiff_t b, std::ptrdiff_t e) {
                for (std::ptrdiff_t i = b; i < e; ++i)
                    hits[size_t(i)]++;
            });
            for (auto &h : hits)
                EXPECT_EQ(h.load(), 1) << "threads " << t << ", count " << count;
        }
}

TEST(Parallel, SmallJobsStayOnTheCallingThread)
{
    threads scope(4);
    const std::thread::id self = std::this_thread::get_id();
    bool elsewhere = false;
    tvx::parallel::for_ranges(100, tvx::parallel::min_work - 1, [&](std::ptrdiff_t, std::ptrdiff_t) {
        elsewhere = elsewhere || std::this_thread::get_id() != self;
    });
    EXPECT_FALSE(elsewhere);
}

TEST(Parallel, SetNumThreads)
{
    threads scope(3);
    EXPECT_EQ(tvx::parallel::get_num_threads(), 3);
    tvx::parallel::set_num_threads(0);   // the environment's default
    EXPECT_GE(tvx::parallel::get_num_threads(), 1);
}

template <class T>
void check_matmul_bits(std::ptrdiff_t n, std::ptrdiff_t k, std::ptrdiff_t m, unsigned seed)
{
    const std::vector<T> A = random_matrix<T>(n * k, seed), B = random_matrix<T>(k * m, seed + 1);
    const std::vector<T> want = chain_product(A, B, n, k, m);
    for (int t : thread_counts()) {
        threads scope(t);
        std::vector<T> C(size_t(n * m));
        tvx::matmul(A.data(), k, 1, B.data(), m, 1, C.data(), m, 1, n, k, m);
        EXPECT_TRUE(same_bits(C, want)) << "threads " << t << ", " << n << " x " << k << " x " << m;
        // The transposed layout: C^T = B^T A^T through strides alone.
        std::vector<T> Ct(size_t(n * m));
        tvx::matmul(A.data(), k, 1, B.data(), m, 1, Ct.data(), 1, n, n, k, m);
        for (std::ptrdiff_t i = 0; i < n; ++i)
            for (std::ptrdiff_t j = 0; j < m; ++j)
                ASSERT_EQ(std::memcmp(&Ct[size_t(j * n + i)], &want[size_t(i * m + j)], sizeof(T)), 0);
    }
}

TEST(Parallel, MatmulHasTheBitsOfOneThread)
{
    check_matmul_bits<float128>(70, 60, 50, 1);   // blocks of rows
    check_matmul_bits<float128>(3, 80, 400, 2);   // blocks of columns
    check_matmul_bits<float128>(5000, 20, 1, 3);  // matrix x vector
    check_matmul_bits<complex128>(40, 30, 35, 4);
}

TEST(Parallel, EigenProductHasTheBitsOfTheChain)
{
    typedef Eigen::Matrix<float128, Eigen::Dynamic, Eigen::Dynamic> M;
    const std::ptrdiff_t n = 64, k = 48, m = 56;
    const std::vector<float128> A = random_matrix<float128>(n * k, 5), B = random_matrix<float128>(k * m, 6);
    const std::vector<float128> want = chain_product(A, B, n, k, m);
    M a(n, k), b(k, m);
    for (std::ptrdiff_t i = 0; i < n; ++i)
        for (std::ptrdiff_t q = 0; q < k; ++q)
            a(i, q) = A[size_t(i * k + q)];
    for (std::ptrdiff_t q = 0; q < k; ++q)
        for (std::ptrdiff_t j = 0; j < m; ++j)
            b(q, j) = B[size_t(q * m + j)];
    for (int t : thread_counts()) {
        threads scope(t);
        const M c = tvx::parallel_product(a, b);
        // A block expression (row-major transpose of a slice) is evaluated first.
        const M ct = tvx::parallel_product(b.transpose(), a.transpose().leftCols(n / 2));
        for (std::ptrdiff_t i = 0; i < n; ++i)
            for (std::ptrdiff_t j = 0; j < m; ++j) {
                ASSERT_EQ(std::memcmp(&c(i, j), &want[size_t(i * m + j)], sizeof(float128)), 0);
                if (i < n / 2) {
                    ASSERT_EQ(std::memcmp(&ct(j, i), &want[size_t(i * m + j)], sizeof(float128)), 0);
                }
            }
    }
}

TEST(Parallel, ConcurrentCallersGetTheBitsOfOneThread)
{
    const std::ptrdiff_t n = 80, k = 60, m = 70;
    const std::vector<float128> A = random_matrix<float128>(n * k, 7), B = random_matrix<float128>(k * m, 8);
    const std::vector<float128> want = chain_product(A, B, n, k, m);
    threads scope(int(std::max(2u, std::thread::hardware_concurrency())));
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 6; ++c)
        callers.emplace_back([&] {
            for (int r = 0; r < 3; ++r) {
                std::vector<float128> C(size_t(n * m));
                tvx::matmul(A.data(), k, 1, B.data(), m, 1, C.data(), m, 1, n, k, m);
                if (!same_bits(C, want))
                    wrong++;
            }
        });
    for (std::thread &t : callers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Eigen's own product of float128 matrices runs through tvx::matmul (the
// specialisation of its GEMM in tamvex_eigen.hpp), and so do the blocked
// updates of its decompositions: their results have the same bits on any
// thread count.
TEST(Parallel, EigenGemmAndDecompositionsHaveTheBitsOfOneThread)
{
    typedef Eigen::Matrix<float128, Eigen::Dynamic, Eigen::Dynamic> M;
    const std::ptrdiff_t n = 160;
    const std::vector<float128> A = random_matrix<float128>(n * n, 9), B = random_matrix<float128>(n * n, 10);
    const std::vector<float128> want = chain_product(A, B, n, n, n);
    M a(n, n), b(n, n);
    for (std::ptrdiff_t i = 0; i < n; ++i)
        for (std::ptrdiff_t j = 0; j < n; ++j) {
            a(i, j) = A[size_t(i * n + j)];
            b(i, j) = B[size_t(i * n + j)];
        }
    M lu_one, qr_one;
    for (int t : thread_counts()) {
        threads scope(t);
        const M c = a * b;
        for (std::ptrdiff_t i = 0; i < n; ++i)
            for (std::ptrdiff_t j = 0; j < n; ++j)
                ASSERT_EQ(std::memcmp(&c(i, j), &want[size_t(i * n + j)], sizeof(float128)), 0) << "threads " << t;
        const M lu = Eigen::PartialPivLU<M>(a).solve(b);
        const M qr = Eigen::HouseholderQR<M>(a).solve(b);
        if (t == 1) {
            lu_one = lu;
            qr_one = qr;
        }
        EXPECT_EQ(std::memcmp(lu.data(), lu_one.data(), sizeof(float128) * size_t(n * n)), 0) << "threads " << t;
        EXPECT_EQ(std::memcmp(qr.data(), qr_one.data(), sizeof(float128) * size_t(n * n)), 0) << "threads " << t;
    }
}
