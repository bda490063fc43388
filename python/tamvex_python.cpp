// tamvex_python.cpp - the Python module `tamvex`: the classes Float128 and
// Complex128, the module functions and the constants pi, e, sqrt2 and ln2.
//
// Every registration binds one member or free function of the class layer
// (tamvex.hpp, tamvex_complex.hpp) and adds no numerics, checks or errors
// of its own, so Python sees exactly the bits of the C++ layer.  (The one
// check is in the argument casters, initialised_caster.hpp: an instance
// whose __init__ never ran gives TypeError.)  Overloads of a name are tried
// in the order they are registered here, first without and then with
// argument conversions; an argument that matches no overload gives
// pybind11's TypeError, and an operator whose right operand does not match
// returns NotImplemented.  The module body runs in this order: doc string,
// Float128, Complex128, the functions (from the table of
// module_functions.hpp), the conversion from Python complex, the constants.
#include <string>

#include <pybind11/operators.h>
#include <pybind11/pybind11.h>

#include "fast_path/fast_path.hpp"
#include "module_functions.hpp"
#include "shared/initialised_caster.hpp"
#include "shared/module_entry.hpp"
#include "type_setup.hpp"
#include "tamvex.hpp"
#include "tamvex_complex.hpp"

namespace py = pybind11;

namespace {

// Float128(text): the bytes of a str (as UTF-8), bytes or bytearray read by
// tamvex_from_string.  The parser takes a NUL-terminated string, so it stops
// at the first embedded NUL; text that is not a number reads as zero.
tvx::float128 float128_from_text(const std::string &text)
{
    return tvx::float128(tamvex_from_string(text.c_str()));
}

std::string float128_repr(const tvx::float128 &x)
{
    return "Float128('" + x.to_string() + "')";
}

// Implicit conversion into Complex128 wherever a Complex128 argument is
// expected: a genuine Python complex (complex or a subclass of it) becomes
// the Complex128 that the (real: float, imag: float) constructor builds from
// its two binary64 parts.  Nothing else converts: a float, an int or an
// object with __complex__ is refused, and so is Complex128(1j) itself, since
// no constructor takes a complex.  (pybind11's implicitly_convertible would
// call the Python type with the complex value, which is exactly that refused
// constructor call, so the converter is registered directly.)  Returns a new
// reference, or null with no Python error set when obj does not convert.
PyObject *complex128_from_python_complex(PyObject *obj, PyTypeObject *)
{
    if (!PyComplex_Check(obj))
        return nullptr;
    const Py_complex c = PyComplex_AsCComplex(obj);
    if (PyErr_Occurred()) {
        PyErr_Clear();
        return nullptr;
    }
    try {
        return py::cast(tvx::complex128(c.real, c.imag)).release().ptr();
    } catch (...) {
        // Out of memory while making the instance: report no conversion.
        PyErr_Clear();
        return nullptr;
    }
}

// __reduce_ex__ of both classes, which define no pickling: every pickle
// protocol, copy.copy and copy.deepcopy raise the TypeError that CPython's
// default gives for protocols 2 and up.  (Its default for protocols 0 and 1
// differs between Python versions; on 3.8 it wrote a pickle that could not
// be loaded.)  A reduction registered with copyreg.pickle comes first.
py::object refuse_pickling(py::handle self, py::handle /* protocol */)
{
    throw py::type_error(std::string("cannot pickle '") + Py_TYPE(self.ptr())->tp_name
                         + "' object");
}

// + - * / and their in-place forms, between two instances of the class,
// in that order: the same eight registrations for both classes.
template <class T>
void def_arithmetic(py::class_<T> &cls)
{
    cls.def(py::self + py::self)
        .def(py::self - py::self)
        .def(py::self * py::self)
        .def(py::self / py::self)
        .def(py::self += py::self)
        .def(py::self -= py::self)
        .def(py::self *= py::self)
        .def(py::self /= py::self);
}

// The six comparisons, == and != first.
template <class T>
void def_comparisons(py::class_<T> &cls)
{
    cls.def(py::self == py::self)
        .def(py::self != py::self)
        .def(py::self < py::self)
        .def(py::self <= py::self)
        .def(py::self > py::self)
        .def(py::self >= py::self);
}

void register_float128(py::module_ &m)
{
    py::class_<tvx::float128> cls(m, "Float128",
                                  "A double-double real value: the unevaluated sum of two binary64\n"
                                  "numbers, about 32 significant digits.",
                                  py::custom_type_setup(&tamvex_python::setup_type<tvx::float128>));
    cls.def(py::init<>(), "Zero.")
        .def(py::init<double>(), "The binary64 value of a float (an int is rounded to binary64).")
        .def(py::init(&float128_from_text),
             "Decimal text from a str, bytes or bytearray; text that is not a number\n"
             "reads as zero, and reading stops at an embedded NUL.")
        .def("to_string", &tvx::float128::to_string, "The value as decimal text with 32 digits.")
        .def("__str__", &tvx::float128::to_string)
        .def("__repr__", &float128_repr);
    def_arithmetic(cls);
    def_comparisons(cls);
    cls.def(-py::self).def("__reduce_ex__", &refuse_pickling);
}

void register_complex128(py::module_ &m)
{
    py::class_<tvx::complex128> cls(m, "Complex128",
                                    "A complex value whose real and imaginary parts are double-double\n"
                                    "values.",
                                    py::custom_type_setup(&tamvex_python::setup_type<tvx::complex128>));
    cls.def(py::init<>(), "Zero.")
        .def(py::init<double, double>(), py::arg("real"), py::arg("imag") = 0.0,
             "The binary64 values of two floats (ints are rounded to binary64).")
        .def(py::init<tvx::float128, tvx::float128>(), py::arg("real"),
             py::arg_v("imag", tvx::float128(0.0), "Float128(0.0)"), "The values of two Float128.")
        .def("real", &tvx::complex128::real, "The real part, as a new Float128.")
        .def("imag", &tvx::complex128::imag, "The imaginary part, as a new Float128.")
        .def("to_string", &tvx::complex128::to_string,
             "The value as text: real part, ' + ' or ' - ', magnitude of the\n"
             "imaginary part, 'i'; each number with 32 digits.")
        .def("__str__", &tvx::complex128::to_string)
        .def("__repr__", &tvx::complex128::to_string);
    def_arithmetic(cls);
    cls.def("__reduce_ex__", &refuse_pickling);
}

}  // namespace

