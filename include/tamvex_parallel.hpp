// tamvex_parallel.hpp - a pool of threads for the matrix products of
// tvx::float128 and tvx::complex128, with results that do not depend on the
// number of threads.
//
// The pool: plain std::thread workers, started on first use, waiting on a
// condition variable between jobs.  A job is a fixed partition of [0, count)
// into one contiguous range per thread (range t = [count*t/T,
// count*(t+1)/T)); the calling thread runs range 0 and waits for the rest.
// Ranges are independent pieces of output, each computed by the same
// operations in the same order as on one thread, so the bits are those of
// one thread whatever T is.  When the pool is already running a job (a call
// from a worker, or from another thread of the caller's own), the new job
// runs whole on the calling thread: the threads in use never exceed the
// pool's.  Small jobs (below min_work operations) stay on the calling thread.
//
// The thread count: tvx::parallel::set_num_threads(n), else the
// environment's TAMVEX_NUM_THREADS, else OMP_NUM_THREADS (its first
// number), else std::thread::hardware_concurrency().
//
// tvx::matmul(A, B, C, ...) over element pointers with strides (counted in
// elements) computes C[i, j] = +0, then + A[i, k] * B[k, j] for k = 0, 1, ...
// with the class layer's + and *, row blocks or column blocks on the pool.
#ifndef TAMVEX_PARALLEL_HPP
#define TAMVEX_PARALLEL_HPP

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <pthread.h>
#endif

namespace tvx {
namespace parallel {

// Jobs below this many multiply-adds (about 30 microseconds on one core)
// run on the calling thread; each thread of a larger job gets at least as
// many.
constexpr double min_work = 32768.0;

namespace detail {

// The thread count from the environment: TAMVEX_NUM_THREADS, else the
// first number of OMP_NUM_THREADS, else the hardware's; at least 1.
inline int default_threads()
{
    for (const char *name : {"TAMVEX_NUM_THREADS", "OMP_NUM_THREADS"}) {
        const char *v = std::getenv(name);
        if (v && *v) {
            const long n = std::strtol(v, nullptr, 10);
            if (n >= 1)
                return int(std::min(n, 1024L));
        }
    }
    const unsigned h = std::thread::hardware_concurrency();
    return h ? int(h) : 1;
}

// The pool.  `busy` is held for the whole of a job, so a second caller
// finds it taken and runs alone.  Workers are numbered 1..T-1 and run the
// range of their number in each generation of jobs.
class pool {
public:
    std::mutex busy;

    ~pool() { stop(); }

    // fn(begin, end) over the T ranges of [0, count), T >= 1, with `busy`
    // held by the caller.
    void run(std::ptrdiff_t count, int T, const std::function<void(std::ptrdiff_t, std::ptrdiff_t)> &fn)
    {
        if (int(workers_.size()) != T - 1) {
            stop();
            for (int w = 1; w < T; ++w)
                workers_.emplace_back([this, w, g = generation_] { work(w, g); });
        }
        {
            std::lock_guard<std::mutex> l(m_);
            job_ = &fn;
            count_ = count;
            threads_ = T;
            pending_ = T - 1;
            ++generation_;
        }
        wake_.notify_all();
        fn(0, count / T);
        std::unique_lock<std::mutex> l(m_);
        done_.wait(l, [this] { return pending_ == 0; });
        job_ = nullptr;
    }

private:
    std::mutex m_;   // guards what follows
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    const std::function<void(std::ptrdiff_t, std::ptrdiff_t)> *job_ = nullptr;
    std::ptrdiff_t count_ = 0;
    int threads_ = 1, pending_ = 0;
    unsigned long generation_ = 0;
    bool quit_ = false;

