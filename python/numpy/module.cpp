// module.cpp - the extension tamvex_numpy._core: numpy's C API, then the
// DTypes (with their casts), the ufunc loops and the promoters, in that
// order (loops name the DTypes; promoters name the loops' ufuncs).
//
// The scalar types come from the module tamvex, imported first; both
// extensions are built with the same pybind11, whose registry of bound
// classes they share.
#define TAMVEX_NUMPY_IMPORTS_API
#include "../initialised_caster.hpp"

#include <pybind11/pybind11.h>

#include "common.hpp"
#include "text.hpp"

#ifdef TAMVEX_NUMPY_LINALG
namespace tvxnp {
void init_linalg(pybind11::module_ &m);   // linalg.cpp
}
#endif

namespace py = pybind11;

namespace {

int import_numpy()
{
    import_array1(-1);
    import_umath1(-1);
    return 0;
}

// _to_text(x, digits): the text of one Float128 or Complex128 (text.hpp);
// digits None for the shortest, else 1 to 960 significant digits.
std::string to_text(py::handle x, py::object digits)
{
    int d = 0;
    if (!digits.is_none()) {
        if (!PyLong_Check(digits.ptr()))
            throw py::type_error("digits must be None or an int");
        int overflow = 0;
        const long v = PyLong_AsLongAndOverflow(digits.ptr(), &overflow);
        if (overflow != 0 || v < 1 || v > 960)
            throw py::value_error("digits must be None or from 1 to 960");
        d = static_cast<int>(v);
    }
    if (py::isinstance<tvx::complex128>(x))
        return tvxnp::complex_text(x.cast<tvx::complex128>(), d);
    if (py::isinstance<tvx::float128>(x))
        return tvxnp::real_text(x.cast<tvx::float128>(), d);
    throw py::type_error("to_text takes a tamvex.Float128 or tamvex.Complex128");
}

// _from_text(text, complex): one str read as a Float128 (or a Complex128).
py::object from_text(py::str text, bool complex)
{
    if (complex) {
        tvx::complex128 z;
        if (tvxnp::complex_from_text(text.ptr(), &z) < 0)
            throw py::error_already_set();
        return py::cast(z);
    }
    tvx::float128 x;
    if (tvxnp::real_from_text(text.ptr(), &x) < 0)
        throw py::error_already_set();
    return py::cast(x);
}

// The extension loads in the main interpreter only, as tamvex does (see
// tamvex_python.cpp): its DTypes and loops are registered once per process,
// and before Python 3.12 pybind11's set-up in a subinterpreter waits forever
// for the main interpreter's lock.  The refusal is CPython's ImportError.
const char subinterpreter_refusal[] = "module tamvex_numpy._core does not support loading in subinterpreters";

bool in_main_interpreter()
{
#if PY_VERSION_HEX < 0x03090000
    return _PyInterpreterState_Get() == PyInterpreterState_Main();
#else
    return PyInterpreterState_Get() == PyInterpreterState_Main();
#endif
}

}  // namespace

#pragma push_macro("PYBIND11_EXPORT")
#undef PYBIND11_EXPORT
#define PYBIND11_EXPORT __attribute__((visibility("hidden")))
#define PyInit__core pybind11_entry_tamvex_numpy_core

PYBIND11_MODULE(_core, m, py::multiple_interpreters::not_supported())
{
    if (!in_main_interpreter())
        throw py::import_error(subinterpreter_refusal);
    py::module_::import("tamvex");
    if (import_numpy() < 0 || tvxnp::init_dtypes(m.ptr()) < 0 || tvxnp::init_real_ufuncs() < 0
        || tvxnp::init_complex_ufuncs() < 0 || tvxnp::init_linear_ufuncs() < 0 || tvxnp::init_promoters() < 0)
        throw py::error_already_set();
    m.def("_to_text", &to_text, py::arg("x"), py::arg("digits") = py::none());
    m.def("_from_text", &from_text, py::arg("text"), py::arg("complex") = false);
#ifdef TAMVEX_NUMPY_LINALG
    tvxnp::init_linalg(m);
#endif
}

#undef PyInit__core
#pragma pop_macro("PYBIND11_EXPORT")

// The entry point: the interpreter version check, the refusal of
// subinterpreters, then pybind11's entry.
extern "C" PYBIND11_EXPORT PyObject *PyInit__core()
{
    PYBIND11_CHECK_PYTHON_VERSION
    if (!in_main_interpreter()) {
        PyErr_SetString(PyExc_ImportError, subinterpreter_refusal);
        return nullptr;
    }
    return pybind11_entry_tamvex_numpy_core();
}
