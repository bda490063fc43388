// peer_module.cpp - a second pybind11 module for the tests of the shared
// base type: one class of its own on pybind11's default base, and functions
// that take and return tvx::float128 through pybind11's registry, which the
// module tamvex fills (the two modules share it when built with the same
// pybind11 and compiler).
#include <pybind11/pybind11.h>

#include "tamvex.hpp"

namespace py = pybind11;

namespace {

struct thing {
    int n = 7;
};

}  // namespace

PYBIND11_MODULE(tamvex_peer, m)
{
    py::class_<thing>(m, "Thing").def(py::init<>()).def_readonly("n", &thing::n);
    m.def("sqrt", [](const tvx::float128 &x) { return tvx::sqrt(x); });
    m.def("negate_in_place", [](tvx::float128 &x) { x = -x; });
}
