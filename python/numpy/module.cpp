// module.cpp - the extension tamvex_numpy._core: numpy's C API, then the
// DTypes (with their casts), the ufunc loops and the promoters, in that
// order (loops name the DTypes; promoters name the loops' ufuncs).
//
// The scalar types come from the module tamvex, imported first; both
// extensions are built with the same pybind11, whose registry of bound
// classes they share.
#define TAMVEX_NUMPY_IMPORTS_API
#include "../shared/initialised_caster.hpp"

#include <pybind11/pybind11.h>

#include "../shared/module_entry.hpp"
#include "common.hpp"
#include "text.hpp"

namespace tvxnp {
void init_threads(pybind11::module_ &m);   // ufuncs_linear.cpp
}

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
    if (PyObject_TypeCheck(x.ptr(), &tvxnp::Float128Scalar) || PyObject_TypeCheck(x.ptr(), &tvxnp::Complex128Scalar)) {
        tvx::complex128 z;
        if (tvxnp::complex_from_object(x.ptr(), &z) < 0)
            throw py::error_already_set();
        return PyObject_TypeCheck(x.ptr(), &tvxnp::Float128Scalar) ? tvxnp::real_text(z.real(), d)
                                                                    : tvxnp::complex_text(z, d);
    }
    if (py::isinstance<tvx::complex128>(x))
        return tvxnp::complex_text(x.cast<tvx::complex128>(), d);
    if (py::isinstance<tvx::float128>(x))
        return tvxnp::real_text(x.cast<tvx::float128>(), d);
    throw py::type_error("to_text takes a float128 / complex128 scalar or a tamvex.Float128 / Complex128");
}

// _from_text(text, complex): one str read as a float128 (or complex128) scalar.
py::object from_text(py::str text, bool complex)
{
    if (complex) {
        tvx::complex128 z;
        if (tvxnp::complex_from_text(text.ptr(), &z) < 0)
            throw py::error_already_set();
        return py::reinterpret_steal<py::object>(tvxnp::complex_to_object(z));
    }
    tvx::float128 x;
    if (tvxnp::real_from_text(text.ptr(), &x) < 0)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(tvxnp::real_to_object(x));
}

// to_text and from_text as the package exports them: METH_FASTCALL
// functions that take the common calls - one exact Float128 or Complex128
// with digits None or a small int, one exact str - past pybind11's dispatch
// (a scalar's text costs about as much as its conversion), and hand every
// other call, as it came, to the package's general functions
// (tamvex_numpy._to_text_general, _from_text_general: arrays, lists,
// subclasses, other argument forms, and the errors).
PyTypeObject *float128_type, *complex128_type;

PyObject *general(const char *name, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames)
{
    PyObject *package = PyImport_ImportModule("tamvex_numpy");
    if (!package)
        return nullptr;
    PyObject *f = PyObject_GetAttrString(package, name);
    Py_DECREF(package);
    if (!f)
        return nullptr;
    PyObject *r = PyObject_Vectorcall(f, args, static_cast<size_t>(nargs), kwnames);
    Py_DECREF(f);
    return r;
}

// The second argument of a call f(a, b) or f(a, name=b), null when the call
// has another form (no second argument gives Py_None).
PyObject *second_argument(PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames, const char *name)
{
    const Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    if (nargs == 1 && nkw == 0)
        return Py_None;
    if (nargs == 2 && nkw == 0)
        return args[1];
    if (nargs == 1 && nkw == 1 && PyUnicode_CompareWithASCIIString(PyTuple_GET_ITEM(kwnames, 0), name) == 0)
        return args[1];
    return nullptr;
}

