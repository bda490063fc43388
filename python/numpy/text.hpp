// text.hpp - decimal text of float128 and complex128 elements (text.cpp),
// on the exact conversions of tamvex_charconv.h.
//
// Reading takes the grammar of Python's float() and complex(): surrounding
// whitespace (Unicode whitespace too), Unicode decimal digits as their
// ASCII digits, an optional '+' or '-', underscores between digits, "inf",
// "infinity" and "nan" in any case, and for complex128 the forms "re",
// "imj", "re+imj", "re-imj" (optionally in parentheses).  The value is the
// nearest double-double; a value beyond the binary64 range reads as an
// infinity or a zero, as float() gives it.  Writing gives the shortest text
// that reads back to the same value, or a given number of significant
// digits, correctly rounded.
#ifndef TAMVEX_NUMPY_TEXT_HPP
#define TAMVEX_NUMPY_TEXT_HPP

#include <cstdio>
#include <string>

#include "common.hpp"

namespace tvxnp {

// The text of x / z: shortest when digits is 0, else that many significant
// digits (1 to 960).  Complex text is "re+imj" / "re-imj".
std::string real_text(const tvx::float128 &x, int digits);
std::string complex_text(const tvx::complex128 &z, int digits);

// A Python str read as one value: 0, or -1 with ValueError naming the text
// (*out unchanged).
int real_from_text(PyObject *text, tvx::float128 *out);
int complex_from_text(PyObject *text, tvx::complex128 *out);

// numpy's fromstr and scanfunc functions of the DTypes (np.fromstring and
// np.fromfile with `sep`): one element read from the text at s / from fp,
// after leading whitespace, in the grammar above.  No Python API is used.
int real_from_str(char *s, void *out, char **endptr, PyArray_Descr *d);
int complex_from_str(char *s, void *out, char **endptr, PyArray_Descr *d);
int real_scan(FILE *fp, void *out, char *ignore, PyArray_Descr *d);
int complex_scan(FILE *fp, void *out, char *ignore, PyArray_Descr *d);

// The extension's function _texts(a, digits), the texts of a float128 /
// complex128 array as a 'U' array as wide as its longest text: 0, or -1
// with an exception set.
int add_text_functions(PyObject *module);

}  // namespace tvxnp

#endif
