// fast_path.hpp - a short way through the hottest calls of the module.
//
// pybind11 reaches an operator through the type's generic slot, a method
// lookup, its overload dispatcher and the argument casters, which costs a few
// hundred nanoseconds against the few nanoseconds of the arithmetic.  Here
// the number slots and rich comparison of Float128 and Complex128, and the
// C functions behind the module functions, take a short path when
// every operand is an initialised instance of exactly Float128 or Complex128:
// the class-layer operator or function is called directly and its result
// wrapped as pybind11 itself wraps a returned value (a new owning instance,
// registered with pybind11).
//
// Every other call - another operand type, a subclass, keyword arguments, an
// instance whose __init__ has not run - goes to the pybind11 registration
// exactly as before: the slot or entry that was there is kept and called
// with the same arguments.  Overload order, NotImplemented, the TypeError
// texts and the identity of the in-place results are therefore those of
// pybind11, and the short path computes the same class-layer expression that
// pybind11 would select for those operands (the first overload of each name
// takes exact Float128 operands; exact Complex128 operands match no Float128
// overload and select the complex one).  Assigning an operator method to
// the type (Float128.__add__ = ...) makes Python rebuild that slot, which
// drops the short path for it.  (The registrations refuse an instance whose
// __init__ has not run with TypeError: initialised_caster.hpp.)
//
// The results of the short path are cheap to make from instances of the
// same class that have died: see "Recycled instances" below.
//
// The module body calls tamvex_fast_path::install(m) once, after every
// registration.
#ifndef TAMVEX_PYTHON_FAST_PATH_HPP
#define TAMVEX_PYTHON_FAST_PATH_HPP

#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <utility>

#include <pybind11/pybind11.h>

#include "tamvex.hpp"
#include "tamvex_complex.hpp"
#include "type_setup.hpp"

