// fast_path_instances.hpp - the instances of the short path: the operands it
// takes (exact_value) and the results it makes (wrap), new or recycled.
//
// Most of the cost of a short-path result is the life of its pybind11
// instance: allocating the object, allocating its value, registering it with
// pybind11, and at its death deregistering it and freeing both.  As CPython
// does for float, a bounded list per class keeps dead instances of exactly
// that class whole - object and value still allocated, still registered
// under the value's address, holding their reference to the type as a live
// instance does - and wrap hands them out again with the new value written
// over the old one.
//
// An instance goes on the list only when nothing but its value and its
// registration are left to undo: exactly the class (a subclass instance can
// carry a __dict__ and other slots), pybind11's simple layout with its value
// owned, registered and held by a constructed holder that points at it, no
// weak references (clearing them calls back into Python), no objects kept
// alive on its behalf, no trampoline.  Its value was made for the class:
// Python code cannot move an instance between the two classes, whose
// layouts differ (type_setup.hpp).  Everything else, and every death once a
// list is full, goes to pybind11's own deallocation as before.
//
// A listed instance stays in pybind11's registry, which pybind11 consults
// when it is handed a C++ pointer to convert (it returns the instance
// registered for it, with a new reference).  That cannot reach a listed
// instance: its value stays allocated, so no other C++ object can have its
// address, and the value itself is reachable only through the dead instance;
// the registrations return values, whose temporaries live elsewhere.
//
// Taking an instance back, PyObject_Init makes the object new as the running
// CPython makes any new object (reference count 1, with the bookkeeping of
// tracemalloc and reference tracers) and takes a reference to the type,
// which is given back since the listed instance holds one already.  The
// lists are off on interpreters whose objects carry more than a reference
// count (free-threaded, reference-debugging and tracing builds), and for a
// class whose instances have a __dict__, garbage collector support or weak
// references elsewhere than pybind11 puts them.  At interpreter exit (atexit)
// the lists are emptied through pybind11's deallocation and closed, so that
// every instance is freed by the time the module is torn down.
#ifndef TAMVEX_PYTHON_FAST_PATH_INSTANCES_HPP
#define TAMVEX_PYTHON_FAST_PATH_INSTANCES_HPP

#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include <pybind11/pybind11.h>

#include "tamvex.hpp"
#include "tamvex_complex.hpp"
#include "../type_setup.hpp"

