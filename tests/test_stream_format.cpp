// std::formatter of float128 and complex128 (tamvex_format.hpp), where the
// standard library has <format>: tests/run_all.sh builds this program with
// clang and libc++ (GCC 12's library has no <format>).  The format of a
// binary64 value is that of the double under the same format string; that of a pair
// is MPFR's printf of hi + lo; the bad format strings throw std::format_error.
// Prints each mismatch and exits 1 if there is one.
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <format>
#include <limits>
#include <string>
#include <string_view>

#include "tamvex.hpp"
#include "tamvex_charconv.hpp"
#include "tamvex_complex.hpp"

#ifndef TAMVEX_HAS_FORMAT
#error "tamvex_format.hpp found no <format>: build with -std=c++20 and a library that has it"
#endif

namespace {

using tvx::complex128;
using tvx::float128;

int failures = 0;

void check(const std::string &got, const std::string &want, const std::string &what)
{
    if (got != want) {
        std::printf("%s: got \"%s\", want \"%s\"\n", what.c_str(), got.c_str(), want.c_str());
        ++failures;
    }
}

template <class T>
std::string formatted(std::string_view fmt, const T &x)
{
    return std::vformat(fmt, std::make_format_args(x));
}

// MPFR's printf of the exact value hi + lo of x, the sign of a zero kept.
std::string mpfr_text(const char *fmt, const float128 &x)
{
    double hi, lo;
    x.extract(hi, lo);
    mpfr_t r;
    mpfr_init2(r, 2200);
    mpfr_set_d(r, hi, MPFR_RNDN);
    if (lo != 0.0)
        mpfr_add_d(r, r, lo, MPFR_RNDN);
    char buf[512];
    mpfr_snprintf(buf, sizeof buf, fmt, r);
    mpfr_clear(r);
    return buf;
}

}  // namespace

int main()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double doubles[] = {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(), 0x1p-1074,
                              -0x1.8p-1030, DBL_MAX, 1.0, -2.5, 0.1, 1e-5, 999999.5, 123456.0, 1e21, 2.5};
    const char *formats[] = {"{:e}", "{:.0e}", "{:.17e}", "{:E}", "{:f}", "{:.0f}", "{:+.3f}", "{:F}",
                           "{:g}", "{:.1g}", "{:.12G}", "{:.3}", "{:#.0e}", "{:#.0f}", "{: .5g}",
                           "{:>20.3f}", "{:*<20.5e}", "{:^21.2f}", "{:+020.4f}", "{:08.2e}", "{:-^9.1f}"};
    for (const char *fmt : formats)
        for (double d : doubles)
            check(formatted(fmt, float128(d)), formatted(fmt, d), std::string(fmt) + " of " + std::format("{:a}", d));
    // Pairs that are not normalised, with an infinite or NaN trailing part,
    // are written as their value hi + lo.
    for (const char *fmt : {"{:e}", "{:+08.2f}", "{:#g}", "{:#}", "{:>7}", "{}"})
        for (double lo : {inf, -inf, std::numeric_limits<double>::quiet_NaN()})
            check(formatted(fmt, float128(tamvex_from_hi_lo(1.0, lo))), formatted(fmt, 1.0 + lo),
                  std::string(fmt) + " of {1, " + std::format("{}", lo) + "}");

    // The alternate general form (#g) is checked against MPFR alone:
    // libc++ 16 writes a digit too few where the exponent is negative
    // ("{:#g}" of 0.1 gives "0.10000", C's %#g "0.100000"), and glibc's
    // printf one too few where rounding carries (999999.5).
    const float128 pairs[] = {float128(0.1), float128(999999.5), float128(1.0) / 3.0, -float128(2.0) / 3.0, tamvex_from_hi_lo(1.0, 0x1p-80),
                              tamvex_from_hi_lo(1.0, -0x1p-80), tamvex_from_hi_lo(DBL_MAX, 0x1.fffffffffffffp+969),
                              tamvex_from_hi_lo(999999.5, -0x1p-40), tvx::pi, tamvex_from_hi_lo(1.0, 1.0),
                              tamvex_from_hi_lo(DBL_MAX, DBL_MAX)};
    const struct {
        const char *fmt, *mpfr;
    } exact[] = {{"{:.40e}", "%.40Re"}, {"{:+.3f}", "%+.3Rf"}, {"{:#.0e}", "%#.0Re"}, {"{:.12G}", "%.12RG"},
                 {"{:.34}", "%.34Rg"},  {"{: .5g}", "% .5Rg"}, {"{:#.20g}", "%#.20Rg"}, {"{:.50f}", "%.50Rf"},
                 {"{:#g}", "%#Rg"},     {"{:#.3g}", "%#.3Rg"}};
    for (const auto &e : exact)
        for (const float128 &x : pairs)
            check(formatted(e.fmt, x), mpfr_text(e.mpfr, x), std::string(e.fmt) + " of " + x.to_string());

    // No type and no precision: the shortest text that reads back.
    for (const float128 &x : pairs) {
        char buf[TAMVEX_CHARS_MAX];
        const std::to_chars_result r = tvx::to_chars(buf, buf + sizeof buf, x);
        check(formatted("{}", x), std::string(buf, r.ptr), "{} of " + x.to_string());
    }
    check(std::format("{}|{:>6}|{:#}|{:#}", float128(0.5), float128(-0.0), float128(2.0), float128(1e22)),
          "0.5|    -0|2.|1.e+22", "{} of binary64 values");

    const float128 third = float128(1.0) / 3.0;
    check(std::format("{:.3f}", complex128(third, -2.0)), "0.333 - 2.000i", "complex {:.3f}");
    check(std::format("{:+.2E}", complex128(float128(-1e300), float128(inf))), "-1.00E+300 + INFi", "complex {:+.2E}");
    check(std::format("{:>16.1f}|", complex128(1.0, 2.0)), "      1.0 + 2.0i|", "complex {:>16.1f}");
    check(std::format("{:016.1f}", complex128(-1.0, -2.0)), "-000001.0 - 2.0i", "complex {:016.1f}");
    check(std::format("{}", complex128(0.5, -0.25)), "0.5 - 0.25i", "complex {}");

    for (std::string_view bad : {"{:a}", "{:A}", "{:L}", "{:Lf}", "{:{}}", "{:.}", "{:x}", "{:.3q}", "{:99999999999}"}) {
        bool threw = false;
        try {
            (void)std::vformat(bad, std::make_format_args(third, third));
        } catch (const std::format_error &) {
            threw = true;
        }
        if (!threw) {
            std::printf("%.*s: no std::format_error\n", static_cast<int>(bad.size()), bad.data());
            ++failures;
        }
    }
    std::printf("%s\n", failures == 0 ? "std::format of float128 and complex128: all as expected" : "FAILED");
    return failures == 0 ? 0 : 1;
}