namespace tamvex_fast_path {

namespace py = pybind11;
using tvx::complex128;
using tvx::float128;

// ---- Recycled instances ------------------------------------------------------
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
// alive on its behalf, no trampoline.  Everything else, and every death once
// a list is full, goes to pybind11's own deallocation as before.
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

inline recycle_list real_dead, complex_dead;

// The two classes as pybind11 registered them; dead is their list of
// recycled instances (null when off).
struct class_info {
    PyTypeObject *type = nullptr;
    const py::detail::type_info *info = nullptr;
    recycle_list *dead = nullptr;
};

inline class_info real_class, complex_class;

// The deallocation of the class Cls: keep self on Dead when it qualifies
// (see above), else pybind11's deallocation.  An instance of exactly Cls
// holds a value made for Cls: Python code cannot move an instance between
// the two classes, whose layouts differ (type_setup.hpp).
template <class T, const class_info &Cls, recycle_list &Dead>
void recycling_dealloc(PyObject *self)
{
    auto *inst = reinterpret_cast<py::detail::instance *>(self);
    if (Dead.count < Dead.limit && Py_TYPE(self) == Cls.type && inst->simple_layout
        && inst->owned && inst->simple_holder_constructed && inst->simple_instance_registered
        && !inst->has_patients && !inst->is_alias && inst->weakrefs == nullptr) {
        py::detail::value_and_holder v_h(inst, Cls.info, 0, 0);
        T *value = v_h.value_ptr<T>();
        if (value != nullptr && v_h.holder<std::unique_ptr<T>>().get() == value) {
            Dead.items[Dead.count++] = self;
            return;
        }
    }
    Dead.saved_dealloc(self);
}

// Close the list and free what it holds.
inline void drain(recycle_list &dead)
{
    dead.limit = 0;
    while (dead.count > 0)
        dead.saved_dealloc(dead.items[--dead.count]);
}

// Put recycling_dealloc on the class when its instances are plain pybind11
// instances (see above); true when it is in place.
template <class T, class_info &Cls, recycle_list &Dead>
bool hook_dealloc()
{
    PyTypeObject *t = Cls.type;
    bool plain = recycle_capacity > 0 && PyType_HasFeature(t, Py_TPFLAGS_HEAPTYPE)
                 && !PyType_HasFeature(t, Py_TPFLAGS_HAVE_GC) && t->tp_dictoffset == 0
                 && t->tp_basicsize == tamvex_python::instance_size<T>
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
    if (t->tp_dealloc != &recycling_dealloc<T, Cls, Dead>)
        Dead.saved_dealloc = t->tp_dealloc;
    t->tp_dealloc = &recycling_dealloc<T, Cls, Dead>;
    Dead.limit = recycle_capacity;
    Cls.dead = &Dead;
    return true;
}

// The value held by o when o is an initialised instance of exactly cls
// (pybind11's simple layout: one value pointer, holder constructed), else
// null.
template <class T>
T *exact_value(PyObject *o, const class_info &cls)
{
    if (Py_TYPE(o) != cls.type)
        return nullptr;
    auto *inst = reinterpret_cast<py::detail::instance *>(o);
    if (!inst->simple_layout || !inst->simple_holder_constructed)
        return nullptr;
    return static_cast<T *>(inst->simple_value_holder[0]);
}

// A new instance of cls owning a copy of value: what pybind11 builds for a
// returned value of a class with one simple C++ type and the default holder
// (std::unique_ptr), in the same steps - allocate the instance (zeroed),
// simple layout, the value on the heap, owned, registered, holder
// constructed - without looking the type up again; or a recycled instance
// of cls with value written over its own.  Null with a Python error set on
// failure.
template <class T>
PyObject *wrap(const class_info &cls, const T &value)
{
    if (cls.dead != nullptr && cls.dead->count > 0) {
        PyObject *obj = cls.dead->items[--cls.dead->count];
        PyObject_Init(obj, cls.type);
        Py_DECREF(cls.type);
        auto *inst = reinterpret_cast<py::detail::instance *>(obj);
        *static_cast<T *>(inst->simple_value_holder[0]) = value;
        return obj;
    }
    PyObject *obj = cls.type->tp_alloc(cls.type, 0);
    if (obj == nullptr)
        return nullptr;
    auto *inst = reinterpret_cast<py::detail::instance *>(obj);
    inst->simple_layout = true;
    py::detail::value_and_holder v_h(inst, cls.info, 0, 0);
    try {
        v_h.value_ptr() = new T(value);
        inst->owned = true;
        py::detail::register_instance(inst, v_h.value_ptr(), cls.info);
        v_h.set_instance_registered();
    } catch (...) {
        delete v_h.value_ptr<T>();
        v_h.value_ptr() = nullptr;
        Py_DECREF(obj);
        PyErr_NoMemory();
        return nullptr;
    }
    new (std::addressof(v_h.holder<std::unique_ptr<T>>())) std::unique_ptr<T>(v_h.value_ptr<T>());
    v_h.set_holder_constructed();
    return obj;
}

// ---- Number slots and rich comparison --------------------------------------

// The slot functions found on the types before install (pybind11's types
// get CPython's generic slots, which look the operator method up on the
// type and call it).
struct saved_slots {
    binaryfunc iadd, isub, imul, idiv;
    unaryfunc neg;
    richcmpfunc richcompare;
};

inline saved_slots real_slots, complex_slots;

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
template <class T, const class_info &Cls, int Op, T (*F)(const T &, const T &)>
PyObject *binary_slot(PyObject *a, PyObject *b)
{
    const T *x = exact_value<T>(a, Cls), *y = exact_value<T>(b, Cls);
    if (x != nullptr && y != nullptr)
        return wrap(Cls, F(*x, *y));
    if (Py_TYPE(a) == Cls.type)
        return call_operator_method(forward_names[Op], a, b);
    return call_operator_method(reflected_names[Op], b, a);
}

// a OP= b in place for two exact instances: the left operand is changed and
// returned, as pybind11's in-place operators return the same object.  (The
// generic in-place slot only calls the method, so handing over is exact.)
template <class T, const class_info &Cls, saved_slots &Saved, binaryfunc saved_slots::*Slot,
          void (*Op)(T &, const T &)>
PyObject *inplace_slot(PyObject *a, PyObject *b)
{
    T *x = exact_value<T>(a, Cls);
    const T *y = exact_value<T>(b, Cls);
    if (x != nullptr && y != nullptr) {
        Op(*x, *y);
        Py_INCREF(a);
        return a;
    }
    return (Saved.*Slot)(a, b);
}

inline PyObject *real_neg(PyObject *a)
{
    if (const float128 *x = exact_value<float128>(a, real_class))
        return wrap(real_class, -*x);
    return real_slots.neg(a);
}

// The six comparisons of two exact Float128, through the class operators.
inline PyObject *real_richcompare(PyObject *a, PyObject *b, int op)
{
    const float128 *x = exact_value<float128>(a, real_class);
    const float128 *y = exact_value<float128>(b, real_class);
    if (x == nullptr || y == nullptr)
        return real_slots.richcompare(a, b, op);
    bool r;
    switch (op) {
    case Py_LT: r = *x < *y; break;
    case Py_LE: r = *x <= *y; break;
    case Py_EQ: r = *x == *y; break;
    case Py_NE: r = *x != *y; break;
    case Py_GT: r = *x > *y; break;
    case Py_GE: r = *x >= *y; break;
    default: return real_slots.richcompare(a, b, op);
    }
    return PyBool_FromLong(r);
}

// Replace *slot by fast after keeping the old function in saved; a missing
// slot (no such registration) stays missing.
template <class F>
void hook(F *slot, F &saved, F fast)
{
    saved = *slot;
    if (saved != nullptr)
        *slot = fast;
}

// The forward binary slots need no saved function (see binary_slot).
inline void hook_binary(binaryfunc *slot, binaryfunc fast)
{
    if (*slot != nullptr)
        *slot = fast;
}

template <class T, const class_info &Cls, saved_slots &Saved>
void hook_inplace(PyNumberMethods *nb)
{
    using S = saved_slots;
    using O = ops<T>;
    hook(&nb->nb_inplace_add, Saved.iadd, &inplace_slot<T, Cls, Saved, &S::iadd, &O::plus_eq>);
    hook(&nb->nb_inplace_subtract, Saved.isub, &inplace_slot<T, Cls, Saved, &S::isub, &O::minus_eq>);
    hook(&nb->nb_inplace_multiply, Saved.imul, &inplace_slot<T, Cls, Saved, &S::imul, &O::times_eq>);
    hook(&nb->nb_inplace_true_divide, Saved.idiv,
         &inplace_slot<T, Cls, Saved, &S::idiv, &O::over_eq>);
}

template <class T, const class_info &Cls, saved_slots &Saved>
void hook_arithmetic(PyNumberMethods *nb)
{
    using O = ops<T>;
    // binary_slot reproduces the generic slot's steps for a class without
    // reflected methods (none is registered); should one ever be, the
    // forward slots stay as they are.
    for (PyObject *name : reflected_names)
        if (_PyType_Lookup(Cls.type, name) != nullptr)
            return hook_inplace<T, Cls, Saved>(nb);
    hook_binary(&nb->nb_add, &binary_slot<T, Cls, 0, &O::plus>);
    hook_binary(&nb->nb_subtract, &binary_slot<T, Cls, 1, &O::minus>);
    hook_binary(&nb->nb_multiply, &binary_slot<T, Cls, 2, &O::times>);
    hook_binary(&nb->nb_true_divide, &binary_slot<T, Cls, 3, &O::over>);
    hook_inplace<T, Cls, Saved>(nb);
}

// ---- Module functions --------------------------------------------------------

// A short path for one function: true when it handled the positional
// arguments (then *result is the result, or null with an error set).
using short_call = bool (*)(PyObject *const *args, Py_ssize_t nargs, PyObject **result);

// A class-layer result as a Python object: a new instance for a value, a
// bool for a predicate.
inline PyObject *to_python(const float128 &x) { return wrap(real_class, x); }
inline PyObject *to_python(const complex128 &z) { return wrap(complex_class, z); }
inline PyObject *to_python(bool b) { return PyBool_FromLong(b); }

// F of one Float128.
template <auto F>
bool of_real(PyObject *const *args, Py_ssize_t nargs, PyObject **result)
{
    if (nargs != 1)
        return false;
    const float128 *x = exact_value<float128>(args[0], real_class);
    if (x == nullptr)
        return false;
    *result = to_python(F(*x));
    return true;
}

// F of two Float128.
template <auto F>
bool of_reals(PyObject *const *args, Py_ssize_t nargs, PyObject **result)
{
    if (nargs != 2)
        return false;
    const float128 *x = exact_value<float128>(args[0], real_class);
    const float128 *y = exact_value<float128>(args[1], real_class);
    if (x == nullptr || y == nullptr)
        return false;
    *result = to_python(F(*x, *y));
    return true;
}

// G of one Complex128.
template <auto G>
bool of_complex(PyObject *const *args, Py_ssize_t nargs, PyObject **result)
{
    if (nargs != 1)
        return false;
    const complex128 *z = exact_value<complex128>(args[0], complex_class);
    if (z == nullptr)
        return false;
    *result = to_python(G(*z));
    return true;
}

// Names with a Float128 overload F first and a Complex128 overload G after it.
template <auto F, auto G>
bool of_real_or_complex(PyObject *const *args, Py_ssize_t nargs, PyObject **result)
{
    return of_real<F>(args, nargs, result) || of_complex<G>(args, nargs, result);
}

using R1 = float128 (*)(float128);
using R2 = float128 (*)(float128, float128);
using C1 = complex128 (*)(const complex128 &);
using CR = float128 (*)(const complex128 &);

struct function_entry {
    const char *name;
    short_call fast;
    _PyCFunctionFastWithKeywords saved;   // pybind11's dispatcher
};

inline function_entry functions[] = {
    {"exp", of_real<static_cast<R1>(&tvx::exp)>, nullptr},
    {"log", of_real<static_cast<R1>(&tvx::log)>, nullptr},
    {"pow", of_reals<static_cast<R2>(&tvx::pow)>, nullptr},
    {"sin", of_real_or_complex<static_cast<R1>(&tvx::sin), static_cast<C1>(&tvx::sin)>, nullptr},
    {"cos", of_real_or_complex<static_cast<R1>(&tvx::cos), static_cast<C1>(&tvx::cos)>, nullptr},
    {"tan", of_real_or_complex<static_cast<R1>(&tvx::tan), static_cast<C1>(&tvx::tan)>, nullptr},
    {"sinh", of_real_or_complex<static_cast<R1>(&tvx::sinh), static_cast<C1>(&tvx::sinh)>, nullptr},
    {"cosh", of_real_or_complex<static_cast<R1>(&tvx::cosh), static_cast<C1>(&tvx::cosh)>, nullptr},
    {"tanh", of_real_or_complex<static_cast<R1>(&tvx::tanh), static_cast<C1>(&tvx::tanh)>, nullptr},
    {"sqrt", of_real<static_cast<R1>(&tvx::sqrt)>, nullptr},
    {"abs", of_real_or_complex<static_cast<R1>(&tvx::abs), static_cast<CR>(&tvx::abs)>, nullptr},
    {"floor", of_real<static_cast<R1>(&tvx::floor)>, nullptr},
    {"ceil", of_real<static_cast<R1>(&tvx::ceil)>, nullptr},
    {"trunc", of_real<static_cast<R1>(&tvx::trunc)>, nullptr},
    {"round", of_real<static_cast<R1>(&tvx::round)>, nullptr},
    {"fmod", of_reals<static_cast<R2>(&tvx::fmod)>, nullptr},
    {"atan", of_real<static_cast<R1>(&tvx::atan)>, nullptr},
    {"atan2", of_reals<static_cast<R2>(&tvx::atan2)>, nullptr},
    {"asin", of_real<static_cast<R1>(&tvx::asin)>, nullptr},
    {"acos", of_real<static_cast<R1>(&tvx::acos)>, nullptr},
    {"isnan", of_real<static_cast<bool (*)(float128)>(&tvx::isnan)>, nullptr},
    {"isinf", of_real<static_cast<bool (*)(float128)>(&tvx::isinf)>, nullptr},
    {"abs_sqr", of_complex<static_cast<CR>(&tvx::abs_sqr)>, nullptr},
};

constexpr std::size_t function_count = sizeof functions / sizeof functions[0];

// The C function behind module function I: the short path for positional
// arguments it handles, else pybind11's dispatcher with the same arguments.
template <std::size_t I>
PyObject *function_call(PyObject *self, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames)
{
    PyObject *result;
    if (kwnames == nullptr && functions[I].fast(args, nargs, &result))
        return result;
    return functions[I].saved(self, args, nargs, kwnames);
}

template <std::size_t... I>
void hook_functions(py::module_ &m, std::index_sequence<I...>)
{
    // pybind11 makes each module function a built-in function object with
    // its own method record, whose C function (its dispatcher, taking
    // vectorcall arguments) every call reaches: directly from the
    // interpreter's specialised call instructions, else through the object's
    // vectorcall entry.  That C function is replaced.
    auto hook_one = [&m](function_entry &entry, _PyCFunctionFastWithKeywords fast) {
        PyObject *f = PyObject_GetAttrString(m.ptr(), entry.name);
        if (f == nullptr)
            throw py::error_already_set();
        PyMethodDef *def = PyCFunction_Check(f) ? reinterpret_cast<PyCFunctionObject *>(f)->m_ml : nullptr;
        if (def != nullptr && def->ml_flags == (METH_FASTCALL | METH_KEYWORDS)) {
            entry.saved = reinterpret_cast<_PyCFunctionFastWithKeywords>(
                reinterpret_cast<void (*)()>(def->ml_meth));
            def->ml_meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(fast));
        }
        Py_DECREF(f);
    };
    (hook_one(functions[I], &function_call<I>), ...);
}

