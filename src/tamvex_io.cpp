/*
 * tamvex_io.cpp - the four exported text functions.
 *
 * Compiled once, with C linkage and default visibility (see tamvex_io.h), so
 * that native code and the Python module both find them under their plain
 * names.  Everything is computed with the core double-double operations in a
 * fixed order, so the text is reproducible bit for bit.  Where a step is
 * written out here in place of a call of the general operation, the comment
 * says why it gives the same bits.
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "tamvex_io.h"
#include "tamvex_io_tables.h"

/* The most digits written; larger requests are clamped to it. */
#define TAMVEX_MAX_DIGITS 60

/*
 * Exponent digits stop being accumulated once the exponent exceeds this.
 * Any non-zero mantissa lies between 4.9e-324 and 1.8e308 (or is already
 * infinite), so from an exponent of about 700 on the result is fixed: +inf
 * (or +0 for a zero mantissa) upwards, +0 (or an infinite mantissa) downwards,
 * and every further scaling step leaves it unchanged.  Capping at 100000
 * therefore gives, for every exponent that fits in an int, exactly the result
 * of applying it in full, keeps the int from overflowing on longer digit runs
 * (which would otherwise wrap and read 1e4294967297 as 10) and bounds the
 * scaling to 334 table multiplications or divisions.
 */
#define TAMVEX_EXP_SATURATION 100000

/* Room for the longest text: a sign, an integer part of up to 127
 * characters, a point, 59 digits and an exponent. */
#define TAMVEX_TEXT_MAX 256

/* Floor of the double-double hi + lo: floor(hi), one less when hi is already
 * an integer and lo pulls the value below it.  floor(-0.0) stays -0.0. */
static double _tamvex_io_floor(double hi, double lo)
{
    double f = floor(hi);
    if (f == hi && lo < 0.0)
        f -= 1.0;
    return f;
}

/*
 * One digit of the fraction frac in the general form: frac = frac * 10
 * (tamvex_mul), the digit is the floor of the product, clamped to 0 .. 9, and
 * frac = frac - digit (tamvex_sub) with the clamped digit.  A digit outside
 * 0 .. 9 comes only from the accumulated error or a non-normalised operand; a
 * NaN product gives '0' rather than a conversion of NaN to int.
 */
static char _tamvex_io_digit_general(tamvex *frac)
{
    double f_hi, f_lo, digit;
    char c;
    *frac = tamvex_mul(*frac, tamvex_from_hi_lo(10.0, 0.0));
    tamvex_extract(*frac, &f_hi, &f_lo);
    digit = _tamvex_io_floor(f_hi, f_lo);
    if (!(digit >= 0.0)) {
        digit = 0.0;
        c = '0';
    } else if (digit > 9.0) {
        digit = 9.0;
        c = '9';
    } else {
        c = (char)('0' + (int)digit);
    }
    *frac = tamvex_sub(*frac, tamvex_from_hi_lo(digit, 0.0));
    return c;
}

/* The error term of the product of h + l by ten, p = fl(10h): the
 * rounding error of p as the fast two-sum of 8h and 2h (both exact, the
 * larger first, their exact sum 10h), plus l*10.  The error is exact while
 * h is zero or at least 2^-960 and 8h does not overflow. */
static inline double _tamvex_io_times_ten_err(double h, double l, double p)
{
    return _tamvex_fast_two_sum_err(8.0 * h, 2.0 * h, p) + l * 10.0;
}

/*
 * One step of the digit loop on the state frac = h + l, the digit written
 * to *out: _tamvex_io_digit_general, written out for the state the loop is
 * in nearly always: a leading part h that is zero or in [2^-960, 16), a
 * trailing part l below 16, and a product whose leading part lies in
 * [0, 10).  There, step by step:
 *  - tamvex_mul(frac, {10, 0}) forms p = 10h, the product error by Dekker's
 *    splitting, adds h*0 + l*10 and normalises.  Dekker's error is exact in
 *    this range, and so is the fast two-sum of 8h and 2h (both exact, the
 *    larger first) whose sum is p: an exact error is unique, so
 *    2h - (p - 8h) is the same number.  h*0 + l*10 is l*10.
 *  - The digit d is the floor of the product: (int) truncates, which is the
 *    floor of a non-negative leading part, less one for an integral leading
 *    part with a negative trailing part (d = -1 is left to the general step).
 *  - tamvex_sub(product, {d, 0}) subtracts d from the leading part exactly
 *    (both are multiples of its ulp and the difference is below 1), so the
 *    two-difference error is zero and what remains is the sum of that
 *    difference and the trailing part, normalised by a fast two-sum.
 * The omitted terms are zeros, and adding a zero changes no non-zero number,
 * so every non-zero lane is the same as in the general step; a zero may come
 * out with the other sign, which no digit can see (digits are read through
 * floors and comparisons with zero).  Any other state takes the general step.
 */
