/*
 * tamvex_seed.h - correctly rounded binary64 natural logarithm and inverse
 * tangent, the first guesses of tamvex_log and tamvex_atan.
 *
 * A double-double Newton step roughly doubles the correct bits of its first
 * guess, but a one-ulp change in the guess still shows in the last bits of
 * the result.  So the guesses must be the same on every machine, which the C
 * library's log and atan are not (they differ between libraries and between
 * the variants that one library picks by CPU).  The two functions here use
 * only separately rounded binary64 additions, subtractions, multiplications
 * and divisions (no library call, no fused multiply-add, no wider format)
 * and integer operations on the bits, and return the correctly rounded
 * result (to nearest, ties to even): the same bits wherever binary64
 * arithmetic follows IEEE 754.
 *
 * Both work in two stages.  A fast path evaluates the result as a sum
 * hi + lo whose relative error is below a proven bound; when hi + (lo - eps)
 * and hi + (lo + eps) round alike, with eps above that bound, the rounding is
 * decided.  Otherwise (about one call in 5000 for random arguments) an
 * accurate path repeats the evaluation in triple-double, sums of three
 * binary64 numbers, with a relative error below 2^-135, and rounds that
 * triple exactly.  So the result is correctly rounded for every argument
 * whose exact result is farther than 2^-135 (relative) from a midpoint
 * between two binary64 numbers.  No argument is expected to come that close:
 * among the 2^62 or so arguments of each function the closest is expected
 * near 2^-116, and the closest cases that tools/seed_check.cpp constructs
 * are at 2^-105 to 2^-112.
 */
#ifndef TAMVEX_SEED_H
#define TAMVEX_SEED_H

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "tamvex.h"
#include "tamvex_seed_tables.h"

static inline uint64_t _tamvex_seed_bits(double d)
{
    uint64_t u;
    memcpy(&u, &d, sizeof u);
    return u;
}

static inline double _tamvex_seed_from_bits(uint64_t u)
{
    double d;
    memcpy(&d, &u, sizeof d);
    return d;
}

/* ---- Triple-double arithmetic, for the accurate paths ---------------------
 *
 * A triple {h, m, l} stands for h + m + l.  Every operation forms the exact
 * sum of its partial terms as a nonoverlapping expansion (Shewchuk's
 * grow-expansion with zero elimination: each term is added by exact
 * two-sums, and each component's lowest set bit lies above the next smaller
 * one's highest) and keeps its three largest components.  What it drops is
 * smaller than 2^-156 times the result.
 */
typedef struct {
    double h, m, l;
} _tamvex_td;

/* The sum of t[0] .. t[n-1] (n <= 12) as a triple, to 2^-156 relative. */
static inline _tamvex_td _tamvex_td_sum(const double *t, int n)
{
    double e[12];
    int len = 0;
    for (int i = 0; i < n; i++) {
        double q = t[i];
        int k = 0;
        for (int j = 0; j < len; j++) {
            double sum = q + e[j];
            double err = _tamvex_two_sum_err(q, e[j], sum);
            q = sum;
            if (err != 0.0)
                e[k++] = err;
        }
        if (q != 0.0)
            e[k++] = q;
        len = k;
    }
    _tamvex_td r = {len > 0 ? e[len - 1] : 0.0, len > 1 ? e[len - 2] : 0.0,
                    len > 2 ? e[len - 3] : 0.0};
    return r;
}

static inline _tamvex_td _tamvex_td_from3(const double *p)
{
    _tamvex_td r = {p[0], p[1], p[2]};
    return r;
}

static inline _tamvex_td _tamvex_td_neg(_tamvex_td a)
{
    _tamvex_td r = {-a.h, -a.m, -a.l};
    return r;
}

static inline _tamvex_td _tamvex_td_add(_tamvex_td a, _tamvex_td b)
{
    double t[6] = {a.l, b.l, a.m, b.m, a.h, b.h};
    return _tamvex_td_sum(t, 6);
}

/* a*b: the products h*h, h*m and m*h exactly (Dekker), h*l, l*h and m*m
 * rounded, the rest dropped: below 2^-153 relative to |a*b| for triples as
 * the operations above produce them (|m| < 2^-52 |h|, |l| < 2^-104 |h|). */
