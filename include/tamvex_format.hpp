// tamvex_format.hpp - stream output and std::formatter for tvx::float128,
// and the text layout they share with tvx::complex128.
//
// A part of tamvex.hpp, which includes it after the class: include
// tamvex.hpp.  Every digit comes from the exact text functions of
// tamvex_charconv.h (hi + lo correctly rounded, or the shortest text that
// reads back), compiled in the library tamvex_io that tamvex::tamvex links.
//
// operator<< reads the stream as num_put reads it for a double:
//  - no floatfield, precision 6 and no showpoint (a fresh stream): the
//    32-digit text of to_string(), as ever;
//  - otherwise %.*e (scientific), %.*f (fixed) or %.*g (no floatfield),
//    with the stream's precision (negative: 6), %# under showpoint;
//    fixed | scientific (hexfloat, which has no decimal meaning here)
//    writes the shortest text that reads back to the value;
//  - showpos puts '+' before a value whose text has no '-', uppercase
//    writes E, INF and NAN (not under fixed, which is %f whatever the
//    case, as for a double), and width, fill and left / right / internal
//    pad the text as for a number (internal after the sign), width then
//    being reset to 0.
// NaN is written "nan" (or "NAN") whatever its sign bit, as the exact
// text writes it; otherwise the text is that of printf for a double of the
// same value.
//
// std::formatter<tvx::float128> (where <format> is there) takes the
// standard format options of a double: [[fill]align][sign][#][0][width]
// [.precision][type], type one of e E f F g G; no type and no precision
// gives the shortest text that reads back, no type with a precision %g.
// Width and precision are numbers ({:{}} is refused), and neither 'L'
// nor the hexadecimal types a and A are offered: std::format_error.
#ifndef TAMVEX_FORMAT_HPP
#define TAMVEX_FORMAT_HPP

#ifndef TAMVEX_HPP
#error "tamvex_format.hpp is a part of tamvex.hpp: include tamvex.hpp"
#endif

#include <climits>
#include <cmath>
#include <cstddef>
#include <ios>
#include <ostream>
#include <string>

#include "tamvex_charconv.h"

#if __has_include(<version>)
#include <version>
#endif
// libc++ from 16 on has a usable <format> before it announces it (16
// under -fexperimental-library, which lifts _LIBCPP_HAS_NO_INCOMPLETE_FORMAT).
#if __cplusplus >= 202002L &&                                                         \
    (defined(__cpp_lib_format) ||                                                     \
     (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 16000 && !defined(_LIBCPP_HAS_NO_INCOMPLETE_FORMAT)))
#define TAMVEX_HAS_FORMAT 1
#include <format>
#endif

