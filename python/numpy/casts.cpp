// casts.cpp - the numeric casts of float128 and complex128.
//
//  into float128, exact ("safe"): bool, every integer type, float16/32/64.
//    An integer of up to 53 bits is hi with lo = +0; a 64-bit one is its
//    nearest binary64 hi and the exact remainder lo (at most 11 bits).
//  from float128, rounded to nearest, ties to even ("same_kind"):
//    float64 is the single binary64 sum hi + lo (a zero with the sign of
//    hi); float32 and float16 round the exact value once (round to odd
//    into binary64, then to the format).
//  from float128 to integers ("unsafe"): truncated toward zero, exact for
//    every value in range.  A NaN or a value whose truncation is out of range
//    gives the type's minimum (0 for unsigned types) and raises the invalid
//    floating-point flag, which numpy reports as "invalid value encountered
//    in cast", as it does for float64.
//  long double -> float128 ("same_kind"): hi and the remainder, exact for
//    the x87 format within the binary64 range.
//  unstructured void of the element size ('V16', 'V32') -> the element,
//    bytes unchanged ("unsafe"); other voids are refused.
//  float128 -> bool ("unsafe"): true unless the value is zero (NaN is true).
//  into complex128 ("safe"): every type above as the real part with +0
//    imaginary part, float128 itself, complex64 and complex128 part by part.
//  from complex128 ("same_kind"): complex128 and complex64, each part
//    rounded as float64 / float32 above.
//  complex128 -> float128, float64, float32 ("unsafe"): the real part (as
//    above), with numpy's ComplexWarning "Casting complex values to real
//    discards the imaginary part" once a cast, as numpy's complex types give.
//  float128 -> long double ("same_kind"): hi + lo rounded once (one long
//    double addition of the exact lanes).
#include "casts.hpp"

#include <cfenv>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace tvxnp {

PyArrayMethod_Spec *make_cast(const char *name, PyArray_DTypeMeta *from, PyArray_DTypeMeta *to,
                              NPY_CASTING casting, int flags, PyArrayMethod_StridedLoop *loop,
                              void *resolve_descriptors)
{
    PyArray_DTypeMeta **dtypes = new PyArray_DTypeMeta *[2]{from, to};
    PyType_Slot *slots = new PyType_Slot[4]{
        {NPY_METH_strided_loop, reinterpret_cast<void *>(loop)},
        {NPY_METH_unaligned_strided_loop, reinterpret_cast<void *>(loop)},
        {resolve_descriptors ? NPY_METH_resolve_descriptors : slot_list_end, resolve_descriptors},
        {slot_list_end, nullptr}};
    return new PyArrayMethod_Spec{name, 1, 1, casting,
                                  static_cast<NPY_ARRAYMETHOD_FLAGS>(flags | NPY_METH_SUPPORTS_UNALIGNED),
                                  dtypes, slots};
}

