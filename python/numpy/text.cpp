// text.cpp - reading and writing decimal text (see text.hpp), the casts
// between the two DTypes and numpy's text DTypes, and the array text
// function of the extension:
//   float128 / complex128 -> 'U', 'S' and StringDType: the shortest text.
//     An unsized 'U' or 'S' gets room for every shortest text
//     (real_chars_max / complex_chars_max characters); such a string, or a
//     longer one, or StringDType is a "safe" cast.  A shorter string is a
//     "same_kind" cast that keeps the text's first characters, as numpy's
//     float64 -> 'U5' does.
//   'U', 'S' and StringDType -> float128 / complex128 ("unsafe"): each
//     element read as by float() / complex(); text that is not a number
//     raises ValueError naming it, and a missing StringDType value raises
//     ValueError.  'U' strings of either byte order are read and written;
//     'S' strings are ASCII, as numpy reads them.
// The loops that read need the Python API (errors); those that write to
// 'U' and 'S' do not.  Also numpy's per-element text functions, through
// which np.fromstring and np.fromfile read text with `sep`.
#include "text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "casts.hpp"
#include "tamvex_charconv.h"

namespace tvxnp {

namespace {

// The longest shortest text: 634 significant digits (tamvex_charconv.h),
// a sign, a point and an exponent "e-324"; a complex text is two of them
// and a 'j' (the imaginary part's sign is the joining sign).
constexpr npy_intp real_chars_max = 634 + 7;
constexpr npy_intp complex_chars_max = 2 * real_chars_max + 1;

template <class T>
constexpr npy_intp chars_max = is_complex_v<T> ? complex_chars_max : real_chars_max;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// text without surrounding ASCII whitespace and with its underscores
// removed; false when an underscore is not between two digits.
bool clean(const std::string &text, std::string *out)
{
    size_t b = 0, e = text.size();
    while (b < e && is_space(text[b]))
        ++b;
    while (e > b && is_space(text[e - 1]))
        --e;
    out->clear();
    for (size_t i = b; i < e; ++i) {
        if (text[i] == '_') {
            if (i == b || i + 1 == e || !is_digit(text[i - 1]) || !is_digit(text[i + 1]))
                return false;
            continue;
        }
        out->push_back(text[i]);
    }
    return true;
}

// A leading '+' removed ("+-1" stays invalid); false for a NaN payload
// "nan(...)", which float() does not take.
bool drop_plus(std::string *s)
{
    if (s->find('(') != std::string::npos)
        return false;
    if (!s->empty() && (*s)[0] == '+') {
        s->erase(0, 1);
        if (!s->empty() && ((*s)[0] == '+' || (*s)[0] == '-'))
            return false;
    }
    return true;
}

// ASCII text in float()'s grammar read as the nearest double-double
// (tamvex_from_chars, TAMVEX_CHARS_GENERAL); false when it is not a number.
// Out of range reads as an infinity or a zero, as float() reads it.
bool parse_real(const std::string &text, tvx::float128 *out)
{
    std::string s;
    if (!clean(text, &s) || !drop_plus(&s) || s.empty())
        return false;
    tamvex x;
    int ec = 0;
    const char *end = tamvex_from_chars(s.data(), s.data() + s.size(), &x, TAMVEX_CHARS_GENERAL, &ec);
    if (ec == EINVAL || end != s.data() + s.size())
        return false;
    *out = tvx::float128(x);
    return true;
}

// ASCII text in complex()'s grammar (optionally in parentheses) read part
// by part as parse_real reads a real.
bool parse_complex(const std::string &text, tvx::complex128 *out)
{
    std::string s;
    if (!clean(text, &s))
        return false;
    if (!s.empty() && s[0] == '(') {
        if (s.back() != ')')
            return false;
        std::string inner;
        if (!clean(s.substr(1, s.size() - 2), &inner))
            return false;
        s = inner;
    }
    if (!drop_plus(&s) || s.empty())
        return false;
    tamvex_complex z;
    int ec = 0;
    const char *end = tamvex_complex_from_chars(s.data(), s.data() + s.size(), &z, TAMVEX_CHARS_GENERAL, &ec);
    if (ec == EINVAL || end != s.data() + s.size())
        return false;
    *out = tvx::complex128(z);
    return true;
}

// text (ASCII) read as a float128 / complex128: parse_real / parse_complex.
template <class T>
bool parse(const std::string &text, T *out);
template <>
bool parse(const std::string &text, tvx::float128 *out) { return parse_real(text, out); }
template <>
bool parse(const std::string &text, tvx::complex128 *out) { return parse_complex(text, out); }

// n code points get(0) .. get(n - 1) read as float() reads them: each
// non-ASCII whitespace character counts as a space and each Unicode
// decimal digit as its ASCII digit (so "\u0661\u0662" and fullwidth "\uff11.5"
// are numbers); any other non-ASCII code point makes the text invalid.
template <class T, class Get>
bool read_code_points(Py_ssize_t n, Get get, T *out)
{
    std::string s;
    s.reserve(static_cast<size_t>(n));
    for (Py_ssize_t i = 0; i < n; ++i) {
        const Py_UCS4 c = get(i);
        if (c < 128) {
            s.push_back(static_cast<char>(c));
            continue;
        }
        if (Py_UNICODE_ISSPACE(c)) {
            s.push_back(' ');
            continue;
        }
        const int d = Py_UNICODE_TODECIMAL(c);
        if (d < 0)
            return false;
        s.push_back(static_cast<char>('0' + d));
    }
    return parse(s, out);
}

// The scalar's name in error messages.
template <class T>
const char *type_name() { return is_complex_v<T> ? "Complex128" : "Float128"; }

// Raises the ValueError naming text and returns -1; text is a new
// reference, released here, or null when making it failed (that error then
// stands).
template <class T>
int refuse(PyObject *text)
{
    if (text) {
        PyErr_Format(PyExc_ValueError, "could not convert string to tamvex %s: %R", type_name<T>(), text);
        Py_DECREF(text);
    }
    return -1;
}

// A str read as one value (see read_code_points): 0, or -1 with the
// ValueError naming it.
template <class T>
int from_text(PyObject *text, T *out)
{
#if PY_VERSION_HEX < 0x030C0000
    if (PyUnicode_READY(text) < 0)
        return -1;
#endif
    const int kind = PyUnicode_KIND(text);
    const void *data = PyUnicode_DATA(text);
    if (read_code_points(PyUnicode_GET_LENGTH(text),
                         [&](Py_ssize_t i) { return PyUnicode_READ(kind, data, i); }, out))
        return 0;
    Py_INCREF(text);
    return refuse<T>(text);
}

// Room for every shortest text as the writers ask for it
// (tamvex_charconv.h: TAMVEX_CHARS_MAX a part).
constexpr size_t text_room = 2 * TAMVEX_CHARS_MAX + 8;

// The shortest text of x into buf (text_room bytes); returns its length.
size_t shortest(const tvx::float128 &x, char *buf)
{
    return static_cast<size_t>(tamvex_to_chars_shortest(buf, buf + TAMVEX_CHARS_MAX, x.data) - buf);
}
size_t shortest(const tvx::complex128 &z, char *buf)
{
    return static_cast<size_t>(tamvex_complex_to_chars_shortest(buf, buf + text_room, z.data) - buf);
}

// real_text / complex_text by the element type.
std::string text_of(const tvx::float128 &x, int digits) { return real_text(x, digits); }
std::string text_of(const tvx::complex128 &z, int digits) { return complex_text(z, digits); }

// ---- casts to and from 'U' and 'S' -------------------------------------------

// A fixed-width string element: unit bytes a code point (4 for 'U', 1 for
// 'S'), swapped when the descriptor's byte order is not the machine's.
struct fixed_string {
    npy_intp unit, chars;
    bool swapped;

