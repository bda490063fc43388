// scalars.cpp - the scalar types tamvex_numpy.float128 and
// tamvex_numpy.complex128: what a[i], a.item() and reductions return, and
// what the DTypes are named by (np.dtype(tn.float128), dtype=tn.float128).
//
// Each is a numpy scalar, a subclass of np.floating / np.complexfloating,
// holding one element's lanes (hi, lo; re hi, re lo, im hi, im lo) as the
// array does, immutable, behaving as np.float64 / np.complex128 scalars do:
// arithmetic and comparisons with Python and numpy numbers (float128 with
// every real type whose values it holds, complex128 with complex ones),
// float() int() complex() bool() abs() round() hash() format(), exact
// as_integer_ratio().  Each operation is the class layer's (tvx::float128,
// tvx::complex128), with the bits of tamvex.Float128 / Complex128 on the
// same operands; an operand of any other type goes to numpy's generic
// scalar operation (arrays, ufuncs).  tamvex's functions and operators take
// these scalars wherever they take a Float128 / Complex128, exactly
// (pybind11's implicit conversion of those classes).
#include "../shared/initialised_caster.hpp"

#include <pybind11/pybind11.h>

#include "common.hpp"
#include "text.hpp"

#include <numpy/arrayscalars.h>
#include <numpy/ufuncobject.h>

#include <cmath>

namespace py = pybind11;