namespace tamvex_fast_path {

namespace py = pybind11;
using tvx::complex128;
using tvx::float128;

#if defined(Py_GIL_DISABLED) || defined(Py_REF_DEBUG) || defined(Py_TRACE_REFS) \
    || defined(PYPY_VERSION)
constexpr int recycle_capacity = 0;
#else
constexpr int recycle_capacity = 128;
#endif

struct recycle_list {
    destructor saved_dealloc = nullptr;   // pybind11's deallocation
    int limit = 0;                        // 0 while the list is off
    int count = 0;
    PyObject *items[recycle_capacity > 0 ? recycle_capacity : 1];
};

// The class holding a T as pybind11 registered it, and its list of recycled
// instances (off until hook_dealloc turns it on).
template <class T>
struct class_info {
    PyTypeObject *type = nullptr;
    const py::detail::type_info *info = nullptr;
    recycle_list dead;
};

template <class T>
inline class_info<T> cls;

// The size of an instance of the class holding a T: pybind11's instance
// and the spare words of type_setup.hpp.
template <class T>
constexpr Py_ssize_t instance_size = static_cast<Py_ssize_t>(
    sizeof(py::detail::instance) + tamvex_python::spare_words<T> * sizeof(void *));

// The value held by o when o is an initialised instance of exactly the class
// of T (pybind11's simple layout: one value pointer, holder constructed),
// else null.
template <class T>
T *exact_value(PyObject *o)
{
    if (Py_TYPE(o) != cls<T>.type)
        return nullptr;
    auto *inst = reinterpret_cast<py::detail::instance *>(o);
    if (!inst->simple_layout || !inst->simple_holder_constructed)
        return nullptr;
    return static_cast<T *>(inst->simple_value_holder[0]);
}

// The deallocation of the class of T: keep self on the list when it
// qualifies (see above), else pybind11's deallocation.
template <class T>
void recycling_dealloc(PyObject *self)
{
    recycle_list &dead = cls<T>.dead;
    auto *inst = reinterpret_cast<py::detail::instance *>(self);
    if (dead.count < dead.limit && Py_TYPE(self) == cls<T>.type && inst->simple_layout
        && inst->owned && inst->simple_holder_constructed && inst->simple_instance_registered
        && !inst->has_patients && !inst->is_alias && inst->weakrefs == nullptr) {
        py::detail::value_and_holder v_h(inst, cls<T>.info, 0, 0);
        T *value = v_h.value_ptr<T>();
        if (value != nullptr && v_h.holder<std::unique_ptr<T>>().get() == value) {
            dead.items[dead.count++] = self;
            return;
        }
    }
    dead.saved_dealloc(self);
}

// Close the list of the class of T and free what it holds.
template <class T>
void drain()
{
    recycle_list &dead = cls<T>.dead;
    dead.limit = 0;
    while (dead.count > 0)
        dead.saved_dealloc(dead.items[--dead.count]);
}

// Put recycling_dealloc on the class of T when its instances are plain
// pybind11 instances (see above); true when it is in place.
template <class T>
bool hook_dealloc()
{
    PyTypeObject *t = cls<T>.type;
    bool plain = recycle_capacity > 0 && PyType_HasFeature(t, Py_TPFLAGS_HEAPTYPE)
                 && !PyType_HasFeature(t, Py_TPFLAGS_HAVE_GC) && t->tp_dictoffset == 0
                 && t->tp_basicsize == instance_size<T>
                 && t->tp_weaklistoffset == offsetof(py::detail::instance, weakrefs)
                 && t->tp_dealloc != nullptr;
#ifdef Py_TPFLAGS_MANAGED_DICT
    plain = plain && !PyType_HasFeature(t, Py_TPFLAGS_MANAGED_DICT);
#endif
#ifdef Py_TPFLAGS_MANAGED_WEAKREF
    plain = plain && !PyType_HasFeature(t, Py_TPFLAGS_MANAGED_WEAKREF);
#endif
    if (!plain)
        return false;
    if (t->tp_dealloc != &recycling_dealloc<T>)
        cls<T>.dead.saved_dealloc = t->tp_dealloc;
    t->tp_dealloc = &recycling_dealloc<T>;
    cls<T>.dead.limit = recycle_capacity;
    return true;
}

// Put a copy of value into obj, a new instance of the class of T without a
// value, as pybind11 puts a constructed or returned value of a class with
// one simple C++ type and the default holder (std::unique_ptr) into its
// instance: simple layout, the value on the heap, owned, registered, holder
// constructed.  False with MemoryError set when the value cannot be
// allocated; obj is then left without a value.
template <class T>
bool adopt(PyObject *obj, const T &value)
{
    auto *inst = reinterpret_cast<py::detail::instance *>(obj);
    inst->simple_layout = true;
    py::detail::value_and_holder v_h(inst, cls<T>.info, 0, 0);
    try {
        v_h.value_ptr() = new T(value);
        inst->owned = true;
        py::detail::register_instance(inst, v_h.value_ptr(), cls<T>.info);
        v_h.set_instance_registered();
    } catch (...) {
        delete v_h.value_ptr<T>();
        v_h.value_ptr() = nullptr;
        PyErr_NoMemory();
        return false;
    }
    new (std::addressof(v_h.holder<std::unique_ptr<T>>())) std::unique_ptr<T>(v_h.value_ptr<T>());
    v_h.set_holder_constructed();
    return true;
}

// A new instance of the class of T owning a copy of value: allocated
// (zeroed) and filled by adopt, without looking the type up again; or a
// recycled instance with value written over its own.  Null with a Python
// error set on failure.
template <class T>
PyObject *wrap(const T &value)
{
    class_info<T> &c = cls<T>;
    if (c.dead.count > 0) {
        PyObject *obj = c.dead.items[--c.dead.count];
        PyObject_Init(obj, c.type);
        Py_DECREF(c.type);
        auto *inst = reinterpret_cast<py::detail::instance *>(obj);
        *static_cast<T *>(inst->simple_value_holder[0]) = value;
        return obj;
    }
    PyObject *obj = c.type->tp_alloc(c.type, 0);
    if (obj == nullptr)
        return nullptr;
    if (!adopt(obj, value)) {
        Py_DECREF(obj);
        return nullptr;
    }
    return obj;
}

// A class-layer result as a Python object: a new instance for a value, a
// bool for a predicate.
inline PyObject *to_python(const float128 &x) { return wrap(x); }
inline PyObject *to_python(const complex128 &z) { return wrap(z); }
inline PyObject *to_python(bool b) { return PyBool_FromLong(b); }

// Find the class of T as pybind11 registered it.  One simple C++ type whose
// holder fits the instance itself: pybind11 then uses the simple layout that
// exact_value and wrap rely on.
template <class T>
void find_class()
{
    const py::detail::type_info *info = py::detail::get_type_info(typeid(T));
    if (info == nullptr || !info->simple_type
        || info->holder_size_in_ptrs > py::detail::instance_simple_holder_in_ptrs())
        throw std::runtime_error("tamvex: fast path: class not registered as expected");
    cls<T>.info = info;
    cls<T>.type = info->type;
}

}  // namespace tamvex_fast_path

#endif
