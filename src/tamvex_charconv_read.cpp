// tamvex_charconv_read.cpp - reading the exact text: the grammar of
// std::from_chars, then the decimal (or hexadecimal) value rounded to the
// nearest pair, by a fast path on the 192-bit powers of ten or exactly on
// big integers (tamvex_charconv_common.h).
#include "tamvex_charconv_read.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "tamvex_charconv_common.h"

namespace tamvex_text __attribute__((visibility("hidden"))) {

// ---------------------------------------------------------------- scanning

// Whether [p, last) starts with the lower-case word w, in any case.
static bool match_word(const char *p, const char *last, const char *w)
{
    size_t n = strlen(w);
    if ((size_t)(last - p) < n)
        return false;
    for (size_t i = 0; i < n; i++)
        if (lower(p[i]) != w[i])
            return false;
    return true;
}

// The value of a hexadecimal digit, -1 for any other character.
static int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    int l = lower(c);
    if (l >= 'a' && l <= 'f')
        return l - 'a' + 10;
    return -1;
}

// A digit sequence: [int_start, int_end) then optionally '.' and
// [frac_start, frac_end).
struct mantissa {
    const char *int_start, *int_end, *frac_start, *frac_end;
};

// Reads digits (decimal or hexadecimal), an optional point and digits; the
// result is past them, or null when there is no digit at all.
static const char *scan_mantissa(const char *p, const char *last, bool hex, mantissa &m)
{
    m.int_start = p;
    while (p < last && (hex ? hex_value(*p) >= 0 : (*p >= '0' && *p <= '9')))
        p++;
    m.int_end = m.frac_start = m.frac_end = p;
    if (p < last && *p == '.') {
        p++;
        m.frac_start = p;
        while (p < last && (hex ? hex_value(*p) >= 0 : (*p >= '0' && *p <= '9')))
            p++;
        m.frac_end = p;
    }
    if (m.int_end == m.int_start && m.frac_end == m.frac_start)
        return nullptr;
    return p;
}

// An exponent marker, an optional sign and digits at p; the result is past
// them (the value saturated far beyond any useful exponent), or null.
static const char *scan_exponent(const char *p, const char *last, char marker, int64_t *value)
{
    if (p >= last || lower(*p) != marker)
        return nullptr;
    p++;
    bool neg = false;
    if (p < last && (*p == '+' || *p == '-')) {
        neg = *p == '-';
        p++;
    }
    if (p >= last || !(*p >= '0' && *p <= '9'))
        return nullptr;
    int64_t v = 0;
    for (; p < last && *p >= '0' && *p <= '9'; p++)
        if (v < 1000000000000LL)
            v = v * 10 + (*p - '0');
    *value = neg ? -v : v;
    return p;
}

// Significant digits of a mantissa: at most `keep` of them from the first
// non-zero one, the weight (in digit positions, units of the base) of the
// first one relative to the point, and whether a non-zero digit was left
// out.  Returns the number kept (0 for a zero mantissa).
static int significant(const mantissa &m, int keep, char *buf, int64_t *top, bool *sticky)
{
    int n = 0;
    *sticky = false;
    int64_t pos = (int64_t)(m.int_end - m.int_start) - 1;
    bool started = false;
    for (int part = 0; part < 2; part++) {
        const char *s = part == 0 ? m.int_start : m.frac_start;
        const char *e = part == 0 ? m.int_end : m.frac_end;
        for (; s < e; s++, pos--) {
            if (!started) {
                if (*s == '0')
                    continue;
                started = true;
                *top = pos;
            }
            if (n < keep)
                buf[n++] = *s;
            else if (*s != '0')
                *sticky = true;
        }
    }
    return n;
}

// ---------------------------------------------------------------- rounding

// The fast path of decimal_to_pair for at most 38 digits and a power of ten
// in the table: D = digits < 10^38 and 10^k in [m, m + 1) * 2^e give the
// value in [D * m, D * m + D) * 2^e (exactly D * m * 2^e for the exact
// powers k = 0 .. 82).  The values that read to one pair form an interval,
// so when both ends of that range round to the same pair, so does the
// value.  Returns -1 when they do not (then the exact path decides).
static int decimal_to_pair_fast(const char *digits, int n, int k, double *hi, double *lo)
{
    u128 D = 0;
    for (int i = 0; i < n; i++)
        D = D * 10 + (unsigned)(digits[i] - '0');
    const tamvex_pow10_192 &P = pow10_entry(k);
    uint64_t a[5];
    mul_128_192(D, P.m, a);
    bigint A;
    big_from_words(A, a, 5);
    bool ok = round_to_pair(A, P.e, hi, lo);
    if (k < 0 || k > TAMVEX_POW10_EXACT_MAX) {
        u128 c = D;
        for (int i = 0; i < 5; i++) {
            u128 t = (u128)a[i] + (uint64_t)c;
            a[i] = (uint64_t)t;
            c = (c >> 64) + (t >> 64);
        }
        big_from_words(A, a, 5);
        double h2, l2;
        bool ok2 = round_to_pair(A, P.e, &h2, &l2);
        if (ok2 != ok || (ok && (h2 != *hi || l2 != *lo)))
            return -1;
    }
    if (!ok)
        return read_overflow;
    return *hi == 0.0 ? read_underflow : read_ok;
}

