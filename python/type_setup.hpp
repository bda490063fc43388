// type_setup.hpp - two changes to the Python types of Float128 and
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
//    every protocol, tamvex_python.cpp.)  Calling that shared base type
//    directly (Float128.__base__()) still ends the process inside pybind11;
//    the type belongs to every pybind11 module of the process and is left
//    alone.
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

// The size of an instance of the class holding a T.
template <class T>
constexpr Py_ssize_t instance_size =
    static_cast<Py_ssize_t>(sizeof(pybind11::detail::instance) + spare_words<T> * sizeof(void *));

// The setup of the class holding a T (pybind11 has set the base already).
template <class T>
void setup_type(PyHeapTypeObject *heap_type)
{
    PyTypeObject *type = &heap_type->ht_type;
    type->tp_basicsize = instance_size<T>;
    type->tp_new = type->tp_base->tp_new;
}

}  // namespace tamvex_python

#endif
