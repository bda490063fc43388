// io_compare - the text functions against their frozen earlier version
// (tests/io_reference.cpp), which the faster code must reproduce byte for
// byte and bit for bit.
//
// Usage: io_compare [count] [seed]     (count values and count texts;
//                                       default 200000, seed 1)
// CTest runs the default sample; the full check is io_compare 10000000.
//
// Formatting: the earlier formatter took its exponent from the C library's
// log10, which is not correctly rounded everywhere; the new one computes the
// floor of the correctly rounded log10 itself.  The reference is therefore
// the frozen code with a correctly rounded log10 (io_reference_cr.cpp), and
// the texts that the C library's log10 changes are counted and shown apart.
// Every value is written with a digits setting that cycles
// through 1 .. 60 (and now and then one outside that range) into a 128-byte
// buffer, and every 16th value also into a random smaller buffer.  The values
// mix both layouts: normalised pairs over the whole binary64 range, exact
// powers of ten and the binary64 powers with their neighbours (the
// exponent's boundaries), the layout thresholds, short binary fractions
// (digits that end), values read from short decimals (digits that nearly
// end), subnormals, and arbitrary lane patterns (NaN, infinities,
// non-normalised pairs).  Besides the sample, the 81 neighbours of every
// binary64 power of ten 10^-323 .. 10^308 are each written with 32 digits.
//
// Parsing: printed values at every digits setting, random digit strings
// with points, exponents (up to far beyond the range), blanks and signs,
// texts near the overflow threshold, long digit runs, and random bytes from
// the parser's alphabet.  The results must agree bit for bit, except where
// the earlier parser gave an infinity for a text whose exact value lies
// below the overflow threshold 2^1024 - 2^970: there the new result must be
// finite, of the text's sign, and within 2^-50 of the exact value (or the
// largest finite value below it), as MPFR says.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <mpfr.h>

#include "io_reference.h"
#include "oracle.h"

