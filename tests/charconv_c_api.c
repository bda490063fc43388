/* The exact text functions from C: tamvex_charconv.h must compile as strict
 * C99 and the functions must link under their plain names.  A table of
 * texts written and read; exit status 0 when every result is the expected
 * one. */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "tamvex_charconv.h"

/* Checks the C text functions by writing known values and reading known texts, comparing each
   result exactly. The two expect helpers report a mismatch on stderr and add to this shared count,
   which main turns into the exit status, so one failure does not stop later checks. */
static int failures;

static void expect_text(const char *first, const char *end, const char *want)
{
    /* NULL is ruled out before the subtraction, and equal lengths before memcmp, so only
       characters actually written are compared; no terminator is assumed. */
    if (end == NULL || (size_t)(end - first) != strlen(want) || memcmp(first, want, strlen(want)) != 0) {
        fprintf(stderr, "got \"%.*s\", want \"%s\"\n", end ? (int)(end - first) : 6, end ? first : "(null)", want);
        failures++;
    }
}

static void expect_read(const char *text, int fmt, double hi, double lo, long used, int ec)
{
    /* Sentinel lanes: the "abc" case expects them back, proving a failed parse leaves x untouched. */
    tamvex x = tamvex_from_hi_lo(-7.0, -7.0);
    int got_ec = -1;
    const char *end = tamvex_from_chars(text, text + strlen(text), &x, fmt, &got_ec);
    double h, l;
    tamvex_extract(x, &h, &l);
    /* Lanes are compared as bytes because == would accept 0.0 where -0.0 is wanted, as for
       "-1e-400". */
    if (end - text != used || got_ec != ec || memcmp(&h, &hi, sizeof h) != 0 || memcmp(&l, &lo, sizeof l) != 0) {
        fprintf(stderr, "\"%s\": used %ld ec %d {%a, %a}; want %ld %d {%a, %a}\n", text, (long)(end - text),
                got_ec, h, l, used, ec, hi, lo);
        failures++;
    }
}

int main(void)
{
    char buf[TAMVEX_CHARS_MAX];
    char *end;
    tamvex tenth = tamvex_from_hi_lo(0x1.999999999999ap-4, -0x1.999999999999ap-58);
    tamvex_complex z;
    int ec;
    const char *cend;

    end = tamvex_to_chars_shortest(buf, buf + sizeof buf, tenth);
    expect_text(buf, end, "0.1");
    end = tamvex_to_chars_shortest(buf, buf + sizeof buf, tamvex_from_hi_lo(-1e300, 0x1p900));
    expect_text(buf, end, "-1.000000000000000052504760255195967536206297937e+300");
    if (tamvex_to_chars_shortest(buf, buf + 2, tenth) != NULL)
        failures++;
    end = tamvex_to_chars_format(buf, buf + sizeof buf, tenth, TAMVEX_CHARS_SCIENTIFIC, 35);
    expect_text(buf, end, "9.99999999999999999999999999999996919e-02");
    end = tamvex_to_chars_format(buf, buf + sizeof buf, tenth, TAMVEX_CHARS_FIXED, 3);
    expect_text(buf, end, "0.100");
    end = tamvex_to_chars_format(buf, buf + sizeof buf, tamvex_from_double(1234567.0), TAMVEX_CHARS_GENERAL, 3);
    expect_text(buf, end, "1.23e+06");

    expect_read("0.1", TAMVEX_CHARS_GENERAL, 0x1.999999999999ap-4, -0x1.999999999999ap-58, 3, 0);
    expect_read("1e400", TAMVEX_CHARS_GENERAL, INFINITY, 0.0, 5, ERANGE);
    expect_read("-1e-400", TAMVEX_CHARS_GENERAL, -0.0, 0.0, 7, ERANGE);
    expect_read("abc", TAMVEX_CHARS_GENERAL, -7.0, -7.0, 0, EINVAL);
    expect_read("1.8p1", TAMVEX_CHARS_HEX, 3.0, 0.0, 5, 0);

    z.real = tamvex_from_double(1.5);
    z.imag = tamvex_from_double(-2.0);
    end = tamvex_complex_to_chars_shortest(buf, buf + sizeof buf, z);
    expect_text(buf, end, "1.5-2j");
    cend = tamvex_complex_from_chars("(0.5+1e2j)", "(0.5+1e2j)" + 10, &z, TAMVEX_CHARS_GENERAL, &ec);
    if (ec != 0 || _tamvex_hi(z.real) != 0.5 || _tamvex_hi(z.imag) != 100.0 || *cend != '\0') {
        fprintf(stderr, "complex read failed\n");
        failures++;
    }
    return failures != 0;
}