namespace tvxnp {

struct RealScalar {
    PyObject_HEAD
    tamvex value;
};

struct ComplexScalar {
    PyObject_HEAD
    tamvex_complex value;
};

// Static objects, zero-filled; ready() fills in each type.
PyTypeObject Float128Scalar;
PyTypeObject Complex128Scalar;

// numpy 2.0 reads np.dtype(T) of a subclass T of np.floating as float64 (a
// DeprecationWarning, then a float64 array): it finds the DType of a new
// scalar type only from numpy 2.1 (C API feature version 0x13).  There the
// scalar types are plain objects whose class attribute `dtype` names the
// descriptor, which numpy 2.0's np.dtype(T) reads; they are then not numpy
// scalars (np.issubdtype(dt, np.floating) is False and the nan* functions
// do not skip NaN).
bool numpy_scalars()
{
    return PyArray_GetNDArrayCFeatureVersion() > 0x12;
}

namespace {

// The generic numpy scalar operations for operands of other types (arrays,
// ufuncs), or NotImplemented where the scalars are not numpy scalars.
PyNumberMethods *generic_number() { return numpy_scalars() ? PyGenericArrType_Type.tp_as_number : nullptr; }

tvx::float128 real_of(PyObject *self) { return tvx::float128(reinterpret_cast<RealScalar *>(self)->value); }
tvx::complex128 complex_of(PyObject *self)
{
    return tvx::complex128(reinterpret_cast<ComplexScalar *>(self)->value);
}

PyObject *new_real(const tvx::float128 &x)
{
    PyObject *r = Float128Scalar.tp_alloc(&Float128Scalar, 0);
    if (r)
        reinterpret_cast<RealScalar *>(r)->value = x.data;
    return r;
}

PyObject *new_complex(const tvx::complex128 &z)
{
    PyObject *r = Complex128Scalar.tp_alloc(&Complex128Scalar, 0);
    if (r)
        reinterpret_cast<ComplexScalar *>(r)->value = z.data;
    return r;
}

bool is_tamvex_instance(PyObject *obj, const std::type_info &type)
{
    const py::detail::type_info *info = py::detail::get_type_info(type);
    return info && PyObject_TypeCheck(obj, info->type);
}

// A tamvex.Float128 / Complex128's value (0), or -1 with TypeError for an
// instance whose __init__ has not run.
template <class T>
int from_tamvex(PyObject *obj, T *out)
{
    try {
        *out = py::cast<T>(py::handle(obj));
        return 0;
    } catch (py::error_already_set &e) {
        e.restore();
    } catch (std::exception &e) {
        PyErr_SetString(PyExc_TypeError, e.what());
    }
    return -1;
}

// The pair nearest p / q for Python ints p, q > 0 (or q = 1): hi the
// binary64 nearest p / q (CPython's int division, correctly rounded), lo the
// binary64 nearest the exact remainder p / q - hi.  For q = 1 this is the int
// itself when |p| < 2^106, else the int rounded once.  A value beyond the
// binary64 range raises OverflowError, as float() does.
int real_from_ratio(PyObject *p, PyObject *q, tvx::float128 *out)
{
    PyObject *hi_obj = PyNumber_TrueDivide(p, q);
    if (!hi_obj)
        return -1;
    const double hi = PyFloat_AsDouble(hi_obj);
    PyObject *ratio = hi == 0.0 ? nullptr : PyObject_CallMethod(hi_obj, "as_integer_ratio", nullptr);
    Py_DECREF(hi_obj);
    if (hi == 0.0) {
        *out = tvx::float128(hi);
        return 0;
    }
    if (!ratio)
        return -1;
    // p / q - m / d = (p d - m q) / (q d)
    PyObject *m = PyTuple_GET_ITEM(ratio, 0), *d = PyTuple_GET_ITEM(ratio, 1);
    PyObject *pd = PyNumber_Multiply(p, d), *mq = PyNumber_Multiply(m, q), *qd = PyNumber_Multiply(q, d);
    PyObject *num = pd && mq ? PyNumber_Subtract(pd, mq) : nullptr;
    PyObject *lo_obj = num && qd ? PyNumber_TrueDivide(num, qd) : nullptr;
    Py_XDECREF(pd);
    Py_XDECREF(mq);
    Py_XDECREF(qd);
    Py_XDECREF(num);
    Py_DECREF(ratio);
    if (!lo_obj)
        return -1;
    const double lo = PyFloat_AsDouble(lo_obj);
    Py_DECREF(lo_obj);
    *out = tvx::float128(tamvex_from_hi_lo(hi, lo));
    return 0;
}

int real_from_int(PyObject *obj, tvx::float128 *out)
{
    PyObject *one = PyLong_FromLong(1);
    const int r = one ? real_from_ratio(obj, one, out) : -1;
    Py_XDECREF(one);
    return r;
}

// An x87 long double (64-bit significand): hi its nearest binary64, lo the
// remainder, exact in binary64 for normal values.
int real_from_longdouble(PyObject *obj, tvx::float128 *out)
{
    long double v = 0;
    PyArray_ScalarAsCtype(obj, &v);
    const double hi = static_cast<double>(v);
    const double lo = std::isfinite(hi) ? static_cast<double>(v - hi) : 0.0;
    *out = tvx::float128(tamvex_from_hi_lo(hi, lo));
    return 0;
}

// The value of a real operand of arithmetic: 1 when obj is of a type whose
// values float128 holds or which promotes to it (as the DType's promotion:
// float128, bool, integers, float16/32/64, Python int and float, and
// tamvex.Float128), 0 for any other type (nothing set), -1 on error.
int real_operand(PyObject *obj, tvx::float128 *out)
{
    if (PyObject_TypeCheck(obj, &Float128Scalar)) {
        *out = real_of(obj);
        return 1;
    }
    if (PyFloat_Check(obj)) {
        *out = tvx::float128(PyFloat_AS_DOUBLE(obj));
        return 1;
    }
    if (PyLong_Check(obj))
        return real_from_int(obj, out) < 0 ? -1 : 1;
    if (PyArray_IsScalar(obj, Integer) || PyArray_IsScalar(obj, Bool)) {
        PyObject *as_int = PyNumber_Index(obj);
        const int r = as_int ? real_from_int(as_int, out) : -1;
        Py_XDECREF(as_int);
        return r < 0 ? -1 : 1;
    }
    if (PyArray_IsScalar(obj, Half) || PyArray_IsScalar(obj, Float) || PyArray_IsScalar(obj, Double)) {
        const double d = PyFloat_AsDouble(obj);
        if (d == -1.0 && PyErr_Occurred())
            return -1;
        *out = tvx::float128(d);
        return 1;
    }
    if (is_tamvex_instance(obj, typeid(tvx::float128)))
        return from_tamvex(obj, out) < 0 ? -1 : 1;
    return 0;
}

// The same for complex operands: every real operand, complex128 scalars,
// Python complex, complex64/128 and tamvex.Complex128.
int complex_operand(PyObject *obj, tvx::complex128 *out)
{
    if (PyObject_TypeCheck(obj, &Complex128Scalar)) {
        *out = complex_of(obj);
        return 1;
    }
    if (PyComplex_Check(obj) || PyArray_IsScalar(obj, CFloat) || PyArray_IsScalar(obj, CDouble)) {
        const Py_complex c = PyComplex_AsCComplex(obj);
        if (PyErr_Occurred())
            return -1;
        *out = tvx::complex128(c.real, c.imag);
        return 1;
    }
    if (is_tamvex_instance(obj, typeid(tvx::complex128)))
        return from_tamvex(obj, out) < 0 ? -1 : 1;
    tvx::float128 re;
    const int r = real_operand(obj, &re);
    if (r == 1)
        *out = tvx::complex128(re, tvx::float128(0.0));
    return r;
}

PyObject *decimal_type = nullptr;    // decimal.Decimal
PyObject *rational_type = nullptr;   // numbers.Rational (fractions.Fraction, ...)
PyObject *fraction_type = nullptr;   // fractions.Fraction

// Construction: float128() is +0; float128(x) takes an int (exact up to
// 2^106, else rounded once), a float, a str in float()'s grammar
// (ValueError naming text that is not a number), a Decimal or a rational
// such as Fraction (correctly rounded), a numpy number (long double: hi
// and the remainder), a float128 or tamvex.Float128 (exact).
int real_from_constructor_argument(PyObject *obj, tvx::float128 *out)
{
    const int r = real_operand(obj, out);
    if (r != 0)
        return r < 0 ? -1 : 0;
    if (PyUnicode_Check(obj))
        return real_from_text(obj, out);
    if (PyArray_IsScalar(obj, LongDouble))
        return real_from_longdouble(obj, out);
    const int is_decimal = PyObject_IsInstance(obj, decimal_type);
    const int is_rational = is_decimal ? 0 : PyObject_IsInstance(obj, rational_type);
    if (is_decimal < 0 || is_rational < 0)
        return -1;
    if (is_decimal) {
        PyObject *finite = PyObject_CallMethod(obj, "is_finite", nullptr);
        if (!finite)
            return -1;
        const bool f = finite == Py_True;
        Py_DECREF(finite);
        if (!f) {
            const double d = PyFloat_AsDouble(obj);
            *out = tvx::float128(d);
            return d == -1.0 && PyErr_Occurred() ? -1 : 0;
        }
    }
    if (is_decimal || is_rational) {
        PyObject *ratio = is_decimal ? PyObject_CallMethod(obj, "as_integer_ratio", nullptr) : nullptr;
        PyObject *p = is_decimal ? (ratio ? PyTuple_GetItem(ratio, 0) : nullptr) : PyObject_GetAttrString(obj, "numerator");
        PyObject *q = is_decimal ? (ratio ? PyTuple_GetItem(ratio, 1) : nullptr) : PyObject_GetAttrString(obj, "denominator");
        PyObject *pi = p ? PyNumber_Index(p) : nullptr, *qi = q ? PyNumber_Index(q) : nullptr;
        const int res = pi && qi ? real_from_ratio(pi, qi, out) : -1;
        Py_XDECREF(pi);
        Py_XDECREF(qi);
        if (!is_decimal) {
            Py_XDECREF(p);
            Py_XDECREF(q);
        }
        Py_XDECREF(ratio);
        return res;
    }
    PyErr_Format(PyExc_TypeError, "tamvex_numpy.float128() takes a number or a str, not '%s'",
                 Py_TYPE(obj)->tp_name);
    return -1;
}

PyObject *real_new(PyTypeObject *, PyObject *args, PyObject *kwds)
{
    PyObject *x = nullptr;
    static const char *names[] = {"x", nullptr};
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "|O:float128", const_cast<char **>(names), &x))
        return nullptr;
    tvx::float128 v(0.0);
    if (x && real_from_constructor_argument(x, &v) < 0)
        return nullptr;
    return new_real(v);
}