PyObject *to_text_entry(PyObject *, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames)
{
    PyObject *digits = second_argument(args, nargs, kwnames, "digits");
    if (digits && (Py_TYPE(args[0]) == &tvxnp::Float128Scalar || Py_TYPE(args[0]) == &tvxnp::Complex128Scalar))
        return general("_to_text_general", args, nargs, kwnames);
    if (!digits || (Py_TYPE(args[0]) != float128_type && Py_TYPE(args[0]) != complex128_type)
        || (digits != Py_None && !PyLong_CheckExact(digits)))
        return general("_to_text_general", args, nargs, kwnames);
    int d = 0;
    if (digits != Py_None) {
        int overflow = 0;
        const long v = PyLong_AsLongAndOverflow(digits, &overflow);
        if (overflow != 0 || v < 1 || v > 960)
            return general("_to_text_general", args, nargs, kwnames);
        d = static_cast<int>(v);
    }
    try {
        const std::string t = Py_TYPE(args[0]) == float128_type
                                  ? tvxnp::real_text(py::handle(args[0]).cast<tvx::float128>(), d)
                                  : tvxnp::complex_text(py::handle(args[0]).cast<tvx::complex128>(), d);
        return PyUnicode_FromStringAndSize(t.data(), static_cast<Py_ssize_t>(t.size()));
    } catch (...) {
        // An uninitialised instance, or no memory: the general function
        // gives the error.
        return general("_to_text_general", args, nargs, kwnames);
    }
}

PyObject *from_text_entry(PyObject *, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames)
{
    PyObject *complex = second_argument(args, nargs, kwnames, "complex");
    if (!complex || !PyUnicode_CheckExact(args[0]) || (complex != Py_None && complex != Py_False))
        return general("_from_text_general", args, nargs, kwnames);
    tvx::float128 x;
    if (tvxnp::real_from_text(args[0], &x) < 0)
        return nullptr;
    return tvxnp::real_to_object(x);
}

PyMethodDef text_entries[] = {
    {"to_text", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(to_text_entry)),
     METH_FASTCALL | METH_KEYWORDS,
     "to_text(x, digits=None)\n--\n\n"
     "Decimal text of x, a float128 / complex128 scalar (or tamvex.Float128 /\n"
     "Complex128), or an array of str of the elements of x, a float128 /\n"
     "complex128 array: the shortest text that reads\n"
     "back to the same value when digits is None, else `digits` (1 to 960)\n"
     "significant digits, correctly rounded (ties to even).  Complex text is\n"
     "\"re+imj\" / \"re-imj\"."},
    {"from_text", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(from_text_entry)),
     METH_FASTCALL | METH_KEYWORDS,
     "from_text(s, complex=False)\n--\n\n"
     "s, a str, read as a float128 scalar (complex128 when complex is true), in the\n"
     "grammar of Python's float() (complex()): surrounding whitespace, a sign,\n"
     "underscores between digits, inf / infinity / nan in any case.  A list or\n"
     "array s of str gives a float128 (complex128) array.  Text that is not a\n"
     "number raises ValueError naming it."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

// The extension loads in the main interpreter only, as tamvex does
// (module_entry.hpp): its DTypes and loops are registered once per process.
TAMVEX_PYTHON_MODULE(_core, "tamvex_numpy._core", m)
{
    py::module_::import("tamvex");
    if (import_numpy() < 0 || tvxnp::init_scalar_types(m.ptr()) < 0 || tvxnp::init_dtypes(m.ptr()) < 0 || tvxnp::name_scalar_dtypes() < 0 || tvxnp::init_real_ufuncs() < 0
        || tvxnp::init_complex_ufuncs() < 0 || tvxnp::init_linear_ufuncs() < 0 || tvxnp::init_promoters() < 0)
        throw py::error_already_set();
    m.doc() = "The extension of tamvex_numpy: the DTypes float128 and complex128, their casts and ufunc "
              "loops, and the text functions (use them from the package tamvex_numpy).";
    m.def("_to_text", &to_text, py::arg("x"), py::arg("digits") = py::none(),
          "tamvex_numpy.to_text of one Float128 or Complex128 x, for the calls that to_text hands on.");
    m.def("_from_text", &from_text, py::arg("text"), py::arg("complex") = false,
          "tamvex_numpy.from_text of one str, for the calls that from_text hands on.");
    float128_type = reinterpret_cast<PyTypeObject *>(py::type::of<tvx::float128>().ptr());
    complex128_type = reinterpret_cast<PyTypeObject *>(py::type::of<tvx::complex128>().ptr());
    if (PyModule_AddFunctions(m.ptr(), text_entries) < 0 || tvxnp::add_text_functions(m.ptr()) < 0)
        throw py::error_already_set();
    tvxnp::init_threads(m);
#ifdef TAMVEX_NUMPY_LINALG
    tvxnp::init_linalg(m);
#endif
}
