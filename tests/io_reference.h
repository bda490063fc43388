/*
 * io_reference.h - the frozen text functions of tests/io_reference.cpp:
 * tamvex_ref_* as they were (exponent from the C library's log10) and
 * tamvex_ref_cr_* with a correctly rounded log10 (tests/io_reference_cr.cpp).
 */
#ifndef TAMVEX_IO_REFERENCE_H
#define TAMVEX_IO_REFERENCE_H

#include "tamvex_io.h"

void tamvex_ref_to_string_prec(char *buf, size_t buf_size, tamvex x, int digits);
tamvex tamvex_ref_from_string(const char *str);
void tamvex_ref_cr_to_string_prec(char *buf, size_t buf_size, tamvex x, int digits);
double tamvex_ref_cr_log10(double x);

#endif
