// Cost per call of tamvex against its peers: QD's dd_real, MPFR at 106 bits,
// GCC's __float128 (libquadmath) and plain double as the floor.
//
// Every library gets the same inputs: values are drawn once as normalised
// pairs {hi, lo} and converted to each representation before timing.  The
// five operations are timed twice:
//   latency     x = op(x, a[i]) along an array, every step waiting for the
//               previous result (sqrt: x = sqrt(x), see below);
//   throughput  r[i] = op(a[i], b[i]) over independent arrays.
// Functions and text conversion are timed over independent arrays.  Results
// leave through benchmark::DoNotOptimize / ClobberMemory, so no call can be
// dropped.  Google Benchmark reports items_per_second; bench/report.py turns
// that into ns per call and the ratio tamvex / peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <mpfr.h>
#include <qd/dd_real.h>
extern "C" {
#include <quadmath.h>
}

#include "tamvex.h"
#include "tamvex_accurate.h"
#include "tamvex_charconv.h"
#include "tamvex_io.h"
#include "tamvex_math.h"
#include "tamvex_utils.h"

namespace {

constexpr int kN = 512;   // operands per batch: fits L1 for every library

// ---- Inputs, shared by all libraries -------------------------------------

struct Pair {
    double hi, lo;
};

std::mt19937_64 &engine()
{
    static std::mt19937_64 g(20261215);
    return g;
}

uint64_t rng()
{
    return engine()();
}

double uniform(double a, double b)
{
    return std::uniform_real_distribution<double>(a, b)(engine());
}

// A trailing part below half an ulp of hi, random sign.
Pair with_lo(double hi)
{
    if (hi == 0.0)
        return {0.0, 0.0};
    double l = std::ldexp(double(rng() >> 11), std::ilogb(hi) - 106);
    return {hi, (rng() & 1) ? -l : l};
}

Pair from_tamvex(tamvex x)
{
    Pair p;
    tamvex_extract(x, &p.hi, &p.lo);
    return p;
}

// Uniform in [a, b].
std::vector<Pair> uniform_pairs(double a, double b)
{
    std::vector<Pair> v(kN);
    for (auto &p : v)
        p = with_lo(uniform(a, b));
    return v;
}

// Random sign, magnitude 10^u with u uniform in [e0, e1].
std::vector<Pair> log_uniform_pairs(double e0, double e1, bool both_signs)
{
    std::vector<Pair> v(kN);
    for (auto &p : v) {
        double m = std::pow(10.0, uniform(e0, e1));
        p = with_lo(both_signs && (rng() & 1) ? -m : m);
    }
    return v;
}

// Chain operands for + and -: every value appears once with each sign, in
// shuffled order, so a pass along the array returns the running value to
// about where it started and the chain never drifts out of range.
std::vector<Pair> additive_chain()
{
    std::vector<Pair> v = log_uniform_pairs(-3.0, 3.0, true);
    for (int i = kN / 2; i < kN; i++)
        v[i] = {-v[i - kN / 2].hi, -v[i - kN / 2].lo};
    std::shuffle(v.begin(), v.end(), engine());
    return v;
}

// Chain operands for * and /: values e^u, u in [-2, 2], each with its
// double-double reciprocal, shuffled (the product of a pass is about 1).
std::vector<Pair> multiplicative_chain()
{
    std::vector<Pair> v(kN);
    for (int i = 0; i < kN / 2; i++) {
        double m = std::exp(uniform(-2.0, 2.0));
        v[i] = with_lo((rng() & 1) ? -m : m);
        tamvex inv = tamvex_div(tamvex_from_double(1.0), tamvex_from_hi_lo(v[i].hi, v[i].lo));
        v[i + kN / 2] = from_tamvex(inv);
    }
    std::shuffle(v.begin(), v.end(), engine());
    return v;
}

// ---- Library adapters: one shape for all five -----------------------------
//
// set(r, pair), unary ops f(r, a), binary ops f(r, a, b) with r allowed to
// alias an operand, str(buf, n, x) at 32 significant digits, parse(r, text).

// The vector type carries alignment attributes that a template argument
// would drop (std::vector<__m128d> warns); a one-member struct keeps them and
// still travels in one register.
struct TV {
    tamvex v;
};

struct Tamvex {
    static constexpr const char *name = "tamvex";
    using T = TV;
    static void set(T &r, Pair p) { r.v = tamvex_from_hi_lo(p.hi, p.lo); }
    static void add(T &r, const T &a, const T &b) { r.v = tamvex_add(a.v, b.v); }
    static void sub(T &r, const T &a, const T &b) { r.v = tamvex_sub(a.v, b.v); }
    static void mul(T &r, const T &a, const T &b) { r.v = tamvex_mul(a.v, b.v); }
    static void div(T &r, const T &a, const T &b) { r.v = tamvex_div(a.v, b.v); }
    static void sqrt(T &r, const T &a) { r.v = tamvex_sqrt(a.v); }
    static void exp(T &r, const T &a) { r.v = tamvex_exp(a.v); }
    static void log(T &r, const T &a) { r.v = tamvex_log(a.v); }
    static void pow(T &r, const T &a, const T &b) { r.v = tamvex_pow(a.v, b.v); }
    static void sin(T &r, const T &a) { r.v = tamvex_sin(a.v); }
    static void cos(T &r, const T &a) { r.v = tamvex_cos(a.v); }
    static void tan(T &r, const T &a) { r.v = tamvex_tan(a.v); }
    static void atan(T &r, const T &a) { r.v = tamvex_atan(a.v); }
    static void atan2(T &r, const T &a, const T &b) { r.v = tamvex_atan2(a.v, b.v); }
    static void asin(T &r, const T &a) { r.v = tamvex_asin(a.v); }
    static void acos(T &r, const T &a) { r.v = tamvex_acos(a.v); }
    static void sinh(T &r, const T &a) { r.v = tamvex_sinh(a.v); }
    static void tanh(T &r, const T &a) { r.v = tamvex_tanh(a.v); }
    static void fmod(T &r, const T &a, const T &b) { r.v = tamvex_fmod(a.v, b.v); }
    static void str(char *buf, size_t n, const T &x) { tamvex_to_string(buf, n, x.v); }
    static void parse(T &r, const char *s) { r.v = tamvex_from_string(s); }
};

// The accurate family (tamvex_accurate.h), timed beside the reference functions
// of the same name and the peers that have the function.
struct TamvexAcc {
    static constexpr const char *name = "tamvex acc";
    using T = TV;
    static void set(T &r, Pair p) { r.v = tamvex_from_hi_lo(p.hi, p.lo); }
    static void exp(T &r, const T &a) { r.v = tamvex_acc_exp(a.v); }
    static void exp2(T &r, const T &a) { r.v = tamvex_acc_exp2(a.v); }
    static void expm1(T &r, const T &a) { r.v = tamvex_acc_expm1(a.v); }
    static void log(T &r, const T &a) { r.v = tamvex_acc_log(a.v); }
    static void log2(T &r, const T &a) { r.v = tamvex_acc_log2(a.v); }
    static void log10(T &r, const T &a) { r.v = tamvex_acc_log10(a.v); }
    static void log1p(T &r, const T &a) { r.v = tamvex_acc_log1p(a.v); }
    static void sqrt(T &r, const T &a) { r.v = tamvex_acc_sqrt(a.v); }
    static void sinh(T &r, const T &a) { r.v = tamvex_acc_sinh(a.v); }
    static void cosh(T &r, const T &a) { r.v = tamvex_acc_cosh(a.v); }
    static void tanh(T &r, const T &a) { r.v = tamvex_acc_tanh(a.v); }
    static void atanh(T &r, const T &a) { r.v = tamvex_acc_atanh(a.v); }
    static void asinh(T &r, const T &a) { r.v = tamvex_acc_asinh(a.v); }
    static void acosh(T &r, const T &a) { r.v = tamvex_acc_acosh(a.v); }
};

struct DD {
    static constexpr const char *name = "dd_real";
    using T = dd_real;
    static void set(T &r, Pair p) { r = dd_real(p.hi, p.lo); }
    static void add(T &r, const T &a, const T &b) { r = a + b; }
    static void sub(T &r, const T &a, const T &b) { r = a - b; }
    static void mul(T &r, const T &a, const T &b) { r = a * b; }
    static void div(T &r, const T &a, const T &b) { r = a / b; }
    static void sqrt(T &r, const T &a) { r = ::sqrt(a); }
    static void exp(T &r, const T &a) { r = ::exp(a); }
    static void log(T &r, const T &a) { r = ::log(a); }
    static void pow(T &r, const T &a, const T &b) { r = ::pow(a, b); }
    static void sin(T &r, const T &a) { r = ::sin(a); }
    static void cos(T &r, const T &a) { r = ::cos(a); }
    static void tan(T &r, const T &a) { r = ::tan(a); }
    static void atan(T &r, const T &a) { r = ::atan(a); }
    static void atan2(T &r, const T &a, const T &b) { r = ::atan2(a, b); }
    static void asin(T &r, const T &a) { r = ::asin(a); }
    static void acos(T &r, const T &a) { r = ::acos(a); }
    static void sinh(T &r, const T &a) { r = ::sinh(a); }
    static void tanh(T &r, const T &a) { r = ::tanh(a); }
    static void fmod(T &r, const T &a, const T &b) { r = ::fmod(a, b); }
    static void log10(T &r, const T &a) { r = ::log10(a); }
    static void str(char *buf, size_t n, const T &x) { x.write(buf, int(n), 32); }
    static void parse(T &r, const char *s) { r.read(s, r); }
};

// An MPFR number at 106 bits that frees itself.
struct Mp {
    mpfr_t v;
    Mp() { mpfr_init2(v, 106); }
    Mp(const Mp &) = delete;
    Mp &operator=(const Mp &) = delete;
    ~Mp() { mpfr_clear(v); }
};

struct Mpfr {
    static constexpr const char *name = "MPFR-106";
    using T = Mp;
    static constexpr mpfr_rnd_t R = MPFR_RNDN;
    static void set(T &r, Pair p)
    {
        mpfr_set_d(r.v, p.hi, R);
        mpfr_add_d(r.v, r.v, p.lo, R);
    }
    static void add(T &r, const T &a, const T &b) { mpfr_add(r.v, a.v, b.v, R); }
    static void sub(T &r, const T &a, const T &b) { mpfr_sub(r.v, a.v, b.v, R); }
    static void mul(T &r, const T &a, const T &b) { mpfr_mul(r.v, a.v, b.v, R); }
    static void div(T &r, const T &a, const T &b) { mpfr_div(r.v, a.v, b.v, R); }
    static void sqrt(T &r, const T &a) { mpfr_sqrt(r.v, a.v, R); }
    static void exp(T &r, const T &a) { mpfr_exp(r.v, a.v, R); }
    static void log(T &r, const T &a) { mpfr_log(r.v, a.v, R); }
    static void pow(T &r, const T &a, const T &b) { mpfr_pow(r.v, a.v, b.v, R); }
    static void sin(T &r, const T &a) { mpfr_sin(r.v, a.v, R); }
    static void cos(T &r, const T &a) { mpfr_cos(r.v, a.v, R); }
    static void tan(T &r, const T &a) { mpfr_tan(r.v, a.v, R); }
    static void atan(T &r, const T &a) { mpfr_atan(r.v, a.v, R); }
    static void atan2(T &r, const T &a, const T &b) { mpfr_atan2(r.v, a.v, b.v, R); }
    static void asin(T &r, const T &a) { mpfr_asin(r.v, a.v, R); }
    static void acos(T &r, const T &a) { mpfr_acos(r.v, a.v, R); }
    static void sinh(T &r, const T &a) { mpfr_sinh(r.v, a.v, R); }
    static void tanh(T &r, const T &a) { mpfr_tanh(r.v, a.v, R); }
    static void fmod(T &r, const T &a, const T &b) { mpfr_fmod(r.v, a.v, b.v, R); }
    static void str(char *buf, size_t n, const T &x) { mpfr_snprintf(buf, n, "%.31Re", x.v); }
    static void parse(T &r, const char *s) { mpfr_set_str(r.v, s, 10, R); }
};

struct Quad {
    static constexpr const char *name = "__float128";
    using T = __float128;
    static void set(T &r, Pair p) { r = (T)p.hi + (T)p.lo; }
    static void add(T &r, const T &a, const T &b) { r = a + b; }
    static void sub(T &r, const T &a, const T &b) { r = a - b; }
    static void mul(T &r, const T &a, const T &b) { r = a * b; }
    static void div(T &r, const T &a, const T &b) { r = a / b; }
    static void sqrt(T &r, const T &a) { r = sqrtq(a); }
    static void exp(T &r, const T &a) { r = expq(a); }
    static void log(T &r, const T &a) { r = logq(a); }
    static void pow(T &r, const T &a, const T &b) { r = powq(a, b); }
    static void sin(T &r, const T &a) { r = sinq(a); }
    static void cos(T &r, const T &a) { r = cosq(a); }
    static void tan(T &r, const T &a) { r = tanq(a); }
    static void atan(T &r, const T &a) { r = atanq(a); }
    static void atan2(T &r, const T &a, const T &b) { r = atan2q(a, b); }
    static void asin(T &r, const T &a) { r = asinq(a); }
    static void acos(T &r, const T &a) { r = acosq(a); }
    static void sinh(T &r, const T &a) { r = sinhq(a); }
    static void tanh(T &r, const T &a) { r = tanhq(a); }
    static void fmod(T &r, const T &a, const T &b) { r = fmodq(a, b); }
    static void exp2(T &r, const T &a) { r = exp2q(a); }
    static void expm1(T &r, const T &a) { r = expm1q(a); }
    static void log2(T &r, const T &a) { r = log2q(a); }
    static void log10(T &r, const T &a) { r = log10q(a); }
    static void log1p(T &r, const T &a) { r = log1pq(a); }
    static void atanh(T &r, const T &a) { r = atanhq(a); }
    static void asinh(T &r, const T &a) { r = asinhq(a); }
    static void acosh(T &r, const T &a) { r = acoshq(a); }
    static void str(char *buf, size_t n, const T &x) { quadmath_snprintf(buf, n, "%.31Qe", x); }
    static void parse(T &r, const char *s) { r = strtoflt128(s, nullptr); }
};

struct Double {
    static constexpr const char *name = "double";
    using T = double;
    static void set(T &r, Pair p) { r = p.hi; }
    static void add(T &r, const T &a, const T &b) { r = a + b; }
    static void sub(T &r, const T &a, const T &b) { r = a - b; }
    static void mul(T &r, const T &a, const T &b) { r = a * b; }
    static void div(T &r, const T &a, const T &b) { r = a / b; }
    static void sqrt(T &r, const T &a) { r = std::sqrt(a); }
    static void exp(T &r, const T &a) { r = std::exp(a); }
    static void log(T &r, const T &a) { r = std::log(a); }
    static void pow(T &r, const T &a, const T &b) { r = std::pow(a, b); }
    static void sin(T &r, const T &a) { r = std::sin(a); }
    static void cos(T &r, const T &a) { r = std::cos(a); }
    static void tan(T &r, const T &a) { r = std::tan(a); }
    static void atan(T &r, const T &a) { r = std::atan(a); }
    static void atan2(T &r, const T &a, const T &b) { r = std::atan2(a, b); }
    static void asin(T &r, const T &a) { r = std::asin(a); }
    static void acos(T &r, const T &a) { r = std::acos(a); }
    static void sinh(T &r, const T &a) { r = std::sinh(a); }
    static void tanh(T &r, const T &a) { r = std::tanh(a); }
    static void fmod(T &r, const T &a, const T &b) { r = std::fmod(a, b); }
    static void str(char *buf, size_t n, const T &x) { std::snprintf(buf, n, "%.31e", x); }
    static void parse(T &r, const char *s) { r = std::strtod(s, nullptr); }
};

template <class L>
void load(std::vector<typename L::T> &dst, const std::vector<Pair> &src)
{
    for (size_t i = 0; i < src.size(); i++)
        L::set(dst[i], src[i]);
}

// ---- Benchmark bodies ------------------------------------------------------

// Dependent chain x = op(x, a[i]).
template <class L, void (*Op)(typename L::T &, const typename L::T &, const typename L::T &)>
void chain(benchmark::State &st, const std::vector<Pair> &operands, Pair start)
{
    std::vector<typename L::T> a(operands.size());
    load<L>(a, operands);
    typename L::T x;
    L::set(x, start);
    for (auto _ : st) {
        for (const auto &ai : a)
            Op(x, x, ai);
        benchmark::DoNotOptimize(x);
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(a.size()));
}

// x = a with a data dependency on the previous x, for plain-data types: the
// first 8 bytes of x, masked with a zero the compiler cannot see, are or-ed
// into the copy of a.  This costs a few cycles and no arithmetic.
template <class T>
void restart_after(T &x, const T &a)
{
    uint64_t zero = 0, xb, ab;
    asm("" : "+r"(zero));
    std::memcpy(&xb, &x, sizeof xb);
    T next = a;
    std::memcpy(&ab, &next, sizeof ab);
    ab |= xb & zero;
    std::memcpy(static_cast<void *>(&next), &ab, sizeof ab);
    x = next;
}

// MPFR values live behind a pointer; the copy simply follows the last root.
void restart_after(Mp &x, const Mp &a)
{
    mpfr_set(x.v, a.v, MPFR_RNDN);
}

// Dependent chains of square roots: from each start value (magnitudes
// 10^-300 .. 10^300) eight roots x = sqrt(x) in a row, then the next start,
// made to wait for the last root.  The roots run through exponents from
// about 1000 down to a few units, the range a square root meets in practice,
// and never settle on a fixed point.
constexpr int kRootsPerStart = 8;

template <class L>
void sqrt_chain(benchmark::State &st, const std::vector<Pair> &starts)
{
    std::vector<typename L::T> a(starts.size());
    load<L>(a, starts);
    typename L::T x;
    L::set(x, starts[0]);
    for (auto _ : st) {
        for (const auto &ai : a) {
            restart_after(x, ai);
            for (int k = 0; k < kRootsPerStart; k++)
                L::sqrt(x, x);
        }
        benchmark::DoNotOptimize(x);
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(a.size()) * kRootsPerStart);
}

// r[i] = op(a[i], b[i]) over independent operands.
template <class L, void (*Op)(typename L::T &, const typename L::T &, const typename L::T &)>
void binary_array(benchmark::State &st, const std::vector<Pair> &pa, const std::vector<Pair> &pb)
{
    std::vector<typename L::T> a(pa.size()), b(pb.size()), r(pa.size());
    load<L>(a, pa);
    load<L>(b, pb);
    for (auto _ : st) {
        for (size_t i = 0; i < a.size(); i++)
            Op(r[i], a[i], b[i]);
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(a.size()));
}

// r[i] = f(a[i]) over independent operands.
template <class L, void (*F)(typename L::T &, const typename L::T &)>
void unary_array(benchmark::State &st, const std::vector<Pair> &pa)
{
    std::vector<typename L::T> a(pa.size()), r(pa.size());
    load<L>(a, pa);
    for (auto _ : st) {
        for (size_t i = 0; i < a.size(); i++)
            F(r[i], a[i]);
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(a.size()));
}

// 32-digit text of each value.
template <class L>
void to_text(benchmark::State &st, const std::vector<Pair> &pa)
{
    std::vector<typename L::T> a(pa.size());
    load<L>(a, pa);
    char buf[128];
    for (auto _ : st) {
        for (const auto &ai : a) {
            L::str(buf, sizeof buf, ai);
            benchmark::DoNotOptimize(buf);
            benchmark::ClobberMemory();
        }
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(a.size()));
}

// Value of each 32-digit text.
template <class L>
void from_text(benchmark::State &st, const std::vector<std::string> &texts)
{
    std::vector<typename L::T> r(texts.size());
    for (auto _ : st) {
        for (size_t i = 0; i < texts.size(); i++)
            L::parse(r[i], texts[i].c_str());
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(texts.size()));
}

// The shortest text that reads back, of each value (tamvex only: the report
// sets it beside the peers' 32-digit to_string).
void to_chars_shortest(benchmark::State &st, const std::vector<Pair> &pa)
{
    std::vector<TV> a(pa.size());
    load<Tamvex>(a, pa);
    char buf[TAMVEX_CHARS_MAX];
    for (auto _ : st) {
        for (const auto &ai : a) {
            char *end = tamvex_to_chars_shortest(buf, buf + sizeof buf, ai.v);
            benchmark::DoNotOptimize(end);
            benchmark::ClobberMemory();
        }
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(a.size()));
}

// The nearest double-double to each text, correctly rounded (tamvex only:
// beside the peers' from_string).
void from_chars_nearest(benchmark::State &st, const std::vector<std::string> &texts)
{
    std::vector<TV> r(texts.size());
    for (auto _ : st) {
        for (size_t i = 0; i < texts.size(); i++) {
            int ec;
            const std::string &t = texts[i];
            tamvex_from_chars(t.data(), t.data() + t.size(), &r[i].v, 3, &ec);
        }
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(texts.size()));
}

// ---- Registration: per operation, all five libraries side by side --------

template <class F>
void for_each_library(F f)
{
    f(Tamvex{});
    f(DD{});
    f(Mpfr{});
    f(Quad{});
    f(Double{});
}

std::string bench_name(const char *op, const char *lib)
{
    return std::string(op) + "/" + lib;
}

#define TVX_REGISTER_UNARY(OP, INPUT)                                                   \
    do {                                                                                \
        static const std::vector<Pair> in = INPUT;                                      \
        for_each_library([](auto lib) {                                                 \
            using L = decltype(lib);                                                    \
            benchmark::RegisterBenchmark(bench_name(#OP, L::name).c_str(),              \
                                         [](benchmark::State &st) {                     \
                                             unary_array<L, &L::OP>(st, in);            \
                                         });                                            \
        });                                                                             \
    } while (0)

#define TVX_REGISTER_BINARY(NAME, OP, INPUT_A, INPUT_B)                                 \
    do {                                                                                \
        static const std::vector<Pair> in_a = INPUT_A, in_b = INPUT_B;                  \
        for_each_library([](auto lib) {                                                 \
            using L = decltype(lib);                                                    \
            benchmark::RegisterBenchmark(bench_name(NAME, L::name).c_str(),             \
                                         [](benchmark::State &st) {                     \
                                             binary_array<L, &L::OP>(st, in_a, in_b);   \
                                         });                                            \
        });                                                                             \
    } while (0)

#define TVX_REGISTER_CHAIN(NAME, OP, INPUT, START)                                      \
    do {                                                                                \
        static const std::vector<Pair> in = INPUT;                                      \
        for_each_library([](auto lib) {                                                 \
            using L = decltype(lib);                                                    \
            benchmark::RegisterBenchmark(bench_name(NAME, L::name).c_str(),             \
                                         [](benchmark::State &st) {                     \
                                             chain<L, &L::OP>(st, in, START);           \
                                         });                                            \
        });                                                                             \
    } while (0)

// One function of the accurate family, then the same function of each
// library given (the reference, QD's, binary128's), on the same inputs.
template <class F>
void for_libraries(F) {}
template <class F, class L, class... Rest>
void for_libraries(F f, L lib, Rest... rest)
{
    f(lib);
    for_libraries(f, rest...);
}

#define TVX_REGISTER_ACC(OP, INPUT, ...)                                                \
    do {                                                                                \
        static const std::vector<Pair> in = INPUT;                                      \
        for_libraries([](auto lib) {                                                    \
            using L = decltype(lib);                                                    \
            benchmark::RegisterBenchmark(bench_name("acc " #OP, L::name).c_str(),       \
                                         [](benchmark::State &st) {                     \
                                             unary_array<L, &L::OP>(st, in);            \
                                         });                                            \
        }, TamvexAcc{}, __VA_ARGS__);                                                   \
    } while (0)

void register_all()
{
    // The five operations: latency, then throughput.
    TVX_REGISTER_CHAIN("add latency", add, additive_chain(), with_lo(1.5));
    TVX_REGISTER_CHAIN("sub latency", sub, additive_chain(), with_lo(1.5));
    TVX_REGISTER_CHAIN("mul latency", mul, multiplicative_chain(), with_lo(1.5));
    TVX_REGISTER_CHAIN("div latency", div, multiplicative_chain(), with_lo(1.5));
    {
        static const std::vector<Pair> starts = log_uniform_pairs(-300, 300, false);
        for_each_library([](auto lib) {
            using L = decltype(lib);
            benchmark::RegisterBenchmark(bench_name("sqrt latency", L::name).c_str(),
                                         [](benchmark::State &st) { sqrt_chain<L>(st, starts); });
        });
    }
    TVX_REGISTER_BINARY("add throughput", add, log_uniform_pairs(-3, 3, true),
                        log_uniform_pairs(-3, 3, true));
    TVX_REGISTER_BINARY("sub throughput", sub, log_uniform_pairs(-3, 3, true),
                        log_uniform_pairs(-3, 3, true));
    TVX_REGISTER_BINARY("mul throughput", mul, log_uniform_pairs(-3, 3, true),
                        log_uniform_pairs(-3, 3, true));
    TVX_REGISTER_BINARY("div throughput", div, log_uniform_pairs(-3, 3, true),
                        log_uniform_pairs(-3, 3, true));
    {
        static const std::vector<Pair> in = log_uniform_pairs(-10, 10, false);
        for_each_library([](auto lib) {
            using L = decltype(lib);
            benchmark::RegisterBenchmark(bench_name("sqrt throughput", L::name).c_str(),
                                         [](benchmark::State &st) { unary_array<L, &L::sqrt>(st, in); });
        });
    }

    // Elementary functions over realistic ranges.
    TVX_REGISTER_UNARY(exp, uniform_pairs(-30, 30));
    TVX_REGISTER_UNARY(log, log_uniform_pairs(-30, 30, false));
    TVX_REGISTER_BINARY("pow", pow, log_uniform_pairs(-2, 2, false), uniform_pairs(-10, 10));
    TVX_REGISTER_UNARY(sin, uniform_pairs(-10, 10));
    TVX_REGISTER_UNARY(cos, uniform_pairs(-10, 10));
    TVX_REGISTER_UNARY(tan, uniform_pairs(-10, 10));
    TVX_REGISTER_UNARY(atan, log_uniform_pairs(-3, 3, true));
    TVX_REGISTER_BINARY("atan2", atan2, uniform_pairs(-10, 10), uniform_pairs(-10, 10));
    TVX_REGISTER_UNARY(asin, uniform_pairs(-1, 1));
    TVX_REGISTER_UNARY(acos, uniform_pairs(-1, 1));
    TVX_REGISTER_UNARY(sinh, uniform_pairs(-20, 20));
    TVX_REGISTER_UNARY(tanh, uniform_pairs(-10, 10));
    TVX_REGISTER_BINARY("fmod", fmod, log_uniform_pairs(0, 6, true), uniform_pairs(0.5, 50));

    // The accurate family beside the reference functions and the peers that
    // have the same function (QD: exp, log, log10; binary128: all).
    TVX_REGISTER_ACC(exp, uniform_pairs(-30, 30), Tamvex{}, DD{}, Quad{});
    TVX_REGISTER_ACC(log, log_uniform_pairs(-30, 30, false), Tamvex{}, DD{}, Quad{});
    TVX_REGISTER_ACC(log10, log_uniform_pairs(-30, 30, false), DD{}, Quad{});
    TVX_REGISTER_ACC(log2, log_uniform_pairs(-30, 30, false), Quad{});
    TVX_REGISTER_ACC(exp2, uniform_pairs(-30, 30), Quad{});
    TVX_REGISTER_ACC(expm1, uniform_pairs(-2, 2), Quad{});
    TVX_REGISTER_ACC(log1p, log_uniform_pairs(-10, 3, false), Quad{});
    TVX_REGISTER_ACC(sqrt, log_uniform_pairs(-10, 10, false), Tamvex{}, DD{}, Quad{});
    TVX_REGISTER_ACC(sinh, uniform_pairs(-20, 20), Tamvex{}, DD{}, Quad{});
    TVX_REGISTER_ACC(tanh, uniform_pairs(-10, 10), Tamvex{}, DD{}, Quad{});
    TVX_REGISTER_ACC(atanh, uniform_pairs(-0.99, 0.99), Quad{});
    TVX_REGISTER_ACC(asinh, uniform_pairs(-20, 20), Quad{});
    TVX_REGISTER_ACC(acosh, uniform_pairs(1, 20), Quad{});

    // Text: 32 significant digits out, a 32-digit text in.
    static const std::vector<Pair> values = log_uniform_pairs(-20, 20, true);
    for_each_library([](auto lib) {
        using L = decltype(lib);
        benchmark::RegisterBenchmark(bench_name("to_string", L::name).c_str(),
                                     [](benchmark::State &st) { to_text<L>(st, values); });
    });
    static std::vector<std::string> texts;
    for (const Pair &p : values) {
        char buf[128];
        tamvex_to_string(buf, sizeof buf, tamvex_from_hi_lo(p.hi, p.lo));
        texts.emplace_back(buf);
    }
    for_each_library([](auto lib) {
        using L = decltype(lib);
        benchmark::RegisterBenchmark(bench_name("from_string", L::name).c_str(),
                                     [](benchmark::State &st) { from_text<L>(st, texts); });
    });
    benchmark::RegisterBenchmark(bench_name("to_chars shortest", Tamvex::name).c_str(),
                                 [](benchmark::State &st) { to_chars_shortest(st, values); });
    benchmark::RegisterBenchmark(bench_name("from_chars", Tamvex::name).c_str(),
                                 [](benchmark::State &st) { from_chars_nearest(st, texts); });
}

}  // namespace

int main(int argc, char **argv)
{
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
