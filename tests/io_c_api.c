/* The text functions from C: tamvex_io.h must compile as strict C99 and the
 * four functions must link under their plain names.  Exit status 0 when the
 * results are the expected ones. */
#include <stdio.h>
#include <string.h>

#include "tamvex_io.h"

static int failures;

static void expect_text(const char *got, const char *want)
{
    if (strcmp(got, want) != 0) {
        fprintf(stderr, "got \"%s\", want \"%s\"\n", got, want);
        failures++;
    }
}

int main(void)
{
    char buf[128];
    double hi, lo;
    tamvex x = tamvex_from_string("0.1");

    tamvex_extract(x, &hi, &lo);
    if (hi != 0x1.999999999999ap-4 || lo != -0x1.999999999999ap-58) {
        fprintf(stderr, "0.1 read as {%a, %a}\n", hi, lo);
        failures++;
    }
    tamvex_to_string(buf, sizeof buf, x);
    expect_text(buf, "0.1000000000000000000000000000000");
    tamvex_to_string_prec(buf, sizeof buf, _tamvex_pow10_int(-1), 20);
    expect_text(buf, "0.1000000000000000055");
    tamvex_to_string_prec(buf, 4, tamvex_from_double(-2.5), 32);
    expect_text(buf, "-2.");
    if (_tamvex_strncasecmp3("NaNa", "nan") != 0)
        failures++;
    tamvex_print(tamvex_from_double(1.5));
    return failures != 0;
}