// complex128(), complex128(z) for a complex number, a real one (imaginary
// part +0) or a str in complex()'s grammar, and complex128(re, im) of two
// reals, each as float128() takes it.
PyObject *complex_new(PyTypeObject *, PyObject *args, PyObject *kwds)
{
    PyObject *re = nullptr, *im = nullptr;
    static const char *names[] = {"real", "imag", nullptr};
    if (!PyArg_ParseTupleAndKeywords(args, kwds, "|OO:complex128", const_cast<char **>(names), &re, &im))
        return nullptr;
    tvx::complex128 z;
    if (re && !im) {
        if (PyUnicode_Check(re)) {
            if (complex_from_text(re, &z) < 0)
                return nullptr;
            return new_complex(z);
        }
        const int r = complex_operand(re, &z);
        if (r < 0)
            return nullptr;
        if (r == 1)
            return new_complex(z);
    }
    tvx::float128 a(0.0), b(0.0);
    if ((re && real_from_constructor_argument(re, &a) < 0) || (im && real_from_constructor_argument(im, &b) < 0))
        return nullptr;
    return new_complex(tvx::complex128(a, b));
}

// ---- arithmetic ------------------------------------------------------------

// Python's float floor division and remainder (CPython's float_divmod), in
// float128: mod = fmod(x, y) moved into the sign of y, div = (x - mod) / y
// rounded to the nearest integer, which is exact; y = 0 gives NaN and
// x / 0, as numpy's float64 scalars do (with its warnings).
void real_divmod(const tvx::float128 &x, const tvx::float128 &y, tvx::float128 *floordiv, tvx::float128 *mod)
{
    const tvx::float128 zero(0.0);
    tvx::float128 m = tvx::fmod(x, y);
    if (y == zero) {
        *mod = m;
        *floordiv = x / y;
        return;
    }
    tvx::float128 div = (x - m) / y;
    if (!(m == zero)) {
        if ((y < zero) != (m < zero)) {
            m = m + y;
            div = div - tvx::float128(1.0);
        }
    } else {
        m = tvx::float128(std::copysign(0.0, hi_of(y)));
    }
    if (!(div == zero)) {
        tvx::float128 f = tvx::floor(div);
        if (tvx::float128(0.5) < div - f)
            f = f + tvx::float128(1.0);
        div = f;
    } else {
        div = tvx::float128(std::copysign(0.0, hi_of(x / y)));
    }
    *floordiv = div;
    *mod = m;
}

enum class Op { add, subtract, multiply, divide, floor_divide, remainder, power };

tvx::float128 real_binary(Op op, const tvx::float128 &x, const tvx::float128 &y)
{
    tvx::float128 q, m;
    switch (op) {
    case Op::add: return x + y;
    case Op::subtract: return x - y;
    case Op::multiply: return x * y;
    case Op::divide: return x / y;
    case Op::power: return tvx::pow(x, y);
    case Op::floor_divide: real_divmod(x, y, &q, &m); return q;
    case Op::remainder: real_divmod(x, y, &q, &m); return m;
    }
    return x;
}

binaryfunc generic_slot(Op op)
{
    PyNumberMethods *n = generic_number();
    if (!n)
        return nullptr;
    switch (op) {
    case Op::add: return n->nb_add;
    case Op::subtract: return n->nb_subtract;
    case Op::multiply: return n->nb_multiply;
    case Op::divide: return n->nb_true_divide;
    case Op::floor_divide: return n->nb_floor_divide;
    case Op::remainder: return n->nb_remainder;
    case Op::power: return nullptr;
    }
    return nullptr;
}

// numpy's floating-point errors of a float64 scalar operation (np.errstate:
// warn, raise, ignore, call), read from the operands and the result, never
// from the binary64 flags of the double-double steps (which can be raised on
// the way to a finite exact result): a NaN operand is quiet; x / 0 and
// x // 0 divide by zero (invalid for 0 / 0), x % 0 is invalid, divmod by
// zero both, 0 ** negative divides by zero; otherwise a NaN result is
// invalid and an infinite result of finite operands overflows.
const char *op_name(Op op)
{
    switch (op) {
    case Op::add: return "scalar add";
    case Op::subtract: return "scalar subtract";
    case Op::multiply: return "scalar multiply";
    case Op::divide: return "scalar divide";
    case Op::floor_divide: return "scalar floor_divide";
    case Op::remainder: return "scalar remainder";
    case Op::power: return "scalar power";
    }
    return "scalar operation";
}

int real_errors(Op op, const tvx::float128 &x, const tvx::float128 &y, const tvx::float128 &r)
{
    if (tvx::isnan(x) || tvx::isnan(y))
        return 0;
    const tvx::float128 zero(0.0);
    if (y == zero && (op == Op::divide || op == Op::floor_divide))
        return x == zero ? NPY_FPE_INVALID : NPY_FPE_DIVIDEBYZERO;
    if (y == zero && op == Op::remainder)
        return NPY_FPE_INVALID;
    if (op == Op::power && x == zero && y < zero)
        return NPY_FPE_DIVIDEBYZERO;
    if (tvx::isnan(r))
        return NPY_FPE_INVALID;
    return tvx::isinf(r) && !tvx::isinf(x) && !tvx::isinf(y) ? NPY_FPE_OVERFLOW : 0;
}

int complex_errors(const tvx::complex128 &z, const tvx::complex128 &w, const tvx::complex128 &r)
{
    auto any = [](const tvx::complex128 &v, bool (*f)(tvx::float128)) { return f(v.real()) || f(v.imag()); };
    if (any(z, tvx::isnan) || any(w, tvx::isnan))
        return 0;
    if (any(r, tvx::isnan))
        return NPY_FPE_INVALID;
    return any(r, tvx::isinf) && !any(z, tvx::isinf) && !any(w, tvx::isinf) ? NPY_FPE_OVERFLOW : 0;
}

// The result object, or null when np.errstate turns an error into an
// exception (the result then dropped).
PyObject *checked(PyObject *result, int errors, const char *name)
{
    if (result && errors && PyUFunc_GiveFloatingpointErrors(name, errors) < 0) {
        Py_DECREF(result);
        return nullptr;
    }
    return result;
}