namespace {

constexpr int exact_flags = NPY_METH_NO_FLOATINGPOINT_ERRORS;

template <class S>
S load_as(const char *p)
{
    S v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class S>
void store_as(char *p, S v)
{
    std::memcpy(p, &v, sizeof v);
}

// An integer or binary floating value as float128, exactly.
template <class S>
tvx::float128 real_of(S v)
{
    if constexpr (std::is_integral_v<S> && sizeof(S) == 8) {
        const double hi = static_cast<double>(v);
        const __int128 rem = static_cast<__int128>(v) - static_cast<__int128>(hi);
        return tvx::float128(tamvex_from_hi_lo(hi, static_cast<double>(rem)));
    } else {
        return tvx::float128(static_cast<double>(v));
    }
}

tvx::float128 real_of_half(npy_half h)
{
    // Binary16 fields: sign, 5-bit exponent (bias 15), 10-bit fraction.
    const int sign = h >> 15, exponent = (h >> 10) & 0x1f, fraction = h & 0x3ff;
    double magnitude;
    if (exponent == 0x1f)
        magnitude = fraction ? NAN : INFINITY;
    else if (exponent == 0)
        magnitude = std::ldexp(static_cast<double>(fraction), -24);
    else
        magnitude = std::ldexp(static_cast<double>(fraction | 0x400), exponent - 25);
    return tvx::float128(sign ? -magnitude : magnitude);
}

template <class S>
void to_real(const char *in, char *out)
{
    store_real(out, real_of(load_as<S>(in)));
}

// long double (x87: 64-bit significand, exact here; binary128 elsewhere:
// lo rounded): hi its nearest binary64, lo the remainder.  Values beyond
// the binary64 range become infinities or lose bits to underflow.
void longdouble_to_real(const char *in, char *out)
{
    const long double v = load_as<long double>(in);
    const double hi = static_cast<double>(v);
    const double lo = std::isfinite(hi) ? static_cast<double>(v - hi) : 0.0;
    store_real(out, tvx::float128(tamvex_from_hi_lo(hi, lo)));
}

void half_to_real(const char *in, char *out) { store_real(out, real_of_half(load_as<npy_half>(in))); }

template <class S>
void to_complex(const char *in, char *out)
{
    store_complex(out, tvx::complex128(real_of(load_as<S>(in)), tvx::float128(0.0)));
}

void half_to_complex(const char *in, char *out)
{
    store_complex(out, tvx::complex128(real_of_half(load_as<npy_half>(in)), tvx::float128(0.0)));
}

template <class S>
void pair_to_complex(const char *in, char *out)
{
    store_complex(out, tvx::complex128(real_of(load_as<S>(in)), real_of(load_as<S>(in + sizeof(S)))));
}

void real_to_complex(const char *in, char *out)
{
    store_complex(out, tvx::complex128(load_real(in), tvx::float128(0.0)));
}

void copy16(const char *in, char *out) { std::memmove(out, in, 16); }
void copy32(const char *in, char *out) { std::memmove(out, in, 32); }

// hi + lo rounded to odd in binary64: the sum itself when exact, else the
// neighbour of the exact value with an odd last bit.  It keeps the
// information of the discarded bits, so that rounding it once more, to a
// format of p <= 51 bits (53 >= p + 2), rounds the exact value correctly.
double odd_of(const tvx::float128 &x)
{
    const double a = hi_of(x), b = lo_of(x);
    const double s = a + b;
    if (s == 0.0 && a == 0.0)
        return a;
    if (!std::isfinite(s))
        return s;
    const double bb = s - a;
    const double err = (a - (s - bb)) + (b - bb);
    if (err == 0.0)
        return s;
    const double below = err > 0.0 ? s : std::nextafter(s, -INFINITY);
    const double above = std::nextafter(below, INFINITY);
    std::uint64_t bits;
    std::memcpy(&bits, &below, sizeof bits);
    // Below zero the magnitudes run the other way, but the test stays on
    // the last bit of the significand, which is what round to odd needs.
    return (bits & 1) ? below : above;
}

// hi + lo rounded once to binary32.
float float_of(const tvx::float128 &x) { return static_cast<float>(odd_of(x)); }

// hi + lo rounded once to binary16 (ties to even): the value rounded to odd
// is m * 2^q with q the quantum of its binade (2^-24 below 2^-14), m rounded
// to an integer (ties to even, the default rounding of nearbyint), then
// encoded; m = 2^11 carries into the exponent field.  65520 and beyond
// (halfway past the largest binary16, 65504) is infinity.
npy_half half_of(const tvx::float128 &x)
{
    const double d = odd_of(x);
    const npy_half sign = std::signbit(d) ? 0x8000 : 0;
    const double a = std::fabs(d);
    if (std::isnan(a))
        return sign | 0x7e00;
    if (a == 0.0)
        return sign;
    if (a >= 65520.0)
        return sign | 0x7c00;
    int e = 0;
    std::frexp(a, &e);
    const int q = std::max(e - 11, -24);
    const int m = static_cast<int>(std::nearbyint(std::ldexp(a, -q)));
    if (q == -24)
        return sign | static_cast<npy_half>(m);
    return sign | static_cast<npy_half>(((q + 25) << 10) + (m - 1024));
}

void real_to_half(const char *in, char *out) { store_as(out, half_of(load_real(in))); }

void real_to_double(const char *in, char *out) { store_as(out, double_of(load_real(in))); }
void real_to_float(const char *in, char *out) { store_as(out, float_of(load_real(in))); }

void real_to_longdouble(const char *in, char *out)
{
    const tvx::float128 x = load_real(in);
    store_as(out, static_cast<long double>(hi_of(x)) + static_cast<long double>(lo_of(x)));
}

void complex_to_real(const char *in, char *out) { store_real(out, load_complex(in).real()); }
void complex_to_double(const char *in, char *out) { store_as(out, double_of(load_complex(in).real())); }
void complex_to_float(const char *in, char *out) { store_as(out, float_of(load_complex(in).real())); }

// The loop of a cast that drops the imaginary part, after numpy's warning.
template <void (*Convert)(const char *, char *)>
int discarding_get_loop(PyArrayMethod_Context *, int, int, const npy_intp *, PyArrayMethod_StridedLoop **out_loop,
                        NpyAuxData **out_data, NPY_ARRAYMETHOD_FLAGS *flags)
{
    PyObject *exceptions = PyImport_ImportModule("numpy.exceptions");
    PyObject *warning = exceptions ? PyObject_GetAttrString(exceptions, "ComplexWarning") : nullptr;
    Py_XDECREF(exceptions);
    if (!warning)
        return -1;
    const int r = PyErr_WarnEx(warning, "Casting complex values to real discards the imaginary part", 1);
    Py_DECREF(warning);
    if (r < 0)
        return -1;
    *out_loop = cast_loop<Convert>;
    *out_data = nullptr;
    *flags = static_cast<NPY_ARRAYMETHOD_FLAGS>(exact_flags);
    return 0;
}

template <void (*Convert)(const char *, char *)>
PyArrayMethod_Spec *discarding_cast(const char *name, PyArray_DTypeMeta *to)
{
    PyArray_DTypeMeta **dtypes = new PyArray_DTypeMeta *[2]{nullptr, to};
    PyType_Slot *slots = new PyType_Slot[2]{
        {NPY_METH_get_loop, reinterpret_cast<void *>(discarding_get_loop<Convert>)},
        {slot_list_end, nullptr}};
    return new PyArrayMethod_Spec{name, 1, 1, NPY_UNSAFE_CASTING,
                                  static_cast<NPY_ARRAYMETHOD_FLAGS>(exact_flags | NPY_METH_SUPPORTS_UNALIGNED),
                                  dtypes, slots};
}

void complex_to_cdouble(const char *in, char *out)
{
    const tvx::complex128 z = load_complex(in);
    store_as(out, double_of(z.real()));
    store_as(out + 8, double_of(z.imag()));
}

void complex_to_cfloat(const char *in, char *out)
{
    const tvx::complex128 z = load_complex(in);
    store_as(out, float_of(z.real()));
    store_as(out + 4, float_of(z.imag()));
}

void real_to_bool(const char *in, char *out)
{
    const tvx::float128 x = load_real(in);
    store_as<npy_bool>(out, !(x == tvx::float128(0.0)));
}

// Truncation toward zero into the integer type I; see the top of the file
// for NaN and out of range.  The bounds min - 1 and max + 1 are exact
// double-double values ({-2^63, -1} for int64).
template <class I>
void real_to_int(const char *in, char *out)
{
    const tvx::float128 x = load_real(in);
    const double lmin = static_cast<double>(std::numeric_limits<I>::min());
    const tvx::float128 below(std::is_signed_v<I> && sizeof(I) == 8 ? tamvex_from_hi_lo(lmin, -1.0)
                                                                     : tamvex_from_double(lmin - 1.0));
    const tvx::float128 above(std::ldexp(1.0, std::numeric_limits<I>::digits));
    // A NaN or infinite trailing part ({3, NaN}) is NaN as a whole, though
    // the comparisons look at the leading part first.
    if (!std::isfinite(lo_of(x)) || !(below < x && x < above)) {
        std::feraiseexcept(FE_INVALID);
        store_as<I>(out, std::numeric_limits<I>::min());
        return;
    }
    const tvx::float128 t = tvx::trunc(x);
    const __int128 v = static_cast<__int128>(hi_of(t)) + static_cast<__int128>(lo_of(t));
    store_as<I>(out, static_cast<I>(v));
}

// Unstructured void of the element's size ('V16' / 'V32', such as a view of
// an array of the dtype as 'V16') -> the element, bytes as they are
// ("unsafe").  Any other void, structured ones included, is refused with
// TypeError (numpy would otherwise reach a legacy cast table that has no
// entry for a new DType).
template <class T>
NPY_CASTING void_resolve(PyArrayMethodObject_tag *, PyArray_DTypeMeta *const *, PyArray_Descr *const *given,
                         PyArray_Descr **loop, npy_intp *)
{
    PyArray_Descr *from = given[0];
    if (from->elsize != element<T>::size || PyDataType_HASFIELDS(from) || PyDataType_HASSUBARRAY(from)) {
        PyErr_Format(PyExc_TypeError, "cannot cast %R to tamvex_numpy.%s: only unstructured 'V%d' is taken",
                     reinterpret_cast<PyObject *>(from), is_complex_v<T> ? "complex128" : "float128",
                     static_cast<int>(element<T>::size));
        return static_cast<NPY_CASTING>(-1);
    }
    PyArray_Descr *to = is_complex_v<T> ? complex128_descr() : float128_descr();
    Py_INCREF(from);
    Py_INCREF(to);
    loop[0] = from;
    loop[1] = to;
    return NPY_UNSAFE_CASTING;
}

template <class S>
void add_from_builtin(std::vector<PyArrayMethod_Spec *> &methods, PyArray_DTypeMeta *from)
{
    methods.push_back(make_cast("to_tamvex_float128", from, nullptr, NPY_SAFE_CASTING, exact_flags,
                                cast_loop<to_real<S>>));
}

template <class I>
void add_integer(std::vector<PyArrayMethod_Spec *> &methods, PyArray_DTypeMeta *dtype)
{
    add_from_builtin<I>(methods, dtype);
    methods.push_back(make_cast("tamvex_float128_to_integer", nullptr, dtype, NPY_UNSAFE_CASTING, 0,
                                cast_loop<real_to_int<I>>));
}

template <class S>
void add_to_complex(std::vector<PyArrayMethod_Spec *> &methods, PyArray_DTypeMeta *from)
{
    methods.push_back(make_cast("to_tamvex_complex128", from, nullptr, NPY_SAFE_CASTING, exact_flags,
                                cast_loop<to_complex<S>>));
}

}  // namespace

std::vector<PyArrayMethod_Spec *> real_casts()
{
    std::vector<PyArrayMethod_Spec *> methods;
    methods.push_back(make_cast("tamvex_float128_copy", nullptr, nullptr, NPY_NO_CASTING, exact_flags,
                                cast_loop<copy16>));
    add_from_builtin<npy_bool>(methods, &PyArray_BoolDType);
#define TVXNP_ADD_INTEGER(C, D) add_integer<C>(methods, &D);
    TVXNP_NUMPY_INTEGERS(TVXNP_ADD_INTEGER)
#undef TVXNP_ADD_INTEGER
    methods.push_back(make_cast("float16_to_tamvex_float128", &PyArray_HalfDType, nullptr, NPY_SAFE_CASTING,
                                exact_flags, cast_loop<half_to_real>));
    add_from_builtin<float>(methods, &PyArray_FloatDType);
    add_from_builtin<double>(methods, &PyArray_DoubleDType);
    methods.push_back(make_cast("void_to_tamvex_float128", &PyArray_VoidDType, nullptr, NPY_UNSAFE_CASTING,
                                exact_flags, cast_loop<copy16>,
                                reinterpret_cast<void *>(void_resolve<tvx::float128>)));
    methods.push_back(make_cast("longdouble_to_tamvex_float128", &PyArray_LongDoubleDType, nullptr,
                                NPY_SAME_KIND_CASTING, exact_flags, cast_loop<longdouble_to_real>));
    methods.push_back(make_cast("tamvex_float128_to_float64", nullptr, &PyArray_DoubleDType,
                                NPY_SAME_KIND_CASTING, exact_flags, cast_loop<real_to_double>));
    methods.push_back(make_cast("tamvex_float128_to_float16", nullptr, &PyArray_HalfDType, NPY_SAME_KIND_CASTING,
                                exact_flags, cast_loop<real_to_half>));
    methods.push_back(make_cast("tamvex_float128_to_longdouble", nullptr, &PyArray_LongDoubleDType,
                                NPY_SAME_KIND_CASTING, exact_flags, cast_loop<real_to_longdouble>));
    methods.push_back(make_cast("tamvex_float128_to_float32", nullptr, &PyArray_FloatDType,
                                NPY_SAME_KIND_CASTING, exact_flags, cast_loop<real_to_float>));
    methods.push_back(make_cast("tamvex_float128_to_bool", nullptr, &PyArray_BoolDType, NPY_UNSAFE_CASTING,
                                exact_flags, cast_loop<real_to_bool>));
    add_real_text_casts(methods);
    return methods;
}

std::vector<PyArrayMethod_Spec *> complex_casts()
{
    std::vector<PyArrayMethod_Spec *> methods;
    methods.push_back(make_cast("tamvex_complex128_copy", nullptr, nullptr, NPY_NO_CASTING, exact_flags,
                                cast_loop<copy32>));
    add_to_complex<npy_bool>(methods, &PyArray_BoolDType);
#define TVXNP_ADD_TO_COMPLEX(C, D) add_to_complex<C>(methods, &D);
    TVXNP_NUMPY_INTEGERS(TVXNP_ADD_TO_COMPLEX)
#undef TVXNP_ADD_TO_COMPLEX
    methods.push_back(make_cast("float16_to_tamvex_complex128", &PyArray_HalfDType, nullptr,
                                NPY_SAFE_CASTING, exact_flags, cast_loop<half_to_complex>));
    add_to_complex<float>(methods, &PyArray_FloatDType);
    add_to_complex<double>(methods, &PyArray_DoubleDType);
    methods.push_back(make_cast("void_to_tamvex_complex128", &PyArray_VoidDType, nullptr, NPY_UNSAFE_CASTING,
                                exact_flags, cast_loop<copy32>,
                                reinterpret_cast<void *>(void_resolve<tvx::complex128>)));
    methods.push_back(make_cast("tamvex_float128_to_tamvex_complex128", &Float128DType, nullptr,
                                NPY_SAFE_CASTING, exact_flags, cast_loop<real_to_complex>));
    methods.push_back(make_cast("complex64_to_tamvex_complex128", &PyArray_CFloatDType, nullptr,
                                NPY_SAFE_CASTING, exact_flags, cast_loop<pair_to_complex<float>>));
    methods.push_back(make_cast("complex128_to_tamvex_complex128", &PyArray_CDoubleDType, nullptr,
                                NPY_SAFE_CASTING, exact_flags, cast_loop<pair_to_complex<double>>));
    methods.push_back(make_cast("tamvex_complex128_to_complex128", nullptr, &PyArray_CDoubleDType,
                                NPY_SAME_KIND_CASTING, exact_flags, cast_loop<complex_to_cdouble>));
    methods.push_back(make_cast("tamvex_complex128_to_complex64", nullptr, &PyArray_CFloatDType,
                                NPY_SAME_KIND_CASTING, exact_flags, cast_loop<complex_to_cfloat>));
    methods.push_back(discarding_cast<complex_to_real>("tamvex_complex128_to_tamvex_float128", &Float128DType));
    methods.push_back(discarding_cast<complex_to_double>("tamvex_complex128_to_float64", &PyArray_DoubleDType));
    methods.push_back(discarding_cast<complex_to_float>("tamvex_complex128_to_float32", &PyArray_FloatDType));
    add_complex_text_casts(methods);
    return methods;
}

}  // namespace tvxnp
