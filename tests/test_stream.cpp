// Stream output of float128 and complex128 (tamvex_format.hpp): the
// stream's precision, floatfield, showpoint, showpos, uppercase, width,
// fill and adjustment, against the references of the same digits: the
// same stream writing the double, for values that are binary64 numbers,
// and MPFR's printf of the exact sum hi + lo for the others.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "oracle.h"
#include "tamvex.hpp"
#include "tamvex_complex.hpp"

namespace {

using oracle::hex;
using oracle::v;
using tvx::complex128;
using tvx::float128;

const double inf = std::numeric_limits<double>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();

// One stream state: a name and the manipulators that make it.
struct setup {
    const char *name;
    std::function<void(std::ostream &)> apply;
};

// Every floatfield with precisions from 0 up, combined with showpos,
// uppercase, showpoint and padding (right, left, internal, a fill).  The
// fresh stream (no floatfield, precision 6, no showpoint) is left out: it
// writes to_string(), checked below.
const std::vector<setup> &setups()
{
    using std::ios_base;
    static const std::vector<setup> s = {
        {"scientific 0", [](std::ostream &o) { o << std::scientific << std::setprecision(0); }},
        {"scientific 1", [](std::ostream &o) { o << std::scientific << std::setprecision(1); }},
        {"scientific 6", [](std::ostream &o) { o << std::scientific; }},
        {"scientific 17", [](std::ostream &o) { o << std::scientific << std::setprecision(17); }},
        {"scientific 40 showpos uppercase",
         [](std::ostream &o) { o << std::scientific << std::setprecision(40) << std::showpos << std::uppercase; }},
        {"scientific 0 showpoint", [](std::ostream &o) { o << std::scientific << std::setprecision(0) << std::showpoint; }},
        {"fixed 0", [](std::ostream &o) { o << std::fixed << std::setprecision(0); }},
        {"fixed 3", [](std::ostream &o) { o << std::fixed << std::setprecision(3); }},
        {"fixed 6 showpos", [](std::ostream &o) { o << std::fixed << std::showpos; }},
        {"fixed 40", [](std::ostream &o) { o << std::fixed << std::setprecision(40); }},
        {"fixed 0 showpoint uppercase",
         [](std::ostream &o) { o << std::fixed << std::setprecision(0) << std::showpoint << std::uppercase; }},
        {"general 0", [](std::ostream &o) { o << std::setprecision(0); }},
        {"general 1", [](std::ostream &o) { o << std::setprecision(1); }},
        {"general 12 uppercase", [](std::ostream &o) { o << std::setprecision(12) << std::uppercase; }},
        {"general 34", [](std::ostream &o) { o << std::setprecision(34); }},
        {"general 6 showpoint", [](std::ostream &o) { o << std::showpoint; }},
        {"general 3 showpoint showpos", [](std::ostream &o) { o << std::setprecision(3) << std::showpoint << std::showpos; }},
        {"general 20 showpoint", [](std::ostream &o) { o << std::setprecision(20) << std::showpoint; }},
        {"width 30 right", [](std::ostream &o) { o << std::setprecision(10) << std::setw(30); }},
        {"width 30 left fill", [](std::ostream &o) { o << std::scientific << std::left << std::setfill('_') << std::setw(30); }},
        {"width 30 internal showpos",
         [](std::ostream &o) { o << std::fixed << std::internal << std::showpos << std::setfill('0') << std::setw(30); }},
        {"width 3 (narrower than the text)", [](std::ostream &o) { o << std::setprecision(8) << std::setw(3); }},
    };
    return s;
}

// The values that are binary64 numbers ({d, +0}): zeros, infinities, the
// quiet NaN, subnormals, the largest double, and values either side of
// %g's switch to exponents and of rounding ties.
const double doubles[] = {
    0.0, -0.0, inf, -inf, qnan, 0x1p-1074, -0x1.8p-1030, DBL_MIN, DBL_MAX, -DBL_MAX, 1.0, -2.5, 0.1, 1e-5,
    9.9999e-5, 123456.0, 999999.5, 1e21, 0.125, 2.5, 1e300, 7.0e-300,
};

// The text of x after the setup, on a fresh stream.
template <class T>
std::string written(const setup &s, const T &x)
{
    std::ostringstream os;
    s.apply(os);
    os << x;
    return os.str();
}

// glibc's %#g is wrong where rounding carries into the next power of ten
// (%#.6g of 999999.5 gives "1.e+06" where C asks for "1.00000e+06": the
// precision counts in the exponent of the rounded value), and a double's
// stream under showpoint takes it over: true for that case of the table,
// which is checked on its own.
bool glibc_g_carry(const setup &s, double d)
{
    std::ostringstream probe;
    s.apply(probe);
    return (probe.flags() & std::ios_base::showpoint) && !(probe.flags() & std::ios_base::floatfield) &&
           d == 999999.5;
}

TEST(StreamOutput, BinaryDoublesWriteAsTheDoubleWrites)
{
    for (const setup &s : setups())
        for (double d : doubles) {
            if (glibc_g_carry(s, d))
                continue;
            EXPECT_EQ(written(s, float128(d)), written(s, d)) << s.name << ", " << hex(d);
        }
    std::ostringstream os;
    os << std::showpoint << float128(999999.5) << ' ' << std::setprecision(3) << float128(999.5);
    EXPECT_EQ(os.str(), "1.00000e+06 1.00e+03");
}

// printf's conversion for a setup without padding, as num_put chooses it
// for a double: flags, ".*" and f (fixed), e or g (E or G under
// uppercase), with MPFR's 'R' before the letter when
// `mpfr`; the precision goes separately.
std::string conversion(const std::ostream &os, bool mpfr)
{
    const std::ios_base::fmtflags f = os.flags(), field = f & std::ios_base::floatfield;
    std::string c = "%";
    if (f & std::ios_base::showpos)
        c += '+';
    if (f & std::ios_base::showpoint)
        c += '#';
    c += ".*";
    if (mpfr)
        c += 'R';
    if (field == std::ios_base::fixed)
        return c + 'f';
    const char k = field == std::ios_base::scientific ? 'e' : 'g';
    return c + ((f & std::ios_base::uppercase) ? static_cast<char>(k - 'a' + 'A') : k);
}

// hi + lo to MPFR's printf of its exact value, in the conversion of the
// setup (2200 bits hold any sum of two doubles exactly).
std::string mpfr_text(const setup &s, tamvex x)
{
    std::ostringstream os;
    s.apply(os);
    mpfr_t r;
    mpfr_init2(r, 2200);
    mpfr_set_d(r, oracle::hi(x), MPFR_RNDN);
    mpfr_add_d(r, r, oracle::lo(x), MPFR_RNDN);
    if (oracle::lo(x) == 0.0)
        mpfr_set_d(r, oracle::hi(x), MPFR_RNDN);  // keeps the sign of -0
    const std::string fmt = conversion(os, true);
    const int p = static_cast<int>(os.precision());
    std::vector<char> buf(static_cast<size_t>(mpfr_snprintf(nullptr, 0, fmt.c_str(), p, r)) + 1);
    mpfr_snprintf(buf.data(), buf.size(), fmt.c_str(), p, r);
    mpfr_clear(r);
    return buf.data();
}

TEST(StreamOutput, PairsWriteTheirExactValueRounded)
{
    const tamvex pairs[] = {
        tamvex_div(v(1.0), v(3.0)),
        tamvex_neg(tamvex_div(v(2.0), v(3.0))),
        v(1.0, 0x1p-80),
        v(1.0, -0x1p-80),
        v(0x1p-1000, 0x1p-1074),
        v(DBL_MAX, 0x1.fffffffffffffp+969),
        v(-0x1.8p+600, 0x1.3p+540),
        v(999999.5, -0x1p-40),
        v(0.5, 0x1p-60),
        tvx::pi.data,
        v(1.0, 1.0),         // not normalised: written as the value hi + lo
        v(0.0, 2.0),
        v(DBL_MAX, DBL_MAX),  // finite, beyond the binary64 range
    };
    for (const setup &s : setups()) {
        std::ostringstream probe;
        s.apply(probe);
        if (probe.width() != 0)
            continue;
        for (const tamvex &x : pairs)
            EXPECT_EQ(written(s, float128(x)), mpfr_text(s, x)) << s.name << ", " << hex(x);
    }
}

// Pairs whose trailing part is infinite or NaN are written as their
// value, an infinity or a NaN, under every setup (with showpoint too).
TEST(StreamOutput, InfiniteOrNaNTrailingParts)
{
    const tamvex pairs[] = {v(1.0, inf), v(-1.0, -inf), v(1.0, qnan)};
    for (const setup &s : setups())
        for (const tamvex &x : pairs)
            EXPECT_EQ(written(s, float128(x)), written(s, oracle::hi(x) + oracle::lo(x))) << s.name << ", " << hex(x);
}

// The binary64 references agree with MPFR on the finite doubles too (but
// for glibc's %#g above), so the two references are one.  (MPFR's printf
// writes "inf" under '+', so the infinities and NaNs are left out.)
TEST(StreamOutput, TheTwoReferencesAgreeOnDoubles)
{
    for (const setup &s : setups()) {
        std::ostringstream probe;
        s.apply(probe);
        if (probe.width() != 0)
            continue;
        for (double d : doubles) {
            if (!std::isfinite(d) || glibc_g_carry(s, d))
                continue;
            EXPECT_EQ(written(s, d), mpfr_text(s, v(d))) << s.name << ", " << hex(d);
        }
    }
}

TEST(StreamOutput, AFreshStreamWritesToString)
{
    const tamvex values[] = {v(0.0), v(-0.0), v(inf), v(qnan), v(0x1p-1074), v(DBL_MAX), tamvex_div(v(1.0), v(3.0)),
                             v(1.0, 0x1p-80)};
    for (const tamvex &x : values) {
        const std::string text = float128(x).to_string();
        std::ostringstream fresh, pos, upper, wide;
        fresh << float128(x);
        EXPECT_EQ(fresh.str(), text) << hex(x);
        pos << std::showpos << float128(x);
        EXPECT_EQ(pos.str(), text[0] == '-' ? text : "+" + text) << hex(x);
        upper << std::uppercase << float128(x);
        std::string up = text;
        for (char &c : up)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(upper.str(), up) << hex(x);
        wide << std::setw(50) << std::left << float128(x) << '|';
        EXPECT_EQ(wide.str(), text + std::string(50 - text.size(), ' ') + "|") << hex(x);
    }
}

// NaN is written without its sign bit; the width is used once and reset,
// like a double's.
TEST(StreamOutput, NaNSignAndWidthReset)
{
    std::ostringstream os;
    os << std::scientific << std::setprecision(3) << float128(-qnan) << ' ' << std::showpos << float128(-qnan) << ' '
       << std::uppercase << float128(qnan);
    EXPECT_EQ(os.str(), "nan +nan +NAN");
    std::ostringstream w;
    w << std::setprecision(3) << std::setw(8) << float128(1.5) << float128(2.5) << std::setw(4) << float128(3.0);
    EXPECT_EQ(w.str(), "     1.52.5   3");
}

// fixed | scientific (hexfloat for a double) writes the shortest text that
// reads back; a negative precision means 6; a precision past the 1300
// bytes of TAMVEX_CHARS_MAX still writes every digit.
TEST(StreamOutput, HexfloatNegativeAndLargePrecisions)
{
    const tamvex third = tamvex_div(v(1.0), v(3.0));
    std::ostringstream hexfloat, negative, large;
    hexfloat << std::hexfloat << float128(third);
    EXPECT_EQ(hexfloat.str(), "0.333333333333333333333333333333332");
    negative << std::fixed << std::setprecision(-4) << float128(third);
    EXPECT_EQ(negative.str(), "0.333333");
    large << std::fixed << std::setprecision(2000) << float128(v(0x1p-1074));
    const std::string t = large.str();
    ASSERT_EQ(t.size(), 2002u);
    setup s{"fixed 2000", [](std::ostream &o) { o << std::fixed << std::setprecision(2000); }};
    EXPECT_EQ(t, mpfr_text(s, v(0x1p-1074)));
}

// Each part as the float128 operator writes it, showpos on the real part
// only, the sign between them from the imaginary part; the width pads the
// whole text.
TEST(StreamOutput, ComplexParts)
{
    const float128 third = float128(1.0) / 3.0;
    struct {
        const char *name;
        std::function<void(std::ostream &)> apply;
        complex128 z;
        const char *text;
    } cases[] = {
        {"fixed 3", [](std::ostream &o) { o << std::fixed << std::setprecision(3); }, complex128(third, -2.0),
         "0.333 - 2.000i"},
        {"scientific 2 showpos uppercase",
         [](std::ostream &o) { o << std::scientific << std::setprecision(2) << std::showpos << std::uppercase; },
         complex128(float128(-1e300), float128(inf)), "-1.00E+300 + INFi"},
        {"general 4 showpos", [](std::ostream &o) { o << std::setprecision(4) << std::showpos; },
         complex128(third, float128(-0.0)), "+0.3333 + 0i"},
        {"general 40", [](std::ostream &o) { o << std::setprecision(40); }, complex128(float128(0.5), third),
         "0.5 + 0.3333333333333333333333333333333323061707i"},
        {"width 16 right", [](std::ostream &o) { o << std::fixed << std::setprecision(1) << std::setw(16); },
         complex128(1.0, qnan), "      1.0 + nani"},
        {"width 16 internal showpos",
         [](std::ostream &o) { o << std::fixed << std::setprecision(1) << std::showpos << std::internal << std::setw(16); },
         complex128(-1.0, -2.0), "-     1.0 - 2.0i"},
    };
    for (const auto &c : cases) {
        std::ostringstream os;
        c.apply(os);
        os << c.z;
        EXPECT_EQ(os.str(), c.text) << c.name;
    }
    const complex128 z(third, -third);
    std::ostringstream fresh;
    fresh << z;
    EXPECT_EQ(fresh.str(), z.to_string());
}

}  // namespace