    explicit fixed_string(const PyArray_Descr *d)
        : unit(d->type_num == NPY_UNICODE ? 4 : 1), chars(d->elsize / unit),
          swapped(unit == 4 && !PyArray_ISNBO(d->byteorder)) {}

    // A code point; a byte of 'S' beyond ASCII gives U+FFFD, which no
    // number contains (numpy reads 'S' as ASCII).
    Py_UCS4 get(const char *p, npy_intp k) const
    {
        if (unit == 1)
            return static_cast<unsigned char>(p[k]) < 128 ? static_cast<unsigned char>(p[k]) : 0xFFFD;
        Py_UCS4 c;
        std::memcpy(&c, p + 4 * k, 4);
        return swapped ? __builtin_bswap32(c) : c;
    }

    void put(char *p, npy_intp k, Py_UCS4 c) const
    {
        if (unit == 1) {
            p[k] = static_cast<char>(c);
            return;
        }
        if (swapped)
            c = __builtin_bswap32(c);
        std::memcpy(p + 4 * k, &c, 4);
    }

    // The length without the trailing NULs, which numpy does not count.
    npy_intp length(const char *p) const
    {
        npy_intp n = chars;
        while (n > 0 && get(p, n - 1) == 0)
            --n;
        return n;
    }

    // The element as a str ('U') or bytes ('S'): a new reference, or null.
    PyObject *str(const char *p) const
    {
        const npy_intp n = length(p);
        if (unit == 1)
            return PyBytes_FromStringAndSize(p, n);
        std::vector<Py_UCS4> cps(static_cast<size_t>(n));
        for (npy_intp k = 0; k < n; ++k)
            cps[static_cast<size_t>(k)] = get(p, k);
        return PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, cps.data(), n);
    }
};

// The descriptors of a cast to 'U' / 'S': the given string, or one with
// room for every text; "safe" when it has that room, else "same_kind".
template <class T>
NPY_CASTING to_fixed_resolve(PyArrayMethodObject_tag *, PyArray_DTypeMeta *const *dtypes,
                             PyArray_Descr *const *given, PyArray_Descr **loop, npy_intp *)
{
    const int type_num = dtypes[1] == &PyArray_UnicodeDType ? NPY_UNICODE : NPY_STRING;
    const npy_intp unit = type_num == NPY_UNICODE ? 4 : 1;
    if (given[1] && given[1]->elsize > 0) {
        Py_INCREF(given[1]);
        loop[1] = given[1];
    } else {
        loop[1] = PyArray_DescrNewFromType(type_num);
        if (!loop[1])
            return static_cast<NPY_CASTING>(-1);
        loop[1]->elsize = unit * chars_max<T>;
    }
    Py_INCREF(given[0]);
    loop[0] = given[0];
    return loop[1]->elsize / unit >= chars_max<T> ? NPY_SAFE_CASTING : NPY_SAME_KIND_CASTING;
}

// Each element's shortest text, cut to the string's width, NUL-padded.
template <class T>
int to_fixed_loop(PyArrayMethod_Context *context, char *const *data, const npy_intp *dimensions,
                  const npy_intp *strides, NpyAuxData *)
{
    const fixed_string f(context->descriptors[1]);
    char buf[text_room];
    const char *in = data[0];
    char *out = data[1];
    for (npy_intp i = 0; i < dimensions[0]; ++i, in += strides[0], out += strides[1]) {
        const npy_intp n = static_cast<npy_intp>(shortest(element<T>::load(in), buf));
        for (npy_intp k = 0; k < f.chars; ++k)
            f.put(out, k, k < n ? static_cast<unsigned char>(buf[k]) : 0);
    }
    return 0;
}

// The descriptors of a cast from text: the given text, the one float128 /
// complex128 descriptor.
template <class T>
NPY_CASTING from_text_resolve(PyArrayMethodObject_tag *, PyArray_DTypeMeta *const *,
                              PyArray_Descr *const *given, PyArray_Descr **loop, npy_intp *)
{
    Py_INCREF(given[0]);
    loop[0] = given[0];
    PyArray_Descr *d = is_complex_v<T> ? complex128_descr() : float128_descr();
    Py_INCREF(d);
    loop[1] = d;
    return NPY_UNSAFE_CASTING;
}

// Each 'U' / 'S' element read as one value; the first that is not a
// number raises the ValueError naming it.
template <class T>
int from_fixed_loop(PyArrayMethod_Context *context, char *const *data, const npy_intp *dimensions,
                    const npy_intp *strides, NpyAuxData *)
{
    const fixed_string f(context->descriptors[0]);
    const char *in = data[0];
    char *out = data[1];
    for (npy_intp i = 0; i < dimensions[0]; ++i, in += strides[0], out += strides[1]) {
        T v;
        if (!read_code_points(f.length(in), [&](Py_ssize_t k) { return f.get(in, k); }, &v))
            return refuse<T>(f.str(in));
        element<T>::store(out, v);
    }
    return 0;
}

// ---- casts to and from StringDType --------------------------------------------

// The descriptors of a cast to StringDType: the given one, or a new
// StringDType without a missing value ("safe": it holds every text).
template <class T>
NPY_CASTING to_string_resolve(PyArrayMethodObject_tag *, PyArray_DTypeMeta *const *,
                              PyArray_Descr *const *given, PyArray_Descr **loop, npy_intp *)
{
    if (given[1]) {
        Py_INCREF(given[1]);
        loop[1] = given[1];
    } else {
        loop[1] = reinterpret_cast<PyArray_Descr *>(
            PyObject_CallObject(reinterpret_cast<PyObject *>(&PyArray_StringDType), nullptr));
        if (!loop[1])
            return static_cast<NPY_CASTING>(-1);
    }
    Py_INCREF(given[0]);
    loop[0] = given[0];
    return NPY_SAFE_CASTING;
}

// Each element's shortest text packed into StringDType.
template <class T>
int to_string_loop(PyArrayMethod_Context *context, char *const *data, const npy_intp *dimensions,
                   const npy_intp *strides, NpyAuxData *)
{
    npy_string_allocator *allocator = NpyString_acquire_allocator(
        reinterpret_cast<PyArray_StringDTypeObject *>(context->descriptors[1]));
    char buf[text_room];
    const char *in = data[0];
    char *out = data[1];
    int r = 0;
    for (npy_intp i = 0; i < dimensions[0]; ++i, in += strides[0], out += strides[1]) {
        const size_t n = shortest(element<T>::load(in), buf);
        if (NpyString_pack(allocator, reinterpret_cast<npy_packed_static_string *>(out), buf, n) < 0) {
            r = -1;
            break;
        }
    }
    NpyString_release_allocator(allocator);
    if (r < 0 && !PyErr_Occurred())
        PyErr_NoMemory();
    return r;
}

// A StringDType element is UTF-8: ASCII text is read as it is, other text
// decoded to code points first.
template <class T>
int from_utf8(const char *p, size_t n, T *out)
{
    bool ascii = true;
    for (size_t k = 0; k < n && ascii; ++k)
        ascii = static_cast<unsigned char>(p[k]) < 128;
    if (ascii && read_code_points(static_cast<Py_ssize_t>(n), [&](Py_ssize_t k) { return Py_UCS4(p[k]); }, out))
        return 0;
    PyObject *text = PyUnicode_DecodeUTF8(p, static_cast<Py_ssize_t>(n), "strict");
    if (!text)
        return -1;
    const int r = from_text(text, out);
    Py_DECREF(text);
    return r;
}

// Each StringDType element read as one value; a missing value, or text
// that is not a number, raises ValueError.
template <class T>
int from_string_loop(PyArrayMethod_Context *context, char *const *data, const npy_intp *dimensions,
                     const npy_intp *strides, NpyAuxData *)
{
    npy_string_allocator *allocator = NpyString_acquire_allocator(
        reinterpret_cast<PyArray_StringDTypeObject *>(context->descriptors[0]));
    const char *in = data[0];
    char *out = data[1];
    int r = 0;
    for (npy_intp i = 0; r == 0 && i < dimensions[0]; ++i, in += strides[0], out += strides[1]) {
        npy_static_string s = {0, nullptr};
        const int state = NpyString_load(allocator, reinterpret_cast<const npy_packed_static_string *>(in), &s);
        if (state != 0) {
            PyErr_SetString(state < 0 ? PyExc_MemoryError : PyExc_ValueError,
                            state < 0 ? "could not read a StringDType element"
                                      : "a missing StringDType value is not a number");
            r = -1;
            break;
        }
        T v;
        r = from_utf8(s.buf, s.size, &v);
        if (r == 0)
            element<T>::store(out, v);
    }
    NpyString_release_allocator(allocator);
    return r;
}

// The six casts between one DType and 'U', 'S' and StringDType.
template <class T>
void add_text_casts(std::vector<PyArrayMethod_Spec *> &methods)
{
    const int reading = NPY_METH_REQUIRES_PYAPI | NPY_METH_NO_FLOATINGPOINT_ERRORS;
    const int writing = NPY_METH_NO_FLOATINGPOINT_ERRORS;
    // The casts to 'U' and 'S' are registered as their least safe case,
    // "same_kind": numpy then asks their resolve_descriptors, which tells
    // a safe cast from a cut one by the width.
    for (PyArray_DTypeMeta *fixed : {&PyArray_UnicodeDType, &PyArray_BytesDType}) {
        methods.push_back(make_cast("tamvex_to_fixed_string", nullptr, fixed, NPY_SAME_KIND_CASTING, writing,
                                    to_fixed_loop<T>, reinterpret_cast<void *>(to_fixed_resolve<T>)));
        methods.push_back(make_cast("fixed_string_to_tamvex", fixed, nullptr, NPY_UNSAFE_CASTING, reading,
                                    from_fixed_loop<T>, reinterpret_cast<void *>(from_text_resolve<T>)));
    }
    methods.push_back(make_cast("tamvex_to_stringdtype", nullptr, &PyArray_StringDType, NPY_SAFE_CASTING,
                                reading, to_string_loop<T>, reinterpret_cast<void *>(to_string_resolve<T>)));
    methods.push_back(make_cast("stringdtype_to_tamvex", &PyArray_StringDType, nullptr, NPY_UNSAFE_CASTING,
                                reading, from_string_loop<T>, reinterpret_cast<void *>(from_text_resolve<T>)));
}

}  // namespace