// A binary operation of a float128 or complex128 scalar with another
// operand (either side): float128 when both are real operands, complex128
// when both are complex operands and one is complex (+ - * / only), else
// numpy's generic operation (the ufunc on 0-d arrays).
PyObject *binary(Op op, PyObject *a, PyObject *b)
{
    tvx::float128 x, y;
    const int ra = real_operand(a, &x);
    const int rb = ra == 1 ? real_operand(b, &y) : 0;
    if (ra < 0 || rb < 0)
        return nullptr;
    if (ra == 1 && rb == 1) {
        const tvx::float128 r = real_binary(op, x, y);
        return checked(new_real(r), real_errors(op, x, y, r), op_name(op));
    }
    tvx::complex128 z, w;
    const int ca = complex_operand(a, &z);
    const int cb = ca == 1 ? complex_operand(b, &w) : 0;
    if (ca < 0 || cb < 0)
        return nullptr;
    if (ca == 1 && cb == 1) {
        tvx::complex128 r;
        switch (op) {
        case Op::add: r = z + w; break;
        case Op::subtract: r = z - w; break;
        case Op::multiply: r = z * w; break;
        case Op::divide: r = z / w; break;
        default: r = z; break;   // numpy's: complex128 has no power, floor division or remainder loops
        }
        if (op == Op::add || op == Op::subtract || op == Op::multiply || op == Op::divide)
            return checked(new_complex(r), complex_errors(z, w, r), op_name(op));
    }
    if (op == Op::power && generic_number())
        return generic_number()->nb_power(a, b, Py_None);
    if (binaryfunc f = generic_slot(op))
        return f(a, b);
    Py_RETURN_NOTIMPLEMENTED;
}

PyObject *nb_add(PyObject *a, PyObject *b) { return binary(Op::add, a, b); }
PyObject *nb_subtract(PyObject *a, PyObject *b) { return binary(Op::subtract, a, b); }
PyObject *nb_multiply(PyObject *a, PyObject *b) { return binary(Op::multiply, a, b); }
PyObject *nb_true_divide(PyObject *a, PyObject *b) { return binary(Op::divide, a, b); }
PyObject *nb_floor_divide(PyObject *a, PyObject *b) { return binary(Op::floor_divide, a, b); }
PyObject *nb_remainder(PyObject *a, PyObject *b) { return binary(Op::remainder, a, b); }

PyObject *nb_power(PyObject *a, PyObject *b, PyObject *modulo)
{
    if (modulo != Py_None) {
        PyErr_SetString(PyExc_TypeError, "pow() 3rd argument not allowed unless all arguments are integers");
        return nullptr;
    }
    return binary(Op::power, a, b);
}

PyObject *nb_divmod(PyObject *a, PyObject *b)
{
    tvx::float128 x, y;
    const int ra = real_operand(a, &x);
    const int rb = ra == 1 ? real_operand(b, &y) : 0;
    if (ra < 0 || rb < 0)
        return nullptr;
    if (ra != 1 || rb != 1) {
        if (generic_number())
            return generic_number()->nb_divmod(a, b);
        Py_RETURN_NOTIMPLEMENTED;
    }
    tvx::float128 q, m;
    real_divmod(x, y, &q, &m);
    PyObject *qo = new_real(q), *mo = qo ? new_real(m) : nullptr;
    PyObject *t = mo ? PyTuple_Pack(2, qo, mo) : nullptr;
    Py_XDECREF(qo);
    Py_XDECREF(mo);
    const int errors = real_errors(Op::floor_divide, x, y, q) | real_errors(Op::remainder, x, y, m);
    return checked(t, errors, "scalar divmod");
}

PyObject *real_negative(PyObject *self) { return new_real(-real_of(self)); }
PyObject *real_positive(PyObject *self) { return new_real(real_of(self)); }
PyObject *real_absolute(PyObject *self) { return new_real(tvx::abs(real_of(self))); }
int real_bool(PyObject *self) { return !(real_of(self) == tvx::float128(0.0)); }
PyObject *real_float(PyObject *self) { return PyFloat_FromDouble(double_of(real_of(self))); }

// int(x): the value truncated toward zero, exactly: the sum of the two
// integer lanes of trunc(x).  NaN raises ValueError, infinities
// OverflowError, as int() of a float.
PyObject *real_int_of(const tvx::float128 &x)
{
    if (tvx::isnan(x) || tvx::isinf(x))
        return PyLong_FromDouble(hi_of(x));
    PyObject *h = PyLong_FromDouble(hi_of(x)), *l = h ? PyLong_FromDouble(lo_of(x)) : nullptr;
    PyObject *r = l ? PyNumber_Add(h, l) : nullptr;
    Py_XDECREF(h);
    Py_XDECREF(l);
    return r;
}

PyObject *real_int(PyObject *self) { return real_int_of(tvx::trunc(real_of(self))); }

PyObject *complex_negative(PyObject *self) { return new_complex(-complex_of(self)); }
PyObject *complex_positive(PyObject *self) { return new_complex(complex_of(self)); }
PyObject *complex_absolute(PyObject *self) { return new_real(tvx::abs(complex_of(self))); }
int complex_bool(PyObject *self)
{
    const tvx::complex128 z = complex_of(self);
    return !(z.real() == tvx::float128(0.0)) || !(z.imag() == tvx::float128(0.0));
}

// float(z) / int(z) of a complex number: numpy's ComplexWarning and the
// real part, as np.complex128 gives them.
PyObject *complex_real_part_with_warning(PyObject *self, bool as_int)
{
    PyObject *exceptions = PyImport_ImportModule("numpy.exceptions");
    PyObject *warning = exceptions ? PyObject_GetAttrString(exceptions, "ComplexWarning") : nullptr;
    Py_XDECREF(exceptions);
    if (!warning)
        return nullptr;
    const int w = PyErr_WarnEx(warning, "Casting complex values to real discards the imaginary part", 1);
    Py_DECREF(warning);
    if (w < 0)
        return nullptr;
    const tvx::float128 re = complex_of(self).real();
    return as_int ? real_int_of(tvx::trunc(re)) : PyFloat_FromDouble(double_of(re));
}
PyObject *complex_float(PyObject *self) { return complex_real_part_with_warning(self, false); }
PyObject *complex_int(PyObject *self) { return complex_real_part_with_warning(self, true); }

// Comparisons: float128 against real operands as numpy orders float64 (any
// NaN unordered), against a rational exactly; complex128 == and != against
// complex operands; numpy's generic comparison for every other operand.
PyObject *bool_result(bool b)
{
    if (b)
        PyArrayScalar_RETURN_TRUE;
    PyArrayScalar_RETURN_FALSE;
}

PyObject *real_as_integer_ratio(PyObject *self, PyObject *);

