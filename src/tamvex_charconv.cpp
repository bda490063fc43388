// tamvex_charconv.cpp - the C API of include/tamvex_charconv.h: the exact
// text of reals and complex numbers, written by tamvex_charconv_write.cpp and
// read by tamvex_charconv_read.cpp.
#include <errno.h>

#include "tamvex_charconv.h"
#include "tamvex_charconv_read.h"
#include "tamvex_charconv_write.h"

namespace tamvex_text __attribute__((visibility("hidden"))) {

// The text a writer puts into [first, last): one past its end, or null when
// it did not fit.
template <class Writer>
static char *write_into(char *first, char *last, Writer write)
{
    out o = {first, last, true};
    write(o);
    return o.written();
}

// Whether [p, last) starts with the imaginary unit, 'j' or 'J'.
static bool is_unit(const char *p, const char *last) { return p < last && lower(*p) == 'j'; }

// A lone imaginary unit with an optional '-' at p ("j", "-j"): +-1 into
// im[0]; the result is past it, or null.
static const char *read_lone_unit(const char *p, const char *last, double im[2])
{
    bool neg = p < last && *p == '-';
    if (neg)
        p++;
    if (!is_unit(p, last))
        return nullptr;
    im[0] = neg ? -1.0 : 1.0;
    return p + 1;
}

// The imaginary part after a real part, at its sign s ("+<im>j", "-<im>j",
// "+j", "-j"; no second sign): into im, the result past the 'j', or null
// (the real part then stands alone) with *status read_ok.
static const char *read_signed_imaginary(const char *s, const char *last, int fmt, double im[2], int *status)
{
    bool neg = *s == '-';
    const char *q = s + 1;
    double h, l;
    const char *e = (q < last && *q == '-') ? nullptr : read_real(q, last, fmt, &h, &l, status);
    if (e && is_unit(e, last)) {
        im[0] = neg ? -h : h;
        im[1] = (neg && l != 0.0) ? -l : l;
        return e + 1;
    }
    *status = read_ok;
    if (!e && is_unit(q, last)) {
        im[0] = neg ? -1.0 : 1.0;
        return q + 1;
    }
    return nullptr;
}

// One of "<re>", "<im>j", "<re>+<im>j", "<re>-<im>j" and the forms with a
// lone unit, at p: the parts into re and im (missing parts left as they
// are), the statuses of the two numbers read; the result past the text, or
// null when there is none.
static const char *read_complex(const char *p, const char *last, int fmt, double re[2], double im[2], int *s1,
                                int *s2)
{
    const char *e = read_real(p, last, fmt, &re[0], &re[1], s1);
    if (!e)
        return read_lone_unit(p, last, im);
    if (is_unit(e, last)) {
        im[0] = re[0];
        im[1] = re[1];
        re[0] = re[1] = 0.0;
        return e + 1;
    }
    if (e < last && (*e == '+' || *e == '-')) {
        const char *end = read_signed_imaginary(e, last, fmt, im, s2);
        if (end)
            return end;
    }
    return e;
}

} // namespace tamvex_text

using namespace tamvex_text;

extern "C" {

// The C functions: each documented in tamvex_charconv.h.

char *tamvex_to_chars_shortest(char *first, char *last, tamvex x)
{
    return write_into(first, last, [&](out &o) { write_shortest(o, x); });
}

char *tamvex_to_chars_format(char *first, char *last, tamvex x, int fmt, int precision)
{
    if (fmt < TAMVEX_CHARS_SCIENTIFIC || fmt > TAMVEX_CHARS_GENERAL)
        return nullptr;
    return write_into(first, last, [&](out &o) { write_format(o, x, fmt, precision); });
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
    return write_into(first, last, [&](out &o) {
        write_shortest(o, z.real);
        double ihi, ilo;
        tamvex_extract(z.imag, &ihi, &ilo);
        bool minus = text_negative(ihi, ilo);
        o.put(minus ? '-' : '+');
        write_shortest(o, minus ? tamvex_neg(z.imag) : z.imag);
        o.put('j');
    });
}

// An optional '(' and its ')' around read_complex; both parts written only
// when the whole text is valid.
const char *tamvex_complex_from_chars(const char *first, const char *last, tamvex_complex *z, int fmt,
                                      int *ec)
{
    *ec = EINVAL;
    if (!valid_read_fmt(fmt))
        return first;
    bool paren = first < last && *first == '(';
    double re[2] = {0.0, 0.0}, im[2] = {0.0, 0.0};
    int s1 = read_ok, s2 = read_ok;
    const char *end = read_complex(first + paren, last, fmt, re, im, &s1, &s2);
    if (!end)
        return first;
    if (paren) {
        if (!(end < last && *end == ')'))
            return first;
        end++;
    }
    z->real = tamvex_from_hi_lo(re[0], re[1]);
    z->imag = tamvex_from_hi_lo(im[0], im[1]);
    *ec = (s1 != read_ok || s2 != read_ok) ? ERANGE : 0;
    return end;
}

} // extern "C"
