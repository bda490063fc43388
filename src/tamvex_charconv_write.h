// tamvex_charconv_write.h - writing the exact text: the bounded output and
// the writers behind the C API (src/tamvex_charconv_write.cpp).  Internal.
#ifndef TAMVEX_CHARCONV_WRITE_H
#define TAMVEX_CHARCONV_WRITE_H

#include <stdint.h>
#include <string.h>

#include "tamvex_charconv.h"

namespace tamvex_text __attribute__((visibility("hidden"))) {

// Bounded output: every put checks the room left and fails for good once
// something did not fit.
struct out {
    char *p;
    char *end;
    bool ok;

    // One character.
    void put(char c)
    {
        if (ok && p < end)
            *p++ = c;
        else
            ok = false;
    }
    // count copies of c.
    void put_n(char c, int64_t count)
    {
        if (!ok || count > end - p) {
            ok = false;
            return;
        }
        for (int64_t i = 0; i < count; i++)
            *p++ = c;
    }
    // The count characters at s.
    void put_s(const char *s, int64_t count)
    {
        if (!ok || count > end - p) {
            ok = false;
            return;
        }
        memcpy(p, s, (size_t)count);
        p += count;
    }
    // A decimal exponent: its sign and at least two digits.
    void put_exp(int x)
    {
        put(x < 0 ? '-' : '+');
        int a = x < 0 ? -x : x;
        if (a >= 100)
            put((char)('0' + a / 100));
        put((char)('0' + a / 10 % 10));
        put((char)('0' + a % 10));
    }
    // One past the text written, or null when something did not fit.
    char *written() const { return ok ? p : nullptr; }
};

// The shortest text of x (the text of tamvex_to_chars_shortest).
void write_shortest(out &o, tamvex x);

// x rounded and laid out by fmt (TAMVEX_CHARS_SCIENTIFIC, _FIXED or
// _GENERAL) with precision, negative for 6 (the text of
// tamvex_to_chars_format).
void write_format(out &o, tamvex x, int fmt, int precision);

// Whether the text of {hi, lo} starts with '-': the sign of the value hi + lo
// (of hi for a zero pair); never for NaN (inf - inf included) or a sum that
// cancels to zero.
bool text_negative(double hi, double lo);

} // namespace tamvex_text

#endif // TAMVEX_CHARCONV_WRITE_H
