// scalars.cpp - Python objects to and from element values: what a[i]
// returns and what a[i] = obj stores.
//
// The scalar types are tamvex.Float128 and tamvex.Complex128 of the module
// `tamvex`, reached through pybind11's registry, which both extensions share
// (same pybind11 build, classes not module-local).  A Float128 element is
// returned as a Float128 holding its two lanes unchanged, and a Float128
// stored keeps its two lanes; likewise Complex128 with four.
#include "../shared/initialised_caster.hpp"

#include <pybind11/pybind11.h>

#include "common.hpp"
#include "text.hpp"

#include <cmath>

namespace py = pybind11;

namespace tvxnp {

PyObject *real_to_object(const tvx::float128 &x)
{
    try {
        return py::cast(x).release().ptr();
    } catch (py::error_already_set &e) {
        e.restore();
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "tamvex_numpy: could not make a tamvex.Float128");
    }
    return nullptr;
}

PyObject *complex_to_object(const tvx::complex128 &z)
{
    try {
        return py::cast(z).release().ptr();
    } catch (py::error_already_set &e) {
        e.restore();
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "tamvex_numpy: could not make a tamvex.Complex128");
    }
    return nullptr;
}

namespace {

// A Python int: hi is the int rounded to the nearest binary64 (ties to
// even, CPython's PyLong_AsDouble), lo the exact remainder int - hi rounded
// the same way.  |remainder| <= ulp(hi)/2, so the pair is normalised, and it
// is the int exactly when |int| < 2^106; beyond, only lo is rounded.  An int
// too large for binary64 raises OverflowError, as numpy's float64 does.
int real_from_int(PyObject *obj, tvx::float128 *out)
{
    const double hi = PyLong_AsDouble(obj);
    if (hi == -1.0 && PyErr_Occurred())
        return -1;
    PyObject *hi_int = PyLong_FromDouble(hi);
    if (!hi_int)
        return -1;
    PyObject *rem = PyNumber_Subtract(obj, hi_int);
    Py_DECREF(hi_int);
    if (!rem)
        return -1;
    const double lo = PyLong_AsDouble(rem);
    Py_DECREF(rem);
    if (lo == -1.0 && PyErr_Occurred())
        return -1;
    *out = tvx::float128(tamvex_from_hi_lo(hi, lo));
    return 0;
}

// An x87 long double (64-bit significand): hi its nearest binary64, lo the
// remainder, which is exact in binary64 (it has at most 11 bits beyond hi's
// 53 for normal values; the rare subnormal remainder is rounded).
int real_from_longdouble(PyObject *obj, tvx::float128 *out)
{
    long double v = 0;
    PyArray_ScalarAsCtype(obj, &v);
    const double hi = static_cast<double>(v);
    const double lo = std::isfinite(hi) ? static_cast<double>(v - hi) : 0.0;
    *out = tvx::float128(tamvex_from_hi_lo(hi, lo));
    return 0;
}

bool is_tamvex_instance(PyObject *obj, const std::type_info &type)
{
    const py::detail::type_info *info = py::detail::get_type_info(type);
    return info && PyObject_TypeCheck(obj, info->type);
}

}  // namespace

int real_from_object(PyObject *obj, tvx::float128 *out)
{
    if (is_tamvex_instance(obj, typeid(tvx::float128))) {
        try {
            *out = py::cast<tvx::float128>(py::handle(obj));
            return 0;
        } catch (py::error_already_set &e) {
            e.restore();
        } catch (py::cast_error &e) {
            PyErr_SetString(PyExc_TypeError, e.what());
        } catch (std::exception &e) {
            PyErr_SetString(PyExc_TypeError, e.what());
        }
        return -1;
    }
    if (PyFloat_Check(obj)) {
        *out = tvx::float128(PyFloat_AS_DOUBLE(obj));
        return 0;
    }
    if (PyLong_Check(obj))
        return real_from_int(obj, out);
    if (PyUnicode_Check(obj))
        return real_from_text(obj, out);
    if (PyArray_IsScalar(obj, Integer) || PyArray_IsScalar(obj, Bool)) {
        PyObject *as_int = PyNumber_Index(obj);
        if (!as_int)
            return -1;
        const int r = real_from_int(as_int, out);
        Py_DECREF(as_int);
        return r;
    }
    if (PyArray_IsScalar(obj, LongDouble))
        return real_from_longdouble(obj, out);
    if (PyArray_IsScalar(obj, Floating)) {
        const double d = PyFloat_AsDouble(obj);
        if (d == -1.0 && PyErr_Occurred())
            return -1;
        *out = tvx::float128(d);
        return 0;
    }
    PyErr_Format(PyExc_TypeError, "cannot store a '%s' in a tamvex_numpy.float128 array",
                 Py_TYPE(obj)->tp_name);
    return -1;
}

int complex_from_object(PyObject *obj, tvx::complex128 *out)
{
    if (is_tamvex_instance(obj, typeid(tvx::complex128))) {
        try {
            *out = py::cast<tvx::complex128>(py::handle(obj));
            return 0;
        } catch (py::error_already_set &e) {
            e.restore();
        } catch (std::exception &e) {
            PyErr_SetString(PyExc_TypeError, e.what());
        }
        return -1;
    }
    if (PyComplex_Check(obj)) {
        const Py_complex c = PyComplex_AsCComplex(obj);
        if (PyErr_Occurred())
            return -1;
        *out = tvx::complex128(c.real, c.imag);
        return 0;
    }
    if (PyArray_IsScalar(obj, ComplexFloating) && !PyArray_IsScalar(obj, CLongDouble)) {
        const Py_complex c = PyComplex_AsCComplex(obj);
        if (PyErr_Occurred())
            return -1;
        *out = tvx::complex128(c.real, c.imag);
        return 0;
    }
    if (PyUnicode_Check(obj))
        return complex_from_text(obj, out);
    tvx::float128 re;
    if (real_from_object(obj, &re) < 0) {
        if (PyErr_ExceptionMatches(PyExc_TypeError)) {
            PyErr_Clear();
            PyErr_Format(PyExc_TypeError, "cannot store a '%s' in a tamvex_numpy.complex128 array",
                         Py_TYPE(obj)->tp_name);
        }
        return -1;
    }
    *out = tvx::complex128(re, tvx::float128(0.0));
    return 0;
}

}  // namespace tvxnp