static inline void _tamvex_io_digit_step(double *h, double *l, char *out)
{
    tamvex frac;
    if ((*h == 0.0 || (*h >= 0x1p-960 && *h < 16.0)) && fabs(*l) < 16.0) {
        double p = *h * 10.0;
        double e = _tamvex_io_times_ten_err(*h, *l, p);
        double f_hi = p + e;
        double f_lo = _tamvex_fast_two_sum_err(p, e, f_hi);
        if (f_hi >= 0.0 && f_hi < 10.0) {
            int d = (int)f_hi;
            if ((double)d == f_hi && f_lo < 0.0)
                d--;
            if (d >= 0) {
                double s = f_hi - (double)d;
                *h = s + f_lo;
                *l = _tamvex_fast_two_sum_err(s, f_lo, *h);
                *out = (char)('0' + d);
                return;
            }
        }
    }
    frac = tamvex_from_hi_lo(*h, *l);
    *out = _tamvex_io_digit_general(&frac);
    tamvex_extract(frac, h, l);
}

/*
 * _tamvex_io_digit_step for a normalised state (h = fl(h + l)) with h in
 * [2^-960, 1) or zero, taking the digit from p = fl(10h) alone: returns 0,
 * having changed nothing, when that digit is not the loop's.  With e the
 * error term of _tamvex_io_digit_step, the product there is the exact sum
 * p + e (a fast two-sum, as |e| < 2 ulp(p)), its digit is floor(p + e) and
 * the new state is the normalised p + e - digit.  Here d = floor(p) and
 * q = p - d (exact); when s = fl(q + e) lies in [0, 1), so does q + e, so d
 * is that digit, s is the new leading part (the same sum rounded) and
 * e - (s - q) its exact error, the new trailing part (q is 0 or at least
 * ulp(p), so this fast two-sum is exact too).  The digit no longer waits
 * for the product's rounding, which shortens each step.
 */
static inline int _tamvex_io_digit_step_normalised(double *h, double *l, char *out)
{
    double p, e, q, s;
    int d;
    if (!(*h < 1.0 && (*h >= 0x1p-960 || *h == 0.0) && *h + *l == *h))
        return 0;
    p = *h * 10.0;
    e = _tamvex_io_times_ten_err(*h, *l, p);
    d = (int)p;
    q = p - (double)d;
    s = q + e;
    if (!(s >= 0.0 && s < 1.0))
        return 0;
    *l = _tamvex_fast_two_sum_err(q, e, s);
    *h = s;
    *out = (char)('0' + d);
    return 1;
}

#if defined(__SIZEOF_INT128__)
/*
 * The exact tail of the digit loop.  Let the state be normalised
 * (h = fl(h + l)), with value V = h + l in [0, 1) a multiple of 2^-101.
 * Then a step of the loop rounds nowhere: every quantity in it is a multiple
 * of 2^-101; |l| <= ulp(h)/2 <= 2^-54, so l*10 is below 2^-50.6 and has at
 * most 51 bits; the product error of 10h is below ulp(p)/2 <= 2^-50 (p < 10),
 * so its sum with l*10 is below 2^-49 and has at most 52 bits.  The product
 * is then exactly 10V, the digit is floor(10V) and the new state is the
 * normalised 10V - digit, again a multiple of 2^-101 in [0, 1).  From such a
 * state on, the loop writes the exact decimal digits of V.  They are computed
 * here with V * 2^101 as an integer below 2^101, eight digits per product
 * with 10^8 (below 2^128).
 */

