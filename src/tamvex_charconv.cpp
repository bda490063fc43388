// tamvex_charconv.cpp - exact decimal text of double-double values: the
// functions of include/tamvex_charconv.h.
//
// Every conversion here is exact, done on big integers (tamvex_bigint.h):
//
// * A pair {hi, lo} is the dyadic number N * 2^E (hi and lo are integers
//   times powers of two), whose decimal expansion is finite: N * 5^-E
//   digits times 10^E for E < 0.
// * Reading: the decimal value D * 10^k becomes the dyadic N * 2^E, exact
//   or with a sticky bit below every rounding boundary, and N * 2^E is
//   rounded to hi, then the exact remainder to lo.
// * Shortest: the pairs that read back to x form an interval around hi + lo
//   whose ends are dyadic; the text is the multiple of the largest power of
//   ten inside it that is nearest to hi + lo.
#include <errno.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "tamvex_bigint.h"
#include "tamvex_charconv.h"
#include "tamvex_charconv_tables.h"

namespace tamvex_text {

// |d| = m * 2^e with m < 2^53 an integer: the significand and exponent of a
// finite binary64 (e = -1074 for subnormals).
struct parts {
    uint64_t m;
    int e;
};

static parts decompose(double d)
{
    uint64_t u;
    memcpy(&u, &d, sizeof u);
    int be = (int)((u >> 52) & 0x7FF);
    uint64_t frac = u & ((1ULL << 52) - 1);
    if (be == 0)
        return {frac, -1074};
    return {frac | (1ULL << 52), be - 1075};
}

// 2^k as a binary64 for -1074 <= k <= 1023, built from its bits.
static double pow2(int k)
{
    uint64_t u = k >= -1022 ? (uint64_t)(k + 1023) << 52 : 1ULL << (k + 1074);
    double d;
    memcpy(&d, &u, sizeof d);
    return d;
}

// The positive value N * 2^E (N > 0) rounded to nearest binary64, ties to
// even.  The lowest bit of N may be a sticky bit that only marks "more
// below"; it never sits at or above a rounding boundary.  Returns +inf on
// overflow; otherwise the result is m * 2^q exactly with m, q stored.
static double round_to_double(const bigint &N, int E, uint64_t *m_out, int *q_out)
{
    int len = big_bitlen(N);
    int top = len - 1 + E;              // N * 2^E is in [2^top, 2^(top+1))
    if (top >= 1024)
        return INFINITY;
    int q = top - 52 < -1074 ? -1074 : top - 52;   // weight of the last kept bit
    int drop = q - E;
    uint64_t m;
    if (drop <= 0) {
        m = big_bits(N, 0, len) << -drop;
    } else {
        m = drop >= len ? 0 : big_bits(N, drop, len - drop);
        if (big_bit(N, drop - 1) && ((m & 1) || big_low_nonzero(N, drop - 1)))
            m++;
    }
    if (m == (1ULL << 53) && q == 971)
        return INFINITY;
    *m_out = m;
    *q_out = q;
    return (double)m * pow2(q);         // exact: m * 2^q is a binary64
}

// The positive value N * 2^E rounded to the nearest double-double: hi the
// binary64 nearest to it, lo the binary64 nearest to the exact remainder
// (+0 when it is zero).  Returns false when hi overflows.
static bool round_to_pair(const bigint &N, int E, double *hi, double *lo)
{
    uint64_t m;
    int q;
    *hi = round_to_double(N, E, &m, &q);
    *lo = 0.0;
    if (isinf(*hi))
        return false;
    if (q <= E)
        return true;                    // no bit was dropped: exact
    bigint M;
    big_set(M, m);
    big_shl(M, q - E);
    int c = big_cmp(N, M);
    if (c == 0)
        return true;
    bigint R;
    if (c > 0) {
        R = N;
        big_sub(R, M);
    } else {
        R = M;
        big_sub(R, N);
    }
    uint64_t m2;
    int q2;
    double r = round_to_double(R, E, &m2, &q2);
    *lo = (c > 0 || r == 0.0) ? r : -r;   // a zero lo is +0
    return true;
}

// The exact value hi + lo as sign and N * 2^E.  Returns false for zero.
// Both parts must be finite.
static bool pair_value(double hi, double lo, bigint &N, int &E, bool &neg)
{
    N.n = 0;
    bool zh = hi == 0.0, zl = lo == 0.0;
    if (zh && zl)
        return false;
    parts ph = decompose(hi), pl = decompose(lo);
    if (zl || zh) {
        parts p = zl ? ph : pl;
        big_set(N, p.m);
        E = p.e;
        neg = signbit(zl ? hi : lo);
        return true;
    }
    E = ph.e < pl.e ? ph.e : pl.e;
    bigint A, B;
    big_set(A, ph.m);
    big_shl(A, ph.e - E);
    big_set(B, pl.m);
    big_shl(B, pl.e - E);
    bool nh = signbit(hi), nl = signbit(lo);
    if (nh == nl) {
        N = A;
        big_add(N, B);
        neg = nh;
        return true;
    }
    int c = big_cmp(A, B);
    if (c == 0)
        return false;
    N = c > 0 ? A : B;
    big_sub(N, c > 0 ? B : A);
    neg = c > 0 ? nh : nl;
    return true;
}

// ------------------------------------------------------ 128-bit fast paths

__extension__ typedef unsigned __int128 u128;   // GCC and clang, 64-bit targets

static const tamvex_pow10_192 &pow10_entry(int k) { return tamvex_pow10_192_table[k - TAMVEX_POW10_MIN]; }

// x * m for a 192-bit m (three words): the 320-bit product, five words,
// least significant first.
static void mul_128_192(u128 x, const uint64_t m[3], uint64_t r[5])
{
    uint64_t xs[2] = {(uint64_t)x, (uint64_t)(x >> 64)};
    for (int i = 0; i < 5; i++)
        r[i] = 0;
    for (int i = 0; i < 2; i++) {
        u128 carry = 0;
        for (int j = 0; j < 3; j++) {
            u128 t = (u128)xs[i] * m[j] + r[i + j] + carry;
            r[i + j] = (uint64_t)t;
            carry = t >> 64;
        }
        r[i + 3] = (uint64_t)carry;
    }
}

// floor(x * m / 2^s) for 0 < s < 320 into *out; false when it does not fit
// in 128 bits.
static bool mul_shift(u128 x, const uint64_t m[3], int s, u128 *out)
{
    if (s <= 0 || s >= 320)
        return false;
    uint64_t r[5];
    mul_128_192(x, m, r);
    int top = 4;
    while (top > 0 && r[top] == 0)
        top--;
    int len = r[top] == 0 ? 0 : 64 * top + 64 - __builtin_clzll(r[top]);
    if (len > s + 128)
        return false;
    uint64_t w[2];
    int word = s / 64, bit = s % 64;
    for (int i = 0; i < 2; i++) {
        uint64_t lo = word + i < 5 ? r[word + i] : 0;
        uint64_t hi = word + i + 1 < 5 ? r[word + i + 1] : 0;
        w[i] = bit == 0 ? lo : (lo >> bit) | (hi << (64 - bit));
    }
    *out = ((u128)w[1] << 64) | w[0];
    return true;
}

// w as exactly `count` decimal digits (leading zeros included), two at a
// time from a table of pairs.
static void put_u64_digits(uint64_t w, int count, char *out)
{
    static const char pairs[201] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    int i = count;
    while (i >= 2) {
        int d = (int)(w % 100);
        w /= 100;
        out[--i] = pairs[2 * d + 1];
        out[--i] = pairs[2 * d];
    }
    if (i == 1)
        out[0] = (char)('0' + (int)(w % 10));
}

static const u128 *pow10_u128()
{
    static const u128 *table = [] {
        static u128 t[39];
        t[0] = 1;
        for (int i = 1; i < 39; i++)
            t[i] = t[i - 1] * 10;
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------- writing

// Bounded output: every put checks the room left and fails for good once
// something did not fit.
struct out {
    char *p;
    char *end;
    bool ok;
    void put(char c)
    {
        if (ok && p < end)
            *p++ = c;
        else
            ok = false;
    }
    void put_n(char c, int64_t count)
    {
        if (!ok || count > end - p) {
            ok = false;
            return;
        }
        for (int64_t i = 0; i < count; i++)
            *p++ = c;
    }
    void put_s(const char *s, int64_t count)
    {
        if (!ok || count > end - p) {
            ok = false;
            return;
        }
        memcpy(p, s, (size_t)count);
        p += count;
    }
    void put_exp(int x)
    {
        put(x < 0 ? '-' : '+');
        int a = x < 0 ? -x : x;
        if (a >= 100)
            put((char)('0' + a / 100));
        put((char)('0' + a / 10 % 10));
        put((char)('0' + a % 10));
    }
};

// The largest decimal text: 1400 digits of a 4610-bit integer, and room.
enum { max_digits = 1600 };

// The exact digits of the positive N * 2^E: digits (no leading or trailing
// zeros) and exp10 with value = digits * 10^exp10.  Returns their number.
static int exact_digits(bigint N, int E, char *digits, int *exp10)
{
    if (E >= 0) {
        big_shl(N, E);
        *exp10 = 0;
    } else {
        big_mul_pow5(N, -E);
        *exp10 = E;
    }
    int n = big_to_decimal(N, digits);
    while (n > 1 && digits[n - 1] == '0') {
        n--;
        ++*exp10;
    }
    return n;
}

// Digit strings of one common length T, most significant first.
static int cmp_digits(const char *a, const char *b, int T)
{
    int c = memcmp(a, b, (size_t)T);
    return c < 0 ? -1 : c > 0;
}

// Whether c lies in the interval from L to H (ends included as told).
static bool in_interval(const char *c, const char *L, bool incl_l, const char *H, bool incl_h, int T)
{
    int cl = cmp_digits(c, L, T), ch = cmp_digits(c, H, T);
    return (cl > 0 || (cl == 0 && incl_l)) && (ch < 0 || (ch == 0 && incl_h));
}

// c = a with its last p digits cleared, plus one unit of 10^p when bump.
// The leading digit of a is a zero pad, so the carry always has room.
static void truncate_bump(const char *a, int T, int p, bool bump, char *c)
{
    memcpy(c, a, (size_t)(T - p));
    memset(c + T - p, '0', (size_t)p);
    if (!bump)
        return;
    for (int i = T - p - 1; i >= 0; i--) {
        if (c[i] != '9') {
            c[i]++;
            return;
        }
        c[i] = '0';
    }
}

static bool any_nonzero(const char *a, int from, int to)
{
    for (int i = from; i < to; i++)
        if (a[i] != '0')
            return true;
    return false;
}

// Interval piece: the value v * 2^e for the small integer v.
static void big_dyadic(bigint &a, uint64_t v, int e, int E0)
{
    big_set(a, v);
    big_shl(a, e - E0);
}

// The fast path of shortest_digits, for the ends L, H and the value V below
// 2^126 in units of 2^E0.  V is scaled to units of 10^q by the 192-bit power
// 10^-q in [m, m + 1) * 2^e: V_a = floor(V * m * 2^(E0+e)) is below the
// scaled V' by less than 1 + V * 2^(E0+e) < 2, so V' is in [V_a, V_a + 2).
// q puts V' in [10^37, 2 * 10^38) (q one more when the estimate of log10
// was one short and the result is larger).  The ends are scaled the same
// way (L' in [L_a, L_a + 2)); or, when they are V - 2^gd and V + 2^gu
// (gd >= 0), their distances to V are scaled by a shift of m alone
// (G_a = floor(m * 2^(g+E0+e)), G' in [G_a, G_a + 2)), and then L' is in
// (L_a - 2, L_a + 2) and H' in [H_a, H_a + 4).  In both cases every
// integer of [L_a + 2, H_a - 1] lies inside the interval, and every integer
// inside it lies in [L_a - 1, H_a + 3].  The largest p with a multiple of
// 10^p in the inner range is the answer when the outer range has no
// multiple of 10^(p+1); the multiple of 10^p nearest to V' is known when
// V_a is more than 2 units from the midpoint between two multiples, and it
// is taken when it lies in the inner range (else the other one, if it
// does).  Whatever is not sure returns false, and the exact path decides.
// floor(m / 2^sh) for a 192-bit m and 64 <= sh: below 2^128.
static u128 shift_192(const uint64_t m[3], int sh)
{
    if (sh >= 192)
        return 0;
    int word = sh / 64, bit = sh % 64;
    uint64_t w[2];
    for (int i = 0; i < 2; i++) {
        uint64_t lo = word + i < 3 ? m[word + i] : 0;
        uint64_t hi = word + i + 1 < 3 ? m[word + i + 1] : 0;
        w[i] = bit == 0 ? lo : (lo >> bit) | (hi << (64 - bit));
    }
    return ((u128)w[1] << 64) | w[0];
}

static bool shortest_fast(u128 l, u128 v, u128 h, int gd, int gu, int E0, char *digits, int *n_out,
                          int *exp10)
{
    const u128 *p10 = pow10_u128();
    uint64_t vh = (uint64_t)(v >> 64);
    int vlen = vh != 0 ? 128 - __builtin_clzll(vh) : 64 - __builtin_clzll((uint64_t)v);
    int64_t b = (int64_t)vlen + E0;                  // V * 2^E0 in [2^(b-1), 2^b)
    int64_t f = ((b - 1) * 78913) >> 18;             // floor(log10 2^(b-1)), or one less
    for (int attempt = 0; attempt < 2; attempt++) {
        int64_t q = f - 37 + attempt;
        if (-q < TAMVEX_POW10_MIN || -q > TAMVEX_POW10_MAX)
            return false;
        const tamvex_pow10_192 &P = pow10_entry((int)-q);
        int s = -(E0 + P.e);
        u128 la, va, ha;
        if (!mul_shift(v, P.m, s, &va) || va >= 2 * p10[38])
            continue;
        if (gd >= 0) {
            if (s - gd < 64 || s - gu < 64)
                return false;
            la = va - shift_192(P.m, s - gd);
            ha = va + shift_192(P.m, s - gu);
        } else {
            mul_shift(l, P.m, s, &la);
            mul_shift(h, P.m, s, &ha);
        }
        u128 in_lo = la + 2, in_hi = ha - 1;
        if (in_lo > in_hi)
            return false;
        // A range of W + 1 integers holds a multiple of 10^p when 10^p <= W + 1.
        int p = 0;
        while (p < 37 && p10[p + 1] <= in_hi - in_lo + 1)
            p++;
        while (p < 38) {
            u128 step = p10[p + 1];
            u128 c = (in_lo + step - 1) / step * step;
            if (c > in_hi)
                break;
            p++;
        }
        if (p == 0 || p >= 38)
            return false;
        u128 big = p10[p + 1];
        if ((la - 1 + big - 1) / big * big <= ha + 3)
            return false;                            // a shorter text may fit
        u128 step = p10[p], half = step / 2;
        u128 c0 = va / step * step, r = va - c0;
        u128 c;
        if (r + 2 <= half)
            c = c0;
        else if (r > half && r + 2 <= step)
            c = c0 + step;
        else
            return false;
        if (c < in_lo || c > in_hi) {
            if (c >= la - 1 && c <= ha + 3)
                return false;
            c = c == c0 ? c0 + step : c0;
            if (c < in_lo || c > in_hi)
                return false;
        }
        // The digits of c / 10^p: a high part, then exactly 19 digits.
        u128 k = c / step;
        uint64_t top = (uint64_t)(k / p10[19]), low = (uint64_t)(k % p10[19]);
        int n = 0;
        while (n < 20 && top >= (uint64_t)p10[n])
            n++;                                     // digits of top (0 for zero)
        put_u64_digits(top, n, digits);
        put_u64_digits(low, 19, digits + n);
        n += 19;
        int lead = 0;
        while (lead < n - 1 && digits[lead] == '0')
            lead++;
        memmove(digits, digits + lead, (size_t)(n - lead));
        n -= lead;
        int e10 = (int)q + p;
        while (n > 1 && digits[n - 1] == '0') {
            n--;
            e10++;
        }
        *n_out = n;
        *exp10 = e10;
        return true;
    }
    return false;
}

// The shortest digits of the canonical pair {hi, lo}, hi > 0 finite: digits
// and exp10 with text value digits * 10^exp10; returns their number.
//
// The values read to {hi, lo} are those v with RN(v) = hi and RN(v - hi) =
// lo: the intersection of the rounding interval of hi and of the rounding
// interval of lo shifted by hi.  Each rounding interval reaches half the gap
// to the neighbouring binary64 on each side (a quarter of the upper gap
// below a power of two, the lower gap being half the upper one); its ends
// belong to it when the significand is even (ties to even); zero's
// neighbours are +-2^-1074.  With everything in units of 2^E0 (the finest
// of those steps) and then scaled by 5^-E0 to units of 10^E0, the ends and
// hi + lo are integers; the largest p for which a multiple of 10^p lies in
// the interval is found by bisection (if one does for p, one does for every
// smaller p), and of the multiples of 10^p next to hi + lo the nearer one
// that lies in the interval is taken (ties to even).
static int shortest_digits(double hi, double lo, char *digits, int *exp10)
{
    parts ph = decompose(hi);
    if (lo == 0.0) {
        // hi = m * 2^e with m odd.  The values that read to {hi, 0} lie
        // within 2^-1075 of hi.  For e >= -323 every other decimal with no
        // more digits than hi's exact expansion (whose last digit, at 10^e
        // for e < 0, is not zero) is at least 10^e > 2^-1075 away from
        // hi, so that expansion is the text.
        int tz = __builtin_ctzll(ph.m);
        if (ph.e + tz >= -323) {
            bigint N;
            big_set(N, ph.m >> tz);
            return exact_digits(N, ph.e + tz, digits, exp10);
        }
    }
    int hi_down = (ph.m == (1ULL << 52) && ph.e > -1074) ? ph.e - 2 : ph.e - 1;
    int hi_up = ph.e - 1;
    bool incl_h = (ph.m & 1) == 0;
    int lo_down, lo_up;                 // on the value's side: below and above lo
    bool incl_lo;
    parts pl = {0, -1074};
    if (lo == 0.0) {
        lo_down = lo_up = -1075;
        incl_lo = true;
    } else {
        pl = decompose(lo);
        int toward0 = (pl.m == (1ULL << 52) && pl.e > -1074) ? pl.e - 2 : pl.e - 1;
        int away = pl.e - 1;
        lo_down = lo > 0 ? toward0 : away;
        lo_up = lo > 0 ? away : toward0;
        incl_lo = (pl.m & 1) == 0;
    }
    int E0 = hi_down < lo_down ? hi_down : lo_down;
    if (lo_up < E0)
        E0 = lo_up;

    if (ph.e - E0 <= 72) {
        // All below 2^126 in units of 2^E0: the fast path on 128-bit integers.
        u128 v = (u128)ph.m << (ph.e - E0);
        u128 l1 = v - ((u128)1 << (hi_down - E0)), h1 = v + ((u128)1 << (hi_up - E0));
        if (lo > 0)
            v += (u128)pl.m << (pl.e - E0);
        else if (lo < 0)
            v -= (u128)pl.m << (pl.e - E0);
        u128 l2 = v - ((u128)1 << (lo_down - E0)), h2 = v + ((u128)1 << (lo_up - E0));
        int n;
        // When lo's interval lies inside hi's (the usual case), the ends
        // are V - 2^(lo_down-E0) and V + 2^(lo_up-E0).
        bool inside = l2 > l1 && h2 < h1;
        if (shortest_fast(l1 > l2 ? l1 : l2, v, h1 < h2 ? h1 : h2, inside ? lo_down - E0 : -1,
                          lo_up - E0, E0, digits, &n, exp10))
            return n;
    }

    bigint V, L1, L2, H1, H2, t;
    big_dyadic(V, ph.m, ph.e, E0);
    L1 = V;
    H1 = V;
    big_dyadic(t, 1, hi_down, E0);
    big_sub(L1, t);
    big_dyadic(t, 1, hi_up, E0);
    big_add(H1, t);
    if (lo != 0.0) {
        big_dyadic(t, pl.m, pl.e, E0);
        if (lo > 0)
            big_add(V, t);
        else
            big_sub(V, t);
    }
    L2 = V;
    H2 = V;
    big_dyadic(t, 1, lo_down, E0);
    big_sub(L2, t);
    big_dyadic(t, 1, lo_up, E0);
    big_add(H2, t);

    int cl = big_cmp(L1, L2), ch = big_cmp(H1, H2);
    const bigint &L = cl > 0 ? L1 : L2;
    bool incl_l = cl > 0 ? incl_h : cl < 0 ? incl_lo : (incl_h && incl_lo);
    const bigint &H = ch < 0 ? H1 : H2;
    bool incl_hh = ch < 0 ? incl_h : ch > 0 ? incl_lo : (incl_h && incl_lo);

    int n;
    int scale = E0 < 0 ? E0 : 0;
    char ds[4][max_digits];
    char *sL = ds[0], *sV = ds[1], *sH = ds[2], *c = ds[3];
    char raw[max_digits];
    bigint a;
    // Three numbers, one length T: a leading zero pad, then H's digits.
    a = H;
    if (E0 < 0) big_mul_pow5(a, -E0); else big_shl(a, E0);
    int nH = big_to_decimal(a, raw);
    int T = nH + 1;
    sH[0] = '0';
    memcpy(sH + 1, raw, (size_t)nH);
    const bigint *src[2] = {&L, &V};
    char *dst[2] = {sL, sV};
    for (int i = 0; i < 2; i++) {
        a = *src[i];
        if (E0 < 0) big_mul_pow5(a, -E0); else big_shl(a, E0);
        int len = big_to_decimal(a, raw);
        memset(dst[i], '0', (size_t)(T - len));
        memcpy(dst[i] + T - len, raw, (size_t)len);
    }

    // Bisection on p: exists(0) holds (hi + lo itself), exists(T-1) fails.
    int good = 0, bad = T - 1;
    while (bad - good > 1) {
        int p = (good + bad) / 2;
        bool bump = any_nonzero(sL, T - p, T) || !incl_l;
        truncate_bump(sL, T, p, bump, c);
        int cmp = cmp_digits(c, sH, T);
        if (cmp < 0 || (cmp == 0 && incl_hh))
            good = p;
        else
            bad = p;
    }
    int p = good;
    // Nearest multiple of 10^p to hi + lo, ties to even.
    bool up = false;
    if (p > 0) {
        char d = sV[T - p];
        bool rest = any_nonzero(sV, T - p + 1, T);
        up = d > '5' || (d == '5' && (rest || ((sV[T - p - 1] - '0') & 1)));
    }
    truncate_bump(sV, T, p, up, c);
    if (!in_interval(c, sL, incl_l, sH, incl_hh, T))
        truncate_bump(sV, T, p, !up, c);
    int first = 0;
    while (first < T - p - 1 && c[first] == '0')
        first++;
    n = T - p - first;
    memcpy(digits, c + first, (size_t)n);
    *exp10 = scale + p;
    while (n > 1 && digits[n - 1] == '0') {
        n--;
        ++*exp10;
    }
    return n;
}

// Plain or scientific layout of digits * 10^exp10, whichever is shorter
// (plain on a tie), as std::to_chars does for the shortest text.
static void layout_shortest(out &o, bool neg, const char *digits, int n, int exp10)
{
    int x = exp10 + n - 1;              // scientific exponent
    int ax = x < 0 ? -x : x;
    int sci = n + (n > 1) + 2 + (ax >= 100 ? 3 : 2);
    int plain = exp10 >= 0 ? n + exp10 : x >= 0 ? n + 1 : 2 + (-x - 1) + n;
    if (neg)
        o.put('-');
    if (plain <= sci) {
        if (exp10 >= 0) {
            o.put_s(digits, n);
            o.put_n('0', exp10);
        } else if (x >= 0) {
            o.put_s(digits, x + 1);
            o.put('.');
            o.put_s(digits + x + 1, n - x - 1);
        } else {
            o.put_s("0.", 2);
            o.put_n('0', -x - 1);
            o.put_s(digits, n);
        }
    } else {
        o.put(digits[0]);
        if (n > 1) {
            o.put('.');
            o.put_s(digits + 1, n - 1);
        }
        o.put('e');
        o.put_exp(x);
    }
}

// "nan", "inf", "-inf" for a pair that is not finite; false for a finite one.
static bool put_special(out &o, double hi, double lo)
{
    if (isnan(hi) || isnan(lo) || (isinf(hi) && isinf(lo) && signbit(hi) != signbit(lo))) {
        o.put_s("nan", 3);
        return true;
    }
    if (isinf(hi) || isinf(lo)) {
        if (signbit(isinf(hi) ? hi : lo))
            o.put('-');
        o.put_s("inf", 3);
        return true;
    }
    return false;
}

// Whether some value reads to {h, l} (h > 0 finite): exactly when |l| is at
// most half the gap from h to its neighbour on l's side.  (Up to that bound,
// values just inside it round to h and leave l; at the bound itself with h
// odd, the values just below the tie still do.)
static bool reachable(double h, double l)
{
    parts p = decompose(h);
    int half = (l < 0.0 && p.m == (1ULL << 52) && p.e > -1074) ? p.e - 2 : p.e - 1;
    return half >= -1074 ? fabs(l) <= pow2(half) : l == 0.0;
}

// Whether the text of {hi, lo} starts with '-': the sign of the value hi + lo
// (of hi for a zero pair); never for NaN (inf - inf included) or a sum that
// cancels to zero.
static bool text_negative(double hi, double lo)
{
    if (isnan(hi) || isnan(lo) || (isinf(hi) && isinf(lo) && signbit(hi) != signbit(lo)))
        return false;
    if (isinf(lo) && !isinf(hi))
        return signbit(lo);
    if (hi == 0.0 && lo == 0.0)
        return signbit(hi);
    if (fabs(lo) == fabs(hi) && signbit(lo) != signbit(hi))
        return false;
    return signbit(fabs(lo) > fabs(hi) ? lo : hi);
}

static void write_shortest(out &o, tamvex x)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    if (put_special(o, hi, lo))
        return;
    bool neg = signbit(hi);
    if (hi == 0.0 && lo == 0.0) {
        if (neg)
            o.put('-');
        o.put('0');
        return;
    }
    double h = fabs(hi), l = neg ? -lo : lo;
    if (!reachable(h, l)) {
        bigint N;
        int E;
        if (!pair_value(hi, lo, N, E, neg)) {
            o.put('0');
            return;
        }
        if (!round_to_pair(N, E, &h, &l)) {
            if (neg)
                o.put('-');
            o.put_s("inf", 3);
            return;
        }
    }
    char digits[max_digits];
    int exp10;
    int n = shortest_digits(h, l == 0.0 ? 0.0 : l, digits, &exp10);
    layout_shortest(o, neg, digits, n, exp10);
}

// digits[0..n) * 10^exp10 rounded to its first `keep` digits (keep may be
// <= 0 or >= n), ties to even.  The result replaces the digits (keep > 0
// digits, or none for zero); *x is the scientific exponent, raised by one
// when the rounding carries out.
static int round_digits(char *digits, int n, int64_t keep, int *x)
{
    if (keep >= n)
        return n;
    bool up;
    if (keep < 0) {
        up = false;
    } else {
        char d = digits[keep];
        bool rest = any_nonzero(digits, (int)keep + 1, n);
        bool odd = keep > 0 && ((digits[keep - 1] - '0') & 1);
        up = d > '5' || (d == '5' && (rest || odd));
    }
    int k = keep < 0 ? 0 : (int)keep;
    if (!up)
        return k;
    for (int i = k - 1; i >= 0; i--) {
        if (digits[i] != '9') {
            digits[i]++;
            return k;
        }
        digits[i] = '0';
    }
    // All nines (or nothing kept): the result is 10^(x+1).
    digits[0] = '1';
    ++*x;
    return 1;
}

// Scientific layout: d.ddd (prec digits after the point, padded with zeros)
// e+XX.
static void put_scientific(out &o, const char *digits, int n, int x, int64_t prec)
{
    o.put(n > 0 ? digits[0] : '0');
    if (prec > 0) {
        o.put('.');
        int have = n > 1 ? n - 1 : 0;
        int64_t take = have < prec ? have : prec;
        o.put_s(digits + 1, take);
        o.put_n('0', prec - take);
    }
    o.put('e');
    o.put_exp(x);
}

// Fixed layout of digits (first one of weight 10^x) with prec places.
static void put_fixed(out &o, const char *digits, int n, int x, int64_t prec)
{
    if (x < 0) {
        o.put('0');
    } else {
        int64_t take = n < x + 1 ? n : x + 1;
        o.put_s(digits, take);
        o.put_n('0', x + 1 - take);
    }
    if (prec <= 0)
        return;
    o.put('.');
    // Places 1 .. prec are digit indices x + 1 .. x + prec.
    int64_t lead = x >= 0 ? 0 : (-(int64_t)x - 1 < prec ? -(int64_t)x - 1 : prec);
    o.put_n('0', lead);
    int64_t start = (int64_t)x + 1 + lead;             // first digit index to write
    int64_t avail = start < n ? n - start : 0;
    int64_t take = avail < prec - lead ? avail : prec - lead;
    if (take > 0)
        o.put_s(digits + start, take);
    o.put_n('0', prec - lead - (take > 0 ? take : 0));
}

static void write_format(out &o, tamvex x, int fmt, int precision)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    if (put_special(o, hi, lo))
        return;
    int64_t prec = precision < 0 ? 6 : precision;
    bigint N;
    int E;
    bool neg;
    char digits[max_digits];
    int n = 0, x10 = 0;
    if (pair_value(hi, lo, N, E, neg)) {
        int exp10;
        n = exact_digits(N, E, digits, &exp10);
        x10 = exp10 + n - 1;
    } else {
        neg = signbit(hi) && lo == 0.0;
    }
    if (neg)
        o.put('-');
    if (fmt == 1) {
        n = round_digits(digits, n, prec + 1, &x10);
        put_scientific(o, digits, n, n > 0 ? x10 : 0, prec);
    } else if (fmt == 2) {
        n = round_digits(digits, n, (int64_t)x10 + 1 + prec, &x10);
        put_fixed(o, digits, n, n > 0 ? x10 : 0, prec);
    } else {
        int64_t P = prec == 0 ? 1 : prec;
        n = round_digits(digits, n, P, &x10);
        if (n == 0)
            x10 = 0;
        while (n > 0 && digits[n - 1] == '0')
            n--;
        if (P > x10 && x10 >= -4) {
            int64_t places = n - (int64_t)x10 - 1;
            put_fixed(o, digits, n, x10, places > 0 ? places : 0);
        } else {
            put_scientific(o, digits, n, x10, n > 1 ? n - 1 : 0);
        }
    }
}

// ---------------------------------------------------------------- reading

static int lower(char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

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

enum { read_ok = 0, read_overflow = 1, read_underflow = 2 };

// The positive decimal digits[0..n) * 10^k (k >= -1077, the value below
// 10^310) rounded to the nearest pair.  k >= 0: the integer digits * 10^k,
// exactly.  k < 0: Q = floor(digits * 2^s / 5^-k), a value in units of
// 2^E with E = -s + k, and the remainder as a sticky bit below it.  The
// first try takes about 130 bits of quotient; a try stands when the
// quotient was exact or when 2^E is at most a quarter of the gap of the
// resulting lo (2^-1075 for a zero lo): every rounding boundary around the
// pair is then a multiple of 2^E, so none lies strictly between the
// quotient and the value.  The second try goes a little below the gap of
// the lo found, the last to 2^E = 2^-1076, finer than every boundary (all
// are multiples of 2^-1075), which always stands.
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
    int m = (int)-k;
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

// Reads one real number (the grammar of tamvex_from_chars).  Returns the
// end of the number, or null for text that is not one; *status tells how
// the value went.
static const char *read_real(const char *first, const char *last, int fmt, double *hi, double *lo,
                             int *status)
{
    const char *p = first;
    *status = read_ok;
    bool neg = p < last && *p == '-';
    if (neg)
        p++;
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
    bool hex = fmt == 4;
    mantissa m;
    const char *end = scan_mantissa(p, last, hex, m);
    if (!end)
        return nullptr;
    int64_t ex = 0;
    if (hex || fmt != 2) {
        const char *e_end = scan_exponent(end, last, hex ? 'p' : 'e', &ex);
        if (e_end)
            end = e_end;
        else if (fmt == 1)
            return nullptr;
    }
    enum { max_dec = 1400, max_hex = 600 };
    char buf[max_dec + 1];             // one more for the sticky digit
    int64_t top;
    bool sticky;
    int n = significant(m, hex ? (int)max_hex : (int)max_dec, buf, &top, &sticky);
    double h = 0.0, l = 0.0;
    if (n > 0) {
        if (hex) {
            int64_t tb = 4 * top + ex;         // weight of the first digit's lowest bit
            if (tb > 1024)
                *status = read_overflow;
            else if (tb < -1090)
                *status = read_underflow;
            else
                *status = hex_to_pair(buf, n, tb - 4 * (int64_t)(n - 1), sticky, &h, &l);
        } else {
            int64_t t10 = top + ex;            // the value is in [10^t10, 10^(t10+1))
            if (t10 > 309) {
                *status = read_overflow;
            } else if (t10 < -325) {
                *status = read_underflow;
            } else {
                int64_t k = t10 - (n - 1);     // weight of the last kept digit
                // Digits below 10^-1076 become the sticky: every rounding
                // boundary is a multiple of 2^-1075, hence of 10^-1076.
                while (k < -1076) {
                    if (buf[n - 1] != '0')
                        sticky = true;
                    n--;
                    k++;
                }
                while (n > 1 && buf[n - 1] == '0') {
                    n--;
                    k++;
                }
                if (sticky) {
                    buf[n++] = '5';
                    k--;
                }
                *status = decimal_to_pair(buf, n, k, &h, &l);
            }
        }
    }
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

static bool valid_read_fmt(int fmt) { return fmt >= 1 && fmt <= 4; }

} // namespace tamvex_text

using namespace tamvex_text;

extern "C" {

char *tamvex_to_chars_shortest(char *first, char *last, tamvex x)
{
    out o = {first, last, true};
    write_shortest(o, x);
    return o.ok ? o.p : nullptr;
}

char *tamvex_to_chars_format(char *first, char *last, tamvex x, int fmt, int precision)
{
    if (fmt < 1 || fmt > 3)
        return nullptr;
    out o = {first, last, true};
    write_format(o, x, fmt, precision);
    return o.ok ? o.p : nullptr;
}

const char *tamvex_from_chars(const char *first, const char *last, tamvex *x, int fmt, int *ec)
{
    double hi, lo;
    int status;
    const char *end = valid_read_fmt(fmt) ? read_real(first, last, fmt, &hi, &lo, &status) : nullptr;
    if (!end) {
        *ec = EINVAL;
        return first;
    }
    *x = tamvex_from_hi_lo(hi, lo);
    *ec = status == read_ok ? 0 : ERANGE;
    return end;
}

char *tamvex_complex_to_chars_shortest(char *first, char *last, tamvex_complex z)
{
    out o = {first, last, true};
    write_shortest(o, z.real);
    double ihi, ilo;
    tamvex_extract(z.imag, &ihi, &ilo);
    bool minus = text_negative(ihi, ilo);
    o.put(minus ? '-' : '+');
    write_shortest(o, minus ? tamvex_neg(z.imag) : z.imag);
    o.put('j');
    return o.ok ? o.p : nullptr;
}

const char *tamvex_complex_from_chars(const char *first, const char *last, tamvex_complex *z, int fmt,
                                      int *ec)
{
    *ec = EINVAL;
    if (!valid_read_fmt(fmt))
        return first;
    const char *p = first;
    bool paren = p < last && *p == '(';
    if (paren)
        p++;
    double rh = 0.0, rl = 0.0, ih = 0.0, il = 0.0;
    int s1 = read_ok, s2 = read_ok;
    const char *e1 = read_real(p, last, fmt, &rh, &rl, &s1);
    const char *end;
    if (e1 && e1 < last && lower(*e1) == 'j') {
        // "<im>j"
        ih = rh;
        il = rl;
        rh = rl = 0.0;
        end = e1 + 1;
    } else if (!e1) {
        // "j" or "-j"
        const char *q = p;
        bool neg = q < last && *q == '-';
        if (neg)
            q++;
        if (!(q < last && lower(*q) == 'j'))
            return first;
        ih = neg ? -1.0 : 1.0;
        end = q + 1;
    } else {
        end = e1;
        if (e1 < last && (*e1 == '+' || *e1 == '-')) {
            bool neg = *e1 == '-';
            const char *q = e1 + 1;
            double h, l;
            const char *e2 = (q < last && *q == '-') ? nullptr : read_real(q, last, fmt, &h, &l, &s2);
            if (e2 && e2 < last && lower(*e2) == 'j') {
                ih = neg ? -h : h;
                il = (neg && l != 0.0) ? -l : l;
                end = e2 + 1;
            } else if (!e2 && q < last && lower(*q) == 'j') {
                ih = neg ? -1.0 : 1.0;
                end = q + 1;
            } else {
                s2 = read_ok;
            }
        }
    }
    if (paren) {
        if (!(end < last && *end == ')'))
            return first;
        end++;
    }
    z->real = tamvex_from_hi_lo(rh, rl);
    z->imag = tamvex_from_hi_lo(ih, il);
    *ec = (s1 != read_ok || s2 != read_ok) ? ERANGE : 0;
    return end;
}

} // extern "C"
