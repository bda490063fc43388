// text.cpp - reading and writing decimal text (see text.hpp), and the casts
// between the two DTypes and numpy's text DTypes:
//   float128 / complex128 -> 'U' and StringDType ("safe"): the shortest
//     text.  An unsized 'U' becomes U48 (float128) or U100 (complex128),
//     which holds the text of every value whose two parts are within about
//     2^-110 of each other; a longer text (a pair such as {1, 1e-300} needs
//     hundreds of digits) does not fit and the cast raises ValueError rather
//     than cut it.  StringDType holds every text.
//   'U' / StringDType -> float128 / complex128 ("unsafe"): each element read
//     as by float() / complex(); text that is not a number raises ValueError
//     naming it, and a missing StringDType value raises ValueError.
// These casts need the Python API (errors, str objects).
#include "text.hpp"

#include <cerrno>
#include <vector>

#include "casts.hpp"
#include "tamvex_charconv.h"

namespace tvxnp {

namespace {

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

// The text of obj as UTF-8, or false (no exception set) when it is not
// valid text.
bool utf8_of(PyObject *text, std::string *out)
{
    Py_ssize_t size = 0;
    const char *p = PyUnicode_AsUTF8AndSize(text, &size);
    if (!p) {
        PyErr_Clear();
        return false;
    }
    out->assign(p, static_cast<size_t>(size));
    return true;
}

template <class T>
bool parse(const std::string &text, T *out);
template <>
bool parse(const std::string &text, tvx::float128 *out) { return parse_real(text, out); }
template <>
bool parse(const std::string &text, tvx::complex128 *out) { return parse_complex(text, out); }

// text with the whitespace that float() removes taken off first: an ASCII
// str is read as it is (clean() takes off the ASCII spaces float() takes
// off, and no others), any other str after str.strip(), which also removes
// the Unicode spaces.
template <class T>
int from_text(PyObject *text, T *out)
{
    std::string s;
    bool ok;
    if (PyUnicode_Check(text) && PyUnicode_IS_READY(text) && PyUnicode_IS_ASCII(text)) {
        ok = parse(std::string(static_cast<const char *>(PyUnicode_DATA(text)),
                               static_cast<size_t>(PyUnicode_GET_LENGTH(text))),
                   out);
    } else {
        PyObject *stripped = PyObject_CallMethod(text, "strip", nullptr);
        if (!stripped)
            return -1;
        ok = utf8_of(stripped, &s) && parse(s, out);
        Py_DECREF(stripped);
    }
    if (ok)
        return 0;
    PyErr_Format(PyExc_ValueError, "could not convert string to tamvex %s: %R",
                 element<T>::size == 16 ? "Float128" : "Complex128", text);
    return -1;
}

std::string text_of(const tvx::float128 &x, int digits) { return real_text(x, digits); }
std::string text_of(const tvx::complex128 &z, int digits) { return complex_text(z, digits); }

// ---- casts to and from 'U' -------------------------------------------------

template <class T>
constexpr npy_intp default_chars = element<T>::size == 16 ? 48 : 100;

template <class T>
NPY_CASTING to_unicode_resolve(PyArrayMethodObject_tag *, PyArray_DTypeMeta *const *,
                               PyArray_Descr *const *given, PyArray_Descr **loop, npy_intp *)
{
    Py_INCREF(given[0]);
    loop[0] = given[0];
    if (given[1]) {
        Py_INCREF(given[1]);
        loop[1] = given[1];
    } else {
        loop[1] = PyArray_DescrNewFromType(NPY_UNICODE);
        if (!loop[1]) {
            Py_DECREF(loop[0]);
            return static_cast<NPY_CASTING>(-1);
        }
        loop[1]->elsize = 4 * default_chars<T>;
    }
    return NPY_SAFE_CASTING;
}

template <class T>
int to_unicode_loop(PyArrayMethod_Context *context, char *const *data, const npy_intp *dimensions,
                    const npy_intp *strides, NpyAuxData *)
{
    const npy_intp chars = context->descriptors[1]->elsize / 4;
    const char *in = data[0];
    char *out = data[1];
    for (npy_intp i = 0; i < dimensions[0]; ++i, in += strides[0], out += strides[1]) {
        const std::string s = text_of(element<T>::load(in), 0);
        if (static_cast<npy_intp>(s.size()) > chars) {
            PyErr_Format(PyExc_ValueError,
                         "the text %s needs %zd characters and does not fit in a string of %zd; "
                         "cast to a longer 'U' or to StringDType",
                         s.c_str(), static_cast<Py_ssize_t>(s.size()), static_cast<Py_ssize_t>(chars));
            return -1;
        }
        for (npy_intp k = 0; k < chars; ++k) {
            const Py_UCS4 c = k < static_cast<npy_intp>(s.size()) ? static_cast<unsigned char>(s[k]) : 0;
            std::memcpy(out + 4 * k, &c, 4);
        }
    }
    return 0;
}

template <class T>
NPY_CASTING from_text_resolve(PyArrayMethodObject_tag *, PyArray_DTypeMeta *const *,
                              PyArray_Descr *const *given, PyArray_Descr **loop, npy_intp *)
{
    Py_INCREF(given[0]);
    loop[0] = given[0];
    PyArray_Descr *d = element<T>::size == 16 ? float128_descr() : complex128_descr();
    Py_INCREF(d);
    loop[1] = d;
    return NPY_UNSAFE_CASTING;
}

template <class T>
int from_unicode_loop(PyArrayMethod_Context *context, char *const *data, const npy_intp *dimensions,
                      const npy_intp *strides, NpyAuxData *)
{
    const npy_intp chars = context->descriptors[0]->elsize / 4;
    std::vector<Py_UCS4> buf(static_cast<size_t>(chars));
    const char *in = data[0];
    char *out = data[1];
    for (npy_intp i = 0; i < dimensions[0]; ++i, in += strides[0], out += strides[1]) {
        std::memcpy(buf.data(), in, static_cast<size_t>(4 * chars));
        npy_intp n = chars;
        while (n > 0 && buf[static_cast<size_t>(n - 1)] == 0)
            --n;
        PyObject *text = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, buf.data(), n);
        if (!text)
            return -1;
        T v;
        const int r = from_text(text, &v);
        Py_DECREF(text);
        if (r < 0)
            return -1;
        element<T>::store(out, v);
    }
    return 0;
}

// ---- casts to and from StringDType --------------------------------------------

template <class T>
NPY_CASTING to_string_resolve(PyArrayMethodObject_tag *, PyArray_DTypeMeta *const *,
                              PyArray_Descr *const *given, PyArray_Descr **loop, npy_intp *)
{
    Py_INCREF(given[0]);
    loop[0] = given[0];
    if (given[1]) {
        Py_INCREF(given[1]);
        loop[1] = given[1];
    } else {
        loop[1] = reinterpret_cast<PyArray_Descr *>(
            PyObject_CallObject(reinterpret_cast<PyObject *>(&PyArray_StringDType), nullptr));
        if (!loop[1]) {
            Py_DECREF(loop[0]);
            return static_cast<NPY_CASTING>(-1);
        }
    }
    return NPY_SAFE_CASTING;
}

template <class T>
int to_string_loop(PyArrayMethod_Context *context, char *const *data, const npy_intp *dimensions,
                   const npy_intp *strides, NpyAuxData *)
{
    npy_string_allocator *allocator = NpyString_acquire_allocator(
        reinterpret_cast<PyArray_StringDTypeObject *>(context->descriptors[1]));
    const char *in = data[0];
    char *out = data[1];
    int r = 0;
    for (npy_intp i = 0; i < dimensions[0]; ++i, in += strides[0], out += strides[1]) {
        const std::string s = text_of(element<T>::load(in), 0);
        if (NpyString_pack(allocator, reinterpret_cast<npy_packed_static_string *>(out), s.data(), s.size())
            < 0) {
            r = -1;
            break;
        }
    }
    NpyString_release_allocator(allocator);
    if (r < 0 && !PyErr_Occurred())
        PyErr_NoMemory();
    return r;
}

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
        PyObject *text = PyUnicode_DecodeUTF8(s.buf, static_cast<Py_ssize_t>(s.size), "strict");
        T v;
        r = text ? from_text(text, &v) : -1;
        Py_XDECREF(text);
        if (r == 0)
            element<T>::store(out, v);
    }
    NpyString_release_allocator(allocator);
    return r;
}

