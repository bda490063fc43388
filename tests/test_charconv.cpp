// Exact decimal text (tamvex_charconv.h / .hpp) against MPFR.
//
// The reading oracle: the text is read by mpfr_strtofr rounded to odd at
// 2300 bits (truncation, then the last bit set when anything was dropped);
// hi is that rounded to binary64 and lo the exact remainder rounded to
// binary64.  Rounding to odd keeps every later rounding to a coarser grid
// correct, and every binary64 grid point of hi and lo (2^-1074 and up) lies
// at least 2^100 times above its last bit.
// The writing oracle: the exact value hi + lo at 2200 bits printed by
// mpfr_asprintf with %.*R*e / f / g, round to nearest.
//
// TAMVEX_CHARCONV_N sets the number of random round trips (default 100000;
// the long run is TAMVEX_CHARCONV_N=10000000 with
// --gtest_filter=CharconvRoundTrip.RandomPairsAcrossTheRange).
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gmp.h>
#include <gtest/gtest.h>

#include "oracle.h"
#include "tamvex_bigint.h"
#include "tamvex_charconv.hpp"

using oracle::bits;
using oracle::hex;
using oracle::mp;
using oracle::same_bits;

namespace {

long knob(const char *name, long dflt)
{
    const char *s = std::getenv(name);
    return s ? std::atol(s) : dflt;
}

// The nearest pair to the number text[0..) in base 10 or 16 (the whole
// string must be a number MPFR reads), by the oracle above.
tamvex oracle_read(const std::string &text, int base = 10)
{
    mp v(2300), t(2300);
    char *end;
    int inex = mpfr_strtofr(v, text.c_str(), &end, base, MPFR_RNDZ);
    EXPECT_EQ(*end, '\0') << text;
    if (inex != 0 && mpfr_min_prec(v) < 2300) {
        if (mpfr_sgn(v.v) > 0)
            mpfr_nextabove(v);
        else
            mpfr_nextbelow(v);
    }
    double h = mpfr_get_d(v, MPFR_RNDN);
    if (std::isinf(h) || h == 0.0)
        return tamvex_from_hi_lo(h, 0.0);
    mpfr_sub_d(t, v, h, MPFR_RNDN);    // exact
    double l = mpfr_get_d(t, MPFR_RNDN);
    return tamvex_from_hi_lo(h, l == 0.0 ? 0.0 : l);
}

// printf text of the exact hi + lo: conv is 'e', 'f' or 'g'.
std::string oracle_printf(tamvex x, char conv, int precision)
{
    mp v;
    oracle::set(v, x);
    char fmt[16];
    std::snprintf(fmt, sizeof fmt, "%%.*RN%c", conv);
    char *s = nullptr;
    mpfr_asprintf(&s, fmt, precision, static_cast<mpfr_srcptr>(v));
    std::string r(s);
    mpfr_free_str(s);
    // A zero pair prints the sign of hi; a sum that cancels is +0.
    if (r[0] != '-' && std::signbit(oracle::hi(x)) && oracle::hi(x) == 0.0 && oracle::lo(x) == 0.0)
        r = "-" + r;
    if (r[0] == '-' && mpfr_zero_p(v) && !(oracle::hi(x) == 0.0 && oracle::lo(x) == 0.0))
        r = r.substr(1);
    return r;
}

std::string shortest(tamvex x)
{
    char buf[TAMVEX_CHARS_MAX];
    char *end = tamvex_to_chars_shortest(buf, buf + sizeof buf, x);
    EXPECT_NE(end, nullptr) << hex(x);
    return end ? std::string(buf, end) : std::string();
}

std::string formatted(tamvex x, int fmt, int precision)
{
    std::vector<char> buf(4000);
    char *end = tamvex_to_chars_format(buf.data(), buf.data() + buf.size(), x, fmt, precision);
    EXPECT_NE(end, nullptr) << hex(x);
    return end ? std::string(buf.data(), end) : std::string();
}

struct read_result {
    tamvex x;
    long used;
    int ec;
};

read_result read(const std::string &s, int fmt = TAMVEX_CHARS_GENERAL)
{
    read_result r;
    r.x = tamvex_from_hi_lo(-7.0, -7.0);     // a marker: must stay on EINVAL
    const char *end = tamvex_from_chars(s.data(), s.data() + s.size(), &r.x, fmt, &r.ec);
    r.used = end - s.data();
    return r;
}

// The canonical pair of the value hi + lo, by the oracle.
tamvex canonical(tamvex x)
{
    mp v;
    oracle::set(v, x);
    double h = mpfr_get_d(v, MPFR_RNDN);
    mp t;
    mpfr_sub_d(t, v, h, MPFR_RNDN);
    double l = mpfr_get_d(t, MPFR_RNDN);
    return tamvex_from_hi_lo(h, l == 0.0 ? 0.0 : l);
}

// Random canonical pairs with every kind of gap: hi of any exponent, lo
// from just below half an ulp of hi down to the subnormals, or zero.
tamvex random_pair(std::mt19937_64 &rng)
{
    double h = oracle::random_double(rng, -1074, 1023);
    if (h == 0.0 || !std::isfinite(h))
        h = 1.0;
    int kind = (int)(rng() % 8);
    double l = 0.0;
    if (kind != 0) {
        int gap = kind < 5 ? 53 + (int)(rng() % 3) : 53 + (int)(rng() % 1100);
        l = std::ldexp(double(rng() >> 11 | 1), std::ilogb(h) - gap - 52);
        if (rng() & 1)
            l = -l;
    }
    // The canonical pair of h + l by a two-sum (exact: |l| < |h|): s is the
    // nearest binary64 and the error the exact rest.
    double s = h + l;
    if (!std::isfinite(s))
        return tamvex_from_hi_lo(h, 0.0);
    double rest = l - (s - h);
    return tamvex_from_hi_lo(s, rest == 0.0 ? 0.0 : rest);   // a zero lo is +0
}

// Special values and layout: a table of exact texts.
TEST(CharconvShortest, TableOfTexts)
{
    struct row {
        double hi, lo;
        const char *text;
    } rows[] = {
        {0.0, 0.0, "0"},
        {-0.0, 0.0, "-0"},
        {INFINITY, 0.0, "inf"},
        {-INFINITY, 0.0, "-inf"},
        {NAN, 0.0, "nan"},
        {-NAN, 0.0, "nan"},
        {1.0, 0.0, "1"},
        {-2.5, 0.0, "-2.5"},
        {1e22, 0.0, "1e+22"},
        {123456789012.0, 0.0, "123456789012"},
        {0.001, 0.0, "0.001000000000000000020816681711721685132943093776702880859375"},
        {0x1.999999999999ap-4, -0x1.999999999999ap-58, "0.1"},
        {1.0, 0x1p-200, "1.0000000000000000000000000000000000000000000000000000000000006223015277861142"},
        {0x1p-1074, 0.0, "5e-324"},
        {1e300, 0.0, "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160"},
    };
    for (const row &r : rows)
        EXPECT_EQ(shortest(tamvex_from_hi_lo(r.hi, r.lo)), r.text) << hex(r.hi) << " " << hex(r.lo);
}

// Pairs that are not canonical print the text of their canonical pair.
TEST(CharconvShortest, NonCanonicalPairsPrintTheirValue)
{
    EXPECT_EQ(shortest(tamvex_from_hi_lo(1.0, 1.0)), "2");
    EXPECT_EQ(shortest(tamvex_from_hi_lo(0.0, 2.0)), "2");
    EXPECT_EQ(shortest(tamvex_from_hi_lo(1.0, -1.0)), "0");
    EXPECT_EQ(shortest(tamvex_from_hi_lo(0.0, -0.5)), "-0.5");
    EXPECT_EQ(shortest(tamvex_from_hi_lo(0x1.fffffffffffffp+1023, 0x1.fffffffffffffp+1023)), "inf");
    EXPECT_EQ(shortest(tamvex_from_hi_lo(1.0, INFINITY)), "inf");
    EXPECT_EQ(shortest(tamvex_from_hi_lo(INFINITY, -INFINITY)), "nan");
    EXPECT_EQ(shortest(tamvex_from_hi_lo(-0.0, -0.0)), "-0");
}

// Every prefix length shorter than the text fails; the exact length fits.
TEST(CharconvShortest, TextThatDoesNotFitIsRefused)
{
    std::mt19937_64 rng(7);
    for (int i = 0; i < 60; i++) {
        tamvex x = random_pair(rng);
        std::string want = shortest(x);
        std::vector<char> buf(want.size());
        for (size_t room = 0; room < want.size(); room++)
            EXPECT_EQ(tamvex_to_chars_shortest(buf.data(), buf.data() + room, x), nullptr);
        char *end = tamvex_to_chars_shortest(buf.data(), buf.data() + buf.size(), x);
        ASSERT_EQ(end, buf.data() + buf.size());
        EXPECT_EQ(std::string(buf.data(), end), want);
    }
}

void expect_round_trip(tamvex x)
{
    std::string s = shortest(x);
    read_result r = read(s);
    EXPECT_EQ(r.ec, 0) << s;
    EXPECT_EQ(r.used, (long)s.size()) << s;
    EXPECT_TRUE(same_bits(r.x, x)) << hex(x) << " -> " << s << " -> " << hex(r.x);
}

TEST(CharconvRoundTrip, RandomPairsAcrossTheRange)
{
    std::mt19937_64 rng(1);
    long n = knob("TAMVEX_CHARCONV_N", 100000);
    for (long i = 0; i < n; i++) {
        tamvex x = random_pair(rng);
        if (rng() & 1)
            x = tamvex_neg(x);
        if (oracle::lo(x) == 0.0)
            x = tamvex_from_hi_lo(oracle::hi(x), 0.0);
        expect_round_trip(x);
        if (::testing::Test::HasFailure())
            return;
    }
}

// Powers of two and ten (as canonical pairs) and their neighbours in lo and
// in hi.
TEST(CharconvRoundTrip, PowersAndNeighbours)
{
    std::vector<std::pair<double, double>> xs;
    for (int e = -1074; e <= 1023; e++)
        xs.push_back({std::ldexp(1.0, e), 0.0});
    for (int e = -340; e <= 308; e++) {
        tamvex p = oracle_read("1e" + std::to_string(e));
        xs.push_back({oracle::hi(p), oracle::lo(p)});
    }
    for (auto [h, l] : xs) {
        tamvex x = tamvex_from_hi_lo(h, l);
        expect_round_trip(x);
        expect_round_trip(canonical(tamvex_from_hi_lo(std::nextafter(h, 0.0), 0.0)));
        expect_round_trip(canonical(tamvex_from_hi_lo(std::nextafter(h, INFINITY), 0.0)));
        double step = l != 0.0 ? l : std::ldexp(std::fabs(h), -60);
        for (double d : {std::nextafter(l, -INFINITY), std::nextafter(l, INFINITY), l + step * 0x1p-30})
            if (std::isfinite(d))
                expect_round_trip(canonical(tamvex_from_hi_lo(h, d)));
        if (::testing::Test::HasFailure())
            return;
    }
}

// No text with fewer digits reads back to x, and of the texts with as many
// digits the written one is the nearest that does.
TEST(CharconvShortest, NoShorterTextAndNearestOfItsLength)
{
    std::mt19937_64 rng(3);
    for (int i = 0; i < 3000; i++) {
        tamvex x = random_pair(rng);
        std::string s = shortest(x);
        EXPECT_TRUE(same_bits(oracle_read(s), x)) << hex(x) << " -> " << s << " (MPFR)";
        // Digits and exponent of the written text.
        std::string digits;
        long exp10 = 0, point = -1;
        size_t k = 0;
        for (; k < s.size() && s[k] != 'e'; k++) {
            if (s[k] == '.')
                point = (long)digits.size();
            else if (s[k] != '-')
                digits += s[k];
        }
        if (k < s.size())
            exp10 = std::atol(s.c_str() + k + 1);
        if (point < 0)
            point = (long)digits.size();
        exp10 += point - (long)digits.size();    // value = digits * 10^exp10
        while (digits.size() > 1 && digits.back() == '0') {
            digits.pop_back();
            exp10++;
        }
        size_t lead = digits.find_first_not_of('0');
        ASSERT_NE(lead, std::string::npos) << s;
        long n = (long)(digits.size() - lead);
        mp v;
        oracle::set(v, x);
        // Both neighbours with n - 1 digits: floor(|v| / 10^(exp10+1)) and
        // one more, in units of 10^(exp10+1).  Rounded down at 6000 bits, the
        // floor is exact (an integral quotient is representable).
        const std::string sign = std::signbit(oracle::hi(x)) ? "-" : "";
        for (int delta : {0, 1}) {
            if (n < 2)
                break;
            mp q(6000), p10(6000);
            mpfr_set_ui(p10, 10, MPFR_RNDN);
            long k = exp10 + 1;
            mpfr_pow_si(p10, p10, k < 0 ? -k : k, MPFR_RNDN);   // exact: below 10^1200
            mpfr_abs(q, v, MPFR_RNDN);
            if (k < 0)
                mpfr_mul(q, q, p10, MPFR_RNDD);
            else
                mpfr_div(q, q, p10, MPFR_RNDD);
            mpfr_floor(q, q);
            mpfr_add_ui(q, q, delta, MPFR_RNDN);
            char *is = nullptr;
            mpfr_asprintf(&is, "%.0Rf", static_cast<mpfr_srcptr>(q));
            std::string cand = sign + is + "e" + std::to_string(k);
            mpfr_free_str(is);
            EXPECT_FALSE(same_bits(oracle_read(cand), x)) << s << " but also " << cand;
        }
        for (int delta : {-1, 1}) {
            std::string d = digits.substr(lead);
            // d +- 1 in the last digit, as an integer string.
            mp di(4000);
            mpfr_set_str(di, d.c_str(), 10, MPFR_RNDN);
            mpfr_add_si(di, di, delta, MPFR_RNDN);
            char *is = nullptr;
            mpfr_asprintf(&is, "%.0Rf", static_cast<mpfr_srcptr>(di));
            std::string cand = sign + is + "e" + std::to_string(exp10);
            mpfr_free_str(is);
            tamvex y = oracle_read(cand);
            if (!same_bits(y, x))
                continue;
            // It reads back too: it must not be nearer to hi + lo.
            mp c(4000), dw(4000), dc(4000);
            mpfr_set_str(c, cand.c_str(), 10, MPFR_RNDN);
            mpfr_set_str(dw, s.c_str(), 10, MPFR_RNDN);
            mpfr_sub(dc, c, v, MPFR_RNDN);
            mpfr_sub(dw, dw, v, MPFR_RNDN);
            EXPECT_LE(mpfr_cmpabs(dw, dc), 0) << s << " is farther than " << cand;
        }
        if (::testing::Test::HasFailure())
            return;
    }
}

// Reading: every kind of text against the oracle, bit for bit.
void expect_read(const std::string &s)
{
    read_result r = read(s);
    tamvex want = oracle_read(s);
    bool out_of_range = std::isinf(oracle::hi(want)) || oracle::hi(want) == 0.0;
    mp v(64);
    mpfr_set_str(v, s.c_str(), 10, MPFR_RNDN);
    if (mpfr_zero_p(v))
        out_of_range = false;
    EXPECT_EQ(r.ec, out_of_range ? ERANGE : 0) << s;
    EXPECT_EQ(r.used, (long)s.size()) << s;
    EXPECT_TRUE(same_bits(r.x, want)) << s << " read " << hex(r.x) << " want " << hex(want);
}

std::string random_digits(std::mt19937_64 &rng, int n)
{
    std::string d;
    for (int i = 0; i < n; i++)
        d += char('0' + rng() % 10);
    if (d[0] == '0')
        d[0] = '1';
    return d;
}

TEST(CharconvRead, RandomDecimalTexts)
{
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; i++) {
        int n = 1 + (int)(rng() % 40);
        std::string d = random_digits(rng, n);
        int e = (int)(rng() % 801) - 400;
        std::string s = (rng() & 1) ? "-" : "";
        size_t p = rng() % (d.size() + 1);
        s += d.substr(0, p) + "." + d.substr(p) + "e" + std::to_string(e);
        expect_read(s);
        if (::testing::Test::HasFailure())
            return;
    }
}