PyObject *richcompare(PyObject *a, PyObject *b, int op)
{
    tvx::float128 x, y;
    const int ra = real_operand(a, &x);
    const int rb = ra == 1 ? real_operand(b, &y) : 0;
    if (ra < 0 || rb < 0)
        return nullptr;
    if (ra == 1 && rb == 1) {
        switch (op) {
        case Py_LT: return bool_result(x < y);
        case Py_LE: return bool_result(x <= y);
        case Py_EQ: return bool_result(x == y);
        case Py_NE: return bool_result(!(x == y));
        case Py_GT: return bool_result(y < x);
        case Py_GE: return bool_result(y <= x);
        }
    }
    // A rational (Fraction) against a float128: exactly, as Fractions.
    if ((ra == 1) != (rb == 1) || ra == 0) {
        PyObject *self = PyObject_TypeCheck(a, &Float128Scalar) ? a : b;
        PyObject *other = self == a ? b : a;
        const int rational = PyObject_TypeCheck(self, &Float128Scalar) && !PyLong_Check(other)
                                 ? PyObject_IsInstance(other, rational_type)
                                 : 0;
        if (rational < 0)
            return nullptr;
        if (rational && std::isfinite(hi_of(real_of(self)))) {
            PyObject *ratio = real_as_integer_ratio(self, nullptr);
            PyObject *q = ratio ? PyObject_CallObject(fraction_type, ratio) : nullptr;
            Py_XDECREF(ratio);
            PyObject *r = q ? PyObject_RichCompare(self == a ? q : other, self == a ? other : q, op) : nullptr;
            Py_XDECREF(q);
            return r;
        }
    }
    if (op == Py_EQ || op == Py_NE) {
        tvx::complex128 z, w;
        const int ca = complex_operand(a, &z);
        const int cb = ca == 1 ? complex_operand(b, &w) : 0;
        if (ca < 0 || cb < 0)
            return nullptr;
        if (ca == 1 && cb == 1) {
            const bool eq = z.real() == w.real() && z.imag() == w.imag();
            return bool_result(op == Py_EQ ? eq : !eq);
        }
    }
    if (numpy_scalars())
        return PyGenericArrType_Type.tp_richcompare(a, b, op);
    Py_RETURN_NOTIMPLEMENTED;
}

// ---- hash ------------------------------------------------------------------

// Python's numeric hash of the exact value hi + lo, so that a float128
// equal to an int, float or Fraction hashes as it does: the hash of a
// rational is |value| modulo P = 2^61 - 1 (sys.hash_info.modulus), with the
// sign of the value, and -1 made -2.  Reduction modulo P is additive, so
// the residue of the value is that of hi plus that of lo; the residue of a
// binary64 m * 2^e (m a 53-bit integer) is m * 2^(e mod 61), as 2^61 = 1
// modulo P.  Infinities hash as float's; a NaN hashes by identity, as
// float's.
constexpr uint64_t hash_modulus = (uint64_t(1) << 61) - 1;

uint64_t residue_of(double d)
{
    if (d == 0.0)
        return 0;
    int e = 0;
    const double m = std::ldexp(std::frexp(std::fabs(d), &e), 53);
    e -= 53;
    const int shift = ((e % 61) + 61) % 61;
    const unsigned __int128 r = static_cast<unsigned __int128>(static_cast<uint64_t>(m) % hash_modulus) << shift;
    const uint64_t v = static_cast<uint64_t>(r % hash_modulus);
    return d < 0 ? (hash_modulus - v) % hash_modulus : v;
}

Py_hash_t real_hash_of(const tvx::float128 &x, PyObject *self)
{
    const double hi = hi_of(x), lo = lo_of(x);
    if (std::isnan(hi) || std::isnan(lo))
        return PyBaseObject_Type.tp_hash(self);
    if (!std::isfinite(hi) || !std::isfinite(lo)) {
        PyObject *f = PyFloat_FromDouble(hi + lo);
        const Py_hash_t h = f ? PyObject_Hash(f) : -1;
        Py_XDECREF(f);
        return h;
    }
    const uint64_t e = (residue_of(hi) + residue_of(lo)) % hash_modulus;
    const bool negative = tvx::float128(hi) + tvx::float128(lo) < tvx::float128(0.0);
    const Py_hash_t h = negative ? -static_cast<Py_hash_t>((hash_modulus - e) % hash_modulus)
                                 : static_cast<Py_hash_t>(e);
    return h == -1 ? -2 : h;
}

Py_hash_t real_hash(PyObject *self) { return real_hash_of(real_of(self), self); }

// CPython's complex hash: hash(re) + 1000003 * hash(im) (sys.hash_info.imag),
// in unsigned arithmetic, -1 made -2.
Py_hash_t complex_hash(PyObject *self)
{
    const tvx::complex128 z = complex_of(self);
    const Py_hash_t hr = real_hash_of(z.real(), self);
    const Py_hash_t hi = hr == -1 ? -1 : real_hash_of(z.imag(), self);
    if (hi == -1)
        return -1;
    Py_uhash_t h = static_cast<Py_uhash_t>(hr) + 1000003u * static_cast<Py_uhash_t>(hi);
    return h == static_cast<Py_uhash_t>(-1) ? -2 : static_cast<Py_hash_t>(h);
}

// ---- text --------------------------------------------------------------------

PyObject *text_object(const std::string &t) { return PyUnicode_FromStringAndSize(t.data(), Py_ssize_t(t.size())); }

// repr and str: the shortest text that reads back to the same value.
PyObject *real_repr(PyObject *self)
{
    try {
        return text_object(real_text(real_of(self), 0));
    } catch (std::exception &e) {
        PyErr_SetString(PyExc_MemoryError, e.what());
        return nullptr;
    }
}

PyObject *complex_repr(PyObject *self)
{
    try {
        return text_object(complex_text(complex_of(self), 0));
    } catch (std::exception &e) {
        PyErr_SetString(PyExc_MemoryError, e.what());
        return nullptr;
    }
}

// The exact value of a finite x as a decimal.Decimal: hi and lo are exact
// as Decimals, and their sum is exact in a context of 1200 digits (a
// binary64 has at most 767 significant decimal digits, and the two lanes
// span at most 1100 decimal places).
PyObject *exact_decimal(const tvx::float128 &x)
{
    PyObject *ctx = PyObject_CallMethod(PyImport_AddModule("decimal"), "Context", "(i)", 1200);
    PyObject *h = ctx ? PyObject_CallFunction(decimal_type, "(d)", hi_of(x)) : nullptr;
    PyObject *l = h ? PyObject_CallFunction(decimal_type, "(d)", lo_of(x)) : nullptr;
    PyObject *sum = l ? PyObject_CallMethod(ctx, "add", "(OO)", h, l) : nullptr;
    Py_XDECREF(ctx);
    Py_XDECREF(h);
    Py_XDECREF(l);
    return sum;
}

