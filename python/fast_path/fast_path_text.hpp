// fast_path_text.hpp - the short path of text: str() and repr() of both
// classes, and Float128(text) for an exact str or bytes.
//
// str(x) reaches the type's tp_str, which CPython's generic slot fills with
// a lookup of __str__ and a call through pybind11's dispatcher; Float128(s)
// reaches tp_init, which looks __init__ up and lets the dispatcher try the
// constructor overloads in order.  The slots here do the same work directly
// for an exact, initialised instance: the class layer formats or parses, and
// the result is made as the registration would make it.  Anything else goes
// to the slot that was there before, with the same arguments.
#ifndef TAMVEX_PYTHON_FAST_PATH_TEXT_HPP
#define TAMVEX_PYTHON_FAST_PATH_TEXT_HPP

#include <cstring>
#include <string>

#include <pybind11/pybind11.h>

#include "fast_path_instances.hpp"
#include "fast_path_slots.hpp"
#include "tamvex_io.h"

namespace tamvex_fast_path {

// The text slots found on the class of T before install.
struct saved_text_slots {
    reprfunc str, repr;
    initproc init;
};

template <class T>
inline saved_text_slots saved_text;

// An ASCII text as a str, copied straight into the new object.
inline PyObject *ascii_str(const char *text, std::size_t n)
{
    PyObject *s = PyUnicode_New(static_cast<Py_ssize_t>(n), 127);
    if (s != nullptr)
        std::memcpy(PyUnicode_DATA(s), text, n);
    return s;
}

// The text of float128::to_string (tamvex_to_string into a 128-byte
// buffer) as a str, after prefix and before suffix.
template <std::size_t P, std::size_t S>
PyObject *real_text(const float128 &x, const char (&prefix)[P], const char (&suffix)[S])
{
    char buf[P + 128 + S];
    std::memcpy(buf, prefix, P - 1);
    tamvex_to_string(buf + P - 1, 128, x.data);
    std::size_t n = P - 1 + std::strlen(buf + P - 1);
    std::memcpy(buf + n, suffix, S - 1);
    return ascii_str(buf, n + S - 1);
}

// str(x): x.to_string().
inline PyObject *real_str(PyObject *self)
{
    if (const float128 *x = exact_value<float128>(self))
        return real_text(*x, "", "");
    return saved_text<float128>.str(self);
}

// repr(x): "Float128('" + x.to_string() + "')".
inline PyObject *real_repr(PyObject *self)
{
    if (const float128 *x = exact_value<float128>(self))
        return real_text(*x, "Float128('", "')");
    return saved_text<float128>.repr(self);
}

// str(z) and repr(z): z.to_string().
template <reprfunc saved_text_slots::*Slot>
PyObject *complex_text(PyObject *self)
{
    if (const complex128 *z = exact_value<complex128>(self)) {
        const std::string text = z->to_string();
        return ascii_str(text.data(), text.size());
    }
    return (saved_text<complex128>.*Slot)(self);
}

// The text that the constructor reads from an exact str (UTF-8) or bytes,
// NUL-terminated as both keep it; null for anything else, and for a str
// without a UTF-8 form, which pybind11's text caster refuses (no error is
// left set).
inline const char *exact_text(PyObject *arg)
{
    if (PyBytes_CheckExact(arg))
        return PyBytes_AS_STRING(arg);
    if (!PyUnicode_CheckExact(arg))
        return nullptr;
    const char *text = PyUnicode_AsUTF8AndSize(arg, nullptr);
    if (text == nullptr)
        PyErr_Clear();
    return text;
}

// Float128(text) for a new exact instance and one positional str or bytes:
// pybind11 tries the overloads (), (float) and then (text), and for such an
// argument only the text one takes it.  The value is read as
// float128_from_text reads it (tamvex_from_string, which stops at an
// embedded NUL) and put in place as pybind11's constructor does.  Any other
// call, or an instance that has a value already (pybind11 ignores a second
// __init__), goes to the saved slot.
inline int real_init(PyObject *self, PyObject *args, PyObject *kwargs)
{
    if (Py_TYPE(self) == cls<float128>.type && PyTuple_GET_SIZE(args) == 1
        && (kwargs == nullptr || PyDict_GET_SIZE(kwargs) == 0)) {
        auto *inst = reinterpret_cast<py::detail::instance *>(self);
        if (inst->simple_layout && !inst->simple_instance_registered
            && !inst->simple_holder_constructed && inst->simple_value_holder[0] == nullptr) {
            if (const char *text = exact_text(PyTuple_GET_ITEM(args, 0)))
                return adopt(self, float128(tamvex_from_string(text))) ? 0 : -1;
        }
    }
    return saved_text<float128>.init(self, args, kwargs);
}

// The text slots of both classes.
inline void hook_text()
{
    PyTypeObject *real = cls<float128>.type, *cplx = cls<complex128>.type;
    hook(&real->tp_str, saved_text<float128>.str, &real_str);
    hook(&real->tp_repr, saved_text<float128>.repr, &real_repr);
    hook(&real->tp_init, saved_text<float128>.init, &real_init);
    hook(&cplx->tp_str, saved_text<complex128>.str, &complex_text<&saved_text_slots::str>);
    hook(&cplx->tp_repr, saved_text<complex128>.repr, &complex_text<&saved_text_slots::repr>);
}

}  // namespace tamvex_fast_path

#endif