static inline _tamvex_td _tamvex_td_mul(_tamvex_td a, _tamvex_td b)
{
    double hh = a.h * b.h, hm = a.h * b.m, mh = a.m * b.h;
    double t[9] = {a.h * b.l, a.l * b.h, a.m * b.m,
                   _tamvex_dekker_err(a.h, b.m, hm), _tamvex_dekker_err(a.m, b.h, mh),
                   _tamvex_dekker_err(a.h, b.h, hh), hm, mh, hh};
    return _tamvex_td_sum(t, 9);
}

/* a/b by three quotient digits q_j = r_j.h / b.h, each followed by the
 * remainder r_{j+1} = r_j - q_j*b (exact but for q_j*b.l and the triple's
 * truncation): each digit gains 51 bits, so the result is within 2^-150
 * relative. */
static inline _tamvex_td _tamvex_td_div(_tamvex_td a, _tamvex_td b)
{
    double q[3];
    _tamvex_td r = a;
    for (int j = 0; j < 3; j++) {
        q[j] = r.h / b.h;
        double ph = q[j] * b.h, pm = q[j] * b.m;
        double t[8] = {-(q[j] * b.l), -_tamvex_dekker_err(q[j], b.m, pm), -pm,
                       -_tamvex_dekker_err(q[j], b.h, ph), r.l, r.m, r.h, -ph};
        r = _tamvex_td_sum(t, 8);
    }
    return _tamvex_td_sum(q, 3);
}

/*
 * The binary64 nearest to h + m + l (ties to even), exactly, for a triple
 * from the operations above.  h + m = s + e exactly with |e| at most half an
 * ulp of s; then e + l is rounded to odd (t = e + l rounded to nearest, moved
 * to its odd neighbour toward e + l when that was inexact and t is even), and
 * s + t is rounded to nearest.  The rounding boundaries around s lie at s plus
 * a power of two, which as a binary64 number is even; t and e + l lie
 * strictly between the same two consecutive binary64 numbers or are equal,
 * so no boundary separates them, and s + t rounds as s + e + l does.
 */
static inline double _tamvex_td_round(_tamvex_td a)
{
    double s = a.h + a.m;
    double e = _tamvex_fast_two_sum_err(a.h, a.m, s);
    double t = e + a.l;
    double f = _tamvex_two_sum_err(e, a.l, t);
    uint64_t tb = _tamvex_seed_bits(t);
    if (f != 0.0 && (tb & 1) == 0)
        t = _tamvex_seed_from_bits((f > 0.0) == (t > 0.0) ? tb + 1 : tb - 1);
    return s + t;
}

/* ---- Natural logarithm --------------------------------------------------- */

/*
 * Reduction of a positive normal x (bits u) with binary exponent offset k0:
 * x = 2^k * m with m in [0.709, 1.418), and m*r = 1 + z for the table row i
 * (|z| < 2^-7.9), so that log x = k ln 2 - log r + log(1 + z).  r is a
 * multiple of 2^-12 below 2 (13 bits): with mh = m less its low 13 bits (40
 * bits left), mh*r is exact and within 2^-7 of 1, so mh*r - 1 is exact
 * (Sterbenz), and so is (m - mh)*r (26 bits).  z = *zh + *zl exactly, with
 * |*zl| at most half an ulp of *zh.  Returns the row.
 */
static inline const double *_tamvex_log_reduce(uint64_t u, int k0, int *k, double *zh, double *zl)
{
    uint64_t d = u - TAMVEX_LOG_SEED_OFF;     /* (k, i, rest of m): modulo 2^64 */
    /* floor((u - OFF) / 2^52) lies in [-1023, 1024]: biased by 2^10 to stay unsigned */
    *k = k0 + (int)((d + (UINT64_C(0x400) << 52)) >> 52) - 0x400;
    const double *row = _tamvex_log_seed_table[(d >> 45) & 127];
    uint64_t mb = TAMVEX_LOG_SEED_OFF + (d & UINT64_C(0x000fffffffffffff));
    double m = _tamvex_seed_from_bits(mb);
    double mh = _tamvex_seed_from_bits(mb & ~UINT64_C(0x1fff));
    double r = row[0];
    double z1 = mh * r - 1.0, z2 = (m - mh) * r;
    *zh = z1 + z2;
    *zl = _tamvex_two_sum_err(z1, z2, *zh);
    return row;
}