// format(x, fmt): Python's float format strings, by the package's
// _format_scalar (tamvex_numpy/__init__.py), on the exact value.
PyObject *real_format(PyObject *self, PyObject *fmt)
{
    PyObject *package = PyImport_ImportModule("tamvex_numpy");
    PyObject *f = package ? PyObject_GetAttrString(package, "_format_scalar") : nullptr;
    PyObject *r = f ? PyObject_CallFunctionObjArgs(f, self, fmt, nullptr) : nullptr;
    Py_XDECREF(package);
    Py_XDECREF(f);
    return r;
}

// ---- methods -------------------------------------------------------------------

// as_integer_ratio(): the exact value hi + lo as (numerator, denominator),
// in lowest terms with a positive denominator, through Fraction.
PyObject *real_as_integer_ratio(PyObject *self, PyObject *)
{
    const tvx::float128 x = real_of(self);
    PyObject *h = PyFloat_FromDouble(hi_of(x)), *l = h ? PyFloat_FromDouble(lo_of(x)) : nullptr;
    PyObject *fh = l ? PyObject_CallFunctionObjArgs(fraction_type, h, nullptr) : nullptr;
    PyObject *fl = fh ? PyObject_CallFunctionObjArgs(fraction_type, l, nullptr) : nullptr;
    PyObject *sum = fl ? PyNumber_Add(fh, fl) : nullptr;
    PyObject *r = sum ? PyObject_CallMethod(sum, "as_integer_ratio", nullptr) : nullptr;
    Py_XDECREF(h);
    Py_XDECREF(l);
    Py_XDECREF(fh);
    Py_XDECREF(fl);
    Py_XDECREF(sum);
    return r;
}

PyObject *real_is_integer(PyObject *self, PyObject *)
{
    const tvx::float128 x = real_of(self);
    return PyBool_FromLong(std::isfinite(hi_of(x)) && tvx::trunc(x) == x);
}

// round(x): the nearest integer, ties to even, as a Python int; round(x, n):
// the float128 nearest the exact value rounded to n decimal places (ties
// to even), as round() of a float.
PyObject *real_round(PyObject *self, PyObject *args)
{
    PyObject *ndigits = Py_None;
    if (!PyArg_ParseTuple(args, "|O:__round__", &ndigits))
        return nullptr;
    const tvx::float128 x = real_of(self);
    if (ndigits == Py_None && !std::isfinite(hi_of(x) + lo_of(x)))
        return real_int_of(tvx::float128(hi_of(x) + lo_of(x)));
    if (ndigits == Py_None) {
        const tvx::float128 f = tvx::floor(x), half(0.5), one(1.0);
        const tvx::float128 diff = x - f;
        tvx::float128 r = f;
        if (half < diff || (diff == half && !(tvx::fmod(f, tvx::float128(2.0)) == tvx::float128(0.0))))
            r = f + one;
        return real_int_of(r);
    }
    if (!std::isfinite(hi_of(x) + lo_of(x)))
        return new_real(x);
    PyObject *n = PyNumber_Index(ndigits);
    PyObject *d = n ? exact_decimal(x) : nullptr;
    PyObject *neg = d ? PyNumber_Negative(n) : nullptr;
    PyObject *one = neg ? PyObject_CallFunction(decimal_type, "(i)", 1) : nullptr;
    PyObject *quantum = one ? PyObject_CallMethod(one, "scaleb", "(O)", neg) : nullptr;
    Py_XDECREF(one);
    PyObject *ctx = quantum ? PyObject_CallMethod(PyImport_AddModule("decimal"), "Context", "(i)", 1200) : nullptr;
    PyObject *q = ctx ? PyObject_CallMethod(d, "quantize", "(OsO)", quantum, "ROUND_HALF_EVEN", ctx) : nullptr;
    PyObject *text = q ? PyObject_Str(q) : nullptr;
    Py_XDECREF(n);
    Py_XDECREF(d);
    Py_XDECREF(neg);
    Py_XDECREF(quantum);
    Py_XDECREF(ctx);
    Py_XDECREF(q);
    if (!text)
        return nullptr;
    tvx::float128 v;
    const int r = real_from_text(text, &v);
    Py_DECREF(text);
    return r < 0 ? nullptr : new_real(v);
}

PyObject *real_floor(PyObject *self, PyObject *) { return real_int_of(tvx::floor(real_of(self))); }
PyObject *real_ceil(PyObject *self, PyObject *) { return real_int_of(tvx::ceil(real_of(self))); }
PyObject *real_trunc(PyObject *self, PyObject *) { return real_int_of(tvx::trunc(real_of(self))); }

PyObject *from_lanes_function = nullptr;   // _core._float128_from_lanes

PyObject *real_reduce(PyObject *self, PyObject *)
{
    const tvx::float128 x = real_of(self);
    return Py_BuildValue("(O(dd))", from_lanes_function, hi_of(x), lo_of(x));
}

PyObject *complex_reduce(PyObject *self, PyObject *)
{
    const tvx::complex128 z = complex_of(self);
    PyObject *re = new_real(z.real()), *im = re ? new_real(z.imag()) : nullptr;
    PyObject *r = im ? Py_BuildValue("(O(OO))", reinterpret_cast<PyObject *>(&Complex128Scalar), re, im) : nullptr;
    Py_XDECREF(re);
    Py_XDECREF(im);
    return r;
}

PyObject *real_real(PyObject *self, void *)
{
    Py_INCREF(self);
    return self;
}
PyObject *real_imag(PyObject *, void *) { return new_real(tvx::float128(0.0)); }
PyObject *real_conjugate(PyObject *self, PyObject *) { return real_real(self, nullptr); }
PyObject *complex_real(PyObject *self, void *) { return new_real(complex_of(self).real()); }
PyObject *complex_imag(PyObject *self, void *) { return new_real(complex_of(self).imag()); }
PyObject *complex_conjugate(PyObject *self, PyObject *)
{
    const tvx::complex128 z = complex_of(self);
    return new_complex(tvx::complex128(z.real(), -z.imag()));
}

PyObject *complex_complex(PyObject *self, PyObject *)
{
    const tvx::complex128 z = complex_of(self);
    return PyComplex_FromDoubles(double_of(z.real()), double_of(z.imag()));
}

PyObject *real_copy(PyObject *self, PyObject *)
{
    Py_INCREF(self);
    return self;
}