// The exact path of decimal_to_pair for k < 0: Q = floor(D * 2^s / 5^-k),
// a value in units of 2^E with E = -s + k, and the remainder as a sticky
// bit below it.  The first try takes about 130 bits of quotient; a try
// stands when the quotient was exact or when 2^E is at most a quarter of
// the gap of the resulting lo (2^-1075 for a zero lo): every rounding
// boundary around the pair is then a multiple of 2^E, so none lies strictly
// between the quotient and the value.  The second try goes a little below
// the gap of the lo found, the last to 2^E = 2^-1076, finer than every
// boundary (all are multiples of 2^-1075), which always stands.
static int quotient_to_pair(const bigint &D, int m, double *hi, double *lo)
{
    bigint B;
    big_set(B, 1);
    big_mul_pow5(B, m);
    int s = 130 + big_bitlen(B) - big_bitlen(D);
    for (int attempt = 0;; attempt++) {
        bigint A = D, Bs = B, Q;
        if (s >= 0)
            big_shl(A, s);
        else
            big_shl(Bs, -s);
        bool rem = big_div(A, Bs, Q);
        int E = -s - m;
        big_shl(Q, 1);
        if (rem)
            big_add_small(Q, 1);
        if (!round_to_pair(Q, E - 1, hi, lo))
            return read_overflow;
        int need = *lo == 0.0 ? -1075 : decompose(*lo).e - 2;
        if (!rem || E <= need)
            break;
        // Finer: a few bits below the gap of the lo just found (enough
        // unless the true lo is much smaller), and then 2^-1076, which
        // always stands.
        int target = (attempt == 0 && *lo != 0.0) ? need - 8 : -1076;
        s = -(target < -1076 ? -1076 : target) - m;
    }
    return *hi == 0.0 ? read_underflow : read_ok;
}

// The positive decimal digits[0..n) * 10^k (k >= -1077, the value below
// 10^310) rounded to the nearest pair: the fast path when it decides; else,
// for k >= 0, the integer digits * 10^k exactly, and for k < 0 the quotient
// by 5^-k (quotient_to_pair).
static int decimal_to_pair(const char *digits, int n, int64_t k, double *hi, double *lo)
{
    if (n <= 38 && k >= TAMVEX_POW10_MIN && k <= TAMVEX_POW10_MAX) {
        int r = decimal_to_pair_fast(digits, n, (int)k, hi, lo);
        if (r >= 0)
            return r;
    }
    bigint D;
    big_set(D, 0);
    for (int i = 0; i < n; i++) {
        big_mul_small(D, 10);
        big_add_small(D, (uint32_t)(digits[i] - '0'));
    }
    if (k >= 0) {
        big_mul_pow5(D, (int)k);
        big_shl(D, (int)k);
        return round_to_pair(D, 0, hi, lo) ? read_ok : read_overflow;
    }
    return quotient_to_pair(D, (int)-k, hi, lo);
}

// hex digits[0..n) * 2^e2 (n <= 600) rounded to the nearest pair; with
// sticky, a non-zero tail follows below the last digit, stood for by one
// more bit half a digit unit lower (strictly inside the gap).
static int hex_to_pair(const char *digits, int n, int64_t e2, bool sticky, double *hi, double *lo)
{
    bigint N;
    big_set(N, 0);
    for (int i = 0; i < n; i++) {
        big_shl(N, 4);
        big_add_small(N, (uint32_t)hex_value(digits[i]));
    }
    if (sticky) {
        big_shl(N, 1);
        big_add_small(N, 1);
        e2 -= 1;
    }
    if (!round_to_pair(N, (int)e2, hi, lo))
        return read_overflow;
    return *hi == 0.0 ? read_underflow : read_ok;
}

// ----------------------------------------------------------------- numbers

