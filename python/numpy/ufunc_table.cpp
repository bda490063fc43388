// ufunc_table.cpp - every ufunc of the two DTypes in one table: its name,
// how mixed operands are promoted, and its loop for float128 and for
// complex128 (ufuncs_real.hpp, ufuncs_complex.hpp).  The registrations of
// both DTypes and of the promoters all read this table, so a new ufunc is
// one row.
//
// Promotion of the two-input ufuncs: an operation of a float128 or
// complex128 array with another numeric array or a Python scalar runs in
// the common DType (float128 with bool, integers, float16/32/64 and Python
// int/float; complex128 with those and complex types); comparisons give
// bool.
#include "ufunc_loops.hpp"
#include "ufuncs_complex.hpp"
#include "ufuncs_real.hpp"

namespace tvxnp {

namespace {

enum class mixed { none, same, to_bool };

struct ufunc_row {
    const char *name;
    mixed promote;
    loop_spec real, complex;
};

using K = tvx::lanes::kernel_table;
namespace r = real;
namespace c = complex;

const ufunc_row rows[] = {
    // name            mixed operands  float128 loop                          complex128 loop
    {"add",           mixed::same,    r::add(),                               c::add()},
    {"subtract",      mixed::same,    r::kernel2<&K::subtract>(),             c::kernel2<&K::complex_subtract>()},
    {"multiply",      mixed::same,    r::multiply(),                          c::multiply()},
    {"divide",        mixed::same,    r::kernel2<&K::divide>(),               c::kernel2<&K::complex_divide>()},
    {"power",         mixed::same,    r::kernel2<&K::power>(),                no_loop},
    {"arctan2",       mixed::same,    r::kernel2<&K::atan2>(),                no_loop},
    {"fmod",          mixed::same,    r::binary<tvx::fmod>(),                 no_loop},
    {"hypot",         mixed::same,    r::kernel2<&K::hypot>(),                no_loop},
    {"copysign",      mixed::same,    r::binary<r::copysign_of>(),            no_loop},
    {"maximum",       mixed::same,    r::binary<r::maximum_of>(true),         no_loop},
    {"minimum",       mixed::same,    r::binary<r::minimum_of>(true),         no_loop},
    {"fmax",          mixed::same,    r::binary<r::fmax_of>(true),            no_loop},
    {"fmin",          mixed::same,    r::binary<r::fmin_of>(true),            no_loop},
    {"sqrt",          mixed::none,    r::kernel<&K::sqrt>(),                  c::unary<c::sqrt_of>()},
    {"exp",           mixed::none,    r::kernel<&K::exp>(),                   no_loop},
    {"log",           mixed::none,    r::kernel<&K::log>(),                   no_loop},
    {"sin",           mixed::none,    r::kernel<&K::sin>(),                   c::unary<tvx::sin>()},
    {"cos",           mixed::none,    r::kernel<&K::cos>(),                   c::unary<tvx::cos>()},
    {"tan",           mixed::none,    r::kernel<&K::tan>(),                   c::unary<tvx::tan>()},
    {"sinh",          mixed::none,    r::kernel<&K::sinh>(),                  c::unary<tvx::sinh>()},
    {"cosh",          mixed::none,    r::kernel<&K::cosh>(),                  c::unary<tvx::cosh>()},
    {"tanh",          mixed::none,    r::kernel<&K::tanh>(),                  c::unary<tvx::tanh>()},
    {"arctan",        mixed::none,    r::kernel<&K::atan>(),                  no_loop},
    {"arcsin",        mixed::none,    r::kernel<&K::asin>(),                  no_loop},
    {"arccos",        mixed::none,    r::kernel<&K::acos>(),                  no_loop},
    {"floor",         mixed::none,    r::kernel<&K::floor>(),                 no_loop},
    {"ceil",          mixed::none,    r::kernel<&K::ceil>(),                  no_loop},
    {"trunc",         mixed::none,    r::kernel<&K::trunc>(),                 no_loop},
    {"rint",          mixed::none,    r::unary<tvx::acc::rint>(),             no_loop},
    {"cbrt",          mixed::none,    r::unary<cbrt_of>(),                    no_loop},
    {"negative",      mixed::none,    r::unary<r::negative_of>(),             c::unary<c::negative_of>()},
    {"positive",      mixed::none,    r::unary<r::positive_of>(),             c::unary<c::positive_of>()},
    {"conjugate",     mixed::none,    r::unary<r::positive_of>(),             c::unary<c::conjugate_of>()},
    {"absolute",      mixed::none,    r::unary<tvx::abs>(),                   c::modulus()},
    {"square",        mixed::none,    r::unary<r::square_of>(),               c::unary<c::square_of>()},
    {"sign",          mixed::none,    r::unary<r::sign_of>(),                 no_loop},
    {"isnan",         mixed::none,    r::predicate<tvx::isnan>(),             c::predicate<c::isnan_of>()},
    {"isinf",         mixed::none,    r::predicate<tvx::isinf>(),             c::predicate<c::isinf_of>()},
    {"isfinite",      mixed::none,    r::predicate<r::isfinite_of>(),         c::predicate<c::isfinite_of>()},
    {"signbit",       mixed::none,    r::predicate<r::signbit_of>(),          no_loop},
    {"equal",         mixed::to_bool, r::kernel_compare<&K::equal>(),         c::compare<c::equal_of>()},
    {"not_equal",     mixed::to_bool, r::kernel_compare<&K::not_equal>(),     c::compare<c::not_equal_of>()},
    {"less",          mixed::to_bool, r::kernel_compare<&K::less>(),          no_loop},
    {"less_equal",    mixed::to_bool, r::kernel_compare<&K::less_equal>(),    no_loop},
    {"greater",       mixed::to_bool, r::kernel_compare<&K::greater>(),       no_loop},
    {"greater_equal", mixed::to_bool, r::kernel_compare<&K::greater_equal>(), no_loop},
    {"log10",         mixed::none,    r::unary<tvx::acc::log10>(),            no_loop},
    {"log2",          mixed::none,    r::unary<tvx::acc::log2>(),             no_loop},
    {"exp2",          mixed::none,    r::unary<tvx::acc::exp2>(),             no_loop},
    {"expm1",         mixed::none,    r::unary<tvx::acc::expm1>(),            no_loop},
    {"log1p",         mixed::none,    r::unary<tvx::acc::log1p>(),            no_loop},
    {"arcsinh",       mixed::none,    r::unary<tvx::acc::asinh>(),            no_loop},
    {"arccosh",       mixed::none,    r::unary<tvx::acc::acosh>(),            no_loop},
    {"arctanh",       mixed::none,    r::unary<tvx::acc::atanh>(),            no_loop},
    {"reciprocal",    mixed::none,    r::unary<r::reciprocal_of>(),           no_loop},
    {"deg2rad",       mixed::none,    r::unary<r::deg2rad_of>(),              no_loop},
    {"rad2deg",       mixed::none,    r::unary<r::rad2deg_of>(),              no_loop},
    {"fabs",          mixed::none,    r::unary<tvx::abs>(),                   no_loop},
    {"modf",          mixed::none,    r::split<r::modf_of>(),                 no_loop},
    {"frexp",         mixed::none,    r::frexp(),                             no_loop},
    {"ldexp",         mixed::none,    r::ldexp32(),                           no_loop},
    {"ldexp",         mixed::none,    r::ldexp64(),                           no_loop},
    {"floor_divide",  mixed::same,    r::binary<r::floor_divide_of>(),        no_loop},
    {"remainder",     mixed::same,    r::binary<r::remainder_of>(),           no_loop},
    {"divmod",        mixed::same,    r::divmod(),                            no_loop},
    {"heaviside",     mixed::same,    r::binary<r::heaviside_of>(),           no_loop},
    {"float_power",   mixed::same,    r::kernel2<&K::power>(),                no_loop},
    // The gufuncs' loops are registered by ufuncs_linear.cpp.
    {"matmul",        mixed::same,    no_loop,                                no_loop},
    {"vecdot",        mixed::same,    no_loop,                                no_loop},
};

// The loop of one column: its DTypes from its shape, T the column's DType.
int register_loop(const char *name, const loop_spec &l, PyArray_DTypeMeta *T)
{
    PyArray_DTypeMeta *B = &PyArray_BoolDType;
    switch (l.kind) {
    case shape::none: return 0;
    case shape::unary: return add_loop(name, {T, T}, 1, l.loop, l.initial, l.reorderable);
    case shape::binary: return add_loop(name, {T, T, T}, 2, l.loop, l.initial, l.reorderable);
    case shape::predicate: return add_loop(name, {T, B}, 1, l.loop, l.initial, l.reorderable);
    case shape::compare: return add_loop(name, {T, T, B}, 2, l.loop, l.initial, l.reorderable);
    case shape::split: return add_loop(name, {T, T, T}, 1, l.loop, l.initial, l.reorderable);
    case shape::mantissa_exponent: return add_loop(name, {T, T, &PyArray_Int32DType}, 1, l.loop);
    case shape::scale_int32: return add_loop(name, {T, &PyArray_Int32DType, T}, 2, l.loop);
    case shape::scale_int64: return add_loop(name, {T, &PyArray_Int64DType, T}, 2, l.loop);
    case shape::binary_split: return add_loop(name, {T, T, T, T}, 2, l.loop);
    case shape::modulus: return add_loop(name, {T, &Float128DType}, 1, l.loop, l.initial, l.reorderable);
    }
    return 0;
}

// ldexp of a float128 and a signed integer DType (a Python int included)
// runs the loop of int64 exponents, as float64's ldexp takes int64 ones;
// unsigned 64-bit exponents are refused, as float64's refuses them (they
// do not cast safely to int64).
int promote_ldexp(PyObject *, PyArray_DTypeMeta *const op_dtypes[], PyArray_DTypeMeta *const signature[],
                  PyArray_DTypeMeta *new_op_dtypes[])
{
    if (op_dtypes[1] == &PyArray_UInt64DType || op_dtypes[1] == &PyArray_ULongLongDType
        || op_dtypes[1] == &PyArray_ULongDType) {
        PyErr_SetString(PyExc_TypeError, "ldexp of float128: the exponent must be a signed integer "
                                         "(an unsigned 64-bit one does not cast safely to int64)");
        return -1;
    }
    PyArray_DTypeMeta *const chosen[] = {&Float128DType, &PyArray_Int64DType, &Float128DType};
    for (int i = 0; i < 3; ++i) {
        new_op_dtypes[i] = signature[i] ? signature[i] : chosen[i];
        Py_INCREF(new_op_dtypes[i]);
    }
    return 0;
}

int add_ldexp_promoter()
{
    PyObject *numpy = PyImport_ImportModule("numpy");
    PyObject *ufunc = numpy ? PyObject_GetAttrString(numpy, "ldexp") : nullptr;
    Py_XDECREF(numpy);
    PyObject *capsule = ufunc ? PyCapsule_New(reinterpret_cast<void *>(promote_ldexp), "numpy._ufunc_promoter",
                                              nullptr)
                              : nullptr;
    PyObject *pattern = capsule ? Py_BuildValue("(OOO)", reinterpret_cast<PyObject *>(&Float128DType),
                                                reinterpret_cast<PyObject *>(&PyArray_IntAbstractDType), Py_None)
                                : nullptr;
    const int r = pattern ? PyUFunc_AddPromoter(ufunc, pattern, capsule) : -1;
    Py_XDECREF(pattern);
    Py_XDECREF(capsule);
    Py_XDECREF(ufunc);
    return r;
}

}  // namespace

int init_real_ufuncs()
{
    for (const ufunc_row &row : rows)
        if (register_loop(row.name, row.real, &Float128DType) < 0)
            return -1;
    return 0;
}

int init_complex_ufuncs()
{
    for (const ufunc_row &row : rows)
        if (register_loop(row.name, row.complex, &Complex128DType) < 0)
            return -1;
    return 0;
}

int init_promoters()
{
    for (const ufunc_row &row : rows)
        if (row.promote != mixed::none
            && add_promoters(row.name, 2, row.real.kind == shape::binary_split ? 2 : 1, row.promote == mixed::to_bool) < 0)
            return -1;
    return add_ldexp_promoter();
}

}  // namespace tvxnp
