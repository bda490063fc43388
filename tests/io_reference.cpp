/*
 * io_reference.cpp - the text functions of src/tamvex_io.cpp as they stood
 * before the formatter and the parser were made faster, frozen for the
 * comparison in tests/io_compare.cpp.  Do not edit: the faster code must give
 * the same bytes and bits, and this copy is what it is compared against.
 * Only the names differ (tamvex_ref_*), and the two thin wrappers are left
 * out.  The formatter picks its exponent with the C library's log10, as it
 * did then; tests/io_reference_cr.cpp compiles the same code a second time
 * with a correctly rounded log10 in its place (the hook below), which is
 * what the formatter now computes without the C library.
 */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "io_reference.h"

#ifdef TAMVEX_REF_CR_LOG10
#define log10 tamvex_ref_cr_log10
#define tamvex_ref_to_string_prec tamvex_ref_cr_to_string_prec
#define tamvex_ref_from_string tamvex_ref_cr_from_string
#endif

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
 * Write n digits of the fraction frac (0 <= frac < 1 for a normalised
 * operand) into out and terminate it.  Each step multiplies by ten, takes the
 * floor as the digit and subtracts it, so the digits are the truncated
 * expansion; nothing is rounded at the end.  A digit outside 0 .. 9, which
 * only the accumulated error or a non-normalised operand can produce, is
 * clamped and the clamped value subtracted.  A NaN fraction (from an infinite
 * or NaN trailing part) gives '0' digits rather than a conversion of NaN to
 * int.
 */
static void _tamvex_io_digits(tamvex frac, int n, char *out)
{
    const tamvex ten = tamvex_from_hi_lo(10.0, 0.0);
    double f_hi, f_lo, digit;
    int i;
    for (i = 0; i < n; i++) {
        frac = tamvex_mul(frac, ten);
        tamvex_extract(frac, &f_hi, &f_lo);
        digit = _tamvex_io_floor(f_hi, f_lo);
        if (!(digit >= 0.0)) {
            digit = 0.0;
            out[i] = '0';
        } else if (digit > 9.0) {
            digit = 9.0;
            out[i] = '9';
        } else {
            out[i] = (char)('0' + (int)digit);
        }
        frac = tamvex_sub(frac, tamvex_from_hi_lo(digit, 0.0));
    }
    out[n] = '\0';
}

/*
 * The words for a leading part that is not finite: "nan" for a NaN (its sign
 * is not shown), "inf" or "-inf" for an infinity, the sign flipped when
 * is_neg says that hi belongs to the negated value.  Returns 1 when a word
 * was written, 0 for a finite hi.
 */
static int _tamvex_io_special(char *buf, size_t buf_size, double hi, int is_neg)
{
    if (isnan(hi)) {
        snprintf(buf, buf_size, "nan");
        return 1;
    }
    if (fabs(hi) > DBL_MAX) {
        snprintf(buf, buf_size, "%s", (hi < 0.0) != is_neg ? "-inf" : "inf");
        return 1;
    }
    return 0;
}

/*
 * Decimal text of x, digits produced one by one in double-double arithmetic
 * and truncated.  The fixed layout writes the integer part with "%.0f" (it is
 * below 10^15, so exact) and digits - (integer digits) fraction digits.  The
 * exponent layout scales x by 10^-exp, exp = floor(log10(|hi|)), using the
 * binary64 table powers (so only scalings by 10^0 .. 10^22 are exact),
 * corrects the exponent once by a factor of ten, and writes one leading
 * digit, a point, digits - 1 digits and the signed exponent.  Powers beyond
 * 10^+-250 are applied in two steps so that no factor leaves the binary64
 * range.  All text goes through snprintf, which cuts it to buf_size.
 */
