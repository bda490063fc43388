// module_entry.hpp - the module entry of both extensions (tamvex,
// tamvex_numpy._core): TAMVEX_PYTHON_MODULE(name, "full.name", m) { body }
// stands where PYBIND11_MODULE(name, m) would, and loads the module in the
// main interpreter only.
//
// Each extension's types, registrations and pybind11 records are made once
// per process, and a subinterpreter would make them again over the first
// ones; before Python 3.12, pybind11's set-up in the entry point does not
// even return there (it waits for the lock of the main interpreter).  So:
// - PyInit_<name> refuses a subinterpreter, then hands over to the entry
//   point that pybind11 generates, which gets another name, internal to the
//   file (Python 3.8 to 3.12 run the entry point in the importing
//   interpreter);
// - the module body refuses one too, before the body given here runs (from
//   Python 3.13 the entry point runs in the main interpreter and only the
//   body in the importing one);
// - multiple_interpreters::not_supported() declares the same to the
//   subinterpreters that check it (isolated ones, Python 3.12 and up).
// The refusal is an ImportError with the text that CPython itself gives:
// "module <full name> does not support loading in subinterpreters".
//
// Relies on: the entry point is taken over by redefining the macro
// PYBIND11_PLUGIN_IMPL(name), with which PYBIND11_MODULE opens its entry
// point, for the rest of the file that includes this header; PyInit_<name>
// keeps pybind11's export macro and PYBIND11_CHECK_PYTHON_VERSION.  That is
// built inside the tested range only (tested_range.hpp); elsewhere
// pybind11's entry point is the module's and only the body refuses.
#ifndef TAMVEX_PYTHON_MODULE_ENTRY_HPP
#define TAMVEX_PYTHON_MODULE_ENTRY_HPP

#include <pybind11/pybind11.h>

#include "main_interpreter.hpp"
#include "tested_range.hpp"

// The text of the refusal, CPython's own.
#define TAMVEX_PYTHON_REFUSAL(full_name) "module " full_name " does not support loading in subinterpreters"

#if TAMVEX_TESTED_RANGE
// pybind11's entry point, renamed: tamvex_module_entry::<name>_pybind11_entry.
#undef PYBIND11_PLUGIN_IMPL
#define PYBIND11_PLUGIN_IMPL(name) PyObject *tamvex_module_entry::name##_pybind11_entry()

// PyInit_<name>: the interpreter version check (which every other step
// relies on), the refusal of a subinterpreter, then pybind11's entry point.
#define TAMVEX_PYTHON_ENTRY(name, full_name)                                                \
    namespace tamvex_module_entry {                                                         \
    static PyObject *name##_pybind11_entry();                                               \
    }                                                                                       \
    extern "C" PYBIND11_EXPORT PyObject *PyInit_##name()                                    \
    {                                                                                       \
        PYBIND11_CHECK_PYTHON_VERSION                                                       \
        if (!::tamvex_python::in_main_interpreter()) {                                      \
            PyErr_SetString(PyExc_ImportError, TAMVEX_PYTHON_REFUSAL(full_name));           \
            return nullptr;                                                                 \
        }                                                                                   \
        return tamvex_module_entry::name##_pybind11_entry();                                \
    }
#else
// Outside the tested range pybind11's entry point is PyInit_<name>.
#define TAMVEX_PYTHON_ENTRY(name, full_name)
#endif

// The entry point, then pybind11's module body: the refusal of a
// subinterpreter, then the body that follows the macro, with the module as
// `variable`.
#define TAMVEX_PYTHON_MODULE(name, full_name, variable)                                     \
    TAMVEX_PYTHON_ENTRY(name, full_name)                                                    \
    namespace tamvex_module_entry {                                                         \
    static void name##_body(::pybind11::module_ &);                                         \
    }                                                                                       \
    PYBIND11_MODULE(name, entry_module, ::pybind11::multiple_interpreters::not_supported()) \
    {                                                                                       \
        if (!::tamvex_python::in_main_interpreter())                                        \
            throw ::pybind11::import_error(TAMVEX_PYTHON_REFUSAL(full_name));               \
        tamvex_module_entry::name##_body(entry_module);                                     \
    }                                                                                       \
    void tamvex_module_entry::name##_body(::pybind11::module_ &variable)

#endif