template <class T>
void add_text_casts(std::vector<PyArrayMethod_Spec *> &methods)
{
    const int flags = NPY_METH_REQUIRES_PYAPI | NPY_METH_NO_FLOATINGPOINT_ERRORS;
    methods.push_back(make_cast("tamvex_to_unicode", nullptr, &PyArray_UnicodeDType, NPY_SAFE_CASTING, flags,
                                   to_unicode_loop<T>, reinterpret_cast<void *>(to_unicode_resolve<T>)));
    methods.push_back(make_cast("unicode_to_tamvex", &PyArray_UnicodeDType, nullptr, NPY_UNSAFE_CASTING,
                                   flags, from_unicode_loop<T>, reinterpret_cast<void *>(from_text_resolve<T>)));
    methods.push_back(make_cast("tamvex_to_stringdtype", nullptr, &PyArray_StringDType, NPY_SAFE_CASTING,
                                   flags, to_string_loop<T>, reinterpret_cast<void *>(to_string_resolve<T>)));
    methods.push_back(make_cast("stringdtype_to_tamvex", &PyArray_StringDType, nullptr, NPY_UNSAFE_CASTING,
                                   flags, from_string_loop<T>, reinterpret_cast<void *>(from_text_resolve<T>)));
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
        std::vector<char> buf(2 * TAMVEX_CHARS_MAX + 8);
        char *end = tamvex_complex_to_chars_shortest(buf.data(), buf.data() + buf.size(), z.data);
        return end ? std::string(buf.data(), end) : std::string();
    }
    const std::string re = real_text(z.real(), digits), im = real_text(z.imag(), digits);
    return re + (im[0] == '-' ? "" : "+") + im + "j";
}

int real_from_text(PyObject *text, tvx::float128 *out) { return from_text(text, out); }
int complex_from_text(PyObject *text, tvx::complex128 *out) { return from_text(text, out); }

void add_real_text_casts(std::vector<PyArrayMethod_Spec *> &methods) { add_text_casts<tvx::float128>(methods); }
void add_complex_text_casts(std::vector<PyArrayMethod_Spec *> &methods)
{
    add_text_casts<tvx::complex128>(methods);
}

}  // namespace tvxnp
