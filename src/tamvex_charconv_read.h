// tamvex_charconv_read.h - reading the exact text: one real number in the
// grammar of tamvex_from_chars (src/tamvex_charconv_read.cpp).  Internal.
#ifndef TAMVEX_CHARCONV_READ_H
#define TAMVEX_CHARCONV_READ_H

#include "tamvex_charconv.h"

namespace tamvex_text __attribute__((visibility("hidden"))) {

// How a value read went: in range, beyond the largest pair (read as an
// infinity) or not zero but below the smallest (read as a zero).
enum { read_ok = 0, read_overflow = 1, read_underflow = 2 };

// An ASCII capital in lower case; any other character unchanged.
inline int lower(char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Whether fmt is one of the four format codes that reading takes.
inline bool valid_read_fmt(int fmt) { return fmt >= TAMVEX_CHARS_SCIENTIFIC && fmt <= TAMVEX_CHARS_HEX; }

// Reads one real number at [first, last) (the grammar of tamvex_from_chars)
// into {*hi, *lo}.  Returns the end of the number, or null for text that is
// not one; *status tells how the value went.
const char *read_real(const char *first, const char *last, int fmt, double *hi, double *lo, int *status);

} // namespace tamvex_text

#endif // TAMVEX_CHARCONV_READ_H
