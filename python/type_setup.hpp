// type_setup.hpp - three changes to the Python types of Float128 and
// Complex128, made by pybind11's custom_type_setup hook before CPython
// readies each type.
//
// 1. Each class gets an instance size of its own.  CPython lets Python code
//    change the class of an instance (x.__class__ = Other) when the two
//    types have the same instance layout, and every pybind11 type has the
//    same one.  So a Float128, whose value is a 16-byte tvx::float128, could
//    become a Complex128 and be read and written as a 32-byte
//    tvx::complex128, and freed as one.  With one spare word at the end of a
//    Float128 instance and two at the end of a Complex128 instance the
//    layouts differ from each other and from every plain pybind11 type, also
//    in subclasses that add nothing, and CPython refuses such an assignment
//    with TypeError.  (The sizes stay within the small-object allocator's
//    16-byte steps for Float128; a Complex128 instance takes one step more.)
// 2. Each class names pybind11's instance constructor as its own tp_new, so
//    that CPython puts a __new__ into the class itself.  The reduce
//    machinery of pickle protocols 0 and 1 (copyreg._reduce_ex, reached by
//    x.__reduce__() and object.__reduce__(x)) looks along the bases for the
//    first class with a __new__ of its own and calls that class with the
//    instance.  Before, that was pybind11's shared base type, whose
//    constructor then failed with a C++ exception that nothing caught, and
//    the process ended; now it is the class itself, and copyreg raises
//    TypeError.  (Pickling proper never gets there: __reduce_ex__ refuses
//    every protocol, tamvex_python.cpp.)
// 3. Both classes derive from a base class of the module's own,
//    tamvex._Base, which derives from pybind11's shared base type and adds
//    nothing but a constructor that raises TypeError.  Calling pybind11's
//    base type makes an instance without any class registered with
//    pybind11, which it reports with a C++ exception that ends the process;
//    so Float128.__base__() did.  Now that call reaches tamvex._Base, and
//    pybind11's base type, which every pybind11 module of the process
//    shares, is left as it is.  The instances keep pybind11's layout and
//    registration, so other modules still convert them through pybind11's
//    shared registry.
//
// Relies on: pybind11's documented custom_type_setup hook, called after
// pybind11 has set tp_base (its shared base type, as the classes have no
// bases of their own) and tp_basicsize, and before PyType_Ready; and on the
// fields of CPython's PyTypeObject (not the limited API).  No pybind11
// internals are used.
#ifndef TAMVEX_PYTHON_TYPE_SETUP_HPP
#define TAMVEX_PYTHON_TYPE_SETUP_HPP

#include <type_traits>

#include <pybind11/pybind11.h>

#include "tamvex.hpp"
#include "tamvex_complex.hpp"

namespace tamvex_python {

// Spare words at the end of an instance of the class holding a T.
template <class T>
constexpr Py_ssize_t spare_words = std::is_same<T, tvx::float128>::value ? 1 : 2;

// tamvex._Base.__new__: no instances of the base or of its other subclasses,
// with CPython's own text for a class that cannot be instantiated.
inline PyObject *refuse_new(PyTypeObject *type, PyObject *, PyObject *)
{
    PyErr_Format(PyExc_TypeError, "cannot create '%s' instances", type->tp_name);
    return nullptr;
}

// The base class of both classes, made once, from pybind11's base type.
inline PyTypeObject *module_base(PyTypeObject *pybind11_base)
{
    static PyTypeObject *base = nullptr;
    if (base == nullptr) {
        // pybind11's deallocation, named here since CPython would give a
        // type made from a type description a deallocation of its own.
        static PyType_Slot slots[] = {
            {Py_tp_new, reinterpret_cast<void *>(&refuse_new)},
            {Py_tp_dealloc, reinterpret_cast<void *>(pybind11_base->tp_dealloc)},
            {Py_tp_doc, const_cast<char *>("The common base of Float128 and Complex128.")},
            {0, nullptr}};
        static PyType_Spec desc = {"tamvex._Base", 0, 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
                                   slots};
        pybind11::tuple bases = pybind11::make_tuple(pybind11::handle(
            reinterpret_cast<PyObject *>(pybind11_base)));
        PyObject *made = PyType_FromSpecWithBases(&desc, bases.ptr());
        if (made == nullptr)
            throw pybind11::error_already_set();
        base = reinterpret_cast<PyTypeObject *>(made);
    }
    return base;
}

// The setup of the class holding a T (pybind11 has set the base to its own
// and the instance size to that of its instances).
template <class T>
void setup_type(PyHeapTypeObject *heap_type)
{
    PyTypeObject *type = &heap_type->ht_type;
    PyTypeObject *pybind11_base = type->tp_base;
    type->tp_basicsize += spare_words<T> * static_cast<Py_ssize_t>(sizeof(void *));
    type->tp_new = pybind11_base->tp_new;
    PyTypeObject *base = module_base(pybind11_base);
    Py_INCREF(base);
    type->tp_base = base;
    Py_DECREF(pybind11_base);
}

}  // namespace tamvex_python

#endif
