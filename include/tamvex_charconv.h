/*
 * tamvex_charconv.h - exact decimal text of double-double values, for C.
 *
 * The functions are compiled once, in src/tamvex_charconv*.cpp (part of the
 * static library tamvex_io, which holds all the compiled text functions and
 * which the CMake target tamvex::tamvex links; without CMake, compile every
 * source of src/ with the program).  They work on
 * [first, last) character ranges like C++'s <charconv>: nothing is
 * terminated with NUL, nothing is read or written outside the range.  The
 * C++ layer is include/tamvex_charconv.hpp.
 *
 * Values.  A double-double {hi, lo} stands for the exact sum hi + lo.  Text
 * is read to the double-double nearest to its decimal value: hi is the
 * binary64 nearest to the value and lo the binary64 nearest to value - hi,
 * both rounded to nearest, ties to even, from the exact value (any number of
 * digits); a zero lo is +0.  Such a pair is "canonical".  Writing is exact:
 * the shortest text reads back to the canonical pair of the value hi + lo,
 * which is x itself whenever x is canonical, and the text with a precision
 * is the exact value hi + lo rounded to nearest, ties to even.
 */
#ifndef TAMVEX_CHARCONV_H
#define TAMVEX_CHARCONV_H

#include <stddef.h>

#include "tamvex.h"
#include "tamvex_complex.h"

#if defined(__GNUC__) || defined(__clang__)
#define TAMVEX_CHARCONV_EXPORT __attribute__((visibility("default")))
#else
#define TAMVEX_CHARCONV_EXPORT
#endif

/*
 * Bytes that always suffice (no NUL is written) for every text of
 * tamvex_to_chars_shortest and tamvex_complex_to_chars_shortest, and for
 * every text of tamvex_to_chars_format with a precision of at most 960.
 * A shortest real text has at most 634 significant digits: a canonical
 * pair can need them all, e.g. {1.7e308, 4.9e-324}.  Larger precisions
 * write as many digits as asked for; the function then only reports
 * whether they fit.
 */
#define TAMVEX_CHARS_MAX 1300

/*
 * The format codes of tamvex_to_chars_format and tamvex_from_chars, the
 * values of C++'s std::chars_format: scientific, fixed, general (scientific
 * | fixed) and hexadecimal (reading only).
 */
enum {
    TAMVEX_CHARS_SCIENTIFIC = 1,
    TAMVEX_CHARS_FIXED = 2,
    TAMVEX_CHARS_GENERAL = 3,
    TAMVEX_CHARS_HEX = 4
};

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The shortest decimal text that tamvex_from_chars reads back to the
 * canonical pair of x (x itself when x is canonical).  Among the shortest
 * digit strings, the one nearest to hi + lo (ties to an even last digit).
 * Layout as C++'s std::to_chars(first, last, double): plain digits
 * ("123.25", "0.001") or scientific ("1.5e+300", at least two exponent
 * digits), whichever is shorter, plain on a tie.  Special values: "nan"
 * (whatever the sign of the NaN), "inf", "-inf", "0", "-0" (the sign of
 * hi).  Returns one past the last character written, or NULL when the text
 * does not fit in [first, last) (the range may then hold anything).
 */
TAMVEX_CHARCONV_EXPORT char *tamvex_to_chars_shortest(char *first, char *last, tamvex x);

/*
 * hi + lo rounded to nearest, ties to even, from the exact value, laid out
 * as C++'s std::to_chars(first, last, double, fmt, precision), which is
 * printf's: TAMVEX_CHARS_SCIENTIFIC as %.*e, precision digits after the
 * point; TAMVEX_CHARS_FIXED as %.*f, precision digits after the point;
 * TAMVEX_CHARS_GENERAL as %.*g, precision significant digits (0 counts as
 * 1), trailing zeros removed.  A negative precision means 6.  Special values
 * as in tamvex_to_chars_shortest.  Returns one past the last character
 * written, or NULL when the text does not fit or fmt is none of these three.
 */
TAMVEX_CHARCONV_EXPORT char *tamvex_to_chars_format(char *first, char *last, tamvex x, int fmt,
                                                    int precision);

/*
 * Read the longest prefix of [first, last) that is a number in the grammar
 * of C++'s std::from_chars for double: an optional '-' (no '+', no blanks),
 * then "inf", "infinity", "nan" or "nan(" [A-Za-z0-9_]* ")" in any case,
 * or digits with an optional point (at least one digit) and, by fmt, an
 * exponent 'e'/'E' [+-] digits: TAMVEX_CHARS_SCIENTIFIC requires it,
 * TAMVEX_CHARS_FIXED does not read it, TAMVEX_CHARS_GENERAL takes it when
 * present; TAMVEX_CHARS_HEX reads hexadecimal digits with an optional point
 * and an optional binary exponent 'p'/'P' [+-] digits, without "0x".  On
 * success *ec = 0, *x the nearest double-double and the result points past
 * the last character used.  Text that is not a number (or fmt none of the
 * four codes): *ec =
 * EINVAL, *x untouched, the result is first.  A value whose hi overflows
 * (|value| >= 2^1024 - 2^970) or that is not zero but rounds to zero
 * (|value| <= 2^-1075): *ec = ERANGE, *x the rounded value (+-inf or
 * +-0, as strtod gives it), the result past the number.  A "-" before nan
 * sets the sign bit of the NaN; NaN is {NaN, +0}, its payload is ignored.
 */
TAMVEX_CHARCONV_EXPORT const char *tamvex_from_chars(const char *first, const char *last, tamvex *x,
                                                     int fmt, int *ec);

/*
 * Complex text in Python's form without parentheses: "<re>+<im>j" or
 * "<re>-<|im|>j", each part its shortest text (as above); the sign before
 * the imaginary part is '-' when the imaginary value is negative or -0 (as
 * its own text would start with '-'), '+' otherwise (NaN included).
 * Examples: "1+2j", "-0.5-0j", "nan+infj".  NULL when it does not fit.
 */
TAMVEX_CHARCONV_EXPORT char *tamvex_complex_to_chars_shortest(char *first, char *last,
                                                              tamvex_complex z);

/*
 * Read a complex number in Python's form: an optional '(' (then the ')' is
 * required), and one of "<re>", "<im>j", "<re>+<im>j", "<re>-<im>j" where
 * each number is in the grammar of tamvex_from_chars with fmt (its first
 * number may start with '-'), the imaginary unit is 'j' or 'J', and an
 * imaginary number without digits stands for 1 ("j", "-j", "1+j").
 * Missing parts are +0.  The longest valid prefix is used as for a real;
 * *ec as for tamvex_from_chars (ERANGE when a part is out of range, both
 * parts then written).
 */
TAMVEX_CHARCONV_EXPORT const char *tamvex_complex_from_chars(const char *first, const char *last,
                                                             tamvex_complex *z, int fmt, int *ec);

#ifdef __cplusplus
}
#endif

#endif /* TAMVEX_CHARCONV_H */
