// ufunc_support.cpp - registration of loops and promoters (see the header).
#include "ufunc_support.hpp"

#include <string>
#include <vector>

namespace tvxnp {

namespace {

// Returns a new reference that the caller must release, or null with the Python exception set when
// the import or the attribute lookup fails. The attribute is not checked to be a ufunc here.
PyObject *numpy_ufunc(const char *name)
{
    PyObject *numpy = PyImport_ImportModule("numpy");
    if (!numpy)
        return nullptr;
    PyObject *ufunc = PyObject_GetAttrString(numpy, name);
    Py_DECREF(numpy);
    return ufunc;
}

// Maps mixed operands to the DTypes of a registered loop. For float128 with complex128 the common
// DType is Complex128DType, so both inputs become complex128; the output follows, or becomes bool
// when BoolResult is true.
template <bool BoolResult>
int promote(PyObject *ufunc, PyArray_DTypeMeta *const op_dtypes[], PyArray_DTypeMeta *const signature[],
            PyArray_DTypeMeta *new_op_dtypes[])
{
    const PyUFuncObject *u = reinterpret_cast<const PyUFuncObject *>(ufunc);
    const int nin = u->nin, nargs = u->nin + u->nout;
    std::vector<PyArray_DTypeMeta *> inputs;
    // A DType fixed by the signature replaces the operand's own before the common DType is sought,
    // so it influences the other inputs too.
    for (int i = 0; i < nin; ++i)
        inputs.push_back(signature[i] ? signature[i] : op_dtypes[i]);
    PyArray_DTypeMeta *common = PyArray_PromoteDTypeSequence(nin, inputs.data());
    if (!common)
        return -1;
    for (int i = 0; i < nargs; ++i) {
        PyArray_DTypeMeta *d = common;
        if (signature[i])
            d = signature[i];
        else if (i >= nin && BoolResult)
            d = &PyArray_BoolDType;
        // Each filled entry hands its own reference to the caller, including entries that repeat
        // the same DType; the reference held by common itself is dropped after the loop.
        Py_INCREF(d);
        new_op_dtypes[i] = d;
    }
    Py_DECREF(common);
    return 0;
}

}  // namespace

int add_loop(const char *ufunc_name, std::initializer_list<PyArray_DTypeMeta *> dtypes, int nin,
             PyArrayMethod_StridedLoop *loop, PyArrayMethod_GetReductionInitial *initial, bool reorderable,
             bool fp_errors)
{
    PyObject *ufunc = numpy_ufunc(ufunc_name);
    if (!ufunc)
        return -1;
    std::vector<PyArray_DTypeMeta *> types(dtypes);
    PyType_Slot slots[] = {
        {NPY_METH_strided_loop, reinterpret_cast<void *>(loop)},
        {NPY_METH_unaligned_strided_loop, reinterpret_cast<void *>(loop)},
        {initial ? NPY_METH_get_reduction_initial : slot_list_end, reinterpret_cast<void *>(initial)},
        {slot_list_end, nullptr},
    };
    const std::string name = std::string("tamvex_") + ufunc_name;
    PyArrayMethod_Spec desc = {
        name.c_str(),
        nin,
        static_cast<int>(types.size()) - nin,
        NPY_NO_CASTING,
        static_cast<NPY_ARRAYMETHOD_FLAGS>((fp_errors ? 0 : NPY_METH_NO_FLOATINGPOINT_ERRORS)
                                           | NPY_METH_SUPPORTS_UNALIGNED
                                           | (reorderable ? NPY_METH_IS_REORDERABLE : 0)),
        types.data(),
        slots,
    };
    const int r = PyUFunc_AddLoopFromSpec(ufunc, &desc);
    Py_DECREF(ufunc);
    return r;
}

int add_promoters(const char *ufunc_name, int nin, int nout, bool bool_result)
{
    PyObject *ufunc = numpy_ufunc(ufunc_name);
    if (!ufunc)
        return -1;
    PyObject *capsule = PyCapsule_New(bool_result ? reinterpret_cast<void *>(promote<true>)
                                                  : reinterpret_cast<void *>(promote<false>),
                                      "numpy._ufunc_promoter", nullptr);
    int r = capsule ? 0 : -1;
    // Patterns: one of our DTypes at one input and, at the other, one of
    // numpy's numeric DTypes (or our other DType).  The patterns are exact
    // DTypes, never the wildcard np.dtype, so no two of them match the same
    // operands (numpy refuses to choose between such promoters), and
    // none matches two operands of one of our DTypes, which the loops take.
    std::vector<PyArray_DTypeMeta *> others = numpy_real_dtypes();
    for (PyArray_DTypeMeta *c : numpy_complex_dtypes())
        others.push_back(c);
    PyArray_DTypeMeta *const ours[] = {&Float128DType, &Complex128DType};
    std::vector<std::vector<PyObject *>> patterns;
    auto obj = [](PyArray_DTypeMeta *d) { return reinterpret_cast<PyObject *>(d); };
    if (nin == 2) {
        for (PyArray_DTypeMeta *a : ours)
            for (PyArray_DTypeMeta *b : others) {
                patterns.push_back({obj(a), obj(b)});
                patterns.push_back({obj(b), obj(a)});
            }
        patterns.push_back({obj(&Float128DType), obj(&Complex128DType)});
        patterns.push_back({obj(&Complex128DType), obj(&Float128DType)});
    }
    for (const std::vector<PyObject *> &in : patterns) {
        if (r < 0)
            break;
        PyObject *pattern = PyTuple_New(nin + nout);
        if (!pattern) {
            r = -1;
            break;
        }
        for (int i = 0; i < nin + nout; ++i) {
            PyObject *item = i < nin ? in[i] : Py_None;
            Py_INCREF(item);
            PyTuple_SET_ITEM(pattern, i, item);
        }
        r = PyUFunc_AddPromoter(ufunc, pattern, capsule);
        Py_DECREF(pattern);
    }
    Py_XDECREF(capsule);
    Py_DECREF(ufunc);
    return r;
}

}  // namespace tvxnp