// The module, which loads in the main interpreter only (module_entry.hpp):
// its classes, the state of the short path and pybind11's records are made
// once per process.  Relies on: the conversion from Python complex appends
// to the implicit conversions of pybind11's record of the class
// (get_type_info), a list that pybind11 has kept in that form since its 2.0
// release.
TAMVEX_PYTHON_MODULE(tamvex, "tamvex", m)
{
    m.doc() = "tamvex: 128-bit double-double arithmetic module";

    register_float128(m);
    register_complex128(m);
    tamvex_python::register_functions(m);

    py::detail::get_type_info(typeid(tvx::complex128))
        ->implicit_conversions.push_back(&complex128_from_python_complex);

    // Copies: changing a module attribute (tamvex.pi += ...) changes neither
    // the C++ constant nor the other attributes.
    m.attr("pi") = tvx::float128(tvx::pi);
    m.attr("e") = tvx::float128(tvx::e);
    m.attr("sqrt2") = tvx::float128(tvx::sqrt2);
    m.attr("ln2") = tvx::float128(tvx::ln2);

    // Short paths for exact Float128 / Complex128 operands (fast_path.hpp);
    // every other call still goes through the registrations above.  The
    // private attribute tells whether this build has them.
#if TAMVEX_FAST_PATH
    tamvex_fast_path::install(m);
#endif
    m.attr("_fast_path") = py::bool_(TAMVEX_FAST_PATH);
}
