// dispatch.cpp - the choice of width (tamvex_lanes.hpp), the kernels of
// the scalar width (the flat functions one element at a time), and the
// running sums and dot products, which are chains of the flat functions on
// every width.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "tamvex.h"
#include "tamvex_complex.h"
#include "tamvex.hpp"

#include "tamvex_lanes/loops.hpp"
#include "tables.hpp"

namespace tvx {
namespace lanes {

namespace {

const kernel_table &scalar_kernels()
{
    static const kernel_table table = make_table<flat_loops>();
    return table;
}

const width all_widths[] = {width::scalar, width::sse2, width::avx2, width::avx512, width::neon};

width &slot()
{
    static width chosen = width_for(std::getenv("TAMVEX_SIMD"));
    return chosen;
}

/* The main path of tamvex_add on separate parts: {hi, lo} += {xhi, xlo}
 * with the same binary64 steps in the same order, without the test for
 * the special path. */
void add_main_path(double &hi, double &lo, double xhi, double xlo)
{
    double s = hi + xhi;
    double t = _tamvex_two_sum_err(hi, xhi, s) + (lo + xlo);
    double h = s + t;
    lo = _tamvex_fast_two_sum_err(s, t, h);
    hi = h;
}

}  // namespace

tamvex flat_hypot(tamvex a, tamvex b) { return tvx::hypot(tvx::float128(a), tvx::float128(b)).data; }

const char *name(width w)
{
    switch (w) {
    case width::scalar: return "scalar";
    case width::sse2: return "sse2";
    case width::avx2: return "avx2";
    case width::avx512: return "avx512";
    case width::neon: return "neon";
    }
    return "";
}

bool supported(width w)
{
    switch (w) {
    case width::scalar:
        return true;
#if defined(__x86_64__)
    case width::sse2:
        return true;
    case width::avx2:
        return __builtin_cpu_supports("avx2");
    case width::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
#elif defined(__aarch64__)
    case width::neon:
        return true;
#endif
    default:
        return false;
    }
}

width default_width()
{
    for (width w : {width::avx512, width::avx2, width::sse2, width::neon})
        if (supported(w))
            return w;
    return width::scalar;
}

width width_for(const char *name_)
{
    if (name_)
        for (width w : all_widths)
            if (std::strcmp(name_, name(w)) == 0 && supported(w))
                return w;
    return default_width();
}

const kernel_table &kernels(width w)
{
    if (!supported(w))   /* never the code of an instruction set the processor lacks */
        return scalar_kernels();
    switch (w) {
#if defined(__x86_64__)
    case width::sse2: return sse2_kernels();
    case width::avx2: return avx2_kernels();
    case width::avx512: return avx512_kernels();
#elif defined(__aarch64__)
    case width::neon: return neon_kernels();
#endif
    default: return scalar_kernels();
    }
}

width active() { return slot(); }

const kernel_table &kernels() { return kernels(slot()); }

bool use(width w)
{
    if (!supported(w))
        return false;
    slot() = w;
    return true;
}

void matmul(const char *A, ptrdiff_t sAi, ptrdiff_t sAk, const char *B, ptrdiff_t sBk, ptrdiff_t sBj, char *C,
            ptrdiff_t sCi, ptrdiff_t sCj, ptrdiff_t n, ptrdiff_t k, ptrdiff_t m)
{
    kernels().matmul(A, sAi, sAk, B, sBk, sBj, C, sCi, sCj, n, k, m);
}

/*
 * The running sums below are chains: each sum needs the one before, so an
 * element costs at least the seven dependent binary64 additions from one
 * leading part to the next; loads, products and trailing parts overlap
 * with them.  A test per element for tamvex_add's special path measured
 * about three additions' worth more per element, so the chain runs on the
 * main path alone and is checked once at the end: tamvex_add leaves its
 * main path only where the leading result is NaN, and a NaN leading part
 * stays NaN through every later sum.  So a leading part that is not NaN at
 * the end shows that every step took the main path, and the result is
 * tamvex_add's; otherwise the whole sum is done again with tamvex_add.
 */

void sum_into(char *acc, const char *a, ptrdiff_t sa, ptrdiff_t n)
{
    if (n > 0 && !apart(extent_of(a, sa, n, 16), extent_of(acc, 0, 1, 16))) {
        for (ptrdiff_t i = 0; i < n; ++i)
            store1(acc, tamvex_add(load1(acc), load1(a + i * sa)));
        return;
    }
    double start[2], x[2];
    std::memcpy(start, acc, sizeof start);
    double hi = start[0], lo = start[1];
    for (ptrdiff_t i = 0; i < n; ++i) {
        std::memcpy(x, a + i * sa, sizeof x);
        add_main_path(hi, lo, x[0], x[1]);
    }
    if (TAMVEX_UNLIKELY(std::isnan(hi))) {
        tamvex s = tamvex_from_hi_lo(start[0], start[1]);
        for (ptrdiff_t i = 0; i < n; ++i)
            s = tamvex_add(s, load1(a + i * sa));
        tamvex_extract(s, &hi, &lo);
    }
    double out[2] = {hi, lo};
    std::memcpy(acc, out, sizeof out);
}

void dot(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, ptrdiff_t n, char *out)
{
    double hi = 0.0, lo = 0.0;
    for (ptrdiff_t k = 0; k < n; ++k) {
        tamvex p = tamvex_mul(load1(a + k * sa), load1(b + k * sb));
        add_main_path(hi, lo, _tamvex_hi(p), _tamvex_lo(p));
    }
    if (TAMVEX_UNLIKELY(std::isnan(hi))) {
        tamvex s = tamvex_from_hi_lo(0.0, 0.0);
        for (ptrdiff_t k = 0; k < n; ++k)
            s = tamvex_add(s, tamvex_mul(load1(a + k * sa), load1(b + k * sb)));
        tamvex_extract(s, &hi, &lo);
    }
    double result[2] = {hi, lo};
    std::memcpy(out, result, sizeof result);
}

/* The chains of the real and the imaginary parts side by side, checked at
 * the end as in sum_into. */
void complex_sum_into(char *acc, const char *a, ptrdiff_t sa, ptrdiff_t n)
{
    if (n > 0 && !apart(extent_of(a, sa, n, 32), extent_of(acc, 0, 1, 32))) {
        for (ptrdiff_t i = 0; i < n; ++i)
            store_complex1(acc, tamvex_complex_add(load_complex1(acc), load_complex1(a + i * sa)));
        return;
    }
    double start[4], x[4];
    std::memcpy(start, acc, sizeof start);
    double re_hi = start[0], re_lo = start[1], im_hi = start[2], im_lo = start[3];
    for (ptrdiff_t i = 0; i < n; ++i) {
        std::memcpy(x, a + i * sa, sizeof x);
        add_main_path(re_hi, re_lo, x[0], x[1]);
        add_main_path(im_hi, im_lo, x[2], x[3]);
    }
    if (TAMVEX_UNLIKELY(std::isnan(re_hi) || std::isnan(im_hi))) {
        tamvex_complex s = load_complex1(acc);
        for (ptrdiff_t i = 0; i < n; ++i)
            s = tamvex_complex_add(s, load_complex1(a + i * sa));
        tamvex_extract(s.real, &re_hi, &re_lo);
        tamvex_extract(s.imag, &im_hi, &im_lo);
    }
    double out[4] = {re_hi, re_lo, im_hi, im_lo};
    std::memcpy(acc, out, sizeof out);
}

}  // namespace lanes
}  // namespace tvx
