// dtypes.cpp - the DType classes Float128DType and Complex128DType, their
// single descriptors tamvex_numpy.float128 and tamvex_numpy.complex128, and
// the per-element slots numpy calls on them: reading and storing elements,
// finding the dtype of Python objects, promotion, and the comparison and
// arg-extremum functions behind np.sort, np.argsort, np.argmax, np.argmin.
//
// The descriptors are never mistaken for numpy's own float128 (the x87 long
// double) or complex128: their repr and str name the module,
// "tamvex_numpy.float128" / "tamvex_numpy.complex128".
#include "common.hpp"
#include "casts.hpp"
#include "text.hpp"

#include <algorithm>
#include <utility>

namespace tvxnp {

// Static objects, zero-filled; make_dtype fills in the type and readies it.
PyArray_DTypeMeta Float128DType;
PyArray_DTypeMeta Complex128DType;

namespace {

// The first id of the arrfuncs slots: numpy 2.4 moved them from 1 << 10 to
// 1 << 11, and each release takes only its own numbering, so it is chosen
// by the running numpy's C API version, as numpy's maintainers advise for
// extensions built for the 2.0 API.
constexpr int arrfuncs_offset_numpy_2_0 = 1 << 10;
constexpr int arrfuncs_offset_numpy_2_4 = 1 << 11;
constexpr unsigned numpy_2_4_feature_version = 0x15;

int arrfuncs_offset()
{
    return PyArray_GetNDArrayCFeatureVersion() >= numpy_2_4_feature_version ? arrfuncs_offset_numpy_2_4
                                                                             : arrfuncs_offset_numpy_2_0;
}

// The arrfuncs slots set here, numbered from the offset as numpy's
// NPY_DT_PyArray_ArrFuncs_* macros number them (numpy/dtype_api.h; the
// macros carry the offset of the numpy they come with).
enum ArrFuncsSlot : int {
    ArrFuncs_compare = 5,
    ArrFuncs_argmax = 6,
    ArrFuncs_scanfunc = 8,
    ArrFuncs_fromstr = 9,
    ArrFuncs_nonzero = 10,
    ArrFuncs_fill = 11,
    ArrFuncs_argmin = 22,
};

int arrfuncs_slot(ArrFuncsSlot slot) { return arrfuncs_offset() + slot; }

// The descriptors' type numbers.  numpy gives a new DType's descriptor -1,
// and before numpy 2.6 np.einsum indexes its tables of numpy's own types
// with it (a crash, or zeros); a number past those tables and outside the
// legacy user-type range (256 + registered count) makes np.einsum refuse
// the dtype with TypeError "invalid data type for einsum", as it refuses
// numpy's string DType (2056).  Every other use of the number is as of -1:
// "not one of numpy's types".
constexpr int float128_type_number = 3000;
constexpr int complex128_type_number = 3001;

// The descriptors' one-letter codes (dtype.char), letters np.dtype() does
// not know: numpy gives a new DType's descriptor '\0', which np.dtype()
// reads as bool, so that np.vectorize(f)(a), which rebuilds its result's
// dtype from the char, silently made bool arrays; with these it raises
// TypeError "data type 'y' not understood" (give otypes=[a.dtype]).
constexpr char float128_char = 'y';
constexpr char complex128_char = 'Y';

PyArray_Descr *float128_singleton = nullptr;
PyArray_Descr *complex128_singleton = nullptr;

bool is_complex_dtype(PyTypeObject *t) { return t == reinterpret_cast<PyTypeObject *>(&Complex128DType); }

PyArray_Descr *singleton_of(PyTypeObject *cls)
{
    return is_complex_dtype(cls) ? complex128_singleton : float128_singleton;
}

// DType(): the one descriptor; no arguments are taken.
PyObject *dtype_new(PyTypeObject *cls, PyObject *args, PyObject *kwds)
{
    if (PyTuple_GET_SIZE(args) != 0 || (kwds && PyDict_GET_SIZE(kwds) != 0)) {
        PyErr_Format(PyExc_TypeError, "%s takes no arguments", cls->tp_name);
        return nullptr;
    }
    PyArray_Descr *d = singleton_of(cls);
    Py_INCREF(d);
    return reinterpret_cast<PyObject *>(d);
}

PyObject *dtype_repr(PyObject *self)
{
    return PyUnicode_FromString(is_complex_dtype(Py_TYPE(self)) ? "tamvex_numpy.complex128"
                                                                : "tamvex_numpy.float128");
}

// descr == DType class is true for the descriptor's own class (so that
// a.dtype == tamvex_numpy.float128 holds, as a.dtype == np.float64 does);
// every other comparison is numpy's.
PyObject *dtype_richcompare(PyObject *self, PyObject *other, int op)
{
    if ((op == Py_EQ || op == Py_NE) && PyType_Check(other)
        && Py_TYPE(other) == &PyArrayDTypeMeta_Type) {
        const bool same = reinterpret_cast<PyTypeObject *>(other) == Py_TYPE(self);
        return PyBool_FromLong((op == Py_EQ) == same);
    }
    return PyArrayDescr_Type.tp_richcompare(self, other, op);
}

// Pickled as a call of the DType class with no arguments, which gives the
// descriptor back.
PyObject *dtype_reduce(PyObject *self, PyObject *)
{
    return Py_BuildValue("(O())", reinterpret_cast<PyObject *>(Py_TYPE(self)));
}

// dtype.name: the same text (numpy would make "Float128DType128" of the
// class name and the size in bits).
PyObject *dtype_name(PyObject *self, void *) { return dtype_repr(self); }

PyGetSetDef dtype_getset[] = {
    {"name", dtype_name, nullptr, "The name, as the repr: tamvex_numpy.float128 / tamvex_numpy.complex128.",
     nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyMethodDef dtype_methods[] = {
    {"__reduce__", dtype_reduce, METH_NOARGS, "Pickle as the DType class called with no arguments."},
    {nullptr, nullptr, 0, nullptr},
};

PyArray_Descr *discover_descr(PyArray_DTypeMeta *cls, PyObject *)
{
    PyArray_Descr *d = singleton_of(reinterpret_cast<PyTypeObject *>(cls));
    Py_INCREF(d);
    return d;
}

// Every descriptor is the canonical one (native byte order, nothing else).
PyArray_Descr *ensure_canonical(PyArray_Descr *descr)
{
    Py_INCREF(descr);
    return descr;
}

PyArray_Descr *default_descr(PyArray_DTypeMeta *cls)
{
    return discover_descr(cls, nullptr);
}

// Whether dtype is one of list.
bool listed(PyArray_DTypeMeta *dtype, const std::vector<PyArray_DTypeMeta *> &list)
{
    return std::find(list.begin(), list.end(), dtype) != list.end();
}

// Whether other promotes with float128 to float128, and whether it
// promotes with either of ours to complex128.
bool promotes_to_real(PyArray_DTypeMeta *other)
{
    return other == &Float128DType || listed(other, numpy_real_dtypes());
}

bool promotes_to_complex(PyArray_DTypeMeta *other)
{
    return other == &Complex128DType || listed(other, numpy_complex_dtypes());
}

PyArray_DTypeMeta *common_dtype(PyArray_DTypeMeta *cls, PyArray_DTypeMeta *other)
{
    PyArray_DTypeMeta *result = nullptr;
    if (promotes_to_real(other))
        result = cls;
    else if (promotes_to_complex(other))
        result = &Complex128DType;
    if (!result) {
        Py_INCREF(Py_NotImplemented);
        return reinterpret_cast<PyArray_DTypeMeta *>(Py_NotImplemented);
    }
    Py_INCREF(result);
    return result;
}

PyObject *real_getitem(PyArray_Descr *, char *p) { return real_to_object(load_real(p)); }
PyObject *complex_getitem(PyArray_Descr *, char *p) { return complex_to_object(load_complex(p)); }

int real_setitem(PyArray_Descr *, PyObject *obj, char *p)
{
    tvx::float128 x;
    if (real_from_object(obj, &x) < 0)
        return -1;
    store_real(p, x);
    return 0;
}

int complex_setitem(PyArray_Descr *, PyObject *obj, char *p)
{
    tvx::complex128 z;
    if (complex_from_object(obj, &z) < 0)
        return -1;
    store_complex(p, z);
    return 0;
}

// The order of np.sort for float128: the order of tamvex_cmp, NaNs last
// (all NaNs equal), as numpy orders float64.
int real_order(const tvx::float128 &a, const tvx::float128 &b)
{
    const bool na = tvx::isnan(a), nb = tvx::isnan(b);
    if (na || nb)
        return na == nb ? 0 : (na ? 1 : -1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

int real_compare(const void *a, const void *b, void *)
{
    return real_order(load_real(static_cast<const char *>(a)), load_real(static_cast<const char *>(b)));
}

// complex128: numpy's order of complex values.  Values without NaN come
// first, by real part and then by imaginary part; then those with a NaN
// imaginary part only (by real part), a NaN real part only (by imaginary
// part), and NaN in both.
int complex_compare(const void *a, const void *b, void *)
{
    const tvx::complex128 x = load_complex(static_cast<const char *>(a));
    const tvx::complex128 y = load_complex(static_cast<const char *>(b));
    auto nan_class = [](const tvx::complex128 &z) {
        return (tvx::isnan(z.real()) ? 2 : 0) + (tvx::isnan(z.imag()) ? 1 : 0);
    };
    const int cx = nan_class(x), cy = nan_class(y);
    if (cx != cy)
        return cx < cy ? -1 : 1;
    const int r = real_order(x.real(), y.real());
    return r != 0 ? r : real_order(x.imag(), y.imag());
}

// The index of the first largest (Sign = 1) or smallest (Sign = -1) element,
// or of the first NaN when there is one, as numpy's argmax/argmin of float64.
template <int Sign>
int real_arg_extremum(void *data, npy_intp n, npy_intp *index, void *)
{
    const char *p = static_cast<const char *>(data);
    *index = 0;
    if (n <= 0)
        return 0;
    tvx::float128 best = load_real(p);
    if (tvx::isnan(best))
        return 0;
    for (npy_intp i = 1; i < n; ++i) {
        const tvx::float128 v = load_real(p + 16 * i);
        if (tvx::isnan(v)) {
            *index = i;
            return 0;
        }
        if (Sign > 0 ? best < v : v < best) {
            best = v;
            *index = i;
        }
    }
    return 0;
}

// nonzero (np.nonzero, count_nonzero, where(a), bool(a)): true unless the
// value is zero, as the cast to bool (NaN is true); complex: either part.
npy_bool real_nonzero(void *p, void *)
{
    return !(load_real(static_cast<const char *>(p)) == tvx::float128(0.0));
}

npy_bool complex_nonzero(void *p, void *)
{
    const char *q = static_cast<const char *>(p);
    return real_nonzero(const_cast<char *>(q), nullptr) || real_nonzero(const_cast<char *>(q + 16), nullptr);
}

// fill (np.arange with a dtype, np.linspace's steps): data[0] and data[1]
// are given; element i becomes data[0] + i * (data[1] - data[0]), each step
// one float128 operation, as numpy fills float64 with start + i * delta.
int real_fill(void *data, npy_intp length, void *)
{
    char *p = static_cast<char *>(data);
    if (length < 2)
        return 0;
    const tvx::float128 start = load_real(p);
    const tvx::float128 delta = load_real(p + 16) - start;
    for (npy_intp i = 2; i < length; ++i)
        store_real(p + 16 * i, start + tvx::float128(static_cast<double>(i)) * delta);
    return 0;
}

// copyswap / copyswapn (byteswap, np.place, flat assignment, structured
// fields): copy elements (src may be null: nothing to copy) and, when swap
// is set, reverse the bytes of each binary64 lane, as numpy swaps
// complex128 part by part.  numpy's DType API has no slot for these; they
// go into the descriptor's legacy function table (PyDataType_GetArrFuncs),
// which numpy fills with defaults that lack them.
template <npy_intp Size>
void copyswapn(void *dst, npy_intp dstride, void *src, npy_intp sstride, npy_intp n, int swap, void *)
{
    char *d = static_cast<char *>(dst);
    const char *s = static_cast<const char *>(src);
    for (npy_intp i = 0; i < n; ++i, d += dstride) {
        if (s) {
            std::memmove(d, s, Size);
            s += sstride;
        }
        if (swap)
            for (npy_intp lane = 0; lane < Size; lane += 8)
                for (int k = 0; k < 4; ++k)
                    std::swap(d[lane + k], d[lane + 7 - k]);
    }
}

template <npy_intp Size>
void copyswap(void *dst, void *src, int swap, void *arr)
{
    copyswapn<Size>(dst, 0, src, 0, 1, swap, arr);
}

// The descriptor's kind (dtype.kind), numpy's 'f' / 'c': libraries choose
// their numeric paths by it (pandas' Series.round copied a column of kind
// '\0' unchanged, its groupby refused it).  Only where the scalar types are
// numpy scalars (not numpy 2.0) and where numpy does not build dtype.str
// from the kind and size: numpy 2.2 would name the dtype '|f16', which
// np.dtype() reads as the x87 long double.  Elsewhere the kind stays '\0',
// as numpy gives a new DType.
int set_kind(PyArray_Descr *d, char kind)
{
    if (!numpy_scalars())
        return 0;
    d->kind = kind;
    PyObject *str = PyObject_GetAttrString(reinterpret_cast<PyObject *>(d), "str");
    PyObject *name = dtype_repr(reinterpret_cast<PyObject *>(d));
    const int same = str && name ? PyObject_RichCompareBool(str, name, Py_EQ) : -1;
    Py_XDECREF(str);
    Py_XDECREF(name);
    if (same < 0)
        return -1;
    if (!same)
        d->kind = '\0';
    return 0;
}

int make_dtype(PyObject *module, PyArray_DTypeMeta *dtype, const char *tp_name, const char *class_name,
               npy_intp elsize, PyTypeObject *scalar_type, std::vector<PyArrayMethod_Spec *> &casts,
               PyType_Slot *slots, int type_number, char type_char, PyArray_Descr **singleton)
{
    PyTypeObject *t = reinterpret_cast<PyTypeObject *>(dtype);
    const bool complex = is_complex_dtype(t);
    Py_SET_REFCNT(reinterpret_cast<PyObject *>(t), 1);
    t->tp_name = tp_name;
    t->tp_basicsize = sizeof(PyArray_Descr);
    t->tp_flags = Py_TPFLAGS_DEFAULT;
    t->tp_base = &PyArrayDescr_Type;
    t->tp_new = dtype_new;
    t->tp_repr = dtype_repr;
    t->tp_str = dtype_repr;
    t->tp_methods = dtype_methods;
    t->tp_getset = dtype_getset;
    t->tp_richcompare = dtype_richcompare;
    t->tp_hash = PyArrayDescr_Type.tp_hash;
    t->tp_doc = !complex ? "The DType of tamvex_numpy.float128 elements (16 bytes: hi, lo)."
                          : "The DType of tamvex_numpy.complex128 elements (32 bytes: real hi, lo; imag hi, lo).";
    Py_SET_TYPE(t, &PyArrayDTypeMeta_Type);
    if (PyType_Ready(t) < 0)
        return -1;

    casts.push_back(nullptr);
    PyArrayDTypeMeta_Spec desc = {scalar_type, NPY_DT_NUMERIC, casts.data(), slots, nullptr};
    if (PyArrayInitDTypeMeta_FromSpec(dtype, &desc) < 0)
        return -1;

    PyArray_Descr *d = reinterpret_cast<PyArray_Descr *>(PyArrayDescr_Type.tp_new(t, nullptr, nullptr));
    if (!d)
        return -1;
    d->elsize = elsize;
    d->alignment = alignof(double);
    d->type_num = type_number;
    d->type = type_char;
    if (set_kind(d, complex ? 'c' : 'f') < 0)
        return -1;
    PyArray_ArrFuncs *f = PyDataType_GetArrFuncs(d);
    f->copyswapn = complex ? copyswapn<32> : copyswapn<16>;
    f->copyswap = complex ? copyswap<32> : copyswap<16>;
    *singleton = d;
    dtype->singleton = d;

    Py_INCREF(t);
    if (PyModule_AddObject(module, class_name, reinterpret_cast<PyObject *>(t)) < 0) {
        Py_DECREF(t);
        return -1;
    }
    return 0;
}

}  // namespace

PyArray_Descr *float128_descr() { return float128_singleton; }
PyArray_Descr *complex128_descr() { return complex128_singleton; }

int init_dtypes(PyObject *module)
{
    const int compare_slot = arrfuncs_slot(ArrFuncs_compare);
    const int argmax_slot = arrfuncs_slot(ArrFuncs_argmax);
    const int argmin_slot = arrfuncs_slot(ArrFuncs_argmin);
    const int nonzero_slot = arrfuncs_slot(ArrFuncs_nonzero);
    const int fill_slot = arrfuncs_slot(ArrFuncs_fill);
    const int scan_slot = arrfuncs_slot(ArrFuncs_scanfunc);     // text.hpp
    const int fromstr_slot = arrfuncs_slot(ArrFuncs_fromstr);   // text.hpp
    PyType_Slot real_slots[] = {
        {NPY_DT_discover_descr_from_pyobject, reinterpret_cast<void *>(discover_descr)},
        {NPY_DT_default_descr, reinterpret_cast<void *>(default_descr)},
        {NPY_DT_common_dtype, reinterpret_cast<void *>(common_dtype)},
        {NPY_DT_ensure_canonical, reinterpret_cast<void *>(ensure_canonical)},
        {NPY_DT_getitem, reinterpret_cast<void *>(real_getitem)},
        {NPY_DT_setitem, reinterpret_cast<void *>(real_setitem)},
        {compare_slot, reinterpret_cast<void *>(real_compare)},
        {argmax_slot, reinterpret_cast<void *>(real_arg_extremum<1>)},
        {argmin_slot, reinterpret_cast<void *>(real_arg_extremum<-1>)},
        {nonzero_slot, reinterpret_cast<void *>(real_nonzero)},
        {fill_slot, reinterpret_cast<void *>(real_fill)},
        {scan_slot, reinterpret_cast<void *>(real_scan)},
        {fromstr_slot, reinterpret_cast<void *>(real_from_str)},
        {slot_list_end, nullptr},
    };
    PyType_Slot complex_slots[] = {
        {NPY_DT_discover_descr_from_pyobject, reinterpret_cast<void *>(discover_descr)},
        {NPY_DT_default_descr, reinterpret_cast<void *>(default_descr)},
        {NPY_DT_common_dtype, reinterpret_cast<void *>(common_dtype)},
        {NPY_DT_ensure_canonical, reinterpret_cast<void *>(ensure_canonical)},
        {NPY_DT_getitem, reinterpret_cast<void *>(complex_getitem)},
        {NPY_DT_setitem, reinterpret_cast<void *>(complex_setitem)},
        {compare_slot, reinterpret_cast<void *>(complex_compare)},
        {nonzero_slot, reinterpret_cast<void *>(complex_nonzero)},
        {scan_slot, reinterpret_cast<void *>(complex_scan)},
        {fromstr_slot, reinterpret_cast<void *>(complex_from_str)},
        {slot_list_end, nullptr},
    };

    std::vector<PyArrayMethod_Spec *> real_methods = real_casts();
    if (make_dtype(module, &Float128DType, "tamvex_numpy._core.Float128DType", "Float128DType", 16,
                   &Float128Scalar, real_methods, real_slots,
                   float128_type_number, float128_char, &float128_singleton) < 0)
        return -1;
    std::vector<PyArrayMethod_Spec *> complex_methods = complex_casts();
    return make_dtype(module, &Complex128DType, "tamvex_numpy._core.Complex128DType", "Complex128DType", 32,
                      &Complex128Scalar, complex_methods, complex_slots,
                      complex128_type_number, complex128_char, &complex128_singleton);
}

}  // namespace tvxnp