/* The 128-bit integers of the exact tail.  __extension__ keeps -Wpedantic
 * quiet about a type that ISO C++ does not have. */
__extension__ typedef __int128 _tamvex_io_i128;
__extension__ typedef unsigned __int128 _tamvex_io_u128;

/* The exponent of the lowest set bit of a finite x; INT_MAX for zero,
 * which has no bit to constrain. */
static int _tamvex_io_low_bit(double x)
{
    uint64_t u, m;
    int e;
    memcpy(&u, &x, sizeof u);
    m = u & 0xFFFFFFFFFFFFFu;
    e = (int)((u >> 52) & 0x7FF);
    if (e != 0)
        m |= (uint64_t)1 << 52;
    else
        e = 1;
    if (m == 0)
        return 0x7FFFFFFF;
    return e - 1075 + __builtin_ctzll(m);
}

/* x * 2^101 for a finite x in (-1, 1) that is a multiple of 2^-101. */
static _tamvex_io_i128 _tamvex_io_fixed101(double x)
{
    uint64_t u, m;
    int shift;
    _tamvex_io_i128 r;
    if (x == 0.0)
        return 0;
    memcpy(&u, &x, sizeof u);
    m = (u & 0xFFFFFFFFFFFFFu) | (uint64_t)1 << 52;   /* normal: x >= 2^-101 */
    shift = (int)((u >> 52) & 0x7FF) - 1075 + 101;
    r = shift >= 0 ? (_tamvex_io_i128)m << shift : (_tamvex_io_i128)(m >> -shift);
    return (u >> 63) ? -r : r;
}

/* Digit-loop steps to take before the state qualifies for the exact tail
 * (0: it does now).  A state that is not normalised or not in [0, 1) is
 * looked at again after one step. */
static int _tamvex_io_steps_to_exact(double h, double l)
{
    int m;
    if (!(h >= 0.0 && h < 1.0 && h + l == h && (h > 0.0 || l == 0.0)))
        return 1;
    m = -_tamvex_io_low_bit(h);
    if (-_tamvex_io_low_bit(l) > m)
        m = -_tamvex_io_low_bit(l);
    return m <= 101 ? 0 : m - 101;
}

/* The two characters of each number 0 .. 99. */
static const char _tamvex_io_pairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/* The n decimal digits of f / 2^101 (f < 2^101) after the point. */
static char *_tamvex_io_exact_digits(_tamvex_io_u128 f, int n, char *out)
{
    const _tamvex_io_u128 mask = ((_tamvex_io_u128)1 << 101) - 1;
    char block[8];
    while (n > 0) {
        uint32_t q, a, b;
        f *= 100000000u;
        q = (uint32_t)(f >> 101);
        f &= mask;
        a = q / 10000;
        b = q % 10000;
        memcpy(block, _tamvex_io_pairs + 2 * (a / 100), 2);
        memcpy(block + 2, _tamvex_io_pairs + 2 * (a % 100), 2);
        memcpy(block + 4, _tamvex_io_pairs + 2 * (b / 100), 2);
        memcpy(block + 6, _tamvex_io_pairs + 2 * (b % 100), 2);
        memcpy(out, block, n < 8 ? (size_t)n : 8u);
        out += n < 8 ? n : 8;
        n -= 8;
    }
    return out;
}
#endif

/*
 * The digit loop: n digits of frac (0 <= frac < 1 for a normalised operand)
 * written to out, truncated, nothing rounded at the end; returns out + n.
 * Each step multiplies by ten, takes the floor as the digit and subtracts
 * it (_tamvex_io_digit_step), until the state reaches the exact tail (a
 * multiple of 2^-101; each step raises the lowest bit by at least one), from
 * where the digits are the exact decimal digits of the state.
 */
static char *_tamvex_io_digits(tamvex frac, int n, char *out)
{
    double h = _tamvex_hi(frac), l = _tamvex_lo(frac);
    while (n > 0) {
        int steps = n;
#if defined(__SIZEOF_INT128__)
        steps = _tamvex_io_steps_to_exact(h, l);
        if (steps == 0)
            return _tamvex_io_exact_digits(
                (_tamvex_io_u128)(_tamvex_io_fixed101(h) + _tamvex_io_fixed101(l)), n, out);
        if (steps > n)
            steps = n;
#endif
        for (; steps > 0; steps--, n--, out++)
            if (!_tamvex_io_digit_step_normalised(&h, &l, out))
                _tamvex_io_digit_step(&h, &l, out);
    }
    return out;
}

