/*
 * tamvex_io.h - decimal text: powers of ten, formatting and parsing.
 *
 * The four text functions are compiled once, in src/tamvex_io.cpp, with C
 * linkage and default visibility, so that they keep their plain names in a
 * shared object's dynamic symbol table even when everything else is built
 * with hidden visibility.  The CMake target tamvex::tamvex links them; without
 * CMake, compile src/tamvex_io.cpp with the program or link libtamvex_io.a.
 * This header holds their declarations and the inline helpers they share:
 * the power-of-ten tables and their lookup, a three-character case-blind
 * comparison and the lane splitter.
 */
#ifndef TAMVEX_IO_H
#define TAMVEX_IO_H

#include <stddef.h>

#include "tamvex.h"

#if defined(__GNUC__) || defined(__clang__)
#define TAMVEX_IO_EXPORT __attribute__((visibility("default")))
#else
#define TAMVEX_IO_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Write x as decimal text with `digits` digits (clamped to 1 .. 60) into buf,
 * at most buf_size bytes including the terminating NUL; longer text is cut.
 * Digits are truncated, never rounded.  Leading parts in [0.0001, 10^15) and
 * zeros use the fixed layout (123.456...), all other finite values one digit,
 * a point, the digits and a signed exponent (1.234...e+20).  NaN gives "nan",
 * the infinities "inf" and "-inf".  A pair that is not normalised ({0, 2},
 * {1, 1}, an infinite or NaN lo) is written as its value hi + lo.  A null
 * buf or a zero buf_size writes nothing.
 */
TAMVEX_IO_EXPORT void tamvex_to_string_prec(char *buf, size_t buf_size, tamvex x, int digits);

/* tamvex_to_string_prec with 32 digits. */
TAMVEX_IO_EXPORT void tamvex_to_string(char *buf, size_t buf_size, tamvex x);

/* The 32-digit text of x and a newline on standard output. */
TAMVEX_IO_EXPORT void tamvex_print(tamvex x);

/*
 * Read decimal text: optional blanks (space, tab, LF, CR), an optional sign,
 * then "nan" or "inf" in any case, or digits with an optional point and an
 * optional exponent.  The longest readable prefix is used and the rest is
 * ignored; text without digits reads as zero, a null pointer as zero.
 */
TAMVEX_IO_EXPORT tamvex tamvex_from_string(const char *str);

#ifdef __cplusplus
}
#endif

#include "tamvex_pow10_tables.h"

/*
 * 10^e_val as {binary64 nearest to 10^e_val, +0.0}: one table load.  The
 * trailing part is zero on purpose, so only 10^0 .. 10^22 are exact and every
 * other power carries the binary64 rounding (relative error below 2^-53).
 * Exponents below -308 give +0, above 308 give +inf; any int is accepted.
 * Negative exponents come from their own table, not from a division.
 */
static inline tamvex _tamvex_pow10_int(int e_val)
{
    if (e_val < -308)
        return tamvex_from_hi_lo(0.0, 0.0);
    if (e_val > 308)
        return tamvex_from_hi_lo(INFINITY, 0.0);
    if (e_val < 0)
        return _tamvex_vec_load(_tamvex_pow10_neg_table[-e_val]);
    return _tamvex_vec_load(_tamvex_pow10_pos_table[e_val]);
}

/*
 * Compare the first three characters of s1 and s2 with ASCII capitals folded
 * to lower case.  Returns 0 when they match, nonzero at the first mismatch.
 * Stops at the first mismatch or at a NUL common to both strings, so it
 * never reads past the end of either string.
 */
static inline int _tamvex_strncasecmp3(const char *s1, const char *s2)
{
    int i;
    for (i = 0; i < 3; i++) {
        int c1 = (unsigned char)s1[i];
        int c2 = (unsigned char)s2[i];
        if (c1 >= 'A' && c1 <= 'Z')
            c1 += 'a' - 'A';
        if (c2 >= 'A' && c2 <= 'Z')
            c2 += 'a' - 'A';
        if (c1 != c2)
            return c1 - c2;
        if (c1 == 0)
            return 0;
    }
    return 0;
}

#endif /* TAMVEX_IO_H */