/* The series of log(1 + z) after z - z^2/2, over z^3, by Horner's rule:
 * the coefficients of z^6 down to z^0, 1/9 .. 1/3. */
static const double _tamvex_log_seed_poly[7] = {
    0x1.c71c71c71c71cp-4,    /* 1/9 = 0.1111111111111111 */
    -0x1p-3,                 /* -1/8 */
    0x1.2492492492492p-3,    /* 1/7 = 0.14285714285714285 */
    -0x1.5555555555555p-3,   /* -1/6 = -0.16666666666666666 */
    0x1.999999999999ap-3,    /* 1/5 = 0.2 */
    -0x1p-2,                 /* -1/4 */
    0x1.5555555555555p-2,    /* 1/3 = 0.3333333333333333 */
};

/*
 * Fast path: log x = hi + lo for a positive normal x (bits u, exponent
 * offset k0), with |hi + lo - log x| < 2^-67 |hi|.
 *   log x = k ln2_hi + L_hi               exact (multiples of 2^-42, below 2^10)
 *         + z - z^2/2                      z exact; z^2 of zh exactly (Dekker)
 *         + z^3 (1/3 - z/4 + ... + z^6/9)  binary64 Horner on zh
 *         + k ln2_mid + L_mid              rounded, below 2^-32
 * The leading sums are exact (two-sums); what goes into lo is below 2^-25.
 * Error, relative to the result, which is at least |z| / 1.01 (about z in
 * the row around 1, at least 2^-9 in the rows next to it): the series'
 * remainder z^10/10, below 2^-74; the cubic term's roundings and the use of
 * zh for z, within 8 ulps of z^3/3, below 2^-67.5; the sums into lo, about
 * 2^-70; ln 2 and the table, below 2^-84.  Together below 2^-67.
 */
static inline double _tamvex_log_seed_fast(uint64_t u, int k0, double *lo)
{
    int k;
    double zh, zl;
    const double *row = _tamvex_log_reduce(u, k0, &k, &zh, &zl);
    double sq = zh * zh;
    double sq_err = _tamvex_dekker_err(zh, zh, sq);
    double q = _tamvex_log_seed_poly[0];
    for (int j = 1; j < 7; j++)
        q = _tamvex_log_seed_poly[j] + zh * q;
    double cubic = (sq * zh) * q;
    double kd = (double)k;
    double s1 = zh + -0.5 * sq;
    double e1 = _tamvex_fast_two_sum_err(zh, -0.5 * sq, s1);
    double a = kd * _tamvex_seed_ln2[0] + row[1];
    double s2 = a + s1;
    double e2 = _tamvex_two_sum_err(a, s1, s2);
    double small = (zl - (0.5 * sq_err + zh * zl)) + e1;
    *lo = ((cubic + small) + e2) + (kd * _tamvex_seed_ln2[1] + row[2]);
    return s2;
}

/*
 * Accurate path: the same decomposition in triple-double, log(1 + z) by its
 * series to z^18 (remainder below 2^-136 |z|) in Horner's rule, k ln 2 and
 * -log r from their triples.  Relative error below 2^-137 (the three terms
 * cancel by a factor of 3 at most).
 */
TAMVEX_COLD_FN double _tamvex_log_seed_accurate(uint64_t u, int k0)
{
    int k;
    double zh, zl;
    const double *row = _tamvex_log_reduce(u, k0, &k, &zh, &zl);
    _tamvex_td z = {zh, zl, 0.0};
    _tamvex_td s = _tamvex_td_neg(_tamvex_td_from3(_tamvex_seed_inv[17]));   /* -1/18 */
    for (int j = 17; j >= 1; j--) {
        _tamvex_td c = _tamvex_td_from3(_tamvex_seed_inv[j - 1]);
        s = _tamvex_td_add(j % 2 ? c : _tamvex_td_neg(c), _tamvex_td_mul(s, z));
    }
    s = _tamvex_td_mul(s, z);
    _tamvex_td kd = {(double)k, 0.0, 0.0};
    _tamvex_td kl = _tamvex_td_mul(kd, _tamvex_td_from3(_tamvex_seed_ln2));
    double t[9] = {s.l, kl.l, row[3], s.m, kl.m, row[2], s.h, kl.h, row[1]};
    return _tamvex_td_round(_tamvex_td_sum(t, 9));
}