void tamvex_ref_to_string_prec(char *buf, size_t buf_size, tamvex x, int digits)
{
    const tamvex ten = tamvex_from_hi_lo(10.0, 0.0);
    char int_buf[128];
    char s_int_buf[64];
    char frac_buf[128] = {0};
    const char *sign;
    double hi, lo, hi_abs, int_part;
    int is_neg;

    if (buf == NULL || buf_size == 0)
        return;
    tamvex_extract(x, &hi, &lo);
    if (_tamvex_io_special(buf, buf_size, hi, 0))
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
        /* Only a non-normalised pair, or an infinite or NaN trailing part,
         * gets here with a leading part that is no longer finite, e.g.
         * {-1, NaN} or {-DBL_MAX, -inf}.  Such a value is NaN or infinite as
         * a whole; say so instead of taking log10 of it and converting an
         * infinity to int. */
        if (_tamvex_io_special(buf, buf_size, hi, 1))
            return;
    }
    sign = is_neg ? "-" : "";
    int_part = _tamvex_io_floor(hi, lo);

    hi_abs = fabs(hi);
    if (hi_abs > 0.0 && (hi_abs >= 1e15 || hi_abs < 0x1.a36e2eb1c432dp-14 /* 0.0001 */)) {
        double s_hi, s_lo, s_int_part;
        tamvex scaled_x;
        int exp_val = (int)floor(log10(hi_abs));
        int shift_exp = -exp_val;

        if (shift_exp > 250)
            scaled_x = tamvex_mul(tamvex_mul(x, _tamvex_pow10_int(250)),
                                  _tamvex_pow10_int(shift_exp - 250));
        else if (shift_exp < -250)
            scaled_x = tamvex_mul(tamvex_mul(x, _tamvex_pow10_int(-250)),
                                  _tamvex_pow10_int(shift_exp + 250));
        else
            scaled_x = tamvex_mul(x, _tamvex_pow10_int(shift_exp));

        /* log10 may be off by one near powers of ten: one correction. */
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
        snprintf(s_int_buf, sizeof s_int_buf, "%.0f", s_int_part);
        _tamvex_io_digits(tamvex_sub(scaled_x, tamvex_from_hi_lo(s_int_part, 0.0)),
                          digits - 1, frac_buf);
        snprintf(buf, buf_size, "%s%s.%se%+d", sign, s_int_buf, frac_buf, exp_val);
        return;
    }

    {
        int int_digits, frac_digits_to_extract;
        snprintf(int_buf, sizeof int_buf, "%.0f", int_part);
        int_digits = int_part == 0.0 ? 1 : (int)strlen(int_buf);
        frac_digits_to_extract = digits - int_digits;
        if (frac_digits_to_extract < 0)
            frac_digits_to_extract = 0;
        if (frac_digits_to_extract == 0) {
            snprintf(buf, buf_size, "%s%s", sign, int_buf);
            return;
        }
        _tamvex_io_digits(tamvex_sub(x, tamvex_from_hi_lo(int_part, 0.0)),
                          frac_digits_to_extract, frac_buf);
        snprintf(buf, buf_size, "%s%s.%s", sign, int_buf, frac_buf);
    }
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
tamvex tamvex_ref_from_string(const char *str)
{
    const tamvex ten = tamvex_from_hi_lo(10.0, 0.0);
    const tamvex zero = tamvex_from_hi_lo(0.0, 0.0);
    tamvex res = zero;
    tamvex frac_mult = tamvex_from_hi_lo(1.0, 0.0);
    double d;
    int is_neg = 0, exp_neg = 0, exp_val, e;

    if (str == NULL)
        return zero;
    while (*str == ' ' || *str == '\t' || *str == '\n' || *str == '\r')
        str++;
    if (*str == '-') {
        is_neg = 1;
        str++;
    } else if (*str == '+') {
        str++;
    }
    if (_tamvex_strncasecmp3(str, "nan") == 0)
        return tamvex_from_hi_lo(NAN, 0.0);
    if (_tamvex_strncasecmp3(str, "inf") == 0)
        return tamvex_from_hi_lo(is_neg ? -INFINITY : INFINITY, 0.0);

    while (*str >= '0' && *str <= '9') {
        d = (double)(*str - '0');
        res = tamvex_add(tamvex_mul(res, ten), tamvex_from_hi_lo(d, 0.0));
        str++;
    }
    if (*str == '.') {
        str++;
        while (*str >= '0' && *str <= '9') {
            frac_mult = tamvex_div(frac_mult, ten);
            d = (double)(*str - '0');
            res = tamvex_add(res, tamvex_mul(tamvex_from_hi_lo(d, 0.0), frac_mult));
            str++;
        }
    }
    if (*str == 'e' || *str == 'E') {
        str++;
        if (*str == '-') {
            exp_neg = 1;
            str++;
        } else if (*str == '+') {
            str++;
        }
        exp_val = 0;
        while (*str >= '0' && *str <= '9') {
            if (exp_val <= TAMVEX_EXP_SATURATION)
                exp_val = exp_val * 10 + (*str - '0');
            str++;
        }
        if (exp_val > TAMVEX_EXP_SATURATION)
            exp_val = TAMVEX_EXP_SATURATION;
        e = exp_val;
        if (exp_neg) {
            while (e > 300) {
                res = tamvex_div(res, _tamvex_pow10_int(300));
                e -= 300;
            }
            res = tamvex_div(res, _tamvex_pow10_int(e));
        } else {
            while (e > 300) {
                res = tamvex_mul(res, _tamvex_pow10_int(300));
                e -= 300;
            }
            res = tamvex_mul(res, _tamvex_pow10_int(e));
        }
    }
    if (is_neg)
        res = tamvex_sub(zero, res);
    return res;
}