// ---- Installation --------------------------------------------------------------

inline class_info find_class(const std::type_info &t)
{
    class_info c;
    c.info = py::detail::get_type_info(t);
    // One simple C++ type whose holder fits the instance itself: pybind11
    // then uses the simple layout that exact_value and wrap rely on.
    if (c.info == nullptr || !c.info->simple_type
        || c.info->holder_size_in_ptrs > py::detail::instance_simple_holder_in_ptrs())
        throw std::runtime_error("tamvex: fast path: class not registered as expected");
    c.type = c.info->type;
    return c;
}

// After every registration of the module body: hook the slots and entries.
inline void install(py::module_ &m)
{
    real_class = find_class(typeid(float128));
    complex_class = find_class(typeid(complex128));
    const char *forward[4] = {"__add__", "__sub__", "__mul__", "__truediv__"};
    const char *reflected[4] = {"__radd__", "__rsub__", "__rmul__", "__rtruediv__"};
    for (int i = 0; i < 4; i++) {
        forward_names[i] = PyUnicode_InternFromString(forward[i]);
        reflected_names[i] = PyUnicode_InternFromString(reflected[i]);
        if (forward_names[i] == nullptr || reflected_names[i] == nullptr)
            throw py::error_already_set();
    }

    PyNumberMethods *nb = real_class.type->tp_as_number;
    hook_arithmetic<float128, real_class, real_slots>(nb);
    hook(&nb->nb_negative, real_slots.neg, &real_neg);
    hook(&real_class.type->tp_richcompare, real_slots.richcompare, &real_richcompare);
    hook_arithmetic<complex128, complex_class, complex_slots>(complex_class.type->tp_as_number);

    hook_functions(m, std::make_index_sequence<function_count>{});

    bool recycling = hook_dealloc<float128, real_class, real_dead>();
    recycling = hook_dealloc<complex128, complex_class, complex_dead>() || recycling;
    if (recycling) {
        auto drain_both = [] {
            drain(real_dead);
            drain(complex_dead);
        };
        py::module_::import("atexit").attr("register")(py::cpp_function(drain_both));
    }
}

}  // namespace tamvex_fast_path

#endif