// The words "inf", "infinity", "nan" and "nan(" [A-Za-z0-9_]* ")" at p, in
// any case, as {+-inf, 0} or {+-NaN, 0}; the result is past the word, or
// null when there is none.
static const char *read_word(const char *p, const char *last, bool neg, double *hi, double *lo)
{
    if (match_word(p, last, "inf")) {
        p += 3;
        if (match_word(p, last, "inity"))
            p += 5;
        *hi = neg ? -INFINITY : INFINITY;
        *lo = 0.0;
        return p;
    }
    if (match_word(p, last, "nan")) {
        p += 3;
        if (p < last && *p == '(') {
            const char *q = p + 1;
            while (q < last && (*q == '_' || (*q >= '0' && *q <= '9') || (lower(*q) >= 'a' && lower(*q) <= 'z')))
                q++;
            if (q < last && *q == ')')
                p = q + 1;
        }
        *hi = neg ? -NAN : NAN;
        *lo = 0.0;
        return p;
    }
    return nullptr;
}

// The hexadecimal mantissa m times 2^ex as the nearest pair: its first 600
// significant digits and a sticky bit for the rest.
static int hex_value_to_pair(const mantissa &m, int64_t ex, double *h, double *l)
{
    enum { max_hex = 600 };
    char buf[max_hex];
    int64_t top;
    bool sticky;
    int n = significant(m, max_hex, buf, &top, &sticky);
    if (n == 0)
        return read_ok;
    int64_t tb = 4 * top + ex;         // weight of the first digit's lowest bit
    if (tb > 1024)
        return read_overflow;
    if (tb < -1090)
        return read_underflow;
    return hex_to_pair(buf, n, tb - 4 * (int64_t)(n - 1), sticky, h, l);
}

// The decimal mantissa m times 10^ex as the nearest pair: its first 1400
// significant digits, those below 10^-1076 and the rest folded into a
// sticky digit, then decimal_to_pair.
static int decimal_value_to_pair(const mantissa &m, int64_t ex, double *h, double *l)
{
    enum { max_dec = 1400 };
    char buf[max_dec + 1];             // one more for the sticky digit
    int64_t top;
    bool sticky;
    int n = significant(m, max_dec, buf, &top, &sticky);
    if (n == 0)
        return read_ok;
    int64_t t10 = top + ex;            // the value is in [10^t10, 10^(t10+1))
    if (t10 > 309)
        return read_overflow;
    if (t10 < -325)
        return read_underflow;
    int64_t k = t10 - (n - 1);         // weight of the last kept digit
    // Digits below 10^-1076 become the sticky: every rounding boundary is a
    // multiple of 2^-1075, hence of 10^-1076.
    while (k < -1076) {
        if (buf[n - 1] != '0')
            sticky = true;
        n--;
        k++;
    }
    if (sticky) {
        // Then the digits end at 10^-1076 and the value lies strictly
        // between them and one unit more: the midpoint stands for it.
        buf[n++] = '5';
        k--;
    } else {
        while (n > 1 && buf[n - 1] == '0') {
            n--;
            k++;
        }
    }
    return decimal_to_pair(buf, n, k, h, l);
}

// An optional '-', then a word or a mantissa with the exponent fmt allows
// (required for scientific, not read for fixed, 'p' for hex); the value
// rounded to a pair, +-inf or +-0 out of range, the sign applied last.
const char *read_real(const char *first, const char *last, int fmt, double *hi, double *lo, int *status)
{
    const char *p = first;
    *status = read_ok;
    bool neg = p < last && *p == '-';
    if (neg)
        p++;
    const char *word = read_word(p, last, neg, hi, lo);
    if (word)
        return word;
    bool hex = fmt == TAMVEX_CHARS_HEX;
    mantissa m;
    const char *end = scan_mantissa(p, last, hex, m);
    if (!end)
        return nullptr;
    int64_t ex = 0;
    if (fmt != TAMVEX_CHARS_FIXED) {
        const char *e_end = scan_exponent(end, last, hex ? 'p' : 'e', &ex);
        if (e_end)
            end = e_end;
        else if (fmt == TAMVEX_CHARS_SCIENTIFIC)
            return nullptr;
    }
    double h = 0.0, l = 0.0;
    *status = hex ? hex_value_to_pair(m, ex, &h, &l) : decimal_value_to_pair(m, ex, &h, &l);
    if (*status == read_overflow) {
        h = INFINITY;
        l = 0.0;
    } else if (*status == read_underflow) {
        h = 0.0;
        l = 0.0;
    }
    *hi = neg ? -h : h;
    *lo = (neg && l != 0.0) ? -l : l;
    return end;
}

} // namespace tamvex_text
