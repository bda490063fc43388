// tamvex_charconv.hpp - exact decimal text of tvx::float128 and
// tvx::complex128 in the style of <charconv>, and stream input.
//
// Each function is one call of the C function of tamvex_charconv.h (compiled
// in src/tamvex_charconv*.cpp, linked by the CMake target tamvex::tamvex);
// the meaning of the text, the rounding and the special values are
// documented there.  In short:
//
//   to_chars(first, last, x)                  shortest text that reads back to x
//   to_chars(first, last, x, fmt, precision)  hi + lo correctly rounded, printf layout
//   from_chars(first, last, x, fmt)           the nearest double-double
//
// Errors as in <charconv>: to_chars gives {last, value_too_large} when the
// text does not fit; from_chars gives {first, invalid_argument} for text that
// is not a number and {past the number, result_out_of_range} for a value
// out of range, leaving x untouched in both cases.
#ifndef TAMVEX_CHARCONV_HPP
#define TAMVEX_CHARCONV_HPP

#include <cerrno>
#include <charconv>
#include <istream>
#include <string>
#include <system_error>

#include "tamvex.hpp"
#include "tamvex_charconv.h"
#include "tamvex_complex.hpp"

namespace tvx {

// The C format codes are the values of std::chars_format, so a format is
// passed on as its value.
static_assert(static_cast<int>(std::chars_format::scientific) == TAMVEX_CHARS_SCIENTIFIC &&
                  static_cast<int>(std::chars_format::fixed) == TAMVEX_CHARS_FIXED &&
                  static_cast<int>(std::chars_format::general) == TAMVEX_CHARS_GENERAL &&
                  static_cast<int>(std::chars_format::hex) == TAMVEX_CHARS_HEX,
              "the format codes of tamvex_charconv.h are those of std::chars_format");

namespace detail {

// The result of a C writer: {end, ok}, or {last, value_too_large} for null.
inline std::to_chars_result to_chars_result_of(char *end, char *last)
{
    if (end == nullptr)
        return {last, std::errc::value_too_large};
    return {end, std::errc()};
}

// The std::errc of a C reader's error code (0, ERANGE or EINVAL).
inline std::errc errc_of(int ec)
{
    return ec == 0 ? std::errc() : ec == ERANGE ? std::errc::result_out_of_range : std::errc::invalid_argument;
}

} // namespace detail

// The shortest text that from_chars reads back to x (when x is canonical).
inline std::to_chars_result to_chars(char *first, char *last, const float128 &x)
{
    return detail::to_chars_result_of(tamvex_to_chars_shortest(first, last, x.data), last);
}

// hi + lo correctly rounded: scientific and fixed with `precision` digits
// after the point, general with `precision` significant digits (printf's
// %e, %f, %g).  chars_format::hex is not offered: {first, invalid_argument}.
inline std::to_chars_result to_chars(char *first, char *last, const float128 &x, std::chars_format fmt,
                                     int precision)
{
    if (fmt != std::chars_format::scientific && fmt != std::chars_format::fixed &&
        fmt != std::chars_format::general)
        return {first, std::errc::invalid_argument};
    return detail::to_chars_result_of(
        tamvex_to_chars_format(first, last, x.data, static_cast<int>(fmt), precision), last);
}

// The double-double nearest to the decimal (or, with chars_format::hex,
// hexadecimal) text at first.
inline std::from_chars_result from_chars(const char *first, const char *last, float128 &x,
                                         std::chars_format fmt = std::chars_format::general)
{
    tamvex v;
    int ec;
    const char *end = tamvex_from_chars(first, last, &v, static_cast<int>(fmt), &ec);
    if (ec == 0)
        x = v;
    return {end, detail::errc_of(ec)};
}

// "<re>+<im>j" or "<re>-<|im|>j", each part its shortest text.
inline std::to_chars_result to_chars(char *first, char *last, const complex128 &z)
{
    return detail::to_chars_result_of(tamvex_complex_to_chars_shortest(first, last, z.data), last);
}

// "<re>", "<im>j", "<re>+<im>j", "<re>-<im>j", optionally in parentheses.
inline std::from_chars_result from_chars(const char *first, const char *last, complex128 &z,
                                         std::chars_format fmt = std::chars_format::general)
{
    tamvex_complex v;
    int ec;
    const char *end = tamvex_complex_from_chars(first, last, &v, static_cast<int>(fmt), &ec);
    if (ec == 0)
        z = v;
    return {end, detail::errc_of(ec)};
}

namespace detail {

// The characters a number may contain, taken from the stream without
// skipping inside it: digits, letters (exponents, inf, nan, j), signs,
// point, parentheses and '_'.  Leading blanks are skipped when the stream
// skips white space.
inline std::string read_token(std::istream &is)
{
    std::string s;
    std::istream::sentry guard(is);
    if (!guard)
        return s;
    for (;;) {
        int c = is.peek();
        if (c == std::char_traits<char>::eof())
            break;
        bool part = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    c == '+' || c == '-' || c == '.' || c == '(' || c == ')' || c == '_';
        if (!part)
            break;
        s.push_back(static_cast<char>(is.get()));
    }
    return s;
}

template <class T>
std::istream &read_value(std::istream &is, T &x)
{
    std::string s = read_token(is);
    if (!is.good() && s.empty()) {
        is.setstate(std::ios::failbit);
        return is;
    }
    T v;
    std::from_chars_result r = from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        is.setstate(std::ios::failbit);
        return is;
    }
    x = v;
    return is;
}

} // namespace detail

// Reads one number: leading white space skipped (unless noskipws), then the
// characters that can belong to a number, all of which must form one
// (std::from_chars grammar).  Bad text or a value out of range sets failbit
// and leaves x unchanged.
inline std::istream &operator>>(std::istream &is, float128 &x) { return detail::read_value(is, x); }

// The same for a complex number in the text form of from_chars.
inline std::istream &operator>>(std::istream &is, complex128 &z) { return detail::read_value(is, z); }

} // namespace tvx

#endif // TAMVEX_CHARCONV_HPP
