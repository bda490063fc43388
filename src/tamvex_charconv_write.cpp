// tamvex_charconv_write.cpp - writing the exact text: the shortest text of a
// pair and the text rounded to a precision, each with a fast path on 128-bit
// integers and the exact path on big integers (tamvex_charconv_common.h).
#include "tamvex_charconv_write.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "tamvex_charconv_common.h"

namespace tamvex_text __attribute__((visibility("hidden"))) {

// The largest decimal text: 1400 digits of a 4610-bit integer, and room.
enum { max_digits = 1600 };

// ------------------------------------------------------------ digit strings

// Trailing zeros of digits[0..n) moved into the exponent *exp10 (one digit
// is always kept); returns the number left.
static int strip_trailing_zeros(const char *digits, int n, int *exp10)
{
    while (n > 1 && digits[n - 1] == '0') {
        n--;
        ++*exp10;
    }
    return n;
}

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
    return strip_trailing_zeros(digits, big_to_decimal(N, digits), exp10);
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

// Whether any of a[from..to) is not '0'.
static bool any_nonzero(const char *a, int from, int to)
{
    for (int i = from; i < to; i++)
        if (a[i] != '0')
            return true;
    return false;
}

// -------------------------------------------------------- 128-bit integers

// 10^0 .. 10^38 as 128-bit integers.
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

// The number of bits of v > 0.
static int bit_length(u128 v)
{
    uint64_t vh = (uint64_t)(v >> 64);
    return vh != 0 ? 128 - __builtin_clzll(vh) : 64 - __builtin_clzll((uint64_t)v);
}

// The number of decimal digits of k > 0: t = floor(bits * log10 2), by
// 1233 / 2^12 (exact for every bit length up to 128), is the number of
// digits of 2^(bits-1) less one, and k has one more when it reaches 10^t.
static int decimal_length(u128 k)
{
    int t = (bit_length(k) * 1233) >> 12;
    return t + (k >= pow10_u128()[t]);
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

// k (below 10^39) as exactly `count` decimal digits: the part above 10^19,
// then 19 digits.
static void put_u128_digits(u128 k, int count, char *out)
{
    const u128 *p10 = pow10_u128();
    if (count > 19) {
        put_u64_digits((uint64_t)(k / p10[19]), count - 19, out);
        put_u64_digits((uint64_t)(k % p10[19]), 19, out + count - 19);
    } else {
        put_u64_digits((uint64_t)k, count, out);
    }
}

// hi + lo for finite lanes in units of 2^E (h, l their parts, hi's sign
// taken as positive, lo subtracted when the signs differ), for lanes whose
// bits all lie in [2^E, 2^(E+126)).
static u128 dyadic_u128(parts h, parts l, bool opposite, int E)
{
    u128 v = (u128)h.m << (h.e - E);
    if (l.m == 0)
        return v;
    u128 w = (u128)l.m << (l.e - E);
    return opposite ? v - w : v + w;
}

// The value V * 2^E (0 < V < 2^126) in units of 10^q, the scaling of both
// fast paths.  With 10^-q in [m, m + 1) * 2^e from the table,
// V_a = floor(V * m * 2^(E+e)) is below the scaled V' = V * 2^E / 10^q by
// less than 1 + V * 2^(E+e) < 2, so V' is in [V_a, V_a + 2).  q puts V' in
// [10^37, 2 * 10^38): q from an estimate of log10 that may be one short, and
// one more when the result is then too large.  False when 10^-q is outside
// the table.
struct scaled {
    int64_t q;                     // the unit 10^q
    const tamvex_pow10_192 *P;     // the table's 10^-q
    int s;                         // V_a = floor(V * m / 2^s)
    u128 va;
};

static bool scale_to_units(u128 v, int E, scaled *r)
{
    int64_t b = (int64_t)bit_length(v) + E;          // V * 2^E in [2^(b-1), 2^b)
    int64_t f = ((b - 1) * 78913) >> 18;             // floor(log10 2^(b-1)), or one less
    for (int attempt = 0; attempt < 2; attempt++) {
        r->q = f - 37 + attempt;
        if (-r->q < TAMVEX_POW10_MIN || -r->q > TAMVEX_POW10_MAX)
            return false;
        r->P = &pow10_entry((int)-r->q);
        r->s = -(E + r->P->e);
        if (mul_shift(v, r->P->m, r->s, &r->va) && r->va < 2 * pow10_u128()[38])
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- shortest

// The interval of the values that read to a canonical pair {hi, lo} (hi > 0
// finite): those v with RN(v) = hi and RN(v - hi) = lo, the intersection of
// the rounding interval of hi and of the rounding interval of lo shifted by
// hi.  Each rounding interval reaches half the gap to the neighbouring
// binary64 on each side; its ends belong to it when the significand is even
// (ties to even); zero's neighbours are +-2^-1074.  The distances are
// powers of two, kept as exponents; E0 is the finest of them.
struct interval {
    parts ph, pl;
    int hi_down, hi_up;     // hi's interval: [hi - 2^hi_down, hi + 2^hi_up]
    int lo_down, lo_up;     // lo's, around hi + lo (on the value's side)
    bool incl_h, incl_lo;   // whether the ends of each belong to it
    int E0;
};

static interval rounding_interval(double hi, double lo)
{
    interval iv;
    iv.ph = decompose(hi);
    iv.pl = {0, -1074};
    iv.hi_down = half_gap_below(iv.ph);
    iv.hi_up = iv.ph.e - 1;
    iv.incl_h = (iv.ph.m & 1) == 0;
    if (lo == 0.0) {
        iv.lo_down = iv.lo_up = -1075;
        iv.incl_lo = true;
    } else {
        iv.pl = decompose(lo);
        int toward0 = half_gap_below(iv.pl);
        int away = iv.pl.e - 1;
        iv.lo_down = lo > 0 ? toward0 : away;
        iv.lo_up = lo > 0 ? away : toward0;
        iv.incl_lo = (iv.pl.m & 1) == 0;
    }
    iv.E0 = iv.hi_down < iv.lo_down ? iv.hi_down : iv.lo_down;
    if (iv.lo_up < iv.E0)
        iv.E0 = iv.lo_up;
    return iv;
}

// The scaled interval of the fast path: every integer of [in_lo, in_hi]
// lies inside the interval, and every integer inside it lies in
// [la - 1, ha + 3].
struct scaled_interval {
    u128 la, ha, in_lo, in_hi;
};

// The largest p <= 38 for which [in_lo, in_hi] holds a multiple of 10^p: a
// range of W + 1 integers holds one when 10^p <= W + 1, and from there on
// the multiples are looked for.
static int largest_power_inside(u128 in_lo, u128 in_hi)
{
    const u128 *p10 = pow10_u128();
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
    return p;
}

// The multiple of step nearest to the scaled value V' in [va, va + 2), known
// when va is more than 2 units from the midpoint between two multiples,
// taken when it lies in the inner range (else the other one, if it does).
// False when either is not sure.
static bool nearest_multiple_inside(u128 va, u128 step, const scaled_interval &si, u128 *out)
{
    u128 half = step / 2;
    u128 c0 = va / step * step, r = va - c0;
    u128 c;
    if (r + 2 <= half)
        c = c0;
    else if (r > half && r + 2 <= step)
        c = c0 + step;
    else
        return false;
    if (c < si.in_lo || c > si.in_hi) {
        if (c >= si.la - 1 && c <= si.ha + 3)
            return false;
        c = c == c0 ? c0 + step : c0;
        if (c < si.in_lo || c > si.in_hi)
            return false;
    }
    *out = c;
    return true;
}

// The fast path of shortest_digits, for the ends L, H and the value V below
// 2^126 in units of 2^E0, scaled to units of 10^q (scale_to_units).  The
// ends are scaled the same way (L' in [L_a, L_a + 2)); or, when they are
// V - 2^gd and V + 2^gu (gd >= 0), their distances to V are scaled by a
// shift of m alone (G_a = floor(m * 2^(g+E0+e)), G' in [G_a, G_a + 2)), and
// then L' is in (L_a - 2, L_a + 2) and H' in [H_a, H_a + 4).  In both cases
// every integer of [L_a + 2, H_a - 1] lies inside the interval, and every
// integer inside it lies in [L_a - 1, H_a + 3].  The largest p with a
// multiple of 10^p in the inner range is the answer when the outer range
// has no multiple of 10^(p+1), and the multiple is the nearest one to V'
// (nearest_multiple_inside).  Whatever is not sure returns false, and the
// exact path decides.
static bool shortest_fast(u128 l, u128 v, u128 h, int gd, int gu, int E0, char *digits, int *n_out,
                          int *exp10)
{
    const u128 *p10 = pow10_u128();
    scaled sc;
    if (!scale_to_units(v, E0, &sc))
        return false;
    scaled_interval si;
    if (gd >= 0) {
        if (sc.s - gd < 64 || sc.s - gu < 64)
            return false;
        si.la = sc.va - shift_192(sc.P->m, sc.s - gd);
        si.ha = sc.va + shift_192(sc.P->m, sc.s - gu);
    } else {
        mul_shift(l, sc.P->m, sc.s, &si.la);
        mul_shift(h, sc.P->m, sc.s, &si.ha);
    }
    si.in_lo = si.la + 2;
    si.in_hi = si.ha - 1;
    if (si.in_lo > si.in_hi)
        return false;
    int p = largest_power_inside(si.in_lo, si.in_hi);
    if (p == 0 || p >= 38)
        return false;
    u128 big = p10[p + 1];
    if ((si.la - 1 + big - 1) / big * big <= si.ha + 3)
        return false;                                // a shorter text may fit
    u128 c;
    if (!nearest_multiple_inside(sc.va, p10[p], si, &c))
        return false;
    u128 k = c / p10[p];                             // at least 1: c >= in_lo > 0
    int n = decimal_length(k);
    put_u128_digits(k, n, digits);
    *exp10 = (int)sc.q + p;
    *n_out = strip_trailing_zeros(digits, n, exp10);
    return true;
}

// The fast path's view of the interval: the value and the ends in units of
// 2^E0 as 128-bit integers (all below 2^126 when hi's bits reach at most 72
// places above 2^E0); false when they do not fit or shortest_fast cannot
// decide.
static bool shortest_on_u128(const interval &iv, double lo, char *digits, int *n, int *exp10)
{
    int E0 = iv.E0;
    if (iv.ph.e - E0 > 72)
        return false;
    u128 v0 = (u128)iv.ph.m << (iv.ph.e - E0);
    u128 l1 = v0 - ((u128)1 << (iv.hi_down - E0)), h1 = v0 + ((u128)1 << (iv.hi_up - E0));
    u128 v = dyadic_u128(iv.ph, iv.pl, lo < 0, E0);
    u128 l2 = v - ((u128)1 << (iv.lo_down - E0)), h2 = v + ((u128)1 << (iv.lo_up - E0));
    // When lo's interval lies inside hi's (the usual case), the ends are
    // V - 2^(lo_down-E0) and V + 2^(lo_up-E0).
    bool inside = l2 > l1 && h2 < h1;
    return shortest_fast(l1 > l2 ? l1 : l2, v, h1 < h2 ? h1 : h2, inside ? iv.lo_down - E0 : -1,
                         iv.lo_up - E0, E0, digits, n, exp10);
}

// The ends V - 2^down and V + 2^up of a rounding interval, in units of 2^E0.
static void interval_ends(const bigint &V, int down, int up, int E0, bigint &L, bigint &H)
{
    bigint t;
    L = V;
    H = V;
    big_set(t, 1);
    big_shl(t, down - E0);
    big_sub(L, t);
    big_set(t, 1);
    big_shl(t, up - E0);
    big_add(H, t);
}

// The decimal digits of a * 2^E0 * 10^-min(E0, 0) (an integer), right
// aligned in T places with leading zeros.
static void digits_in_places(bigint a, int E0, int T, char *dst)
{
    char raw[max_digits];
    if (E0 < 0)
        big_mul_pow5(a, -E0);
    else
        big_shl(a, E0);
    int len = big_to_decimal(a, raw);
    memset(dst, '0', (size_t)(T - len));
    memcpy(dst + T - len, raw, (size_t)len);
}

// The largest p for which a multiple of 10^p lies between the ends sL and
// sH (digit strings of length T; the ends included as told), by bisection
// on p: the smallest multiple of 10^p from sL on, compared with sH.  p = 0
// always holds (hi + lo itself lies between them), p = T - 1 never does.
// c is scratch room for T digits.
static int largest_power_between(const char *sL, bool incl_l, const char *sH, bool incl_hh, int T, char *c)
{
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
    return good;
}

// The exact path of shortest_digits.  With everything in units of 2^E0 and
// then scaled by 5^-E0 to units of 10^E0, the ends and hi + lo are integers;
// the largest p for which a multiple of 10^p lies in the interval is found
// by bisection (if one does for p, one does for every smaller p), and of the
// multiples of 10^p next to hi + lo the nearer one that lies in the interval
// is taken (ties to even).
static int shortest_exact(const interval &iv, double lo, char *digits, int *exp10)
{
    int E0 = iv.E0;
    bigint V, L1, L2, H1, H2, t;
    big_set(V, iv.ph.m);
    big_shl(V, iv.ph.e - E0);
    interval_ends(V, iv.hi_down, iv.hi_up, E0, L1, H1);
    if (lo != 0.0) {
        big_set(t, iv.pl.m);
        big_shl(t, iv.pl.e - E0);
        if (lo > 0)
            big_add(V, t);
        else
            big_sub(V, t);
    }
    interval_ends(V, iv.lo_down, iv.lo_up, E0, L2, H2);

    int cl = big_cmp(L1, L2), ch = big_cmp(H1, H2);
    const bigint &L = cl > 0 ? L1 : L2;
    bool incl_l = cl > 0 ? iv.incl_h : cl < 0 ? iv.incl_lo : (iv.incl_h && iv.incl_lo);
    const bigint &H = ch < 0 ? H1 : H2;
    bool incl_hh = ch < 0 ? iv.incl_h : ch > 0 ? iv.incl_lo : (iv.incl_h && iv.incl_lo);

    // Three numbers, one length T: a leading zero pad, then H's digits.
    char ds[4][max_digits];
    char *sL = ds[0], *sV = ds[1], *sH = ds[2], *c = ds[3];
    bigint a = H;
    if (E0 < 0)
        big_mul_pow5(a, -E0);
    else
        big_shl(a, E0);
    int T = big_to_decimal(a, sH + 1) + 1;
    sH[0] = '0';
    digits_in_places(L, E0, T, sL);
    digits_in_places(V, E0, T, sV);

    int p = largest_power_between(sL, incl_l, sH, incl_hh, T, c);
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
    int n = T - p - first;
    memcpy(digits, c + first, (size_t)n);
    *exp10 = (E0 < 0 ? E0 : 0) + p;
    return strip_trailing_zeros(digits, n, exp10);
}

// The shortest digits of the canonical pair {hi, lo}, hi > 0 finite: digits
// and exp10 with text value digits * 10^exp10; returns their number.  The
// exact expansion of a lone binary64 when it is surely the text, else the
// fast path, else the exact one.
static int shortest_digits(double hi, double lo, char *digits, int *exp10)
{
    if (lo == 0.0) {
        // hi = m * 2^e with m odd.  The values that read to {hi, 0} lie
        // within 2^-1075 of hi.  For e >= -323 every other decimal with no
        // more digits than hi's exact expansion (whose last digit, at 10^e
        // for e < 0, is not zero) is at least 10^e > 2^-1075 away from
        // hi, so that expansion is the text.
        parts ph = decompose(hi);
        int tz = __builtin_ctzll(ph.m);
        if (ph.e + tz >= -323) {
            bigint N;
            big_set(N, ph.m >> tz);
            return exact_digits(N, ph.e + tz, digits, exp10);
        }
    }
    interval iv = rounding_interval(hi, lo);
    int n;
    if (shortest_on_u128(iv, lo, digits, &n, exp10))
        return n;
    return shortest_exact(iv, lo, digits, exp10);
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
    int half = l < 0.0 ? half_gap_below(p) : p.e - 1;
    return half >= -1074 ? fabs(l) <= pow2(half) : l == 0.0;
}

// The sign of the text of {hi, lo}: NaN and cancellations are unsigned,
// a zero pair has the sign of hi, else the larger part gives the sign.
bool text_negative(double hi, double lo)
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

// The shortest text of x: the special words, a signed zero, else the
// shortest digits of x or, when no value reads to x (not canonical), of the
// canonical pair of its value hi + lo ("inf" when that overflows).
void write_shortest(out &o, tamvex x)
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

// ----------------------------------------------------------------- rounded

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

// How many leading digits the layout keeps: precision + 1 for scientific,
// the digits down to 10^-precision for fixed (x10 the scientific exponent),
// precision (at least 1) for general.
static int64_t kept_digits(int fmt, int64_t prec, int x10)
{
    return fmt == TAMVEX_CHARS_SCIENTIFIC ? prec + 1
           : fmt == TAMVEX_CHARS_FIXED    ? (int64_t)x10 + 1 + prec
                                          : (prec == 0 ? 1 : prec);
}

// The fast path of the rounded digits, for hi + lo below 2^126 in units of
// its finest bit and at most 37 kept digits: the value scaled to units of
// 10^q, V' in [V_a, V_a + 2) with V_a in [10^37, 2 * 10^38)
// (scale_to_units).  Its number of digits is sure when V_a + 2 <= 10^D, and
// the rounding to `keep` digits when V_a is more than 2 units from the
// midpoint between two multiples of the unit kept.  Gives the kept digits
// (one more, 1 and zeros, when the rounding carries into a new digit) and
// the scientific exponent; false when anything is not sure or out of its
// range.
static bool rounded_fast(double hi, double lo, int fmt, int64_t prec, char *digits, int *n_out, int *x10)
{
    if (hi == 0.0 || (lo != 0.0 && fabs(lo) >= fabs(hi)))
        return false;
    parts ph = decompose(hi), pl = decompose(lo);
    int E = lo == 0.0 || ph.e < pl.e ? ph.e : pl.e;
    if (ph.e - E > 72)
        return false;
    scaled sc;
    if (!scale_to_units(dyadic_u128(ph, pl, signbit(lo) != signbit(hi), E), E, &sc))
        return false;
    const u128 *p10 = pow10_u128();
    int D = 39;                                      // digits of V_a
    while (D > 1 && sc.va < p10[D - 1])
        D--;
    if (D < 39 && sc.va + 2 > p10[D])
        return false;
    int X = (int)sc.q + D - 1;
    int64_t keep = kept_digits(fmt, prec, X);
    if (keep < 1 || keep > D - 1 || keep > 37)
        return false;
    u128 step = p10[D - keep], half = step / 2;
    u128 c = sc.va / step, r = sc.va - c * step;
    if (r > half && r + 2 <= step)
        c++;
    else if (!(r + 2 <= half))
        return false;
    int n = (int)keep + (c == p10[keep]);
    put_u128_digits(c, n, digits);
    *n_out = n;
    *x10 = X + (n - (int)keep);
    return true;
}

// The digits of hi + lo rounded for the layout fmt: the fast path, else the
// exact digits rounded.  Sets the scientific exponent *x10 and returns the
// number of digits (0 for a zero value).
static int rounded_digits(double hi, double lo, int fmt, int64_t prec, char *digits, int *x10)
{
    int n = 0;
    *x10 = 0;
    if (rounded_fast(hi, lo, fmt, prec, digits, &n, x10))
        return n;
    bigint N;
    int E, exp10;
    bool neg;
    if (!pair_value(hi, lo, N, E, neg))
        return 0;
    n = exact_digits(N, E, digits, &exp10);
    *x10 = exp10 + n - 1;
    n = round_digits(digits, n, kept_digits(fmt, prec, *x10), x10);
    if (n == 0)
        *x10 = 0;
    return n;
}

// The special words, else the sign and the rounded digits in the layout
// of fmt: scientific, fixed, or general (%g: fixed for exponents from -4 to
// below the precision, trailing zeros removed).
void write_format(out &o, tamvex x, int fmt, int precision)
{
    double hi, lo;
    tamvex_extract(x, &hi, &lo);
    if (put_special(o, hi, lo))
        return;
    int64_t prec = precision < 0 ? 6 : precision;
    char digits[max_digits];
    int x10;
    int n = rounded_digits(hi, lo, fmt, prec, digits, &x10);
    if (text_negative(hi, lo))
        o.put('-');
    if (fmt == TAMVEX_CHARS_SCIENTIFIC) {
        put_scientific(o, digits, n, x10, prec);
    } else if (fmt == TAMVEX_CHARS_FIXED) {
        put_fixed(o, digits, n, x10, prec);
    } else {
        int64_t P = prec == 0 ? 1 : prec;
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

} // namespace tamvex_text