namespace {

using oracle::bits;
using oracle::from_bits;

long n_fail = 0;

void fail(const std::string &what)
{
    if (n_fail++ < 20)
        fprintf(stderr, "MISMATCH %s\n", what.c_str());
}

// ---- formatting ------------------------------------------------------------

long n_format = 0, n_fixed = 0, n_exponent = 0, n_libm = 0;

long n_not_normalised = 0;

// What the earlier formatter is given for x: x itself when it is normalised;
// else the normalised pair of its value hi + lo (the two-sum of the lanes),
// which the formatter now writes, or {NaN, 0} or {+-inf, 0} for a value that
// is NaN or infinite through its trailing part.  False for a sum of finite
// lanes beyond the binary64 range, which test_tamvex_io checks against MPFR.
bool reference_input(tamvex x, tamvex *r)
{
    double h = oracle::hi(x), l = oracle::lo(x), s = h + l;
    *r = x;
    if (s == h)
        return true;
    n_not_normalised++;
    if (std::isnan(s) || std::isinf(l) || std::isinf(h)) {
        *r = tamvex_from_hi_lo(s, 0.0);
        return true;
    }
    if (std::isinf(s))
        return false;
    double v = s - h;
    *r = tamvex_from_hi_lo(s, (h - (s - v)) + (l - v));
    return true;
}

// The new text against the frozen formatter with a correctly rounded log10
// (the exponent the formatter now computes itself), byte for byte, the whole
// buffer; and, to count them, the texts that the C library's log10 gave
// differently.
void compare_format(tamvex x, int digits, size_t size)
{
    char a[130], b[130], c[130];
    tamvex r;
    if (!reference_input(x, &r))
        return;
    memset(a, '#', sizeof a);
    memset(b, '#', sizeof b);
    memset(c, '#', sizeof c);
    tamvex_to_string_prec(a, size, x, digits);
    tamvex_ref_cr_to_string_prec(b, size, r, digits);
    tamvex_ref_to_string_prec(c, size, r, digits);
    n_format++;
    if (memcmp(b, c, sizeof b) != 0) {
        if (n_libm++ < 10)
            printf("the C library's log10 gave %s digits %d: \"%s\", correctly rounded \"%s\"\n",
                   oracle::hex(x).c_str(), digits, std::string(c, strnlen(c, size)).c_str(),
                   std::string(b, strnlen(b, size)).c_str());
    }
    if (memcmp(a, b, sizeof a) != 0) {
        fail(oracle::hex(x) + " digits " + std::to_string(digits) + " size " + std::to_string(size) + ": \"" +
             std::string(a, strnlen(a, size)) + "\", earlier \"" + std::string(b, strnlen(b, size)) + "\"");
        return;
    }
    if (size == 128 && std::isfinite(oracle::hi(x)))
        (strchr(a, 'e') ? n_exponent : n_fixed)++;
}

double ulps_away(std::mt19937_64 &rng, double d, int k)
{
    int64_t step = int64_t(rng() % (2 * k + 1)) - k;
    uint64_t u = bits(d) + uint64_t(step);
    double r = from_bits(u);
    return std::isfinite(r) ? r : d;
}

// A trailing part for hi: zero, a random one below half an ulp, exactly half
// an ulp, or one far below (its lowest bits deep under hi's).
double trailing(std::mt19937_64 &rng, double hi)
{
    if (hi == 0.0 || !std::isfinite(hi))
        return 0.0;
    int e = std::ilogb(hi);
    switch (rng() % 7) {
    case 0:
    case 1:
        return 0.0;
    case 2:
        return std::ldexp((rng() & 1) ? 1.0 : -1.0, e - 53);
    case 3: {   // far below half an ulp: its lowest bits lie deep
        double l = std::ldexp(double(rng() >> 11 | 1), e - 106 - int(rng() % 64));
        return (rng() & 1) ? -l : l;
    }
    default: {
        double l = std::ldexp(double(rng() >> 11), e - 106);
        return (rng() & 1) ? -l : l;
    }
    }
}

tamvex random_value(std::mt19937_64 &rng)
{
    double h;
    switch (rng() % 12) {
    case 0:   // anywhere in the range
        h = oracle::random_double(rng, -1074, 1023);
        break;
    case 1:
    case 2:   // around the magnitudes of everyday numbers
        h = oracle::random_double(rng, -70, 70);
        break;
    case 3: {   // a binary64 power of ten and its neighbours
        int k = int(rng() % 632) - 323;
        h = ulps_away(rng, oracle::hi(_tamvex_pow10_int(k)), 40);
        break;
    }
    case 4: {   // the layout thresholds 0.0001 and 10^15
        h = ulps_away(rng, (rng() & 1) ? 1e15 : 0x1.a36e2eb1c432dp-14, 40);
        break;
    }
    case 5: {   // short binary fractions: the digits end
        h = std::ldexp(double(rng() % 100000), -int(rng() % 30)) * double(uint64_t(1) << (rng() % 40));
        break;
    }
    case 6: {   // a short decimal read back: digits that nearly end
        char t[64];
        snprintf(t, sizeof t, "%llu.%llue%d", (unsigned long long)(rng() % 1000),
                 (unsigned long long)(rng() % 100000), int(rng() % 61) - 30);
        tamvex y = tamvex_ref_from_string(t);
        return (rng() & 1) ? tamvex_neg(y) : y;
    }
    case 7:   // subnormal
        h = from_bits(rng() % (uint64_t(1) << 52));
        break;
    case 8:   // arbitrary lanes
        return tamvex_from_hi_lo(from_bits(rng()), from_bits(rng()));
    case 9: {   // integers
        h = double(rng() >> (rng() % 64));
        break;
    }
    case 10: {   // specials with any trailing part
        const double s[] = {0.0, -0.0, INFINITY, -INFINITY, NAN, DBL_MAX, -DBL_MAX, 0x1p-1074, 1.0};
        return tamvex_from_hi_lo(s[rng() % 9], (rng() & 1) ? 0.0 : from_bits(rng()));
    }
    default:   // non-normalised pairs of everyday magnitudes
        return tamvex_from_hi_lo(oracle::random_double(rng, -40, 60), oracle::random_double(rng, -80, 60));
    }
    if (rng() & 1)
        h = -h;
    return tamvex_from_hi_lo(h, trailing(rng, h));
}

void format_sample(std::mt19937_64 &rng, long count)
{
    const int odd_digits[] = {0, -1, 61, 100, INT_MAX, INT_MIN};
    for (long i = 0; i < count; i++) {
        tamvex x = random_value(rng);
        int digits = i % 97 == 0 ? odd_digits[rng() % 6] : int(i % 60) + 1;
        compare_format(x, digits, 128);
        if (i % 16 == 0)
            compare_format(x, digits, rng() % 130);
    }
    for (int k = -323; k <= 308; k++) {
        double p = oracle::hi(_tamvex_pow10_int(k));
        for (int s = -40; s <= 40; s++)
            compare_format(tamvex_from_double(from_bits(bits(p) + uint64_t(int64_t(s)))), 32, 128);
    }
}

// ---- parsing -----------------------------------------------------------------

long n_parse = 0, n_mended = 0;

void compare_parse(const std::string &text)
{
    tamvex a = tamvex_from_string(text.c_str());
    tamvex b = tamvex_ref_from_string(text.c_str());
    n_parse++;
    if (oracle::same_bits(a, b))
        return;
    // The one intended difference: an infinity for a finite exact value.
    if (std::isinf(oracle::hi(b)) && std::isfinite(oracle::hi(a))) {
        oracle::mp v(256), t(256), d(256);
        const char *s = text.c_str();
        while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')
            s++;
        mpfr_strtofr(v, s, nullptr, 10, MPFR_RNDZ);
        mpfr_set_ui_2exp(t, 1, 1024, MPFR_RNDN);
        mpfr_set_ui_2exp(d, 1, 970, MPFR_RNDN);
        mpfr_sub(t, t, d, MPFR_RNDN);   // 2^1024 - 2^970, exact in 256 bits
        if (mpfr_cmpabs(v, t) < 0 && (oracle::hi(a) < 0) == (oracle::hi(b) < 0)) {
            oracle::set(d, a);
            mpfr_sub(d, d, v, MPFR_RNDN);
            mpfr_div(d, d, v, MPFR_RNDN);
            if (mpfr_zero_p(v) ? oracle::hi(a) == 0.0 : std::fabs(mpfr_get_d(d, MPFR_RNDN)) <= 0x1p-50) {
                n_mended++;
                return;
            }
        }
    }
    fail("\"" + text.substr(0, 120) + "\" gave " + oracle::hex(a) + ", earlier " + oracle::hex(b));
}

std::string digit_run(std::mt19937_64 &rng, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += char('0' + rng() % 10);
    return s;
}

// The decimal digits of 2^1024 - 2^970, the overflow threshold.
const char *const threshold_digits =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797758720709633028641"
    "66928879109465555478519404026306574886715058206819089020007083836762738548458177115317644757302700698555713669"
    "59622842914819860834936475292719074168444365510704342711559699508093042880177904174497792";

std::string random_text(std::mt19937_64 &rng, long i)
{
    switch (rng() % 8) {
    case 0:
    case 1: {   // printed values at every digits setting
        char buf[128];
        tamvex_ref_to_string_prec(buf, sizeof buf, random_value(rng), int(i % 60) + 1);
        return buf;
    }
    case 2:
    case 3: {   // digit strings with a point and an exponent
        std::string s;
        const char *blanks[] = {"", "", "", " ", "\t\n", "  \r"};
        s += blanks[rng() % 6];
        s += (const char *[]){"", "", "-", "+"}[rng() % 4];
        s += std::string(rng() % 4 == 0 ? rng() % 5 : 0, '0');
        s += digit_run(rng, int(rng() % 24));
        if (rng() % 4 != 0) {
            s += '.';
            s += std::string(rng() % 3 == 0 ? rng() % 30 : 0, '0');
            s += digit_run(rng, int(rng() % 45));
        }
        if (rng() % 2) {
            s += (rng() & 1) ? 'e' : 'E';
            s += (const char *[]){"", "-", "+"}[rng() % 3];
            int r = int(rng() % 10);
            long long e = r < 6 ? (long long)(rng() % 30) : r < 9 ? (long long)(rng() % 700) : (long long)(rng() >> (rng() % 64));
            s += std::to_string(e);
        }
        if (rng() % 8 == 0)
            s += "x1.5";
        return s;
    }
    case 4: {   // near the overflow threshold
        std::string d = threshold_digits;
        size_t keep = 1 + rng() % 40;
        std::string m = d.substr(0, keep);
        int last = m.back() - '0' + int(rng() % 3) - 1;
        m.back() = char('0' + (last < 0 ? 0 : last > 9 ? 9 : last));
        m += digit_run(rng, int(rng() % 8));
        std::string text = (rng() & 1) ? "-" : "";
        text += m.substr(0, 1) + "." + m.substr(1);
        return text + "e+" + std::to_string(307 + rng() % 3);
    }
    case 5: {   // long digit runs, beyond the range of the accumulation
        std::string s = digit_run(rng, 1 + int(rng() % 330));
        if (rng() & 1)
            s += "." + digit_run(rng, int(rng() % 60));
        if (rng() & 1)
            s += "e-" + std::to_string(rng() % 400);
        return s;
    }
    case 6: {   // many fraction digits
        return "0." + std::string(rng() % 340, '0') + digit_run(rng, 1 + int(rng() % 80));
    }
    default: {   // bytes from the parser's alphabet
        const char alphabet[] = "0123456789.eE+- \t\nnaifNAIFx";
        std::string s;
        int n = int(rng() % 20);
        for (int k = 0; k < n; k++)
            s += alphabet[rng() % (sizeof alphabet - 1)];
        return s;
    }
    }
}

void parse_sample(std::mt19937_64 &rng, long count)
{
    for (long i = 0; i < count; i++)
        compare_parse(random_text(rng, i));
}

}  // namespace

int main(int argc, char **argv)
{
    long count = argc > 1 ? atol(argv[1]) : 200000;
    uint64_t seed = argc > 2 ? strtoull(argv[2], nullptr, 10) : 1;
    std::mt19937_64 rng(seed);
    format_sample(rng, count);
    parse_sample(rng, count);
    printf("formatting: %ld texts compared (%ld fixed layout, %ld exponent layout); %ld of them differ with\n"
           "the C library's log10 in place of the correctly rounded one; %ld pairs not normalised, compared as their\n"
           "normalised value\n", n_format, n_fixed, n_exponent, n_libm, n_not_normalised);
    printf("parsing: %ld texts compared, %ld of them mended (infinite before, finite now)\n", n_parse, n_mended);
    if (n_fail != 0) {
        printf("%ld mismatches\n", n_fail);
        return 1;
    }
    printf("no mismatch\n");
    return 0;
}