PyMethodDef real_methods[] = {
    {"as_integer_ratio", real_as_integer_ratio, METH_NOARGS, "The exact value as (numerator, denominator)."},
    {"is_integer", real_is_integer, METH_NOARGS, "True when the value is a finite integer."},
    {"__round__", real_round, METH_VARARGS, "round(x) to an int, round(x, n) to n decimals (ties to even)."},
    {"__floor__", real_floor, METH_NOARGS, "math.floor: the largest int not above the value."},
    {"__ceil__", real_ceil, METH_NOARGS, "math.ceil: the smallest int not below the value."},
    {"__trunc__", real_trunc, METH_NOARGS, "math.trunc: the value truncated toward zero."},
    {"__format__", real_format, METH_O, "format(x, fmt) with float's format strings, correctly rounded."},
    {"__reduce__", real_reduce, METH_NOARGS, "Pickle as the two lanes."},
    {"__copy__", real_copy, METH_NOARGS, "The scalar itself (immutable)."},
    {"__deepcopy__", real_copy, METH_O, "The scalar itself (immutable)."},
    {"conjugate", real_conjugate, METH_NOARGS, "The value itself."},
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef complex_methods[] = {
    {"__complex__", complex_complex, METH_NOARGS, "complex(z): each part rounded to binary64."},
    {"__reduce__", complex_reduce, METH_NOARGS, "Pickle as complex128(real, imag)."},
    {"__copy__", real_copy, METH_NOARGS, "The scalar itself (immutable)."},
    {"__deepcopy__", real_copy, METH_O, "The scalar itself (immutable)."},
    {"conjugate", complex_conjugate, METH_NOARGS, "The complex conjugate."},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef real_getset[] = {
    {"real", real_real, nullptr, "The value itself.", nullptr},
    {"imag", real_imag, nullptr, "Zero.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyGetSetDef complex_getset[] = {
    {"real", complex_real, nullptr, "The real part, a float128.", nullptr},
    {"imag", complex_imag, nullptr, "The imaginary part, a float128.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyNumberMethods real_number = {};
PyNumberMethods complex_number = {};

void fill_common_number(PyNumberMethods &n)
{
    n.nb_add = nb_add;
    n.nb_subtract = nb_subtract;
    n.nb_multiply = nb_multiply;
    n.nb_true_divide = nb_true_divide;
    n.nb_power = nb_power;
}

// Pickling a float128 calls the type with the two lanes: float128(hi, lo)
// is not a constructor form, so the lanes go through this hidden helper.
PyObject *from_lanes(PyObject *, PyObject *args)
{
    double hi, lo;
    if (!PyArg_ParseTuple(args, "dd:_float128_from_lanes", &hi, &lo))
        return nullptr;
    return new_real(tvx::float128(tamvex_from_hi_lo(hi, lo)));
}

PyMethodDef module_functions[] = {
    {"_float128_from_lanes", from_lanes, METH_VARARGS, "A float128 holding the lanes (hi, lo) as given."},
    {nullptr, nullptr, 0, nullptr},
};

// pybind11's implicit conversion into tamvex.Float128 / Complex128 of these
// scalars, exact: a new tamvex instance holding the lanes.
PyObject *to_tamvex_real(PyObject *obj, PyTypeObject *)
{
    if (!PyObject_TypeCheck(obj, &Float128Scalar))
        return nullptr;
    return tamvex_real_object(real_of(obj));
}

PyObject *to_tamvex_complex(PyObject *obj, PyTypeObject *)
{
    if (!PyObject_TypeCheck(obj, &Complex128Scalar))
        return nullptr;
    return tamvex_complex_object(complex_of(obj));
}

int ready(PyTypeObject *t, const char *name, const char *doc, PyTypeObject *base, PyNumberMethods *number,
          PyMethodDef *methods, PyGetSetDef *getset, Py_ssize_t size, newfunc tp_new, reprfunc repr,
          hashfunc hash)
{
    Py_SET_REFCNT(reinterpret_cast<PyObject *>(t), 1);
    Py_SET_TYPE(t, &PyType_Type);
    t->tp_name = name;
    t->tp_doc = doc;
    t->tp_basicsize = size;
    t->tp_flags = Py_TPFLAGS_DEFAULT;
    t->tp_base = base;
    t->tp_new = tp_new;
    t->tp_repr = repr;
    t->tp_str = repr;
    t->tp_hash = hash;
    t->tp_richcompare = richcompare;
    t->tp_as_number = number;
    t->tp_methods = methods;
    t->tp_getset = getset;
    return PyType_Ready(t);
}

}  // namespace

PyObject *real_to_object(const tvx::float128 &x) { return new_real(x); }
PyObject *complex_to_object(const tvx::complex128 &z) { return new_complex(z); }

namespace {

// v as a new object of the module tamvex's class for it (named `what` in
// the error when pybind11 cannot make one), or null with the error set.
template <class T>
PyObject *tamvex_object(const T &v, const char *what)
{
    try {
        return py::cast(v).release().ptr();
    } catch (py::error_already_set &e) {
        e.restore();
    } catch (...) {
        PyErr_Format(PyExc_RuntimeError, "tamvex_numpy: could not make a %s", what);
    }
    return nullptr;
}

}  // namespace

PyObject *tamvex_real_object(const tvx::float128 &x) { return tamvex_object(x, "tamvex.Float128"); }
PyObject *tamvex_complex_object(const tvx::complex128 &z) { return tamvex_object(z, "tamvex.Complex128"); }

namespace {

// bytes stored into an element, as numpy's float64 setter takes bytes and
// bytearray and its complex128 setter bytes (float(b'1.5')): ASCII text
// read as the str of the same characters; anything else, non-ASCII bytes
// included, is the ValueError naming the bytes.
template <class T>
int from_bytes(PyObject *obj, T *out, int (*read)(PyObject *, T *), const char *name)
{
    const bool is_bytes = PyBytes_Check(obj);
    const char *p = is_bytes ? PyBytes_AS_STRING(obj) : PyByteArray_AS_STRING(obj);
    const Py_ssize_t n = is_bytes ? PyBytes_GET_SIZE(obj) : PyByteArray_GET_SIZE(obj);
    bool ascii = true;
    for (Py_ssize_t i = 0; i < n; ++i)
        ascii = ascii && static_cast<unsigned char>(p[i]) < 0x80;
    PyObject *text = ascii ? PyUnicode_DecodeASCII(p, n, "strict") : nullptr;
    const int r = text ? read(text, out) : -1;
    Py_XDECREF(text);
    if (r == 0)
        return 0;
    if (ascii && !PyErr_ExceptionMatches(PyExc_ValueError))
        return -1;
    PyErr_Clear();
    PyErr_Format(PyExc_ValueError, "could not convert string to tamvex %s: %R", name, obj);
    return -1;
}

bool is_bytes_like(PyObject *obj) { return PyBytes_Check(obj) || PyByteArray_Check(obj); }

}  // namespace

int real_from_object(PyObject *obj, tvx::float128 *out)
{
    if (PyUnicode_Check(obj))
        return real_from_text(obj, out);
    if (is_bytes_like(obj))
        return from_bytes(obj, out, real_from_text, "Float128");
    const int r = real_operand(obj, out);
    if (r != 0)
        return r < 0 ? -1 : 0;
    if (PyArray_IsScalar(obj, LongDouble))
        return real_from_longdouble(obj, out);
    PyErr_Format(PyExc_TypeError, "cannot store a '%s' in a tamvex_numpy.float128 array",
                 Py_TYPE(obj)->tp_name);
    return -1;
}

int complex_from_object(PyObject *obj, tvx::complex128 *out)
{
    if (PyUnicode_Check(obj))
        return complex_from_text(obj, out);
    if (PyBytes_Check(obj))
        return from_bytes(obj, out, complex_from_text, "Complex128");
    const int r = complex_operand(obj, out);
    if (r != 0)
        return r < 0 ? -1 : 0;
    tvx::float128 re;
    if (PyArray_IsScalar(obj, LongDouble) && real_from_longdouble(obj, &re) == 0) {
        *out = tvx::complex128(re, tvx::float128(0.0));
        return 0;
    }
    PyErr_Format(PyExc_TypeError, "cannot store a '%s' in a tamvex_numpy.complex128 array",
                 Py_TYPE(obj)->tp_name);
    return -1;
}

int name_scalar_dtypes()
{
    if (numpy_scalars())
        return 0;
    if (PyDict_SetItemString(Float128Scalar.tp_dict, "dtype", reinterpret_cast<PyObject *>(float128_descr())) < 0
        || PyDict_SetItemString(Complex128Scalar.tp_dict, "dtype", reinterpret_cast<PyObject *>(complex128_descr())) < 0)
        return -1;
    PyType_Modified(&Float128Scalar);
    PyType_Modified(&Complex128Scalar);
    return 0;
}

int init_scalar_types(PyObject *module)
{
    PyObject *decimal = PyImport_ImportModule("decimal");
    PyObject *numbers = decimal ? PyImport_ImportModule("numbers") : nullptr;
    PyObject *fractions = numbers ? PyImport_ImportModule("fractions") : nullptr;
    decimal_type = fractions ? PyObject_GetAttrString(decimal, "Decimal") : nullptr;
    rational_type = decimal_type ? PyObject_GetAttrString(numbers, "Rational") : nullptr;
    fraction_type = rational_type ? PyObject_GetAttrString(fractions, "Fraction") : nullptr;
    Py_XDECREF(decimal);
    Py_XDECREF(numbers);
    Py_XDECREF(fractions);
    if (!fraction_type)
        return -1;

    fill_common_number(real_number);
    real_number.nb_floor_divide = nb_floor_divide;
    real_number.nb_remainder = nb_remainder;
    real_number.nb_divmod = nb_divmod;
    real_number.nb_negative = real_negative;
    real_number.nb_positive = real_positive;
    real_number.nb_absolute = real_absolute;
    real_number.nb_bool = real_bool;
    real_number.nb_float = real_float;
    real_number.nb_int = real_int;
    fill_common_number(complex_number);
    complex_number.nb_negative = complex_negative;
    complex_number.nb_positive = complex_positive;
    complex_number.nb_absolute = complex_absolute;
    complex_number.nb_bool = complex_bool;
    complex_number.nb_float = complex_float;
    complex_number.nb_int = complex_int;

    if (ready(&Float128Scalar, "tamvex_numpy.float128",
              "float128(x=0): a double-double number (hi + lo, 16 bytes), the scalar type of the\n"
              "tamvex_numpy.float128 dtype.  x: int (exact up to 2^106, else rounded once), float,\n"
              "str in float()'s grammar, Decimal, Fraction (correctly rounded), numpy number,\n"
              "float128 or tamvex.Float128 (exact).",
              numpy_scalars() ? &PyFloatingArrType_Type : &PyBaseObject_Type, &real_number, real_methods, real_getset, sizeof(RealScalar), real_new,
              real_repr, real_hash) < 0
        || ready(&Complex128Scalar, "tamvex_numpy.complex128",
                 "complex128(real=0, imag=0): a complex number of two float128 parts (32 bytes), the\n"
                 "scalar type of the tamvex_numpy.complex128 dtype; also complex128(z) of a complex\n"
                 "number or str in complex()'s grammar.",
                 numpy_scalars() ? &PyComplexFloatingArrType_Type : &PyBaseObject_Type, &complex_number, complex_methods, complex_getset,
                 sizeof(ComplexScalar), complex_new, complex_repr, complex_hash) < 0)
        return -1;
    Py_INCREF(&Float128Scalar);
    Py_INCREF(&Complex128Scalar);
    if (PyModule_AddObject(module, "float128", reinterpret_cast<PyObject *>(&Float128Scalar)) < 0
        || PyModule_AddObject(module, "complex128", reinterpret_cast<PyObject *>(&Complex128Scalar)) < 0
        || PyModule_AddFunctions(module, module_functions) < 0)
        return -1;
    from_lanes_function = PyObject_GetAttrString(module, "_float128_from_lanes");
    if (!from_lanes_function)
        return -1;

    py::detail::type_info *real_info = py::detail::get_type_info(typeid(tvx::float128));
    py::detail::type_info *complex_info = py::detail::get_type_info(typeid(tvx::complex128));
    if (!real_info || !complex_info) {
        PyErr_SetString(PyExc_ImportError, "tamvex_numpy: tamvex's Float128 / Complex128 are not registered");
        return -1;
    }
    real_info->implicit_conversions.push_back(to_tamvex_real);
    complex_info->implicit_conversions.push_back(to_tamvex_complex);
    return 0;
}

}  // namespace tvxnp