std::string real_text(const tvx::float128 &x, int digits)
{
    char buf[TAMVEX_CHARS_MAX];
    char *end = digits == 0 ? tamvex_to_chars_shortest(buf, buf + sizeof buf, x.data)
                            : tamvex_to_chars_format(buf, buf + sizeof buf, x.data, TAMVEX_CHARS_GENERAL, digits);
    return end ? std::string(buf, end) : std::string();
}

// "re+imj" / "re-imj": the imaginary part's sign is '-' when the sign bit
// of its leading part is set and it is not NaN, as in the shortest complex
// text of tamvex_charconv.h.
std::string complex_text(const tvx::complex128 &z, int digits)
{
    if (digits == 0) {
        std::vector<char> buf(text_room);
        char *end = tamvex_complex_to_chars_shortest(buf.data(), buf.data() + buf.size(), z.data);
        return end ? std::string(buf.data(), end) : std::string();
    }
    const std::string re = real_text(z.real(), digits), im = real_text(z.imag(), digits);
    return re + (im[0] == '-' ? "" : "+") + im + "j";
}

int real_from_text(PyObject *text, tvx::float128 *out) { return from_text(text, out); }
int complex_from_text(PyObject *text, tvx::complex128 *out) { return from_text(text, out); }

namespace {

// The characters a number's text is made of (digits, point, signs,
// exponent, "inf"/"nan" letters, underscores, 'j' and parentheses): a token
// of np.fromfile / np.fromstring ends at any other.
bool in_number(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+'
           || c == '-' || c == '_' || c == '(' || c == ')';
}

// A token read as one element: true when all of it is a number.
template <class T>
bool read_token(const std::string &token, char *out)
{
    T v;
    if (!parse(token, &v))
        return false;
    element<T>::store(out, v);
    return true;
}

// numpy's fromstr function: after leading whitespace, the longest run of
// number characters of the NUL-terminated s read as one element; *endptr
// past it, or left at s (nothing read) when the run is not a number.
template <class T>
int from_str(char *s, void *out, char **endptr, PyArray_Descr *)
{
    char *p = s;
    while (is_space(*p))
        ++p;
    char *e = p;
    while (*e && in_number(static_cast<unsigned char>(*e)))
        ++e;
    const bool ok = e != p && read_token<T>(std::string(p, e), static_cast<char *>(out));
    if (endptr)
        *endptr = ok ? e : s;
    return ok ? 0 : -1;
}

// numpy's scan function: the same from a file, the character after the
// run pushed back; 1 when an element was read, 0 when the run is not a
// number, EOF at the end of the file.
template <class T>
int scan(FILE *fp, void *out, char *, PyArray_Descr *)
{
    int c = std::fgetc(fp);
    while (c != EOF && is_space(static_cast<char>(c)))
        c = std::fgetc(fp);
    if (c == EOF)
        return EOF;
    std::string token;
    while (c != EOF && in_number(c)) {
        token.push_back(static_cast<char>(c));
        c = std::fgetc(fp);
    }
    if (c != EOF)
        std::ungetc(c, fp);
    return !token.empty() && read_token<T>(token, static_cast<char *>(out)) ? 1 : 0;
}

}  // namespace