/*
 * Natural logarithm of a binary64 number, correctly rounded (to nearest).
 * Special values: log(+-0) = -inf, log(x < 0) = NaN (the default quiet NaN,
 * sign clear), log(+inf) = +inf, log(NaN) = that NaN, log(1) = +0;
 * subnormals are scaled by 2^52 first.
 */
static inline double _tamvex_log_seed(double x)
{
    uint64_t u = _tamvex_seed_bits(x);
    int k0 = 0;
    /* Not a positive normal number: zero, subnormal, negative, inf or NaN. */
    if (TAMVEX_UNLIKELY(u - UINT64_C(0x0010000000000000) >= UINT64_C(0x7fe0000000000000))) {
        if (x != x)
            return x;
        if (x < 0.0)
            return NAN;
        if (x == 0.0)
            return -INFINITY;
        if (u == UINT64_C(0x7ff0000000000000))
            return x;
        u = _tamvex_seed_bits(x * 0x1p52);
        k0 = -52;
    }
    double lo;
    double hi = _tamvex_log_seed_fast(u, k0, &lo);
    double eps = hi * 0x1p-66;
    double left = hi + (lo - eps), right = hi + (lo + eps);
    if (left == right)
        return left;
    return _tamvex_log_seed_accurate(u, k0);
}

/* ---- Inverse tangent ----------------------------------------------------- */

/* The series of atan t after t, over t^3, by Horner's rule on t^2: the
 * coefficients 1/9, -1/7, 1/5, -1/3. */
static const double _tamvex_atan_seed_poly[4] = {
    0x1.c71c71c71c71cp-4,    /* 1/9 = 0.1111111111111111 */
    -0x1.2492492492492p-3,   /* -1/7 = -0.14285714285714285 */
    0x1.999999999999ap-3,    /* 1/5 = 0.2 */
    -0x1.5555555555555p-2,   /* -1/3 = -0.3333333333333333 */
};

/*
 * Fast path: atan a = hi + lo for 2^-27 <= a < 2^53, with
 * |hi + lo - atan a| < 2^-67 |hi|.
 * For a > 1, v = 1/a as a double-double (remainder 1 - v*a exact by Dekker)
 * and atan a = pi/2 - atan v; otherwise v = a.  With c = i/128 the nearest
 * grid point to v, atan v = atan c + atan t, t = (v - c)/(1 + v c), |t| below
 * 2^-8: v - c is exact (Sterbenz) and v*c exact after splitting v into 45 and
 * 8 bits (c has at most 8), and t comes as a double-double (remainder of the
 * quotient exact by Dekker) to 2^-102.  atan t = t - t^3/3 + ... + t^9/9: the
 * remainder t^11/11 < 2^-83 |t|, the roundings of the cubic term (binary64
 * Horner on th) within 8 ulps of t^3/3, below 2^-67.6 |t|; the sums into lo
 * add 2^-69.6; together below 2^-67 |t|.  |t| is at most the result (both
 * are at least 2^-8 when c is not 0), so the bound is relative to the
 * result; pi/2 - atan v only shrinks it relative to a result above pi/4.
 */