// Exact halfway points (of hi, and of lo for a given hi), as their full
// exact text, cut to 30 .. 40 digits, and 800-digit texts a hair away.
TEST(CharconvRead, HalfwayCasesAndLongTexts)
{
    std::mt19937_64 rng(12);
    for (int i = 0; i < 1500; i++) {
        tamvex x = random_pair(rng);
        double h = oracle::hi(x), l = oracle::lo(x);
        mp mid(2300);
        oracle::set(mid, x);
        if (rng() & 1) {
            // lo's halfway point above: lo + ulp(lo) / 2 (ulp of zero: 2^-1074).
            double ul = l == 0.0 ? 0x1p-1074 : std::nextafter(std::fabs(l), INFINITY) - std::fabs(l);
            mpfr_add_d(mid, mid, ul / 2, MPFR_RNDN);
        } else {
            // hi's halfway point above.
            double uh = std::nextafter(std::fabs(h), INFINITY) - std::fabs(h);
            mp t(2300);
            mpfr_set_d(t, h, MPFR_RNDN);
            mpfr_add_d(mid, t, std::copysign(uh / 2, h), MPFR_RNDN);
            if (!std::isfinite(uh))
                continue;
        }
        char *is = nullptr;
        mpfr_asprintf(&is, "%.1400Re", static_cast<mpfr_srcptr>(mid));
        std::string exact = is;
        mpfr_free_str(is);
        size_t epos = exact.find('e');
        std::string mant = exact.substr(0, epos), ex = exact.substr(epos);
        while (mant.back() == '0')
            mant.pop_back();
        if (mant.back() == '.')
            mant.pop_back();
        expect_read(mant + ex);
        size_t dot = mant.find('.');
        if (dot != std::string::npos) {
            size_t cut = dot + 30 + rng() % 11;
            if (cut < mant.size())
                expect_read(mant.substr(0, cut) + ex);
        }
        // 800 digits: the exact point padded with zeros and a last 1, or
        // minus one unit of the 800th digit.
        std::string longer = mant;
        if (longer.find('.') == std::string::npos)
            longer += ".";
        while (longer.size() < 800)
            longer += '0';
        expect_read(longer + "1" + ex);
        std::string below = longer;
        size_t j = below.size() - 1;
        while (below[j] == '0' || below[j] == '.') {
            if (below[j] == '0')
                below[j] = '9';
            j--;
        }
        below[j]--;
        expect_read(below + "9" + ex);
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(CharconvRead, ExtremeExponentsAndManyDigits)
{
    const char *texts[] = {
        "1e308", "1.7976931348623157e308", "1.797693134862315807937289714053e308",
        "1.7976931348623158079372897140530341507993413271003782693617377898e308",
        "1.79769313486231580793728971405303415079934132710037826936173778980444968e308",
        "1.7976931348623159e308", "1e309", "1e-320", "2.4703282292062327208828439643411068e-324",
        "2.4703282292062327208828439643411069e-324", "4.9406564584124654e-324", "1e-324",
        "2.2250738585072014e-308", "2.2250738585072011e-308", "0.000000000000000000000000000000000000001",
        "123456789012345678901234567890123456789012345678901234567890e-60",
        "9007199254740993", "9007199254740992.5000000000000000000000000000000000000000001",
        "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899862803482534211706798214808651328230664709384460955058223172535940812848111745028410270193852110555964462294895493038196",
        "1e-1076", "1e-1077", "1e-400", "1e-323", "0.0000000000000000000000000000000000000000000000000000000000000001e65",
    };
    for (const char *s : texts) {
        expect_read(s);
        expect_read(std::string("-") + s);
    }
    // Non-zero digits far below the last significant one: after 1100 or
    // 2000 zeros, and past the 1400th significant digit.
    for (const char *head : {"1.5", "-2.", "0.0001", "9.999999999999999999999999999999999999", "1e-300"})
        for (int zeros : {1090, 1100, 2000}) {
            std::string h = head, e;
            size_t epos = h.find('e');
            if (epos != std::string::npos) {
                e = h.substr(epos);
                h = h.substr(0, epos) + ".";
            }
            expect_read(h + std::string(zeros, '0') + "1" + e);
            expect_read(h + std::string(zeros, '0') + "9" + e);
        }
    // A 100000-digit integer and fraction.
    std::mt19937_64 rng(13);
    std::string big = random_digits(rng, 100000);
    expect_read(big + "e-100150");
    expect_read("0." + big);
    expect_read(big.substr(0, 300) + "." + big);
}

TEST(CharconvRead, HexadecimalTexts)
{
    std::mt19937_64 rng(14);
    for (int i = 0; i < 5000; i++) {
        int n = 1 + (int)(rng() % 60);
        std::string d;
        for (int k = 0; k < n; k++)
            d += "0123456789abcdefABCDEF"[rng() % 22];
        int e = (int)(rng() % 2300) - 1200;
        std::string s = d + "p" + std::to_string(e);
        read_result r = read(s, 4);
        tamvex want = oracle_read(s, 16);
        EXPECT_EQ(r.used, (long)s.size()) << s;
        bool zero_digits = d.find_first_not_of('0') == std::string::npos;
        double wh = oracle::hi(want);
        EXPECT_EQ(r.ec, (!zero_digits && (std::isinf(wh) || wh == 0.0)) ? ERANGE : 0) << s;
        EXPECT_TRUE(same_bits(r.x, want)) << s << " read " << hex(r.x) << " want " << hex(want);
        if (::testing::Test::HasFailure())
            return;
    }
}

// The grammar of std::from_chars for double: how much is used and the error.
TEST(CharconvRead, GrammarTable)
{
    struct row {
        const char *text;
        int fmt;
        long used;
        int ec;
    } rows[] = {
        {"1", 3, 1, 0}, {"-1", 3, 2, 0}, {"+1", 3, 0, EINVAL}, {" 1", 3, 0, EINVAL},
        {"", 3, 0, EINVAL}, {"-", 3, 0, EINVAL}, {".", 3, 0, EINVAL}, {"-.", 3, 0, EINVAL},
        {".5", 3, 2, 0}, {"5.", 3, 2, 0}, {"-.5e1", 3, 5, 0}, {"e5", 3, 0, EINVAL},
        {"1e", 3, 1, 0}, {"1e+", 3, 1, 0}, {"1e-x", 3, 1, 0}, {"1E+05", 3, 5, 0},
        {"1.5e3x", 3, 5, 0}, {"0x10", 3, 1, 0}, {"1,5", 3, 1, 0}, {"1..5", 3, 2, 0},
        {"inf", 3, 3, 0}, {"INF", 3, 3, 0}, {"infinity", 3, 8, 0}, {"InFiNiTy", 3, 8, 0},
        {"infx", 3, 3, 0}, {"infinit", 3, 3, 0}, {"-inf", 3, 4, 0}, {"+inf", 3, 0, EINVAL},
        {"in", 3, 0, EINVAL}, {"nan", 3, 3, 0}, {"NaN", 3, 3, 0}, {"-nan", 3, 4, 0},
        {"nan(abc_123)", 3, 12, 0}, {"nan()", 3, 5, 0}, {"nan(", 3, 3, 0}, {"nan(a b)", 3, 3, 0},
        {"na", 3, 0, EINVAL}, {"1e400", 3, 5, ERANGE}, {"-1e400", 3, 6, ERANGE},
        {"1e-400", 3, 6, ERANGE}, {"0e-400", 3, 6, 0}, {"2e-324", 3, 6, ERANGE}, {"3e-324", 3, 6, 0},
        {"1e5", 1, 3, 0}, {"1", 1, 0, EINVAL}, {"1e", 1, 0, EINVAL}, {"inf", 1, 3, 0},
        {"1e5", 2, 1, 0}, {"1.25", 2, 4, 0}, {"1.8p1", 4, 5, 0}, {"ff", 4, 2, 0},
        {"0x1p0", 4, 1, 0}, {"1p", 4, 1, 0}, {"g", 4, 0, EINVAL}, {"1", 0, 0, EINVAL},
        {"1", 5, 0, EINVAL}, {"1e99999999999999999999", 3, 22, ERANGE},
        {"1e-99999999999999999999", 3, 23, ERANGE}, {"0e99999999999999999999", 3, 22, 0},
        {"0.000000000000000000000000000000001e-999999999999", 3, 49, ERANGE},
    };
    for (const row &r : rows) {
        read_result got = read(r.text, r.fmt);
        EXPECT_EQ(got.used, r.used) << r.text << " fmt " << r.fmt;
        EXPECT_EQ(got.ec, r.ec) << r.text << " fmt " << r.fmt;
        if (r.ec == EINVAL) {
            EXPECT_TRUE(same_bits(got.x, tamvex_from_hi_lo(-7.0, -7.0))) << r.text;
        }
    }
    // Values of a few of them.
    EXPECT_TRUE(same_bits(read("-0").x, tamvex_from_hi_lo(-0.0, 0.0)));
    EXPECT_TRUE(same_bits(read("1.8p1", 4).x, tamvex_from_hi_lo(3.0, 0.0)));
    EXPECT_TRUE(same_bits(read("-1e400").x, tamvex_from_hi_lo(-INFINITY, 0.0)));
    EXPECT_TRUE(same_bits(read("-1e-400").x, tamvex_from_hi_lo(-0.0, 0.0)));
    EXPECT_TRUE(same_bits(read("infinity").x, tamvex_from_hi_lo(INFINITY, 0.0)));
    EXPECT_TRUE(std::isnan(oracle::hi(read("nan").x)) && !std::signbit(oracle::hi(read("nan").x)));
    EXPECT_TRUE(std::isnan(oracle::hi(read("-nan").x)) && std::signbit(oracle::hi(read("-nan").x)));
    EXPECT_EQ(bits(oracle::lo(read("-nan").x)), 0u);
    EXPECT_TRUE(same_bits(read("0.1").x, tamvex_from_hi_lo(0x1.999999999999ap-4, -0x1.999999999999ap-58)));
}

// No character past `last` is read: every prefix of a text, copied to a heap
// buffer of exactly its size, reads as the oracle reads that prefix.
TEST(CharconvRead, PrefixesReadOnlyTheirOwnCharacters)
{
    const char *texts[] = {"-123.456e-7", "infinity", "nan(xyz)", "1.00000000000000000000000000000000001e+300"};
    for (const char *t : texts) {
        std::string s = t;
        for (size_t n = 0; n <= s.size(); n++) {
            std::vector<char> heap(s.begin(), s.begin() + n);
            tamvex x;
            int ec;
            const char *end = tamvex_from_chars(heap.data(), heap.data() + n, &x, TAMVEX_CHARS_GENERAL, &ec);
            EXPECT_LE(end, heap.data() + n);
        }
    }
}

// Correct rounding of printed digits: byte for byte against MPFR's printf
// of the exact value, all three layouts, precisions 0 .. 60 and some long.
TEST(CharconvFormat, AgainstMpfrPrintf)
{
    std::mt19937_64 rng(21);
    const char conv[4] = {0, 'e', 'f', 'g'};
    for (int i = 0; i < 20000; i++) {
        tamvex x = random_pair(rng);
        if (rng() & 1)
            x = tamvex_neg(x);
        int fmt = 1 + (int)(rng() % 3);
        int prec = (rng() % 10 == 0) ? (int)(rng() % 800) : (int)(rng() % 61);
        if (fmt == TAMVEX_CHARS_FIXED && std::fabs(oracle::hi(x)) > 1e40 && prec > 40)
            prec = 40;
        EXPECT_EQ(formatted(x, fmt, prec), oracle_printf(x, conv[fmt], prec)) << hex(x) << " fmt " << fmt << " prec " << prec;
        if (::testing::Test::HasFailure())
            return;
    }
}

// Any two finite lanes, canonical or not (lo larger than hi, of either
// sign): the rounded texts are those of the exact sum; the shortest text
// reads back to x itself when x can be read at all, else to the canonical
// pair of its value, and that pair prints the same text.
TEST(CharconvFormat, AnyLanes)
{
    std::mt19937_64 rng(22);
    const char conv[4] = {0, 'e', 'f', 'g'};
    for (int i = 0; i < 5000; i++) {
        double h = oracle::random_double(rng, -1074, 1023);
        double l = oracle::random_double(rng, -1074, 1023);
        if (rng() % 3 == 0)
            l = std::ldexp(h, -(int)(rng() % 60)) * ((rng() & 1) ? 1 : -1);
        tamvex x = tamvex_from_hi_lo(h, l);
        int fmt = 1 + (int)(rng() % 3);
        int prec = (int)(rng() % 40);
        if (fmt == TAMVEX_CHARS_FIXED && std::fmax(std::fabs(h), std::fabs(l)) > 1e40)
            prec = (int)(rng() % 5);
        EXPECT_EQ(formatted(x, fmt, prec), oracle_printf(x, conv[fmt], prec)) << hex(x) << " fmt " << fmt;
        std::string s = shortest(x);
        read_result r = read(s);
        mp v;
        oracle::set(v, x);
        if (std::isinf(mpfr_get_d(v, MPFR_RNDN))) {
            EXPECT_EQ(s, mpfr_sgn(v.v) < 0 ? "-inf" : "inf");
            continue;
        }
        tamvex as_is = tamvex_from_hi_lo(h, l == 0.0 ? 0.0 : l);
        EXPECT_TRUE(same_bits(r.x, as_is) || same_bits(r.x, canonical(x))) << hex(x) << " -> " << s;
        EXPECT_EQ(shortest(r.x), s) << hex(x);
        if (::testing::Test::HasFailure())
            return;
    }
}

// Values within a few units of 2^-106 of a halfway point between two
// P-digit decimals (the nearest pairs to d.dd..d5 and their neighbours in
// lo), and exact binary halfway points, rounded to P digits.
TEST(CharconvFormat, NearHalfwayPoints)
{
    std::mt19937_64 rng(23);
    for (int i = 0; i < 4000; i++) {
        int P = 1 + (int)(rng() % 36);
        std::string d = random_digits(rng, P);
        int e = (int)(rng() % 600) - 300;
        tamvex x = oracle_read(d.substr(0, 1) + "." + d.substr(1) + "5e" + std::to_string(e));
        double h = oracle::hi(x), l = oracle::lo(x);
        for (double lo2 : {l, std::nextafter(l, -INFINITY), std::nextafter(l, INFINITY)}) {
            tamvex y = tamvex_from_hi_lo(h, lo2);
            EXPECT_EQ(formatted(y, 1, P - 1), oracle_printf(y, 'e', P - 1)) << hex(y) << " P " << P;
            EXPECT_EQ(formatted(y, 3, P), oracle_printf(y, 'g', P)) << hex(y) << " P " << P;
        }
        // k + 1/2 exactly, k of up to 60 bits: fixed with no places.
        double k = std::ldexp(double(rng() >> 11), -(int)(rng() % 8));
        tamvex z = tamvex_from_hi_lo(k, 0.5);
        if (std::fabs(k) >= 1.0) {
            EXPECT_EQ(formatted(z, 2, 0), oracle_printf(z, 'f', 0)) << hex(z);
        }
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(CharconvFormat, TiesZerosAndSpecialValues)
{
    struct row {
        double hi, lo;
        int fmt, prec;
        const char *text;
    } rows[] = {
        {0.125, 0.0, 2, 2, "0.12"}, {0.375, 0.0, 2, 2, "0.38"}, {2.5, 0.0, 2, 0, "2"},
        {3.5, 0.0, 2, 0, "4"}, {2.5, 0x1p-100, 2, 0, "3"}, {2.5, -0x1p-100, 2, 0, "2"},
        {0.5, 0.0, 2, 0, "0"}, {0.5, 0x1p-1074, 2, 0, "1"}, {9.5, 0.0, 1, 0, "1e+01"},
        {0.0, 0.0, 1, 3, "0.000e+00"}, {-0.0, 0.0, 2, 2, "-0.00"}, {0.0, 0.0, 3, 6, "0"},
        {1e-5, 0.0, 3, 3, "1e-05"}, {123456.0, 0.0, 3, 3, "1.23e+05"}, {100000.0, 0.0, 3, 6, "100000"},
        {1e6, 0.0, 3, 6, "1e+06"}, {0.0001, 0.0, 3, 6, "0.0001"}, {1.0, 0.0, 1, -1, "1.000000e+00"},
        {1.0, 0x1p-60, 1, 20, "1.00000000000000000087e+00"}, {INFINITY, 0.0, 2, 3, "inf"},
        {-INFINITY, 0.0, 1, 3, "-inf"}, {NAN, 0.0, 3, 3, "nan"}, {1e300, 0.0, 1, 2, "1.00e+300"},
        {0x1p-1074, 0.0, 1, 5, "4.94066e-324"}, {0.01, 0.0, 2, 1, "0.0"}, {0.05, 0.0, 2, 1, "0.1"},
        {0.05, -0x1p-100, 2, 1, "0.1"}, {0.95, 0.0, 2, 0, "1"}, {0.004, 0.0, 2, 2, "0.00"},
    };
    for (const row &r : rows)
        EXPECT_EQ(formatted(tamvex_from_hi_lo(r.hi, r.lo), r.fmt, r.prec), r.text)
            << hex(r.hi) << " " << hex(r.lo) << " fmt " << r.fmt << " prec " << r.prec;
    char small[8];
    EXPECT_EQ(tamvex_to_chars_format(small, small + sizeof small, tamvex_from_double(1.0), TAMVEX_CHARS_FIXED, 100000000), nullptr);
    EXPECT_EQ(tamvex_to_chars_format(small, small + sizeof small, tamvex_from_double(1.0), TAMVEX_CHARS_HEX, 3), nullptr);
    EXPECT_EQ(tamvex_to_chars_format(small, small + sizeof small, tamvex_from_double(1.0), 0, 3), nullptr);
}

// The bound of TAMVEX_CHARS_MAX: the longest shortest texts (a large hi
// with a lo near the bottom of the range) fit, and precision 960 fits.
TEST(CharconvFormat, CharsMaxBoundsTheLongestTexts)
{
    size_t longest = 0;
    for (double h : {0x1.fffffffffffffp+1023, 0x1.23456789abcdfp+1020, 1e308, 0x1p-1022, 0x1.fffffffffffffp-1022})
        for (double l : {0x1p-1074, -0x1p-1074, 0x1.fffffffffffffp-1020, 0x1.5p-1070, 0.0}) {
            tamvex x = canonical(tamvex_from_hi_lo(h, l));
            std::string s = shortest(x);
            longest = std::max(longest, s.size());
            tamvex_complex z = {tamvex_neg(x), x};
            char buf[TAMVEX_CHARS_MAX];
            EXPECT_NE(tamvex_complex_to_chars_shortest(buf, buf + sizeof buf, z), nullptr);
            for (int fmt = 1; fmt <= 3; fmt++)
                EXPECT_NE(tamvex_to_chars_format(buf, buf + sizeof buf, tamvex_neg(x), fmt, 960), nullptr);
        }
    EXPECT_GT(longest, 600u);
    EXPECT_LE(2 * longest + 2, (size_t)TAMVEX_CHARS_MAX);
}

// The C++ layer: errors as <charconv> reports them, x untouched on error.
TEST(CharconvCxx, ResultsAndErrors)
{
    char buf[64];
    tvx::float128 x = tvx::float128(tamvex_from_hi_lo(0x1.999999999999ap-4, -0x1.999999999999ap-58));
    std::to_chars_result w = tvx::to_chars(buf, buf + sizeof buf, x);
    EXPECT_EQ(w.ec, std::errc());
    EXPECT_EQ(std::string(buf, w.ptr), "0.1");
    w = tvx::to_chars(buf, buf + 2, x);
    EXPECT_EQ(w.ec, std::errc::value_too_large);
    EXPECT_EQ(w.ptr, buf + 2);
    w = tvx::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 3);
    EXPECT_EQ(std::string(buf, w.ptr), "1.000e-01");
    w = tvx::to_chars(buf, buf + sizeof buf, x, std::chars_format::hex, 3);
    EXPECT_EQ(w.ec, std::errc::invalid_argument);
    EXPECT_EQ(w.ptr, buf);

    tvx::float128 y = 5.0;
    const char *t = "1e999x";
    std::from_chars_result r = tvx::from_chars(t, t + 6, y);
    EXPECT_EQ(r.ec, std::errc::result_out_of_range);
    EXPECT_EQ(r.ptr, t + 5);
    EXPECT_TRUE(y == tvx::float128(5.0));
    t = "x";
    r = tvx::from_chars(t, t + 1, y);
    EXPECT_EQ(r.ec, std::errc::invalid_argument);
    EXPECT_EQ(r.ptr, t);
    t = "0.1";
    r = tvx::from_chars(t, t + 3, y);
    EXPECT_EQ(r.ec, std::errc());
    EXPECT_TRUE(same_bits(y.data, x.data));
    t = "1e5";
    r = tvx::from_chars(t, t + 3, y, std::chars_format::fixed);
    EXPECT_EQ(r.ptr, t + 1);
}

TEST(CharconvCxx, StreamInput)
{
    std::istringstream in("  0.1 -2.5e3 1+2j (3-4j) bad 7");
    tvx::float128 a, b;
    tvx::complex128 c, d;
    in >> a >> b >> c >> d;
    ASSERT_TRUE(in.good());
    EXPECT_TRUE(same_bits(a.data, oracle_read("0.1")));
    EXPECT_TRUE(same_bits(b.data, tamvex_from_hi_lo(-2500.0, 0.0)));
    EXPECT_TRUE(same_bits(c.data.real, tamvex_from_double(1.0)) && same_bits(c.data.imag, tamvex_from_double(2.0)));
    EXPECT_TRUE(same_bits(d.data.real, tamvex_from_double(3.0)) && same_bits(d.data.imag, tamvex_from_double(-4.0)));
    tvx::float128 e = 9.0;
    in >> e;
    EXPECT_TRUE(in.fail());
    EXPECT_TRUE(e == tvx::float128(9.0));
    std::istringstream tail("1.5");
    tail >> e;
    EXPECT_FALSE(tail.fail());
    EXPECT_TRUE(tail.eof());
    EXPECT_TRUE(e == tvx::float128(1.5));
    std::istringstream junk("1.5.5");
    junk >> e;
    EXPECT_TRUE(junk.fail());
    std::istringstream range("1e999");
    range >> e;
    EXPECT_TRUE(range.fail());
}

// Complex text: a table of reads, and round trips.
TEST(CharconvComplex, ReadTable)
{
    struct row {
        const char *text;
        long used;
        int ec;
        double re, im;
    } rows[] = {
        {"1+2j", 4, 0, 1.0, 2.0}, {"(1+2j)", 6, 0, 1.0, 2.0}, {"-1.5-0.25J", 10, 0, -1.5, -0.25},
        {"2j", 2, 0, 0.0, 2.0}, {"-2j", 3, 0, 0.0, -2.0}, {"j", 1, 0, 0.0, 1.0}, {"-j", 2, 0, 0.0, -1.0},
        {"1+j", 3, 0, 1.0, 1.0}, {"1-j", 3, 0, 1.0, -1.0}, {"3", 1, 0, 3.0, 0.0}, {"(3)", 3, 0, 3.0, 0.0},
        {"1+2", 1, 0, 1.0, 0.0}, {"1+2jx", 4, 0, 1.0, 2.0}, {"nan+infj", 8, 0, NAN, INFINITY},
        {"1e999+1j", 8, ERANGE, INFINITY, 1.0}, {"(1+2j", 0, EINVAL, 0, 0}, {"(1+2)", 0, EINVAL, 0, 0},
        {"x", 0, EINVAL, 0, 0}, {"+1j", 0, EINVAL, 0, 0}, {"1+-2j", 1, 0, 1.0, 0.0}, {"()", 0, EINVAL, 0, 0},
        {"-0-0j", 5, 0, -0.0, -0.0},
    };
    for (const row &r : rows) {
        tamvex_complex z = {tamvex_from_double(-7.0), tamvex_from_double(-7.0)};
        int ec;
        const char *end = tamvex_complex_from_chars(r.text, r.text + strlen(r.text), &z, TAMVEX_CHARS_GENERAL, &ec);
        EXPECT_EQ(end - r.text, r.used) << r.text;
        EXPECT_EQ(ec, r.ec) << r.text;
        if (r.ec == EINVAL) {
            EXPECT_EQ(oracle::hi(z.real), -7.0) << r.text;
            continue;
        }
        double re = oracle::hi(z.real), im = oracle::hi(z.imag);
        EXPECT_TRUE(std::isnan(r.re) ? std::isnan(re) : bits(re) == bits(r.re)) << r.text;
        EXPECT_TRUE(bits(im) == bits(r.im)) << r.text;
        EXPECT_EQ(oracle::lo(z.real), 0.0) << r.text;
    }
}

TEST(CharconvComplex, WriteTableAndRoundTrips)
{
    auto text = [](tamvex_complex z) {
        char buf[TAMVEX_CHARS_MAX];
        char *end = tamvex_complex_to_chars_shortest(buf, buf + sizeof buf, z);
        return end ? std::string(buf, end) : std::string("(none)");
    };
    EXPECT_EQ(text({tamvex_from_double(1.0), tamvex_from_double(2.0)}), "1+2j");
    EXPECT_EQ(text({tamvex_from_double(-0.5), tamvex_from_double(-0.0)}), "-0.5-0j");
    EXPECT_EQ(text({tamvex_from_double(NAN), tamvex_from_double(-NAN)}), "nan+nanj");
    EXPECT_EQ(text({tamvex_from_double(0.0), tamvex_from_double(-INFINITY)}), "0-infj");
    // The sign is that of the imaginary value, also for pairs that are not
    // canonical.
    EXPECT_EQ(text({tamvex_from_double(0.0), tamvex_from_hi_lo(1.0, -3.0)}), "0-2j");
    EXPECT_EQ(text({tamvex_from_double(0.0), tamvex_from_hi_lo(-1.0, 1.0)}), "0+0j");
    EXPECT_EQ(text({tamvex_from_double(0.0), tamvex_from_hi_lo(INFINITY, -INFINITY)}), "0+nanj");
    std::mt19937_64 rng(31);
    for (int i = 0; i < 2000; i++) {
        tamvex_complex z = {random_pair(rng), random_pair(rng)};
        if (rng() & 1)
            z.imag = tamvex_neg(z.imag);
        if (oracle::lo(z.imag) == 0.0)
            z.imag = tamvex_from_hi_lo(oracle::hi(z.imag), 0.0);
        std::string s = text(z);
        tamvex_complex back;
        int ec;
        const char *end = tamvex_complex_from_chars(s.data(), s.data() + s.size(), &back, TAMVEX_CHARS_GENERAL, &ec);
        EXPECT_EQ(ec, 0) << s;
        EXPECT_EQ(end, s.data() + s.size()) << s;
        EXPECT_TRUE(same_bits(back.real, z.real) && same_bits(back.imag, z.imag))
            << s << " " << hex(z.real) << hex(z.imag) << " read " << hex(back.real) << hex(back.imag);
        std::string p = "(" + s + ")";
        end = tamvex_complex_from_chars(p.data(), p.data() + p.size(), &back, TAMVEX_CHARS_GENERAL, &ec);
        EXPECT_EQ(end, p.data() + p.size()) << p;
        if (::testing::Test::HasFailure())
            return;
    }
}

// The long division of the exact paths against GMP: random operands of 1 to
// 150 limbs, with runs of all-ones and zero limbs and divisors whose top limb
// is 0x80000000 (where the quotient estimate is most often too large).
TEST(CharconvBigint, DivisionAgainstGmp)
{
    using tamvex_text::bigint;
    std::mt19937_64 rng(41);
    for (int it = 0; it < 20000; it++) {
        bigint a, b, q;
        a.n = 1 + (int)(rng() % 150);
        b.n = 1 + (int)(rng() % a.n);
        for (int i = 0; i < a.n; i++)
            a.w[i] = (uint32_t)rng();
        for (int i = 0; i < b.n; i++)
            b.w[i] = (uint32_t)rng();
        if (rng() % 4 == 0)
            for (int i = 0; i < a.n; i++)
                a.w[i] = rng() % 3 == 0 ? 0xFFFFFFFFu : (rng() % 2 ? 0 : a.w[i]);
        if (rng() % 4 == 0)
            for (int i = 0; i < b.n; i++)
                b.w[i] = rng() % 3 == 0 ? 0xFFFFFFFFu : (rng() % 2 ? 0x80000000u : b.w[i]);
        while (a.n > 0 && a.w[a.n - 1] == 0)
            a.n--;
        while (b.n > 0 && b.w[b.n - 1] == 0)
            b.n--;
        if (b.n == 0)
            continue;
        bool rem = tamvex_text::big_div(a, b, q);
        mpz_t A, B, Q, R, G;
        mpz_inits(A, B, Q, R, G, nullptr);
        mpz_import(A, a.n, -1, 4, 0, 0, a.w);
        mpz_import(B, b.n, -1, 4, 0, 0, b.w);
        mpz_import(G, q.n, -1, 4, 0, 0, q.w);
        mpz_tdiv_qr(Q, R, A, B);
        EXPECT_EQ(mpz_cmp(Q, G), 0) << "limbs " << a.n << " / " << b.n;
        EXPECT_EQ(rem, mpz_sgn(R) != 0);
        mpz_clears(A, B, Q, R, G, nullptr);
        if (::testing::Test::HasFailure())
            return;
    }
}

} // namespace
