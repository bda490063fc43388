// fast_path_slots.hpp - the short path of the operators: the number slots of
// Float128 and Complex128 and the rich comparison of Float128.
//
// pybind11's types get CPython's generic slots, which look the operator
// method up on the type and call it.  The slots here call the class-layer
// operator directly when both operands are exact instances of the class
// (exact_value), and otherwise do what the generic slot did in their place.
#ifndef TAMVEX_PYTHON_FAST_PATH_SLOTS_HPP
#define TAMVEX_PYTHON_FAST_PATH_SLOTS_HPP

#include <pybind11/pybind11.h>

#include "fast_path_instances.hpp"

namespace tamvex_fast_path {

// The slot functions found on the class of T before install.
struct saved_slots {
    binaryfunc iadd, isub, imul, idiv;
    unaryfunc neg;
    richcmpfunc richcompare;
};

template <class T>
inline saved_slots saved;

// PyObject_Vectorcall has its public name since Python 3.9.
inline PyObject *vectorcall(PyObject *callable, PyObject *const *args, size_t nargs)
{
#if PY_VERSION_HEX < 0x03090000
    return _PyObject_Vectorcall(callable, args, nargs, nullptr);
#else
    return PyObject_Vectorcall(callable, args, nargs, nullptr);
#endif
}

// Interned operator names: forward and reflected, in the order + - * /.
inline PyObject *forward_names[4], *reflected_names[4];

// CPython's generic binary slot, for self of the hooked type: look name up
// on the type and call it with (self, other) as the generic slot does, or
// give NotImplemented when the type has no such method.
inline PyObject *call_operator_method(PyObject *name, PyObject *self, PyObject *other)
{
    PyTypeObject *type = Py_TYPE(self);
    PyObject *method = _PyType_Lookup(type, name);   // borrowed
    if (method == nullptr)
        Py_RETURN_NOTIMPLEMENTED;
    Py_INCREF(method);
    PyObject *result;
    if (PyType_HasFeature(Py_TYPE(method), Py_TPFLAGS_METHOD_DESCRIPTOR)) {
        PyObject *args[2] = {self, other};
        result = vectorcall(method, args, 2);
    } else {
        descrgetfunc get = Py_TYPE(method)->tp_descr_get;
        PyObject *callable = method;
        if (get != nullptr) {
            callable = get(method, self, reinterpret_cast<PyObject *>(type));
            Py_DECREF(method);
            if (callable == nullptr)
                return nullptr;
        }
        PyObject *args[1] = {other};
        result = vectorcall(callable, args, 1);
        Py_DECREF(callable);
        return result;
    }
    Py_DECREF(method);
    return result;
}

template <class T>
struct ops {
    static T plus(const T &a, const T &b) { return a + b; }
    static T minus(const T &a, const T &b) { return a - b; }
    static T times(const T &a, const T &b) { return a * b; }
    static T over(const T &a, const T &b) { return a / b; }
    static void plus_eq(T &a, const T &b) { a += b; }
    static void minus_eq(T &a, const T &b) { a -= b; }
    static void times_eq(T &a, const T &b) { a *= b; }
    static void over_eq(T &a, const T &b) { a /= b; }
};

// a OP b.  Two exact instances: the class operator.  Otherwise the slot
// does what the generic slot it replaces did in this place, and no more.
// The interpreter calls a type's binary slot for either operand, and skips
// the right operand's slot when it is the same function as the left one's;
// with this slot on the exact class only, the call for a left operand of the
// class is the generic slot's own forward step (the method OP), and the call
// for a right operand of the class is its reflected step (the method ROP of
// the class, NotImplemented when there is none).  Every other step of the
// generic slot now runs in the other operand's slot, in the same order.
template <class T, int Op, T (*F)(const T &, const T &)>
PyObject *binary_slot(PyObject *a, PyObject *b)
{
    const T *x = exact_value<T>(a), *y = exact_value<T>(b);
    if (x != nullptr && y != nullptr)
        return wrap(F(*x, *y));
    if (Py_TYPE(a) == cls<T>.type)
        return call_operator_method(forward_names[Op], a, b);
    return call_operator_method(reflected_names[Op], b, a);
}

// a OP= b in place for two exact instances: the left operand is changed and
// returned, as pybind11's in-place operators return the same object.  (The
// generic in-place slot only calls the method, so handing over is exact.)
template <class T, binaryfunc saved_slots::*Slot, void (*Op)(T &, const T &)>
PyObject *inplace_slot(PyObject *a, PyObject *b)
{
    T *x = exact_value<T>(a);
    const T *y = exact_value<T>(b);
    if (x != nullptr && y != nullptr) {
        Op(*x, *y);
        Py_INCREF(a);
        return a;
    }
    return (saved<T>.*Slot)(a, b);
}

inline PyObject *real_neg(PyObject *a)
{
    if (const float128 *x = exact_value<float128>(a))
        return wrap(-*x);
    return saved<float128>.neg(a);
}

// The six comparisons of two exact Float128, through the class operators.
inline PyObject *real_richcompare(PyObject *a, PyObject *b, int op)
{
    const float128 *x = exact_value<float128>(a);
    const float128 *y = exact_value<float128>(b);
    if (x == nullptr || y == nullptr)
        return saved<float128>.richcompare(a, b, op);
    bool r;
    switch (op) {
    case Py_LT: r = *x < *y; break;
    case Py_LE: r = *x <= *y; break;
    case Py_EQ: r = *x == *y; break;
    case Py_NE: r = *x != *y; break;
    case Py_GT: r = *x > *y; break;
    case Py_GE: r = *x >= *y; break;
    default: return saved<float128>.richcompare(a, b, op);
    }
    return PyBool_FromLong(r);
}

// Replace *slot by fast after keeping the old function in saved; a missing
// slot (no such registration) stays missing.
template <class F>
void hook(F *slot, F &saved_fn, F fast)
{
    saved_fn = *slot;
    if (saved_fn != nullptr)
        *slot = fast;
}

// The forward binary slots need no saved function (see binary_slot).
inline void hook_binary(binaryfunc *slot, binaryfunc fast)
{
    if (*slot != nullptr)
        *slot = fast;
}

template <class T>
void hook_inplace(PyNumberMethods *nb)
{
    using S = saved_slots;
    using O = ops<T>;
    saved_slots &s = saved<T>;
    hook(&nb->nb_inplace_add, s.iadd, &inplace_slot<T, &S::iadd, &O::plus_eq>);
    hook(&nb->nb_inplace_subtract, s.isub, &inplace_slot<T, &S::isub, &O::minus_eq>);
    hook(&nb->nb_inplace_multiply, s.imul, &inplace_slot<T, &S::imul, &O::times_eq>);
    hook(&nb->nb_inplace_true_divide, s.idiv, &inplace_slot<T, &S::idiv, &O::over_eq>);
}

// The arithmetic slots of the class of T.
template <class T>
void hook_arithmetic()
{
    using O = ops<T>;
    PyNumberMethods *nb = cls<T>.type->tp_as_number;
    // binary_slot reproduces the generic slot's steps for a class without
    // reflected methods (none is registered); should one ever be, the
    // forward slots stay as they are.
    for (PyObject *name : reflected_names)
        if (_PyType_Lookup(cls<T>.type, name) != nullptr)
            return hook_inplace<T>(nb);
    hook_binary(&nb->nb_add, &binary_slot<T, 0, &O::plus>);
    hook_binary(&nb->nb_subtract, &binary_slot<T, 1, &O::minus>);
    hook_binary(&nb->nb_multiply, &binary_slot<T, 2, &O::times>);
    hook_binary(&nb->nb_true_divide, &binary_slot<T, 3, &O::over>);
    hook_inplace<T>(nb);
}

// Every slot of both classes.
inline void hook_slots()
{
    const char *forward[4] = {"__add__", "__sub__", "__mul__", "__truediv__"};
    const char *reflected[4] = {"__radd__", "__rsub__", "__rmul__", "__rtruediv__"};
    for (int i = 0; i < 4; i++) {
        forward_names[i] = PyUnicode_InternFromString(forward[i]);
        reflected_names[i] = PyUnicode_InternFromString(reflected[i]);
        if (forward_names[i] == nullptr || reflected_names[i] == nullptr)
            throw py::error_already_set();
    }
    PyTypeObject *real = cls<float128>.type;
    hook_arithmetic<float128>();
    hook(&real->tp_as_number->nb_negative, saved<float128>.neg, &real_neg);
    hook(&real->tp_richcompare, saved<float128>.richcompare, &real_richcompare);
    hook_arithmetic<complex128>();
}

}  // namespace tamvex_fast_path

#endif