static inline double _tamvex_atan_seed_fast(double a, double *lo)
{
    double vh = a, vl = 0.0;
    if (a > 1.0) {
        vh = 1.0 / a;
        double p = vh * a;
        vl = ((1.0 - p) - _tamvex_dekker_err(vh, a, p)) * vh;
    }
    double ci = (vh * 128.0 + 0x1p52) - 0x1p52;             /* round(128 v), exact */
    const double *row = _tamvex_atan_seed_table[(int)ci];
    double c = ci * 0x1p-7;
    double nh = (vh - c) + vl;
    double nl = _tamvex_two_sum_err(vh - c, vl, nh);
    double va = _tamvex_seed_from_bits(_tamvex_seed_bits(vh) & ~UINT64_C(0xff));
    double dh = 1.0 + va * c;
    double dl = _tamvex_fast_two_sum_err(1.0, va * c, dh) + ((vh - va) * c + vl * c);
    double inv = 1.0 / dh;
    double th = nh * inv;
    double p = th * dh;
    double tl = (((nh - p) - _tamvex_dekker_err(th, dh, p)) + (nl - th * dl)) * inv;
    double u = th * th;
    double q = _tamvex_atan_seed_poly[0];
    for (int j = 1; j < 4; j++)
        q = _tamvex_atan_seed_poly[j] + u * q;
    double cubic = (u * th) * q;
    double hi = row[0] + th;
    double l = _tamvex_fast_two_sum_err(row[0], th, hi) + ((row[1] + tl) + cubic);
    if (a > 1.0) {
        double s = _tamvex_seed_pi_over_2[0] - hi;
        l = _tamvex_fast_two_sum_err(_tamvex_seed_pi_over_2[0], -hi, s) + (_tamvex_seed_pi_over_2[1] - l);
        hi = s;
    }
    *lo = l;
    return hi;
}

/*
 * Accurate path for the same arguments: the same reduction in triple-double
 * (v = 1/a, t = (v - c)/(1 + v c) by triple division), atan t by its series
 * to t^17 (remainder below 2^-144 |t|) in Horner's rule on t^2, atan c and
 * pi/2 from their triples.  Relative error below 2^-140.
 */
TAMVEX_COLD_FN double _tamvex_atan_seed_accurate(double a)
{
    _tamvex_td one = {1.0, 0.0, 0.0};
    _tamvex_td v = {a, 0.0, 0.0};
    if (a > 1.0)
        v = _tamvex_td_div(one, v);
    double ci = (v.h * 128.0 + 0x1p52) - 0x1p52;
    _tamvex_td c = {ci * 0x1p-7, 0.0, 0.0};
    _tamvex_td t = _tamvex_td_div(_tamvex_td_add(v, _tamvex_td_neg(c)),
                                  _tamvex_td_add(one, _tamvex_td_mul(v, c)));
    _tamvex_td u = _tamvex_td_mul(t, t);
    _tamvex_td s = _tamvex_td_from3(_tamvex_seed_inv[16]);                    /* 1/17 */
    for (int j = 7; j >= 0; j--) {
        _tamvex_td cj = _tamvex_td_from3(_tamvex_seed_inv[2 * j]);           /* 1/(2j+1) */
        s = _tamvex_td_add(j % 2 ? _tamvex_td_neg(cj) : cj, _tamvex_td_mul(s, u));
    }
    s = _tamvex_td_add(_tamvex_td_from3(_tamvex_atan_seed_table[(int)ci]), _tamvex_td_mul(s, t));
    if (a > 1.0)
        s = _tamvex_td_add(_tamvex_td_from3(_tamvex_seed_pi_over_2), _tamvex_td_neg(s));
    return _tamvex_td_round(s);
}

/*
 * Inverse tangent of a binary64 number, correctly rounded (to nearest), in
 * [-pi/2, pi/2].  Below 2^-27 in magnitude the result is x itself (x^3/3 is
 * below a quarter ulp of x); from 2^53 on it is +-pi/2 rounded
 * (1.5707963267948966: pi/2 - 1/x is within 0.45 ulp of it).
 * Special values: +-0 -> +-0, +-inf -> +-pi/2 rounded, NaN -> that NaN.
 */
static inline double _tamvex_atan_seed(double x)
{
    double a = x < 0.0 ? -x : x;
    if (TAMVEX_UNLIKELY(!(a >= 0x1p-27 && a < 0x1p53))) {
        if (!(a >= 0x1p-27))
            return x;                                          /* tiny, zero or NaN */
        return x < 0.0 ? -_tamvex_seed_pi_over_2[0] : _tamvex_seed_pi_over_2[0];
    }
    double lo;
    double hi = _tamvex_atan_seed_fast(a, &lo);
    double eps = hi * 0x1p-66;
    double left = hi + (lo - eps), right = hi + (lo + eps);
    double r = left == right ? left : _tamvex_atan_seed_accurate(a);
    return x < 0.0 ? -r : r;
}

#endif /* TAMVEX_SEED_H */