int real_from_str(char *s, void *out, char **endptr, PyArray_Descr *d)
{
    return from_str<tvx::float128>(s, out, endptr, d);
}
int complex_from_str(char *s, void *out, char **endptr, PyArray_Descr *d)
{
    return from_str<tvx::complex128>(s, out, endptr, d);
}
int real_scan(FILE *fp, void *out, char *ignore, PyArray_Descr *d) { return scan<tvx::float128>(fp, out, ignore, d); }
int complex_scan(FILE *fp, void *out, char *ignore, PyArray_Descr *d)
{
    return scan<tvx::complex128>(fp, out, ignore, d);
}

namespace {

// The texts of a float128 / complex128 array as a 'U' array of its shape,
// as wide as the longest text (at least 1).
template <class T>
PyObject *texts_of(PyArrayObject *a, int digits)
{
    const npy_intp n = PyArray_SIZE(a);
    std::vector<std::string> texts(static_cast<size_t>(n));
    size_t width = 1;
    NpyIter *iter = n == 0 ? nullptr
                           : NpyIter_New(a, NPY_ITER_READONLY | NPY_ITER_EXTERNAL_LOOP | NPY_ITER_REFS_OK,
                                         NPY_CORDER, NPY_NO_CASTING, nullptr);
    if (n != 0) {
        if (!iter)
            return nullptr;
        NpyIter_IterNextFunc *next = NpyIter_GetIterNext(iter, nullptr);
        char **ptr = NpyIter_GetDataPtrArray(iter);
        const npy_intp *stride = NpyIter_GetInnerStrideArray(iter), *size = NpyIter_GetInnerLoopSizePtr(iter);
        size_t i = 0;
        do {
            for (npy_intp k = 0; k < *size; ++k, ++i) {
                texts[i] = text_of(element<T>::load(ptr[0] + k * stride[0]), digits);
                width = std::max(width, texts[i].size());
            }
        } while (next(iter));
        NpyIter_Deallocate(iter);
    }
    PyObject *out = PyArray_New(&PyArray_Type, PyArray_NDIM(a), PyArray_DIMS(a), NPY_UNICODE, nullptr, nullptr,
                                static_cast<int>(4 * width), 0, nullptr);
    if (!out)
        return nullptr;
    char *p = static_cast<char *>(PyArray_DATA(reinterpret_cast<PyArrayObject *>(out)));
    for (const std::string &t : texts)
        for (size_t k = 0; k < width; ++k, p += 4) {
            const Py_UCS4 c = k < t.size() ? static_cast<unsigned char>(t[k]) : 0;
            std::memcpy(p, &c, 4);
        }
    return out;
}

// _texts(a, digits): the texts of a float128 / complex128 ndarray (digits
// 0 for the shortest, else 1 to 960 significant digits; checked by the
// caller) as a 'U' array; TypeError for any other object.
PyObject *texts_entry(PyObject *, PyObject *args)
{
    PyObject *obj;
    int digits;
    if (!PyArg_ParseTuple(args, "Oi", &obj, &digits))
        return nullptr;
    if (PyArray_Check(obj) && digits >= 0 && digits <= 960) {
        PyArrayObject *a = reinterpret_cast<PyArrayObject *>(obj);
        PyTypeObject *dtype = Py_TYPE(PyArray_DESCR(a));
        if (dtype == reinterpret_cast<PyTypeObject *>(&Float128DType))
            return texts_of<tvx::float128>(a, digits);
        if (dtype == reinterpret_cast<PyTypeObject *>(&Complex128DType))
            return texts_of<tvx::complex128>(a, digits);
    }
    PyErr_SetString(PyExc_TypeError, "_texts takes a float128 or complex128 array and digits from 0 to 960");
    return nullptr;
}

PyMethodDef text_functions[] = {
    {"_texts", texts_entry, METH_VARARGS, "_texts(a, digits): the texts of an array's elements, as 'U'."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

int add_text_functions(PyObject *module) { return PyModule_AddFunctions(module, text_functions); }

void add_real_text_casts(std::vector<PyArrayMethod_Spec *> &methods) { add_text_casts<tvx::float128>(methods); }
void add_complex_text_casts(std::vector<PyArrayMethod_Spec *> &methods)
{
    add_text_casts<tvx::complex128>(methods);
}

}  // namespace tvxnp