namespace tvx {

namespace detail {

// How a number becomes text: kind 'e', 'f' or 'g' (printf's layouts, hi +
// lo correctly rounded to `precision`), 's' (the shortest text that reads
// back) or 't' (to_string's 32 digits); alternate is printf's '#' (for
// 's' a point always, as std::format's '#' gives it); sign is
// 0, '+' or ' ', the character put before a value whose text has no '-'.
struct number_style {
    char kind = 't';
    int precision = 6;
    bool alternate = false;
    bool upper = false;
    char sign = 0;
};

// The exact text of x in layout kind 'e', 'f' or 'g' (scientific, fixed
// or general of tamvex_to_chars_format) with `precision` digits, into a
// buffer that holds the longest such text (a fixed 1e308 has 309 digits
// before the point).
inline std::string printf_text(const tamvex &x, char kind, int precision)
{
    const int fmt = kind == 'e' ? TAMVEX_CHARS_SCIENTIFIC : kind == 'f' ? TAMVEX_CHARS_FIXED : TAMVEX_CHARS_GENERAL;
    std::string s(TAMVEX_CHARS_MAX + static_cast<std::size_t>(precision > 0 ? precision : 0), '\0');
    char *end = tamvex_to_chars_format(&s[0], &s[0] + s.size(), x, fmt, precision);
    s.resize(end == nullptr ? 0 : static_cast<std::size_t>(end - s.data()));
    return s;
}

// True when the text s is digits (after one sign character '+', '-' or
// ' '), not "inf" or "nan".  The text decides, not the lanes: a pair that
// is not normalised can be finite with an infinite sum ({DBL_MAX,
// DBL_MAX} has a %e text and the shortest text "inf").
inline bool has_digits(const std::string &s)
{
    const std::size_t i = !s.empty() && (s[0] == '+' || s[0] == '-' || s[0] == ' ') ? 1 : 0;
    return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

// The text of a number with a point: as it is if it has one or is inf or
// nan, else with one before the exponent or at the end.
inline std::string with_point(std::string s)
{
    if (has_digits(s) && s.find('.') == std::string::npos) {
        const std::size_t e = s.find('e');
        s.insert(e == std::string::npos ? s.size() : e, 1, '.');
    }
    return s;
}

// printf's %#.*e, %#.*f and %#.*g: a point always, and for %g the trailing
// zeros kept.  %#g is %e with precision P - 1 when its exponent X is below
// -4 or at least P (P the precision, 0 counting as 1), else %f with
// P - 1 - X digits.  Infinities and NaNs are as without '#'.
inline std::string alternate_text(const tamvex &x, char kind, int precision)
{
    if (kind != 'g')
        return with_point(printf_text(x, kind, precision));
    const int p = precision < 0 ? 6 : precision == 0 ? 1 : precision;
    const std::string s = printf_text(x, 'e', p - 1);
    if (!has_digits(s))
        return s;
    const int exp10 = std::stoi(s.substr(s.find('e') + 1));
    return with_point(exp10 >= -4 && exp10 < p ? printf_text(x, 'f', p - 1 - exp10) : s);
}

// The text of x in the given style, sign and case applied, not padded.
inline std::string number_text(const tamvex &x, const number_style &st)
{
    std::string s;
    if (st.kind == 't') {
        char buf[128];
        tamvex_to_string(buf, sizeof buf, x);
        s = buf;
    } else if (st.kind == 's') {
        char buf[TAMVEX_CHARS_MAX];
        s.assign(buf, tamvex_to_chars_shortest(buf, buf + sizeof buf, x));
        if (st.alternate)
            s = with_point(s);
    } else {
        s = st.alternate ? alternate_text(x, st.kind, st.precision) : printf_text(x, st.kind, st.precision);
    }
    if (st.sign != 0 && s[0] != '-')
        s.insert(s.begin(), st.sign);
    if (st.upper)
        for (char &c : s)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The style that a stream's flags and precision ask for (see the top).
inline number_style stream_style(const std::ios_base &os)
{
    const std::ios_base::fmtflags f = os.flags(), field = f & std::ios_base::floatfield;
    const std::streamsize p = os.precision();
    number_style st;
    st.alternate = (f & std::ios_base::showpoint) != 0;
    st.upper = (f & std::ios_base::uppercase) != 0 && field != std::ios_base::fixed;
    st.sign = (f & std::ios_base::showpos) != 0 ? '+' : 0;
    st.precision = p < 0 ? 6 : p > INT_MAX - TAMVEX_CHARS_MAX ? INT_MAX - TAMVEX_CHARS_MAX : static_cast<int>(p);
    if (field == (std::ios_base::fixed | std::ios_base::scientific))
        st.kind = 's';
    else if (field == std::ios_base::fixed)
        st.kind = 'f';
    else if (field == std::ios_base::scientific)
        st.kind = 'e';
    else
        st.kind = p == 6 && !st.alternate ? 't' : 'g';
    return st;
}

// Where padding goes: before the text, after it, after its sign (a leading
// '+', '-' or ' ') or half on either side (the extra one after).
enum class pad_at { before, after, after_sign, around };

// s padded with `fill` to `width` characters (nothing to do if it is as
// long already).
inline std::string padded(std::string s, std::size_t width, char fill, pad_at at)
{
    if (s.size() >= width)
        return s;
    const std::size_t n = width - s.size();
    switch (at) {
    case pad_at::before:
        return s.insert(0, n, fill);
    case pad_at::after:
        return s.append(n, fill);
    case pad_at::after_sign:
        return s.insert(s[0] == '+' || s[0] == '-' || s[0] == ' ' ? 1 : 0, n, fill);
    case pad_at::around:
        return s.insert(0, n / 2, fill).append(n - n / 2, fill);
    }
    return s;
}

// s written to os as num_put writes a number: padded to os.width() by the
// adjustfield (right when none), the width then reset to 0.
inline std::ostream &put_padded(std::ostream &os, const std::string &s)
{
    const std::ios_base::fmtflags adjust = os.flags() & std::ios_base::adjustfield;
    const pad_at at = adjust == std::ios_base::left       ? pad_at::after
                      : adjust == std::ios_base::internal ? pad_at::after_sign
                                                          : pad_at::before;
    const std::streamsize w = os.width();
    os.width(0);
    return os << padded(s, w > 0 ? static_cast<std::size_t>(w) : 0, os.fill(), at);
}

}  // namespace detail

// x as the stream's flags ask (see the top): a fresh stream writes the text
// of x.to_string().
inline std::ostream &operator<<(std::ostream &os, const float128 &x)
{
    return detail::put_padded(os, detail::number_text(x.data, detail::stream_style(os)));
}

#ifdef TAMVEX_HAS_FORMAT
namespace detail {

// The parsed standard format options of a floating-point argument.
struct format_options {
    number_style style{'s', -1, false, false, 0};
    char fill = ' ';
    char align = 0;  // 0 (right, or zero padding), '<', '>' or '^'
    bool zero = false;
    std::size_t width = 0;
};

// A run of decimal digits at *it (advanced past it), std::format_error if
// it does not fit in an int.
template <class It>
constexpr int parse_count(It &it, It end)
{
    long long n = 0;
    for (; it != end && *it >= '0' && *it <= '9'; ++it) {
        n = n * 10 + (*it - '0');
        if (n > INT_MAX - TAMVEX_CHARS_MAX)
            throw std::format_error("tamvex: width or precision too large");
    }
    return static_cast<int>(n);
}

// [[fill]align][sign][#][0][width][.precision][type] up to the closing
// brace; the grammar of a double's format options, without 'L', a, A and
// {} fields.
template <class ParseContext>
constexpr typename ParseContext::iterator parse_format_options(ParseContext &ctx, format_options &opts)
{
    auto it = ctx.begin();
    const auto end = ctx.end();
    auto is_align = [](char c) { return c == '<' || c == '>' || c == '^'; };
    if (it != end && it + 1 != end && *it != '{' && *it != '}' && is_align(it[1])) {
        opts.fill = *it;
        opts.align = it[1];
        it += 2;
    } else if (it != end && is_align(*it)) {
        opts.align = *it++;
    }
    if (it != end && (*it == '+' || *it == ' ')) {
        opts.style.sign = *it++;
    } else if (it != end && *it == '-') {
        ++it;
    }
    if (it != end && *it == '#') {
        opts.style.alternate = true;
        ++it;
    }
    if (it != end && *it == '0') {
        opts.zero = true;
        ++it;
    }
    opts.width = static_cast<std::size_t>(parse_count(it, end));
    if (it != end && *it == '.') {
        ++it;
        if (it == end || *it < '0' || *it > '9')
            throw std::format_error("tamvex: a precision must be a number");
        opts.style.precision = parse_count(it, end);
    }
    if (it != end && *it != '}') {
        const char t = *it++;
        switch (t) {
        case 'e': case 'f': case 'g':
            opts.style.kind = t;
            break;
        case 'E': case 'F': case 'G':
            opts.style.kind = static_cast<char>(t - 'A' + 'a');
            opts.style.upper = true;
            break;
        default:
            throw std::format_error("tamvex: format type not one of e E f F g G");
        }
    }
    if (it != end && *it != '}')
        throw std::format_error("tamvex: bad format options");
    if (opts.style.kind == 's' && opts.style.precision >= 0)
        opts.style.kind = 'g';
    if (opts.style.kind != 's' && opts.style.precision < 0)
        opts.style.precision = 6;
    return it;
}

// s padded as the options ask and copied to the context's output: aligned
// by the fill, or with zeros after the sign where '0' is given without an
// alignment and s is `finite` (digits, not inf or nan; otherwise it pads
// with spaces in front).
template <class FormatContext>
typename FormatContext::iterator write_formatted(const std::string &s, bool finite, const format_options &opts,
                                                 FormatContext &ctx)
{
    std::string t;
    if (opts.align == '<')
        t = padded(s, opts.width, opts.fill, pad_at::after);
    else if (opts.align == '^')
        t = padded(s, opts.width, opts.fill, pad_at::around);
    else if (opts.align == '>')
        t = padded(s, opts.width, opts.fill, pad_at::before);
    else if (opts.zero && finite)
        t = padded(s, opts.width, '0', pad_at::after_sign);
    else
        t = padded(s, opts.width, ' ', pad_at::before);
    auto out = ctx.out();
    for (char c : t)
        *out++ = c;
    return out;
}

}  // namespace detail
#endif  // TAMVEX_HAS_FORMAT

}  // namespace tvx

#ifdef TAMVEX_HAS_FORMAT
// std::format("{:.40e}", x): the standard format options of a double (see the top).
template <>
struct std::formatter<tvx::float128, char> {
    tvx::detail::format_options opts;

    template <class ParseContext>
    constexpr typename ParseContext::iterator parse(ParseContext &ctx)
    {
        return tvx::detail::parse_format_options(ctx, opts);
    }

    template <class FormatContext>
    typename FormatContext::iterator format(const tvx::float128 &x, FormatContext &ctx) const
    {
        const std::string s = tvx::detail::number_text(x.data, opts.style);
        return tvx::detail::write_formatted(s, tvx::detail::has_digits(s), opts, ctx);
    }
};
#endif  // TAMVEX_HAS_FORMAT

#endif  // TAMVEX_FORMAT_HPP
