// fast_path_functions.hpp - the short path of the module functions, made
// from the same table as their registrations (module_functions.hpp).
//
// pybind11 makes each module function a built-in function object with its
// own method record, whose C function (its dispatcher, taking vectorcall
// arguments) every call reaches: directly from the interpreter's
// specialised call instructions, else through the object's vectorcall
// entry.  That C function is replaced by one that tries the overloads of the
// name in table order on positional arguments that are all exact instances
// (exact_value), and else calls the dispatcher with the same arguments.  For
// such arguments this is pybind11's own choice: the first overload whose
// parameter types are exactly those of the arguments.
#ifndef TAMVEX_PYTHON_FAST_PATH_FUNCTIONS_HPP
#define TAMVEX_PYTHON_FAST_PATH_FUNCTIONS_HPP

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include <pybind11/pybind11.h>

#include "fast_path_instances.hpp"
#include "../module_functions.hpp"

namespace tamvex_fast_path {

using tamvex_python::module_function_count;
using tamvex_python::module_functions;

template <class F>
struct arity;
template <class R, class... A>
struct arity<R (*)(A...)> : std::integral_constant<std::size_t, sizeof...(A)> {};

template <auto F, class R, class... A, std::size_t... I>
bool call_with(R (*)(A...), std::index_sequence<I...>, PyObject *const *args, PyObject **result)
{
    std::tuple<const std::decay_t<A> *...> x{exact_value<std::decay_t<A>>(args[I])...};
    if (((std::get<I>(x) == nullptr) || ...))
        return false;
    *result = to_python(F(*std::get<I>(x)...));
    return true;
}

// F on the positional arguments when they are as many as it takes and each
// is an exact instance of its parameter's class: true, and *result is the
// result (or null with an error set).  Else false.
template <auto F>
bool call_exact(PyObject *const *args, Py_ssize_t nargs, PyObject **result)
{
    constexpr std::size_t n = arity<decltype(F)>::value;
    return nargs == static_cast<Py_ssize_t>(n)
           && call_with<F>(F, std::make_index_sequence<n>{}, args, result);
}

// The overloads of module function I in table order, as above.
template <std::size_t I>
bool short_call(PyObject *const *args, Py_ssize_t nargs, PyObject **result)
{
    return std::apply([&](auto... o) {
        return (call_exact<decltype(o)::function>(args, nargs, result) || ...);
    }, std::get<I>(module_functions).overloads);
}

// pybind11's dispatcher of each module function.
inline _PyCFunctionFastWithKeywords dispatchers[module_function_count];

// The C function behind module function I: the short path for positional
// arguments it handles, else pybind11's dispatcher with the same arguments.
template <std::size_t I>
PyObject *function_call(PyObject *self, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames)
{
    PyObject *result;
    if (kwnames == nullptr && short_call<I>(args, nargs, &result))
        return result;
    return dispatchers[I](self, args, nargs, kwnames);
}

// Put function_call<I> in the method record of module function I, when the
// record is that of a pybind11 dispatcher taking vectorcall arguments.
template <std::size_t I>
void hook_function(py::module_ &m)
{
    py::object f = m.attr(std::get<I>(module_functions).name);
    if (!PyCFunction_Check(f.ptr()))
        return;
    PyMethodDef *def = reinterpret_cast<PyCFunctionObject *>(f.ptr())->m_ml;
    if (def->ml_flags != (METH_FASTCALL | METH_KEYWORDS))
        return;
    dispatchers[I] = reinterpret_cast<_PyCFunctionFastWithKeywords>(
        reinterpret_cast<void (*)()>(def->ml_meth));
    def->ml_meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&function_call<I>));
}

template <std::size_t... I>
void hook_functions(py::module_ &m, std::index_sequence<I...>)
{
    (hook_function<I>(m), ...);
}

inline void hook_functions(py::module_ &m)
{
    hook_functions(m, std::make_index_sequence<module_function_count>{});
}

}  // namespace tamvex_fast_path

#endif