/*
 * The text of "%.0f" of v into out, cut to size - 1 characters as snprintf
 * into a buffer of that size would; returns the end of the text.  The
 * integer-valued v of the layouts (a floor) below 2^63 is written with
 * integer code, which gives the same characters as it is the exact decimal
 * value; -0.0 is "-0"; anything else goes through snprintf.
 */
static char *_tamvex_io_integer(char *out, size_t size, double v)
{
    char tmp[20];
    size_t len = 0, n;
    if (v >= 0.0 && v < 0x1p63 && v == floor(v) && !signbit(v)) {
        uint64_t u = (uint64_t)v;
        do {
            tmp[len++] = (char)('0' + u % 10);
            u /= 10;
        } while (u != 0);
        for (n = 0; n < len && n + 1 < size; n++)
            out[n] = tmp[len - 1 - n];
        return out + n;
    }
    if (v == 0.0) {   /* -0.0 */
        n = size < 3 ? size - 1 : 2;
        memcpy(out, "-0", n);
        return out + n;
    }
    snprintf(out, size, "%.0f", v);
    return out + strlen(out);
}

/*
 * The decimal exponent of the exponent layout: the floor of the correctly
 * rounded log10(a) for a positive finite a, so exactly n for a = 10^n.  The
 * binary exponent e of a gives n0 = floor(e log10 2) (exact for every
 * binary64 exponent, checked by the table generator); a lies in [2^e, 2^e+1),
 * so the answer is n0 or n0 + 1, and the table holds for each n the smallest
 * binary64 whose rounded log10 reaches n.  No C library call: the same
 * exponent on every machine.
 */
static int _tamvex_io_exp10(double a)
{
    uint64_t u;
    int e, n;
    memcpy(&u, &a, sizeof u);
    e = (int)(u >> 52) - 1023;
    if (e == -1023) {   /* subnormal: scale into the normal range first */
        double s = a * 0x1p64;
        memcpy(&u, &s, sizeof u);
        e = (int)(u >> 52) - 1023 - 64;
    }
    n = (e * 1262611) >> 22;   /* floor(e * log10(2)) */
    return n + (a >= _tamvex_io_exp10_min[n + 1 + 323]);
}

/* The text in text[0 .. len) into buf as snprintf would leave it: cut to
 * buf_size - 1 characters and terminated. */
static void _tamvex_io_emit(char *buf, size_t buf_size, const char *text, size_t len)
{
    if (len > buf_size - 1)
        len = buf_size - 1;
    memcpy(buf, text, len);
    buf[len] = '\0';
}

/*
 * The fixed layout of a non-negative x = hi + lo (the sign is written
 * already at text[0 .. w)): the integer part floor(x) in full ("%.0f" of it,
 * below 10^15 and so exact), then, when digits exceeds the number of its
 * digits (a zero integer part counts as one), a point and the remaining
 * digits of the fraction.  No point when nothing is left for the fraction.
 */
static void _tamvex_io_fixed(char *buf, size_t buf_size, char *text, char *w, tamvex x, double hi,
                             double lo, int digits)
{
    double int_part = _tamvex_io_floor(hi, lo);
    char *int_text = w;
    int frac_digits;
    w = _tamvex_io_integer(w, 128, int_part);
    frac_digits = digits - (int_part == 0.0 ? 1 : (int)(w - int_text));
    if (frac_digits > 0) {
        *w++ = '.';
        w = _tamvex_io_digits(tamvex_sub(x, tamvex_from_hi_lo(int_part, 0.0)), frac_digits, w);
    }
    _tamvex_io_emit(buf, buf_size, text, (size_t)(w - text));
}

