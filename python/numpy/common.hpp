// common.hpp - what every source of the extension tamvex_numpy._core shares:
// numpy's C API (one table for the whole extension, imported by module.cpp),
// element loads and stores, and the DType objects.
//
// An element of float128 is 16 bytes, the leading part (hi) then the
// trailing part (lo), each a binary64 in the machine's byte order: exactly
// the memory of one tamvex.  An element of complex128 is the real part then
// the imaginary part, each one such float128 element.  numpy hands loops
// pointers of any alignment, so every element goes in and out by memcpy.
#ifndef TAMVEX_NUMPY_COMMON_HPP
#define TAMVEX_NUMPY_COMMON_HPP

#include <Python.h>

#include <cstring>
#include <type_traits>
#include <vector>

#define PY_ARRAY_UNIQUE_SYMBOL tamvex_numpy_ARRAY_API
#define PY_UFUNC_UNIQUE_SYMBOL tamvex_numpy_UFUNC_API
#define NPY_NO_DEPRECATED_API NPY_2_0_API_VERSION
#define NPY_TARGET_VERSION NPY_2_0_API_VERSION
#ifndef TAMVEX_NUMPY_IMPORTS_API
#define NO_IMPORT_ARRAY
#define NO_IMPORT_UFUNC
#endif
#include <numpy/arrayobject.h>
#include <numpy/dtype_api.h>
#include <numpy/ufuncobject.h>

#include "tamvex.hpp"
#include "tamvex_complex.hpp"

namespace tvxnp {

// The leading and the trailing part.
inline double hi_of(const tvx::float128 &x) { return _tamvex_hi(x.data); }
inline double lo_of(const tvx::float128 &x) { return _tamvex_lo(x.data); }

inline tvx::float128 load_real(const char *p)
{
    tvx::float128 x;
    std::memcpy(static_cast<void *>(&x.data), p, sizeof x.data);
    return x;
}

inline void store_real(char *p, const tvx::float128 &x)
{
    std::memcpy(p, &x.data, sizeof x.data);
}

inline tvx::complex128 load_complex(const char *p)
{
    return tvx::complex128(load_real(p), load_real(p + 16));
}

inline void store_complex(char *p, const tvx::complex128 &z)
{
    store_real(p, z.real());
    store_real(p + 16, z.imag());
}

// The element type of each DType and its traits.
template <class T>
struct element;

// Whether the element type is complex: the two are told apart by this,
// never by their size.
template <class T>
constexpr bool is_complex_v = std::is_same_v<T, tvx::complex128>;

template <>
struct element<tvx::float128> {
    static constexpr npy_intp size = 16;
    static tvx::float128 load(const char *p) { return load_real(p); }
    static void store(char *p, const tvx::float128 &x) { store_real(p, x); }
};

template <>
struct element<tvx::complex128> {
    static constexpr npy_intp size = 32;
    static tvx::complex128 load(const char *p) { return load_complex(p); }
    static void store(char *p, const tvx::complex128 &z) { store_complex(p, z); }
};

// The two DType classes (instances of numpy's DType metaclass) and their
// single descriptor instances; dtypes.cpp makes them.
extern PyArray_DTypeMeta Float128DType;
extern PyArray_DTypeMeta Complex128DType;
PyArray_Descr *float128_descr();
PyArray_Descr *complex128_descr();

// numpy's integer DTypes with their C types, in numpy's order: X(C type,
// DType) for each.
#define TVXNP_NUMPY_INTEGERS(X)                                                                              \
    X(npy_byte, PyArray_ByteDType) X(npy_ubyte, PyArray_UByteDType) X(npy_short, PyArray_ShortDType)         \
    X(npy_ushort, PyArray_UShortDType) X(npy_int, PyArray_IntDType) X(npy_uint, PyArray_UIntDType)           \
    X(npy_long, PyArray_LongDType) X(npy_ulong, PyArray_ULongDType) X(npy_longlong, PyArray_LongLongDType) \
    X(npy_ulonglong, PyArray_ULongLongDType)

#define TVXNP_DTYPE_ADDRESS(C, D) &D,

// numpy's DTypes that promote with float128 to float128: those whose every
// value a float128 holds exactly (bool, the integers, float16, float32,
// float64), and Python int and float.
inline std::vector<PyArray_DTypeMeta *> numpy_real_dtypes()
{
    return {&PyArray_BoolDType,
            TVXNP_NUMPY_INTEGERS(TVXNP_DTYPE_ADDRESS)
            &PyArray_HalfDType, &PyArray_FloatDType, &PyArray_DoubleDType,
            &PyArray_PyLongDType, &PyArray_PyFloatDType};
}

// numpy's DTypes that promote with either of ours to complex128: complex64,
// complex128 and Python complex.
inline std::vector<PyArray_DTypeMeta *> numpy_complex_dtypes()
{
    return {&PyArray_CFloatDType, &PyArray_CDoubleDType, &PyArray_PyComplexDType};
}

// numpy reads a list of PyType_Slot up to the first slot id 0: the list's
// end, and the id of a slot left out (numpy stops there).
constexpr int slot_list_end = 0;

template <class T>
PyArray_DTypeMeta *dtype_of();
template <>
inline PyArray_DTypeMeta *dtype_of<tvx::float128>() { return &Float128DType; }
template <>
inline PyArray_DTypeMeta *dtype_of<tvx::complex128>() { return &Complex128DType; }

// The scalar types tamvex_numpy.float128 and tamvex_numpy.complex128
// (scalars.cpp), subclasses of np.floating / np.complexfloating.
extern PyTypeObject Float128Scalar;
extern PyTypeObject Complex128Scalar;

// Python object <-> element value (scalars.cpp).  The getters return a new
// reference to a float128 / complex128 scalar holding the bits, or null
// with an exception set; the setters return 0, or -1 with an exception set
// and *out unchanged.  tamvex_*_object give a tamvex.Float128 / Complex128.
PyObject *real_to_object(const tvx::float128 &x);
PyObject *complex_to_object(const tvx::complex128 &z);
PyObject *tamvex_real_object(const tvx::float128 &x);
PyObject *tamvex_complex_object(const tvx::complex128 &z);
int real_from_object(PyObject *obj, tvx::float128 *out);
int complex_from_object(PyObject *obj, tvx::complex128 *out);

// The binary64 nearest a value: the single sum hi + lo, a zero keeping the
// sign of its leading part ({-0, +0} is -0, as its text).
inline double double_of(const tvx::float128 &x)
{
    const double s = hi_of(x) + lo_of(x);
    return s == 0.0 && hi_of(x) == 0.0 ? hi_of(x) : s;
}

// Whether the scalar types are numpy scalars, subclasses of np.floating and
// np.complexfloating: from numpy 2.1 (scalars.cpp).
bool numpy_scalars();

// Registration steps, run once by module.cpp in this order; each returns 0,
// or -1 with an exception set.
int init_scalar_types(PyObject *module);
int init_dtypes(PyObject *module);
int name_scalar_dtypes();   // after init_dtypes (scalars.cpp)
int init_real_ufuncs();
int init_complex_ufuncs();
int init_linear_ufuncs();
int init_promoters();

}  // namespace tvxnp

#endif
