// Decimal text: the power-of-ten tables, the formatter and the parser.
//
// Exact cases are tables of lanes (bit patterns) and texts; the properties
// compare against MPFR/GMP: the exact decimal digits of a value, the exact
// value of a digit string, and the exact rounding of every power of ten.
#include <gtest/gtest.h>

#include <gmp.h>
#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "oracle.h"
#include "tamvex_io.h"
#include "tamvex_io_tables.h"

namespace {

using oracle::bits;
using oracle::from_bits;

tamvex lanes(uint64_t hi, uint64_t lo)
{
    return tamvex_from_hi_lo(from_bits(hi), from_bits(lo));
}

// The measured bounds go to the test log next to the asserted ones.
void measured(const std::string &what, double value)
{
    printf("[ measured ] %s: %.4g\n", what.c_str(), value);
}

std::string fmt(tamvex x, int digits)
{
    char buf[128];
    tamvex_to_string_prec(buf, sizeof buf, x, digits);
    return buf;
}

// ---------------------------------------------------------------------------
// Powers of ten

// True when h is the binary64 nearest to 10^k (ties to even), decided with
// exact arithmetic: |h - 10^k| against the distance of both neighbours of h.
// For k < 0 every distance is multiplied by 10^-k first, which keeps all
// quantities exact dyadic numbers (at most about 1100 bits).
bool nearest_to_pow10(double h, int k)
{
    oracle::mp scale(4000), target(4000), d0(4000), d(4000), t(4000);
    mpfr_ui_pow_ui(scale, 10, k < 0 ? -k : k, MPFR_RNDN);   // exact integer
    if (k >= 0) {
        mpfr_set(target, scale, MPFR_RNDN);
        mpfr_set_ui(scale, 1, MPFR_RNDN);
    } else {
        mpfr_set_ui(target, 1, MPFR_RNDN);
    }
    auto dist = [&](mpfr_ptr out, double c) {
        mpfr_set_d(t, c, MPFR_RNDN);
        mpfr_mul(t, t, scale, MPFR_RNDN);
        mpfr_sub(out, t, target, MPFR_RNDN);
        mpfr_abs(out, out, MPFR_RNDN);
    };
    dist(d0, h);
    for (double nb : {std::nextafter(h, 0.0), std::nextafter(h, INFINITY)}) {
        if (std::isinf(nb))
            continue;
        dist(d, nb);
        int c = mpfr_cmp(d0, d);
        if (c > 0 || (c == 0 && (bits(h) & 1)))
            return false;
    }
    return true;
}

TEST(Pow10, EveryRowIsTheNearestBinary64WithAZeroTrailingPart)
{
    for (int k = 0; k <= 308; k++) {
        for (int s : {1, -1}) {
            const double *row = s > 0 ? _tamvex_pow10_pos_table[k] : _tamvex_pow10_neg_table[k];
            tamvex got = _tamvex_pow10_int(s * k);
            EXPECT_TRUE(nearest_to_pow10(row[0], s * k)) << "row 10^" << s * k << " hi " << oracle::hex(row[0]);
            EXPECT_EQ(bits(row[1]), 0u) << "row 10^" << s * k << " lo " << oracle::hex(row[1]);
            EXPECT_TRUE(oracle::same_bits(got, tamvex_from_hi_lo(row[0], row[1])))
                << "lookup 10^" << s * k << " gave " << oracle::hex(got);
        }
    }
}

TEST(Pow10, NamedRowsAndExponentsOutsideTheTables)
{
    const struct { int e; uint64_t hi, lo; } cases[] = {
        {0, 0x3FF0000000000000, 0},
        {22, 0x4480F0CF064DD592, 0},          // last exact power
        {23, 0x44B52D02C7E14AF6, 0},          // the tie, rounded to even; lo not 8388608
        {-1, 0x3FB999999999999A, 0},          // 0.1 with lo zero, not -5.55e-18
        {250, 0x73D658E3AB795204, 0},
        {-250, 0x0C06E93F5DA2824C, 0},
        {300, 0x7E37E43C8800759C, 0},
        {308, 0x7FE1CCF385EBC8A0, 0},
        {-307, 0x0031FA182C40C60D, 0},        // smallest normal entry
        {-308, 0x000730D67819E8D2, 0},        // subnormal
        {309, 0x7FF0000000000000, 0},
        {100000, 0x7FF0000000000000, 0},
        {INT_MAX, 0x7FF0000000000000, 0},
        {-309, 0, 0},
        {-100000, 0, 0},
        {INT_MIN, 0, 0},
    };
    for (const auto &c : cases) {
        tamvex got = _tamvex_pow10_int(c.e);
        EXPECT_TRUE(oracle::same_bits(got, lanes(c.hi, c.lo))) << "10^" << c.e << " gave " << oracle::hex(got);
    }
}

// ---------------------------------------------------------------------------
// The private tables of the text functions

TEST(IoTables, FractionWeightsAreTheParsersDivisionRecurrence)
{
    // Row k must be what the parser's running weight was after k divisions
    // by ten with tamvex_div, bit for bit.
    tamvex w = lanes(0x3FF0000000000000, 0);
    for (int k = 0; k < 101; k++) {
        tamvex row = tamvex_from_hi_lo(_tamvex_io_frac_weight[k][0], _tamvex_io_frac_weight[k][1]);
        ASSERT_TRUE(oracle::same_bits(row, w)) << "row " << k << " is " << oracle::hex(row) << ", the recurrence gives "
                                               << oracle::hex(w);
        w = tamvex_div(w, tamvex_from_double(10.0));
    }
}

// log10(x) rounded to nearest binary64, by MPFR.
double rounded_log10(double x)
{
    oracle::mp r(53);
    mpfr_set_d(r, x, MPFR_RNDN);
    mpfr_log10(r, r, MPFR_RNDN);
    return mpfr_get_d(r, MPFR_RNDN);
}

TEST(IoTables, Exp10BoundsAreWhereTheRoundedLog10ReachesN)
{
    // Row n + 323: the smallest positive binary64 whose correctly rounded
    // log10 is n or more, so the binary64 just below it rounds below n.
    for (int n = -323; n <= 308; n++) {
        double b = _tamvex_io_exp10_min[n + 323];
        EXPECT_GE(rounded_log10(b), n) << "n = " << n << ", bound " << oracle::hex(b);
        EXPECT_LT(rounded_log10(std::nextafter(b, 0.0)), n) << "n = " << n << ", bound " << oracle::hex(b);
    }
}

// ---------------------------------------------------------------------------
// Three-character case-blind comparison

TEST(StrNCaseCmp3, MatchesFoldingOnlyAsciiCapitals)
{
    const struct { const char *a, *b; bool equal; } cases[] = {
        {"nan", "nan", true},  {"NaN", "nan", true},  {"nAnny", "nan", true}, {"INFxyz", "inf", true},
        {"inF", "INF", true},  {"na", "nan", false},  {"", "nan", false},     {"inf", "nan", false},
        {"nam", "nan", false}, {"@", "`", false},     {"[", "{", false},      {"\xce", "\xee", false},
        {"ab", "ab", true},    {"", "", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(_tamvex_strncasecmp3(c.a, c.b) == 0, c.equal) << '"' << c.a << "\" vs \"" << c.b << '"';
}

TEST(StrNCaseCmp3, ReadsNothingPastAShortString)
{
    // Exactly sized heap copies: the address sanitizer reports any read past
    // the NUL.
    for (const char *s : {"", "n", "N", "na", "i", "in", "IN"}) {
        for (const char *t : {"nan", "inf", "n", "in", ""}) {
            size_t ns = strlen(s) + 1, nt = strlen(t) + 1;
            char *a = static_cast<char *>(malloc(ns));
            char *b = static_cast<char *>(malloc(nt));
            memcpy(a, s, ns);
            memcpy(b, t, nt);
            bool equal = strncasecmp(s, t, 3) == 0;
            EXPECT_EQ(_tamvex_strncasecmp3(a, b) == 0, equal) << '"' << s << "\" vs \"" << t << '"';
            free(a);
            free(b);
        }
    }
}

// ---------------------------------------------------------------------------
// Formatting: exact cases

struct FormatCase {
    uint64_t hi, lo;
    int digits;
    const char *text;
};

const FormatCase format_cases[] = {
    // zeros: the sign of -0.0 comes from "%.0f" of floor(-0.0)
    {0, 0, 32, "0.0000000000000000000000000000000"},
    {0x8000000000000000, 0, 32, "-0.0000000000000000000000000000000"},
    // NaN (any sign or payload, any trailing part) and the infinities
    {0x7FF8000000000000, 0, 32, "nan"},
    {0xFFF8000000000000, 0, 32, "nan"},
    {0x7FF0000000000001, 0x3FF0000000000000, 7, "nan"},
    {0x7FF0000000000000, 0, 32, "inf"},
    {0xFFF0000000000000, 0, 32, "-inf"},
    {0x7FF0000000000000, 0x7FF8000000000000, 32, "nan"},   // the value inf + NaN
    {0xFFF0000000000000, 0x4014000000000000, 3, "-inf"},
    // fixed layout, truncated digits
    {0x3FF0000000000000, 0, 32, "1.0000000000000000000000000000000"},
    {0xC004000000000000, 0, 32, "-2.5000000000000000000000000000000"},
    {0x3FB999999999999A, 0, 32, "0.1000000000000000055511151231257"},   // next digit 8 dropped
    {0xBFB999999999999A, 0, 32, "-0.1000000000000000055511151231257"},
    {0x3FB999999999999A, 0, 60, "0.10000000000000000555111512312578270211815834045410156250000"},
    {0x3FD5555555555555, 0, 60, "0.33333333333333331482961625624739099293947219848632812500000"},
    {0x3FD5555555555555, 0, 61, "0.33333333333333331482961625624739099293947219848632812500000"},
    {0x3FD5555555555555, 0, INT_MAX, "0.33333333333333331482961625624739099293947219848632812500000"},
    // layout thresholds: below 10^15, 10^15, the 0.0001 threshold and its neighbour
    {0x430C6BF52633FFF8, 0, 32, "999999999999999.00000000000000000"},
    {0x430C6BF52633FFFF, 0, 32, "999999999999999.87500000000000000"},
    {0x430C6BF526340000, 0, 32, "1.0000000000000000777053998766610e+15"},
    {0x3F1A36E2EB1C432D, 0, 32, "0.0001000000000000000047921736023"},
    {0x3F1A36E2EB1C432C, 0, 32, "9.9999999999999991239646446317124e-5"},
    {0xBF1A36E2EB1C432D, 0, 32, "-0.0001000000000000000047921736023"},
    {0xBF1A36E2EB1C432C, 0, 32, "-9.9999999999999991239646446317124e-5"},
    // 10^20: s_hi = 1.0 with a negative s_lo, so the leading digit is 0
    {0x4415AF1D78B58C40, 0, 32, "0.9999999999999999451532714542095e+20"},
    // the largest binary64 and the smallest subnormal (scaled by 10^250, then 10^74)
    {0x7FEFFFFFFFFFFFFF, 0, 32, "1.7976931348623158514294706065938e+308"},
    {0x0000000000000001, 0, 32, "4.9406564584124648130425550614602e-324"},
    // just below 10^19, 10^-34 and 10^-40: the C library's log10 rounds
    // these to the power (or not) against the correctly rounded value, and
    // its exponent gave other digits beyond the sixteenth
    {0x43E158E460913CEC, 0, 32, "9.9999999999999597554242405462163e+18"},
    {0x38E09D8792FB4C23, 0, 32, "9.9999999999999177110354629072175e-35"},
    {0x37A16C2627775774, 0, 32, "9.9999999999999177886238085213221e-41"},
    // exponent layout with an exact scaling power
    {0xBEE4F8B588E368F1, 0, 32, "-1.0000000000000000818030539140313e-5"},
    {0x3EE4F8B588E368F1, 0, 60, "1.00000000000000008180305391403130954586231382563710212707519e-5"},
    // digits = 1 writes the point with nothing after it; 2 writes one digit
    {0x3EE4F8B588E368F1, 0, 1, "1.e-5"},
    {0x3EE4F8B588E368F1, 0, 2, "1.0e-5"},
    // digits below 1 behave as 1
    {0x3FE0000000000000, 0, 1, "0"},
    {0x3FE0000000000000, 0, 0, "0"},
    {0x3FE0000000000000, 0, -7, "0"},
    {0x3FE0000000000000, 0, INT_MIN, "0"},
    // a long integer part is written whole
    {0x40C81CD6C8B43958, 0, 3, "12345"},
    {0x40C81CD6C8B43958, 0, 5, "12345"},
    {0x40C81CD6C8B43958, 0, 6, "12345.6"},
    // sign taken from a negative trailing part of a zero leading part
    // (log10 of 1e-20 is exactly -20 and the scaled value is just below 1,
    // so the leading digit is 0, as for 10^20)
    {0, 0xBBC79CA10C924223, 32, "-0.9999999999999999451532714542095e-20"},
    // a pair that is not normalised is written as its value hi + lo: -0.0
    // with a positive trailing part is that positive value, and a NaN
    // trailing part makes the value NaN
    {0x8000000000000000, 0x3BC79CA10C924223, 32, "0.9999999999999999451532714542095e-20"},
    {0x3FF0000000000000, 0x7FF8000000000000, 32, "nan"},
    {0, 0x7FF8000000000000, 12, "nan"},
    // an infinite or NaN trailing part of a negative leading part: the value
    // is NaN or infinite as a whole, and is written as such
    {0xBFF0000000000000, 0x7FF8000000000000, 32, "nan"},
    {0xFFEFFFFFFFFFFFFF, 0xFFF0000000000000, 32, "-inf"},
    {0xBFF0000000000000, 0x7FF0000000000000, 32, "inf"},
};

TEST(Format, ExactCases)
{
    for (const auto &c : format_cases) {
        tamvex x = lanes(c.hi, c.lo);
        EXPECT_EQ(fmt(x, c.digits), c.text) << oracle::hex(x) << " digits " << c.digits;
        if (c.digits == 32) {
            char buf[128];
            tamvex_to_string(buf, sizeof buf, x);
            EXPECT_STREQ(buf, c.text) << "tamvex_to_string " << oracle::hex(x);
        }
    }
}

TEST(Format, IntegerLeadingPartWithNegativeTrailingPartPrintsBelowIt)
{
    // 5 - 1e-20: the fixed layout starts from floor = 4.
    std::string s = fmt(tamvex_from_hi_lo(5.0, -1e-20), 32);
    EXPECT_EQ(s.substr(0, 22), "4.99999999999999999998") << s;
}

TEST(Format, NullBufferAndZeroSizeWriteNothing)
{
    tamvex_to_string_prec(nullptr, 128, tamvex_from_double(1.0), 32);
    tamvex_to_string(nullptr, 0, tamvex_from_double(1.0));
    char buf[4] = {'x', 'y', 'z', 'w'};
    tamvex_to_string_prec(buf, 0, tamvex_from_double(1.0), 32);
    tamvex_to_string(buf, 0, tamvex_from_double(NAN));
    EXPECT_EQ(std::string(buf, 4), "xyzw");
}

TEST(Format, TextIsCutToTheBufferSize)
{
    // Every size from 1 to past the full text: the result is the prefix of
    // the full text of size - 1 characters, NUL-terminated, and no byte past
    // buf_size is touched (the sentinel bytes after it stay as they were).
    const tamvex values[] = {tamvex_from_double(1.0), tamvex_from_double(-2.5), tamvex_from_double(NAN),
                             tamvex_from_double(-INFINITY), tamvex_from_double(0x1p-1074),
                             tamvex_from_double(-1e300), tamvex_from_double(12345.678)};
    for (tamvex x : values) {
        for (int digits : {1, 32, 60}) {
            std::string full = fmt(x, digits);
            for (size_t size = 1; size <= full.size() + 2; size++) {
                std::vector<char> buf(size + 8, '#');
                tamvex_to_string_prec(buf.data(), size, x, digits);
                std::string want = full.substr(0, size - 1);
                EXPECT_EQ(std::string(buf.data()), want) << oracle::hex(x) << " size " << size;
                for (size_t i = size; i < buf.size(); i++)
                    ASSERT_EQ(buf[i], '#') << oracle::hex(x) << " size " << size << " wrote byte " << i;
            }
        }
    }
    // the example of the documentation: 1.0 into five bytes
    char five[5];
    tamvex_to_string(five, sizeof five, tamvex_from_double(1.0));
    EXPECT_STREQ(five, "1.00");
}

TEST(Format, PrintWritesTheTextAndANewline)
{
    testing::internal::CaptureStdout();
    tamvex_print(tamvex_from_double(-2.5));
    tamvex_print(tamvex_from_double(NAN));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-2.5000000000000000000000000000000\nnan\n");
}

TEST(Format, AnyLanesGiveWellFormedTextWithinTheBuffer)
{
    // Non-normalised pairs, infinite or NaN trailing parts, subnormals: the
    // text must stay NUL-terminated inside the buffer and made of the
    // characters of the two layouts and the special words.
    const double specials[] = {0.0, -0.0, 1.0, -1.0, 0x1p-1074, -0x1p-1074, 1e-300, 1e300,
                               DBL_MAX, -DBL_MAX, 1e15, 9.99e-5, INFINITY, -INFINITY, NAN, -NAN};
    for (double h : specials) {
        for (double l : specials) {
            for (int digits : {INT_MIN, 1, 32, 60, INT_MAX}) {
                char buf[130];
                memset(buf, '#', sizeof buf);
                tamvex_to_string_prec(buf, 128, tamvex_from_hi_lo(h, l), digits);
                ASSERT_EQ(buf[128], '#');
                size_t n = strnlen(buf, 128);
                ASSERT_LT(n, 128u);
                EXPECT_EQ(strspn(buf, "0123456789.e+-naif"), n) << buf;
            }
        }
    }
}

// A pair that is not normalised is written as its value hi + lo: with the
// text of the normalised pair of that value, taken from MPFR (hi the exact
// sum rounded, lo the rest rounded), for a table of pairs (a zero hi, a
// trailing part above half an ulp or larger than hi, cancellation, both
// layouts, subnormals) and for random lanes.
TEST(Format, NonNormalisedPairsWriteTheTextOfTheirValue)
{
    const double pairs[][2] = {
        {0.0, 2.0},      {-0.0, -2.0},  {0.0, 1e300},   {0.0, 0x1p-1074}, {1.0, 1.0},   {1.0, -3.0},
        {1e-300, 1.0},   {1e-5, 1.0},   {1e20, 1e15},   {1e15, -1.0},     {2.0, -0x1p-52}, {1.0, -1.0},
        {0x1p-1074, 0x1p-1074}, {-0.5, 0x1p-20}, {123.0, 1e-4}, {1e-4, -1e-4 / 3},
    };
    std::mt19937_64 rng(29);
    std::vector<std::pair<double, double>> lanes_list;
    for (const auto &p : pairs)
        lanes_list.emplace_back(p[0], p[1]);
    for (int i = 0; i < 3000; i++) {
        double h = oracle::random_double(rng, i % 2 ? -1074 : -40, i % 2 ? 1022 : 60);
        double l = oracle::random_double(rng, -80, i % 2 ? 1022 : 60);
        lanes_list.emplace_back((rng() & 1) ? -h : h, (rng() & 1) ? -l : l);
    }
    for (const auto &p : lanes_list) {
        tamvex x = tamvex_from_hi_lo(p.first, p.second);
        oracle::mp v, t;
        oracle::set(v, x);
        double h = mpfr_get_d(v, MPFR_RNDN);
        mpfr_sub_d(t, v, h, MPFR_RNDN);
        double l = mpfr_get_d(t, MPFR_RNDN);
        if (oracle::hi(x) + oracle::lo(x) == oracle::hi(x) || std::isinf(h))
            continue;   // normalised, or beyond the binary64 range (below)
        for (int digits : {1, 17, 32, 60})
            ASSERT_EQ(fmt(x, digits), fmt(tamvex_from_hi_lo(h, l), digits)) << oracle::hex(x) << " digits " << digits;
    }
}

// A finite value beyond the binary64 range, [2^1024 - 2^970, 2^1025): the
// exponent layout with exponent 308, read back within the rounding of the
// binary64 powers of the scaling (a few 2^-53) of the exact sum.  The words
// for values that are NaN or infinite through their trailing part.
TEST(Format, NonNormalisedPairsBeyondTheRangeAndSpecialTrailingParts)
{
    const double pairs[][2] = {
        {DBL_MAX, DBL_MAX}, {DBL_MAX, 0x1p970}, {-DBL_MAX, -0x1p971}, {0x1p1023, 0x1p1023}, {0x1.8p1023, 0x1.8p1022},
    };
    for (const auto &p : pairs) {
        tamvex x = tamvex_from_hi_lo(p[0], p[1]);
        std::string text = fmt(x, 32);
        EXPECT_EQ(text.substr(text.size() - 5), "e+308") << text;
        EXPECT_EQ(text[0] == '-', p[0] < 0) << text;
        oracle::mp exact, got;
        oracle::set(exact, x);
        mpfr_set_str(got, text.c_str(), 10, MPFR_RNDN);
        mpfr_sub(got, got, exact, MPFR_RNDN);
        mpfr_div(got, got, exact, MPFR_RNDN);
        EXPECT_LE(std::fabs(mpfr_get_d(got, MPFR_RNDN)), 0x1p-50) << oracle::hex(x) << " " << text;
    }
    const struct {
        double hi, lo;
        const char *text;
    } words[] = {
        {1.0, NAN, "nan"},           {-1.0, NAN, "nan"},          {3.0, INFINITY, "inf"},
        {-3.0, -INFINITY, "-inf"},   {DBL_MAX, -INFINITY, "-inf"}, {INFINITY, -INFINITY, "nan"},
        {-INFINITY, NAN, "nan"},     {INFINITY, 1.0, "inf"},      {-INFINITY, -INFINITY, "-inf"},
    };
    for (const auto &w : words)
        EXPECT_EQ(fmt(tamvex_from_hi_lo(w.hi, w.lo), 32), w.text) << w.hi << " " << w.lo;
}

// ---------------------------------------------------------------------------
// Formatting against the exact decimal digits

// floor(|x| * 10^m) in decimal, exactly.
std::string exact_scaled_digits(tamvex x, int m)
{
    oracle::mp v(2600), p(2600);
    oracle::set(v, x);
    mpfr_abs(v, v, MPFR_RNDN);
    mpz_t z, t;
    mpz_init(z);
    mpz_init(t);
    if (m >= 0) {
        mpfr_ui_pow_ui(p, 10, m, MPFR_RNDN);
        mpfr_mul(v, v, p, MPFR_RNDN);   // exact: 2600 bits hold it
        mpfr_get_z(z, v, MPFR_RNDD);
    } else {
        mpfr_get_z(z, v, MPFR_RNDD);   // floor(floor(v) / n) == floor(v / n)
        mpz_ui_pow_ui(t, 10, -m);
        mpz_fdiv_q(z, z, t);
    }
    char *s = mpz_get_str(nullptr, 10, z);
    std::string r(s);
    free(s);
    mpz_clear(z);
    mpz_clear(t);
    return r;
}

// Printed digits minus the exact truncated digits, in units of the last
// printed digit (0 when the text is the exact truncation).
long last_digit_distance(tamvex x, const std::string &text)
{
    std::string d;
    int exp10 = 0, frac = 0;
    bool after_point = false;
    for (size_t i = text[0] == '-' ? 1 : 0; i < text.size(); i++) {
        if (text[i] == 'e') {
            exp10 = atoi(text.c_str() + i + 1);
            break;
        }
        if (text[i] == '.')
            after_point = true;
        else {
            d += text[i];
            frac += after_point;
        }
    }
    mpz_t a, b;
    mpz_init_set_str(a, d.c_str(), 10);
    mpz_init_set_str(b, exact_scaled_digits(x, frac - exp10).c_str(), 10);
    mpz_sub(a, a, b);
    long r = mpz_fits_slong_p(a) ? mpz_get_si(a) : LONG_MAX;
    mpz_clear(a);
    mpz_clear(b);
    return r;
}

bool fixed_range(double h) { return std::fabs(h) >= 0x1.a36e2eb1c432dp-14 && std::fabs(h) < 1e15; }
// exponent layout with a scaling power from 10^5 to 10^21, all exact
bool exact_power_range(double h) { return std::fabs(h) >= 1e-21 && std::fabs(h) < 0x1.a36e2eb1c432dp-14; }

TEST(FormatOracle, SingleBinary64ValuesPrintTheirExactDigitsTruncated)
{
    // A binary64 value (lo = 0) keeps every intermediate exact in both the
    // fixed layout and the exponent layout with an exact power, for any
    // digit count.
    std::mt19937_64 rng(11);
    int n_fixed = 0, n_exp = 0;
    while (n_fixed < 20000 || n_exp < 20000) {
        double h = oracle::random_double(rng, -70, 49);
        bool fixed = fixed_range(h);
        if (!fixed && !exact_power_range(h))
            continue;
        (fixed ? n_fixed : n_exp)++;
        int digits = 1 + int(rng() % 60);
        tamvex x = tamvex_from_double(h);
        std::string text = fmt(x, digits);
        ASSERT_EQ(last_digit_distance(x, text), 0) << oracle::hex(x) << " digits " << digits << ": " << text;
    }
}

TEST(FormatOracle, DoubleDoublesAreWithinAFewUnitsOfTheLastOf32Digits)
{
    // With a full trailing part the digit loop rounds the trailing product of
    // each step; 32 digits stay the exact truncation up to a few units of the
    // last digit.  Measured over 200000 to 300000 values each: fixed layout
    // within [-1, +1], exponent layout with an exact power within [-3, +2].
    std::mt19937_64 rng(12);
    long lo_fixed = 0, hi_fixed = 0, lo_exp = 0, hi_exp = 0;
    int n_fixed = 0, n_exp = 0;
    while (n_fixed < 20000 || n_exp < 20000) {
        tamvex x = oracle::random_tamvex(rng, -70, 49);
        bool fixed = fixed_range(oracle::hi(x));
        if (!fixed && !exact_power_range(oracle::hi(x)))
            continue;
        (fixed ? n_fixed : n_exp)++;
        std::string text = fmt(x, 32);
        long d = last_digit_distance(x, text);
        long &lo = fixed ? lo_fixed : lo_exp, &hi = fixed ? hi_fixed : hi_exp;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
        ASSERT_LE(std::labs(d), fixed ? 1 : 3) << oracle::hex(x) << ": " << text;
    }
    measured("fixed layout, lowest distance in last-digit units", double(lo_fixed));
    measured("fixed layout, highest distance in last-digit units", double(hi_fixed));
    measured("exponent layout (exact powers), lowest distance", double(lo_exp));
    measured("exponent layout (exact powers), highest distance", double(hi_exp));
}

// ---------------------------------------------------------------------------
// Parsing: exact cases

struct ParseCase {
    const char *text;
    uint64_t hi, lo;
};

const uint64_t NAN_BITS = 0x7FF8000000000000, INF_BITS = 0x7FF0000000000000, NEG_INF_BITS = 0xFFF0000000000000;

const ParseCase parse_cases[] = {
    // 1e23 uses the table row; 23 zeros accumulate the exact value
    {"1e23", 0x44B52D02C7E14AF6, 0},
    {"100000000000000000000000", 0x44B52D02C7E14AF6, 0x4160000000000000},
    {"0.1", 0x3FB999999999999A, 0xBC5999999999999A},
    {"1e-1", 0x3FB999999999999A, 0xBC5999999999999A},
    {"9007199254740993", 0x4340000000000000, 0x3FF0000000000000},   // 2^53 + 1
    // 308 > 300: applied as 10^300, then 10^8; the trailing part is the
    // exact error of the product of the two binary64 powers
    {"1e308", 0x7FE1CCF385EBC8A0, 0x7C7AA1C000000000},
    {"1e300", 0x7E37E43C8800759C, 0},
    {"25e-2", 0x3FD0000000000000, 0},
    {"-1.5e3", 0xC097700000000000, 0},
    // blanks and signs
    {"  +7", 0x401C000000000000, 0},
    {" \t\n\r3", 0x4008000000000000, 0},
    {"\v3", 0, 0},
    {"\f3", 0, 0},
    {"- 5", 0, 0},
    {"+-5", 0, 0},
    {"--5", 0, 0},
    {"-", 0, 0},
    {"", 0, 0},
    {"abc", 0, 0},
    // digits on either side of the point, exponents with and without digits
    {"00012.50e+002", 0x4093880000000000, 0},
    {".5", 0x3FE0000000000000, 0},
    {"5.", 0x4014000000000000, 0},
    {".", 0, 0},
    {"1e", 0x3FF0000000000000, 0},
    {"1e-", 0x3FF0000000000000, 0},
    {"1E+", 0x3FF0000000000000, 0},
    {"1e-0", 0x3FF0000000000000, 0},
    {"e5", 0, 0},
    {"1.5abc", 0x3FF8000000000000, 0},
    {"7.0.5", 0x401C000000000000, 0},
    {"2e3e4", 0x409F400000000000, 0},
    // negative zero reads as positive zero
    {"-0", 0, 0},
    {" -0", 0, 0},
    {"-0.0e-5", 0, 0},
    // nan and inf in any case; the sign of nan is ignored
    {"nan", NAN_BITS, 0},
    {"-nan", NAN_BITS, 0},
    {"NaN", NAN_BITS, 0},
    {"nanny", NAN_BITS, 0},
    {"+NAN(123)", NAN_BITS, 0},
    {"inf", INF_BITS, 0},
    {"-inf", NEG_INF_BITS, 0},
    {"Infinity", INF_BITS, 0},
    {"INFxyz", INF_BITS, 0},
    {" -iNf", NEG_INF_BITS, 0},
    {"in", 0, 0},
    {"na", 0, 0},
    {"-n", 0, 0},
    // overflow and underflow of the scaling
    {"1e400", INF_BITS, 0},
    {"-1e400", NEG_INF_BITS, 0},
    {"1e309", INF_BITS, 0},
    {"1e-400", 0, 0},
    {"0e400", 0, 0},
    // the text of the largest binary64 reads as infinity, and rightly: the
    // rounded power 10^-308 makes the printed value exceed it by about 8e-17
    // relative, past the overflow threshold 2^1024 - 2^970 =
    // 1.7976931348623158079...e308
    {"1.7976931348623158514294706065938e+308", INF_BITS, 0},
    {"1.797693134862315808e308", INF_BITS, 0},
    // below the threshold, where the scaling by binary64 powers overflows:
    // the value computed again without leaving the range, here past the
    // largest finite double-double and so clamped to it
    {"1.7976931348623158e308", 0x7FEFFFFFFFFFFFFF, 0x7C8FFFFFFFFFFFFF},
    // below the threshold, where only the leading part of the product of
    // the digits and the binary64 10^308 overflows: the product is formed at
    // half scale and stays finite (the power's rounding shows in lo)
    {"-1.797693134862315708e+308", 0xFFEFFFFFFFFFFFFF, 0xFC8E3868C9F41D06},
};

TEST(Parse, ExactCases)
{
    for (const auto &c : parse_cases) {
        // an exactly sized heap copy, so that reading past the NUL is reported
        size_t n = strlen(c.text) + 1;
        char *s = static_cast<char *>(malloc(n));
        memcpy(s, c.text, n);
        tamvex got = tamvex_from_string(s);
        free(s);
        EXPECT_TRUE(oracle::same_bits(got, lanes(c.hi, c.lo)))
            << '"' << c.text << "\" gave " << oracle::hex(got) << ", want " << oracle::hex(lanes(c.hi, c.lo));
    }
}

TEST(Parse, TextBelowTheOverflowThresholdReadsFinite)
{
    // A text whose exact value lies below 2^1024 - 2^970 reads as a finite
    // value of its sign, within 2^-50 of the exact value (the binary64
    // powers of ten allow no better), also where the scaling or a long run
    // of integer digits overflows on the way; at or above the threshold an
    // infinity stays possible.  Decided against MPFR.
    const std::string threshold =
        "1797693134862315807937289714053034150799341327100378269361737789804449682927647509466490179775872070963302"
        "8641669288791094655554785194040263065748867150582068190890200070838367627385484581771153176447573027006985"
        "557136695962284291481986083493647529271907416844436551070434271155969950809304288017790417449779";
    std::vector<std::string> texts = {
        "1.7976931348623158e308", "-1.797693134862315708e+308", "1.7976931348623158079e308",
        "0.17976931348623158e309", "-17976931348623158e292", "179769313486231580e291",
        threshold + "1e-1",                                    // one below the threshold, as an integer
        "0.000" + threshold + "1e311",                         // the same through leading fraction zeros
        "1" + std::string(400, '0') + "e-100",                 // 401 integer digits, then scaled down
        std::string(320, '9') + ".5e-20",
        "1" + std::string(400, '0') + "e-99999",               // down to zero
        "1.7976931348623157e308", "1.7976931348623157081452742373170e+308", "9e307",
    };
    std::mt19937_64 rng(21);
    for (int i = 0; i < 300; i++) {   // random digits just below and above the threshold
        std::string d = threshold.substr(0, 1 + rng() % 40);
        d.back() = char('0' + rng() % 10);
        texts.push_back(((rng() & 1) ? "-" : "") + d.substr(0, 1) + "." + d.substr(1) + "e308");
    }
    oracle::mp t(256), v(256), r(256);
    mpfr_set_str(t, threshold.c_str(), 10, MPFR_RNDN);   // exact in 256 bits
    for (const std::string &text : texts) {
        tamvex got = tamvex_from_string(text.c_str());
        mpfr_strtofr(v, text.c_str(), nullptr, 10, MPFR_RNDZ);   // below the threshold iff v is
        if (mpfr_cmpabs(v, t) >= 0)
            continue;
        double h = oracle::hi(got);
        if (mpfr_cmp_d(v, 0x1p-1000) < 0 && mpfr_cmp_d(v, -0x1p-1000) > 0) {   // underflows
            EXPECT_LE(std::fabs(h), 0x1p-1000) << text.substr(0, 60) << " gave " << oracle::hex(got);
            continue;
        }
        ASSERT_TRUE(std::isfinite(h)) << text.substr(0, 60) << " gave " << oracle::hex(got);
        EXPECT_EQ(text[0] == '-', std::signbit(h) && h != 0.0) << text.substr(0, 60) << " gave " << oracle::hex(got);
        oracle::set(r, got);
        mpfr_sub(r, r, v, MPFR_RNDN);
        if (!mpfr_zero_p(v))
            mpfr_div(r, r, v, MPFR_RNDN);
        EXPECT_LE(std::fabs(mpfr_get_d(r, MPFR_RNDN)), 0x1p-50) << text.substr(0, 60) << " gave " << oracle::hex(got);
    }
}

TEST(Parse, NullPointerReadsAsZero)
{
    EXPECT_TRUE(oracle::same_bits(tamvex_from_string(nullptr), lanes(0, 0)));
}

TEST(Parse, EveryPrefixReadsWithinItsBounds)
{
    // Each prefix of these texts as its own exactly sized string: the parser
    // must stop at every place where the input can end, and the end must act
    // like any character that cannot continue the number.
    for (const char *t : {"  -12.5e+17x", "+INFINITY", "-nan(7)", "0.000123E-0045", "\t9.e9"}) {
        for (size_t len = 0; len <= strlen(t); len++) {
            char *s = static_cast<char *>(malloc(len + 1));
            memcpy(s, t, len);
            s[len] = '\0';
            tamvex got = tamvex_from_string(s);
            free(s);
            std::string stopped = std::string(t, len) + "#";
            tamvex want = tamvex_from_string(stopped.c_str());
            EXPECT_TRUE(oracle::same_bits(got, want)) << '"' << t << "\" cut to " << len << " gave " << oracle::hex(got)
                                                      << ", with a stop character " << oracle::hex(want);
        }
    }
}

// ---------------------------------------------------------------------------
// Exponent saturation

// The scaling exactly as it would run on an unbounded exponent: steps of
// 10^300, then one last power.  Once a step leaves res unchanged bit for bit
// every further step does too, so the remaining steps are skipped.
tamvex scale_in_full(tamvex res, long long e, bool neg)
{
    tamvex p300 = _tamvex_pow10_int(300);
    while (e > 300) {
        tamvex next = neg ? tamvex_div(res, p300) : tamvex_mul(res, p300);
        e -= 300;
        if (oracle::same_bits(next, res))
            e = (e - 1) % 300 + 1;
        res = next;
    }
    return neg ? tamvex_div(res, _tamvex_pow10_int(int(e))) : tamvex_mul(res, _tamvex_pow10_int(int(e)));
}

TEST(Parse, HugeExponentsSaturate)
{
    // Beyond 32 bits the exponent no longer wraps: 1e4294967297 is infinite
    // (it would wrap to 1e1), zero stays zero, tiny stays tiny.
    const struct { const char *text; uint64_t hi, lo; } cases[] = {
        {"1e4294967297", INF_BITS, 0},
        {"-1e4294967297", NEG_INF_BITS, 0},
        {"1e-4294967297", 0, 0},
        {"0e4294967297", 0, 0},
        {"-0e99999999999999999999999999", 0, 0},
        {"5e999999999999999999999999999999999999", INF_BITS, 0},
        {"1e2147483648", INF_BITS, 0},
        {"1e-2147483649", 0, 0},
    };
    for (const auto &c : cases) {
        tamvex got = tamvex_from_string(c.text);
        EXPECT_TRUE(oracle::same_bits(got, lanes(c.hi, c.lo))) << c.text << " gave " << oracle::hex(got);
    }
}

TEST(Parse, ExponentsThatFitAnIntGiveTheResultOfScalingInFull)
{
    // The saturation must not change any exponent up to INT_MAX: compare
    // with the step-by-step scaling for mantissas from the smallest subnormal
    // to the largest finite value.
    std::vector<std::string> mantissas = {"1", "0", "7.25", "179769313486231570814527423731704356798070567525844996598917"
                                          "476803157260780028538760589558632766878171540458953514382464234"
                                          "321326889464182768467546703537516986049910576551282076245490090"
                                          "389328944075868508455133942304583236903222948165808559332123348"
                                          "274797826204144723168738177180919299881250404026184124858368",
                                          "0." + std::string(323, '0') + "5", "0." + std::string(300, '0') + "123"};
    // random digit strings from about 10^-340 to 10^330, without exponent
    std::mt19937_64 rng(13);
    for (int i = 0; i < 30; i++) {
        std::string d = std::to_string(1 + rng() % 999999999999);
        size_t zeros = rng() % 340;
        mantissas.push_back((i & 1) ? "0." + std::string(zeros, '0') + d : d + std::string(zeros, '0'));
    }
    for (const std::string &m : mantissas) {
        tamvex base = tamvex_from_string(m.c_str());
        for (long long e : {600LL, 1000LL, 99999LL, 100000LL, 100001LL, 1000000LL, 123456789LL, 2147483647LL}) {
            for (bool neg : {false, true}) {
                // (a mantissa past the range that is scaled down has a
                // finite value, read as such since the overflow mend; see
                // TextBelowTheOverflowThresholdReadsFinite)
                if (neg && std::isinf(oracle::hi(base)))
                    continue;
                std::string text = m + (neg ? "e-" : "e") + std::to_string(e);
                tamvex got = tamvex_from_string(text.c_str());
                tamvex want = scale_in_full(base, e, neg);
                EXPECT_TRUE(oracle::same_bits(got, want))
                    << text.substr(0, 40) << "... exponent " << (neg ? "-" : "") << e << " gave " << oracle::hex(got)
                    << ", scaling in full gives " << oracle::hex(want);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Parsing and round trips against the exact values

TEST(ParseOracle, DigitStringsOfUpTo32SignificantDigits)
{
    // Random digit strings with the point anywhere, or after up to 30 leading
    // fraction zeros, no exponent.  Measured worst over 600000 strings:
    // 8.8 u^2.
    std::mt19937_64 rng(14);
    double worst = 0;
    std::string worst_text;
    for (int i = 0; i < 40000; i++) {
        int nd = 1 + int(rng() % 32);
        std::string d;
        for (int k = 0; k < nd; k++)
            d += char('0' + (k == 0 ? 1 + rng() % 9 : rng() % 10));
        int zeros = (i & 1) ? int(rng() % 31) : 0;
        size_t point = rng() % (nd + 1);
        std::string text = zeros > 0 ? "0." + std::string(zeros - 1, '0') + d : d.substr(0, point) + "." + d.substr(point);
        if (i % 5 == 0 && zeros == 0)
            text = d;   // plain integer, no point
        oracle::mp exact;
        mpfr_set_str(exact, text.c_str(), 10, MPFR_RNDN);
        double err = oracle::rel_err_u2(tamvex_from_string(text.c_str()), exact);
        if (err > worst) {
            worst = err;
            worst_text = text;
        }
        ASSERT_LE(err, 10.0) << text;
    }
    measured("worst parse error in u^2 (at " + worst_text + ")", worst);
}

// Relative distance |parse(print(x)) - x| / |x| for x drawn with hi in the
// band, plus the largest one seen.
double round_trip_worst(std::mt19937_64 &rng, int emin, int emax, bool (*keep)(double), double bound, int n)
{
    double worst = 0;
    for (int i = 0; i < n;) {
        tamvex x = oracle::random_tamvex(rng, emin, emax);
        if (!keep(oracle::hi(x)))
            continue;
        i++;
        char buf[128];
        tamvex_to_string(buf, sizeof buf, x);
        tamvex y = tamvex_from_string(buf);
        oracle::mp exact;
        oracle::set(exact, x);
        double r = oracle::rel_err_u2(y, exact) * 0x1p-106;
        worst = std::max(worst, r);
        EXPECT_LE(r, bound) << oracle::hex(x) << " printed " << buf << " read back " << oracle::hex(y);
        if (r > bound)
            break;
    }
    return worst;
}

bool fixed_ge_1(double h) { return std::fabs(h) >= 1 && std::fabs(h) < 1e15; }
bool fixed_lt_1(double h) { return fixed_range(h) && std::fabs(h) < 1; }
// (the largest binary64 is left out: its text reads back as infinity)
bool rounded_power_range(double h) { return !fixed_range(h) && !exact_power_range(h) && std::fabs(h) < DBL_MAX; }

TEST(RoundTrip, FixedLayoutFromOneUp)
{
    // 32 significant digits, truncated (below 10^-31 relative), plus up to a
    // unit of the last digit from printing and a few u^2 from parsing.
    // Measured worst over 300000 values: 1.38e-31.
    std::mt19937_64 rng(15);
    measured("worst relative round-trip distance", round_trip_worst(rng, 0, 49, fixed_ge_1, 2e-31, 20000));
}

TEST(RoundTrip, FixedLayoutBelowOne)
{
    // Leading zeros count among the 32 digits: down to 28 significant digits
    // at 0.0001, so about 10^-27 relative.  Measured worst over 300000
    // values: 9.92e-28.
    std::mt19937_64 rng(16);
    measured("worst relative round-trip distance", round_trip_worst(rng, -14, -1, fixed_lt_1, 1.1e-27, 20000));
}

TEST(RoundTrip, ExponentLayoutWithExactPowers)
{
    // Both directions scale by 10^5 .. 10^21, which are exact.  Measured
    // worst over 300000 values: 1.66e-31.
    std::mt19937_64 rng(17);
    measured("worst relative round-trip distance", round_trip_worst(rng, -70, -14, exact_power_range, 2e-31, 20000));
}

TEST(RoundTrip, ExponentLayoutWithRoundedPowers)
{
    // From 10^15 up and below 10^-21 the scaling powers are binary64 values
    // (relative error up to 2^-53 each way), and near the bottom of the normal
    // range the trailing part is subnormal.  Measured worst over 300000
    // values: 2.50e-16 (1.13 * 2^-52).
    std::mt19937_64 rng(18);
    measured("worst relative round-trip distance", round_trip_worst(rng, -1022, 1023, rounded_power_range, 0x1.8p-52, 40000));
}

TEST(RoundTrip, SubnormalLeadingParts)
{
    // Below 2^-1022 the value itself has fewer than 53 bits: the round trip
    // is exact to within one unit of the smallest subnormal.
    std::mt19937_64 rng(19);
    for (int i = 0; i < 5000; i++) {
        double h = oracle::random_double(rng, -1074, -1023);
        tamvex x = tamvex_from_double(h);
        char buf[128];
        tamvex_to_string(buf, sizeof buf, x);
        tamvex y = tamvex_from_string(buf);
        oracle::mp exact;
        oracle::set(exact, x);
        ASSERT_LE(oracle::abs_err(y, exact), 0x1p-1074) << oracle::hex(x) << " printed " << buf;
    }
}

}  // namespace