/*
 * The exponent layout of a non-negative x whose decimal exponent is exp_val
 * (_tamvex_io_exp10 of its leading part): x is scaled by 10^-exp_val with the
 * binary64 table powers (only 10^0 .. 10^22 are exact; beyond 10^+-250 in two
 * steps, so that no factor leaves the binary64 range), the exponent is
 * corrected once by a factor of ten, and the text is the leading digit ("%.0f"
 * of its floor), a point, digits - 1 digits and the signed exponent.  With
 * halved set, x is half the value to write (one beyond the binary64 range):
 * the first scaling product is doubled, exactly, before the second.
 */
static void _tamvex_io_exponent(char *buf, size_t buf_size, char *text, char *w, tamvex x, int exp_val,
                                int halved, int digits)
{
    const tamvex ten = tamvex_from_hi_lo(10.0, 0.0);
    double s_hi, s_lo, s_int_part;
    tamvex scaled_x;
    int shift_exp = -exp_val;
    unsigned u;
    char exp_text[12];
    int k = 0;

    if (shift_exp > 250) {
        scaled_x = tamvex_mul(tamvex_mul(x, _tamvex_pow10_int(250)), _tamvex_pow10_int(shift_exp - 250));
    } else if (shift_exp < -250) {
        scaled_x = tamvex_mul(x, _tamvex_pow10_int(-250));
        if (halved)
            scaled_x = _tamvex_twice(scaled_x);
        scaled_x = tamvex_mul(scaled_x, _tamvex_pow10_int(shift_exp + 250));
    } else {
        scaled_x = tamvex_mul(x, _tamvex_pow10_int(shift_exp));
    }

    /* The rounding of the binary64 power, or a leading part just below
     * 10^exp whose rounded log10 reaches exp, can leave the scaled value
     * outside [1, 10): one correction by ten. */
    tamvex_extract(scaled_x, &s_hi, &s_lo);
    if (fabs(s_hi) >= 10.0) {
        scaled_x = tamvex_div(scaled_x, ten);
        exp_val += 1;
    } else if (fabs(s_hi) < 1.0) {
        scaled_x = tamvex_mul(scaled_x, ten);
        exp_val -= 1;
    }

    tamvex_extract(scaled_x, &s_hi, &s_lo);
    s_int_part = _tamvex_io_floor(s_hi, s_lo);
    w = _tamvex_io_integer(w, 64, s_int_part);
    *w++ = '.';
    w = _tamvex_io_digits(tamvex_sub(scaled_x, tamvex_from_hi_lo(s_int_part, 0.0)), digits - 1, w);
    *w++ = 'e';
    *w++ = exp_val < 0 ? '-' : '+';
    u = exp_val < 0 ? 0u - (unsigned)exp_val : (unsigned)exp_val;
    do {
        exp_text[k++] = (char)('0' + u % 10);
        u /= 10;
    } while (u != 0);
    while (k > 0)
        *w++ = exp_text[--k];
    _tamvex_io_emit(buf, buf_size, text, (size_t)(w - text));
}

/*
 * The words for a leading part that is not finite: "nan" for a NaN (its sign
 * is not shown), "inf" or "-inf" for an infinity.  Returns 1 when a word was
 * written, 0 for a finite hi.
 */
static int _tamvex_io_special(char *buf, size_t buf_size, double hi)
{
    if (isnan(hi)) {
        snprintf(buf, buf_size, "nan");
        return 1;
    }
    if (fabs(hi) > DBL_MAX) {
        snprintf(buf, buf_size, "%s", hi < 0.0 ? "-inf" : "inf");
        return 1;
    }
    return 0;
}

/*
 * A pair that is not normalised (hi is not hi + lo rounded: a trailing part
 * above half an ulp of hi, a zero hi with a non-zero lo, an infinite or NaN
 * lo) as the normalised pair of its value hi + lo, so that the layouts,
 * which read the magnitude and the integer part from hi, write that value.
 * The pair is the two-sum of the lanes, exact while the sum is finite.  A
 * sum of finite lanes beyond the binary64 range ([2^1024 - 2^970, 2^1025)
 * in magnitude) is formed from the halved lanes (both at least 2^970, so
 * halving is exact) and *halved is set.  Returns 1 when the value is NaN or
 * infinite and its word is written instead; a normalised pair is left as
 * it is.
 */
