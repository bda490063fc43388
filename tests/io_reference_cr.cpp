/*
 * io_reference_cr.cpp - the frozen text functions of io_reference.cpp with
 * the C library's log10 replaced by a correctly rounded one (MPFR), under the
 * names tamvex_ref_cr_*.
 */
#include <mpfr.h>

#include "io_reference.h"

/* log10(x) rounded to nearest binary64, for a positive finite x. */
double tamvex_ref_cr_log10(double x)
{
    mpfr_t r;
    mpfr_init2(r, 53);
    mpfr_set_d(r, x, MPFR_RNDN);
    mpfr_log10(r, r, MPFR_RNDN);
    double l = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clear(r);
    return l;
}

#define TAMVEX_REF_CR_LOG10
#include "io_reference.cpp"