    // Worker w, started while generation `seen` was the last job.
    void work(int w, unsigned long seen)
    {
        for (;;) {
            std::unique_lock<std::mutex> l(m_);
            wake_.wait(l, [&] { return quit_ || generation_ != seen; });
            if (quit_)
                return;
            seen = generation_;
            const auto *fn = job_;
            const std::ptrdiff_t c = count_;
            const int T = threads_;
            l.unlock();
            (*fn)(c * w / T, c * (w + 1) / T);
            l.lock();
            if (--pending_ == 0)
                done_.notify_one();
        }
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread &t : workers_)
            t.join();
        workers_.clear();
        quit_ = false;
    }
};

struct state {
    std::atomic<pool *> p{new pool};   // never destroyed: workers may outlive static destructors
    std::atomic<int> threads{default_threads()};
};

// A forked child has none of the parent's workers (and maybe a lock taken
// by one of them): it starts a new pool, leaving the old one behind.
inline void after_fork();

inline state &global()
{
    static state s;
#if defined(__unix__) || defined(__APPLE__)
    static const int registered = pthread_atfork(nullptr, nullptr, after_fork);
    (void)registered;
#endif
    return s;
}

inline void after_fork() { global().p = new pool; }

}  // namespace detail

// The number of threads of the pool (calling thread included).
inline int get_num_threads() { return detail::global().threads; }

// Sets it (n >= 1), or back to the environment's default (n <= 0).  Takes
// effect from the next job; one that is running keeps its threads.
inline void set_num_threads(int n)
{
    detail::global().threads = n >= 1 ? std::min(n, 1024) : detail::default_threads();
}

// fn(begin, end) over a fixed partition of [0, count) into T contiguous
// ranges, T = min(threads, count, work / min_work) where work is the job's
// number of multiply-adds: ranges 1..T-1 on the pool's workers when it is
// free; else (T <= 1, or the pool busy) fn(0, count) on the calling thread.
// fn must not throw.
template <class F>
void for_ranges(std::ptrdiff_t count, double work, F &&fn)
{
    detail::state &s = detail::global();
    const double by_work = work / min_work;
    int T = int(std::min<double>({double(s.threads), double(count), by_work}));
    detail::pool *p = s.p;
    std::unique_lock<std::mutex> l;
    if (T > 1)
        l = std::unique_lock<std::mutex>(p->busy, std::try_to_lock);
    if (!l.owns_lock()) {
        if (count > 0)
            fn(std::ptrdiff_t(0), count);
        return;
    }
    const std::function<void(std::ptrdiff_t, std::ptrdiff_t)> job = fn;
    p->run(count, T, job);
}

// C = A B for the n x k matrix A and the k x m matrix B, element pointers
// of any element type with strides in bytes, by kernel(A, sAi, sAk, B, sBk,
// sBj, C, sCi, sCj, n, k, m) on blocks of rows of C (or of columns, when
// there are more columns than rows).  The kernel must give each element of
// C a result that does not depend on the block it is in; C must not
// overlap A or B (else call the kernel alone).
template <class Kernel>
void matmul_blocks(Kernel &&kernel, const char *A, std::ptrdiff_t sAi, std::ptrdiff_t sAk, const char *B,
                   std::ptrdiff_t sBk, std::ptrdiff_t sBj, char *C, std::ptrdiff_t sCi, std::ptrdiff_t sCj,
                   std::ptrdiff_t n, std::ptrdiff_t k, std::ptrdiff_t m)
{
    const double work = double(n) * double(k) * double(m);
    if (n >= m)
        for_ranges(n, work, [&](std::ptrdiff_t i0, std::ptrdiff_t i1) {
            kernel(A + i0 * sAi, sAi, sAk, B, sBk, sBj, C + i0 * sCi, sCi, sCj, i1 - i0, k, m);
        });
    else
        for_ranges(m, work, [&](std::ptrdiff_t j0, std::ptrdiff_t j1) {
            kernel(A, sAi, sAk, B + j0 * sBj, sBk, sBj, C + j0 * sCj, sCi, sCj, n, k, j1 - j0);
        });
}

}  // namespace parallel

// C[i, j] = sum over k of A[i, k] B[k, j] for T = tvx::float128 or
// tvx::complex128 (any type with T() = +0, + and *): acc = T(), then acc =
// acc + A[i, k] * B[k, j] for k = 0, 1, ..., k - 1, stored in C[i, j]; the
// strides count elements.  Blocks of C on the pool (tvx::parallel); C must
// not overlap A or B.
template <class T>
void matmul(const T *A, std::ptrdiff_t sAi, std::ptrdiff_t sAk, const T *B, std::ptrdiff_t sBk, std::ptrdiff_t sBj,
            T *C, std::ptrdiff_t sCi, std::ptrdiff_t sCj, std::ptrdiff_t n, std::ptrdiff_t k, std::ptrdiff_t m)
{
    const std::ptrdiff_t bytes = std::ptrdiff_t(sizeof(T));
    auto kernel = [](const char *a, std::ptrdiff_t ai, std::ptrdiff_t ak, const char *b, std::ptrdiff_t bk,
                     std::ptrdiff_t bj, char *c, std::ptrdiff_t ci, std::ptrdiff_t cj, std::ptrdiff_t rows,
                     std::ptrdiff_t depth, std::ptrdiff_t cols) {
        for (std::ptrdiff_t i = 0; i < rows; ++i)
            for (std::ptrdiff_t j = 0; j < cols; ++j) {
                T acc = T();
                for (std::ptrdiff_t q = 0; q < depth; ++q)
                    acc = acc + *reinterpret_cast<const T *>(a + i * ai + q * ak) *
                                    *reinterpret_cast<const T *>(b + q * bk + j * bj);
                *reinterpret_cast<T *>(c + i * ci + j * cj) = acc;
            }
    };
    parallel::matmul_blocks(kernel, reinterpret_cast<const char *>(A), sAi * bytes, sAk * bytes,
                            reinterpret_cast<const char *>(B), sBk * bytes, sBj * bytes, reinterpret_cast<char *>(C),
                            sCi * bytes, sCj * bytes, n, k, m);
}

}  // namespace tvx

#endif  // TAMVEX_PARALLEL_HPP