static int _tamvex_io_normalise(char *buf, size_t buf_size, tamvex *x, double *hi, double *lo, int *halved)
{
    double s = *hi + *lo;
    *halved = 0;
    if (s == *hi)
        return 0;
    if (_tamvex_is_inf(s) && !_tamvex_is_inf(*lo)) {
        *hi *= 0.5;
        *lo *= 0.5;
        s = *hi + *lo;
        *halved = 1;
    }
    if (_tamvex_io_special(buf, buf_size, s))
        return 1;
    *lo = _tamvex_two_sum_err(*hi, *lo, s);
    *hi = s;
    *x = tamvex_from_hi_lo(*hi, *lo);
    return 0;
}

/*
 * Decimal text of x, digits produced one by one in double-double arithmetic
 * and truncated: the fixed layout for leading parts in [0.0001, 10^15) and
 * zeros, the exponent layout otherwise.  A pair that is not normalised is
 * written as its value hi + lo.  The text is cut to buf_size as snprintf
 * cuts it.
 */
extern "C" void tamvex_to_string_prec(char *buf, size_t buf_size, tamvex x, int digits)
{
    char text[TAMVEX_TEXT_MAX];
    double hi, lo, hi_abs;
    int is_neg, halved;

    if (buf == NULL || buf_size == 0)
        return;
    tamvex_extract(x, &hi, &lo);
    if (_tamvex_io_normalise(buf, buf_size, &x, &hi, &lo, &halved) || _tamvex_io_special(buf, buf_size, hi))
        return;
    if (digits > TAMVEX_MAX_DIGITS)
        digits = TAMVEX_MAX_DIGITS;
    if (digits < 1)
        digits = 1;

    /* A negative zero alone keeps is_neg clear; "%.0f" of floor(-0.0)
     * writes its sign. */
    is_neg = hi < 0.0 || (hi == 0.0 && lo < 0.0);
    if (is_neg) {
        x = tamvex_sub(tamvex_from_hi_lo(0.0, 0.0), x);
        tamvex_extract(x, &hi, &lo);
        text[0] = '-';
    }

    /* A halved value lies in [2^1024 - 2^970, 2^1025): its exponent is 308. */
    hi_abs = fabs(hi);
    if (hi_abs > 0.0 && (hi_abs >= 1e15 || hi_abs < 0x1.a36e2eb1c432dp-14 /* 0.0001 */))
        _tamvex_io_exponent(buf, buf_size, text, text + is_neg, x, halved ? 308 : _tamvex_io_exp10(hi_abs),
                            halved, digits);
    else
        _tamvex_io_fixed(buf, buf_size, text, text + is_neg, x, hi, lo, digits);
}

extern "C" void tamvex_to_string(char *buf, size_t buf_size, tamvex x)
{
    tamvex_to_string_prec(buf, buf_size, x, 32);
}

extern "C" void tamvex_print(tamvex x)
{
    char buffer[128];
    tamvex_to_string(buffer, sizeof buffer, x);
    puts(buffer);
}

/*
 * The decimal digits of 2^1024 - 2^970, the overflow threshold: the value of
 * the largest finite binary64 plus half its ulp.  A binary64 leading part
 * rounds to infinity from there on, and below it every value is a finite
 * double-double with a leading part of at most DBL_MAX.
 */
static const char _tamvex_io_overflow_digits[] =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797758720709633028641"
    "66928879109465555478519404026306574886715058206819089020007083836762738548458177115317644757302700698555713669"
    "59622842914819860834936475292719074168444365510704342711559699508093042880177904174497792";

/* x * 10^n (up) or x / 10^n for n >= 0, with the table powers: steps of
 * 10^300 while more than 300 remain, then 10^n for the rest. */
static tamvex _tamvex_io_scale10(tamvex x, int n, int up)
{
    tamvex step = _tamvex_pow10_int(300);
    for (; n > 300; n -= 300)
        x = up ? tamvex_mul(x, step) : tamvex_div(x, step);
    return up ? tamvex_mul(x, _tamvex_pow10_int(n)) : tamvex_div(x, _tamvex_pow10_int(n));
}

/* An optional sign at *str, passed over: 1 for '-', else 0. */
static int _tamvex_io_sign(const char **str)
{
    char c = **str;
    if (c == '-' || c == '+')
        (*str)++;
    return c == '-';
}

/* r * 10 + digit in double-double: the parser's integer step. */
static tamvex _tamvex_io_times_ten_plus(tamvex r, int digit)
{
    return tamvex_add(tamvex_mul(r, tamvex_from_hi_lo(10.0, 0.0)), tamvex_from_hi_lo((double)digit, 0.0));
}

/*
 * For a text whose scaling ended in an infinity: decide exactly whether the
 * value of its digits at s (integer digits, an optional point and fraction
 * digits) times 10^exp10 reaches the overflow threshold.  If it does, the
 * infinity x stands.  If not, the value is computed again without leaving
 * the binary64 range: its first 40 significant digits as an integer N (the
 * rest change it by less than 10^-39 relative) times 10^(exp - 40 or fewer),
 * the positive powers applied to N * 2^-64 and the factor 2^64 put back at
 * the end (exact).  The binary64 power can carry that product past the
 * largest finite double-double, {DBL_MAX, 2^970 - 2^917}; it is then clamped
 * to it.  The result is non-negative; the caller applies the sign.
 */
TAMVEX_COLD_FN tamvex _tamvex_io_below_overflow(const char *s, long long exp10, tamvex x)
{
    const char *digits = _tamvex_io_overflow_digits;
    tamvex n = tamvex_from_hi_lo(0.0, 0.0);
    long long place = 0;   /* decimal exponent of the first significant digit, plus 1 */
    int seen = 0, collected = 0, cmp = 0, i = 0, point = 0, e;
    const char *p;
    double hi, lo;

    /* Integer digits count towards the place of the first significant one;
     * each leading fraction zero lowers it. */
    for (p = s; *p >= '0' && *p <= '9'; p++) {
        seen |= *p != '0';
        place += seen;
    }
    if (*p == '.')
        for (p++; !seen && *p == '0'; p++)
            place--;
    /* Walk the significant digits: gather the first 40 into n and compare
     * them all with the threshold's digits. */
    for (p = s; (*p >= '0' && *p <= '9') || (*p == '.' && !point); p++) {
        if (*p == '.') {
            point = 1;
            continue;
        }
        if (collected == 0 && *p == '0')
            continue;
        if (collected < 40) {
            n = _tamvex_io_times_ten_plus(n, *p - '0');
            collected++;
        }
        if (cmp == 0)
            cmp = digits[i] == '\0' ? (*p != '0') : (*p > digits[i]) - (*p < digits[i]);
        if (digits[i] != '\0')
            i++;
    }
    if (collected == 0)
        return n;
    if (cmp == 0 && digits[i] != '\0')
        cmp = -1;   /* the text's digits end while the threshold's go on */
    place += exp10;
    if (place > 309 || (place == 309 && cmp >= 0))
        return x;

    if (place - collected < -1000)   /* below 10^-960: zero */
        return tamvex_from_hi_lo(0.0, 0.0);
    e = (int)(place - collected);
    if (e >= 0) {
        n = tamvex_mul(_tamvex_vec_mul(n, _tamvex_vec_splat(0x1p-64)), _tamvex_pow10_int(e));
        n = _tamvex_vec_mul(n, _tamvex_vec_splat(0x1p64));
        tamvex_extract(n, &hi, &lo);
        if (hi > DBL_MAX || (hi == DBL_MAX && lo >= 0x1p970))
            n = tamvex_from_hi_lo(DBL_MAX, 0x1.fffffffffffffp+969);
        return n;
    }
    return _tamvex_io_scale10(n, -e, 0);
}

/*
 * tamvex_add(r, t) for the parser's fraction sum, where the term t is
 * non-negative: written out when the leading part of r is finite and at
 * least that of t.  The two-sum of the leading parts is then a fast two-sum
 * (the larger first), whose error t_hi - (s - r_hi) is the same number as the
 * two-sum's (an exact error is unique; both are +0 when it is zero), and the
 * sum cannot overflow, so the special-value test of tamvex_add has nothing to
 * catch.  Otherwise tamvex_add itself.
 */
static inline tamvex _tamvex_io_add_term(tamvex r, tamvex t)
{
    double r_hi = _tamvex_hi(r), t_hi = _tamvex_hi(t);
    if (r_hi >= t_hi && r_hi <= DBL_MAX)
        return _tamvex_add_ordered(r, t);
    return tamvex_add(r, t);
}

/*
 * Lenient decimal parser.  Integer digits are accumulated as res*10 + d and
 * fraction digits as res + d*w with the weight w divided by ten in
 * double-double before each digit, so up to about 32 significant digits are
 * read to double-double accuracy.  The exponent is applied with the binary64
 * table powers, in steps of 10^300: multiplications for a positive exponent,
 * divisions by the positive power for a negative one.  Only 10^0 .. 10^22 are
 * exact, so larger positive exponents bring in a binary64 rounding.  The
 * sign is applied last as 0 - res, which turns -0 into +0.
 */
extern "C" tamvex tamvex_from_string(const char *str)
{
    const tamvex ten = tamvex_from_hi_lo(10.0, 0.0);
    const tamvex zero = tamvex_from_hi_lo(0.0, 0.0);
    tamvex res, frac_mult;
    const char *start;
    double d;
    int is_neg = 0, exp_neg = 0, exp_val = 0, k;
    uint64_t int_digits = 0;

    if (str == NULL)
        return zero;
    while (*str == ' ' || *str == '\t' || *str == '\n' || *str == '\r')
        str++;
    is_neg = _tamvex_io_sign(&str);
    if (_tamvex_strncasecmp3(str, "nan") == 0)
        return tamvex_from_hi_lo(NAN, 0.0);
    if (_tamvex_strncasecmp3(str, "inf") == 0)
        return tamvex_from_hi_lo(is_neg ? -INFINITY : INFINITY, 0.0);

    start = str;
    /* While res is an integer {r, +0} with 10r + 9 below 2^53, the product
     * res * 10 is {10r, +0} (exact, every error term a +0) and adding {d, 0}
     * gives {10r + d, +0} (exact, the two-sum error +0): so the leading
     * digits are gathered in an integer, with the same bits. */
    while (*str >= '0' && *str <= '9' && int_digits <= 900719925474098u) {
        int_digits = int_digits * 10 + (uint64_t)(*str - '0');
        str++;
    }
    res = tamvex_from_hi_lo((double)int_digits, 0.0);
    while (*str >= '0' && *str <= '9') {
        res = _tamvex_io_times_ten_plus(res, *str - '0');
        str++;
    }
    if (*str == '.') {
        str++;
        /* The weight of the k-th fraction digit is the k-th step of
         * w = tamvex_div(w, ten) from w = 1; the first steps come from a
         * table made by that recurrence, the rest are computed on. */
        frac_mult = tamvex_from_hi_lo(1.0, 0.0);
        for (k = 1; *str >= '0' && *str <= '9'; k++) {
            frac_mult = k < 101 ? _tamvex_vec_load(_tamvex_io_frac_weight[k]) : tamvex_div(frac_mult, ten);
            d = (double)(*str - '0');
            res = _tamvex_io_add_term(res, tamvex_mul(tamvex_from_hi_lo(d, 0.0), frac_mult));
            str++;
        }
    }
    if (*str == 'e' || *str == 'E') {
        str++;
        exp_neg = _tamvex_io_sign(&str);
        while (*str >= '0' && *str <= '9') {
            if (exp_val <= TAMVEX_EXP_SATURATION)
                exp_val = exp_val * 10 + (*str - '0');
            str++;
        }
        if (exp_val > TAMVEX_EXP_SATURATION)
            exp_val = TAMVEX_EXP_SATURATION;
        res = _tamvex_io_scale10(res, exp_val, !exp_neg);
    }
    /* An infinity from a text whose exact value is finite: the scaling
     * (or a run of more than 308 integer digits) overflowed on the way. */
    if (TAMVEX_UNLIKELY(_tamvex_is_inf(_tamvex_hi(res))))
        res = _tamvex_io_below_overflow(start, exp_neg ? -(long long)exp_val : exp_val, res);
    if (is_neg)
        res = tamvex_sub(zero, res);
    return res;
}
