// tested_range.hpp - the pybind11 and CPython releases that the module's
// uses of their internals were written for and tested with.
//
// Two parts of the module reach past the public interfaces in ways that a
// new release may break: the short path (fast_path.hpp: pybind11's instance
// layout and the calling convention of its function objects, from 3.0.2
// on; CPython's type and built-in function objects and _PyType_Lookup) and
// the entry point that refuses subinterpreters before pybind11's runs
// (module_entry.hpp: the macro that opens PYBIND11_MODULE's entry point
// and its export macro).  Both are built only inside the range below:
// pybind11 3.0.2 to 3.1.x (pyproject.toml asks for that range,
// tests/python_versions.sh builds with both ends) and CPython 3.8 to 3.13
// (tests/python_versions.sh runs each).  Outside it the module has the
// plain registrations and pybind11's own entry point, with the same
// results; only a subinterpreter import is then refused by the module body
// alone (on CPython before 3.12 pybind11's entry point may not return in a
// subinterpreter).  (The module keeps its attribute set: the tests
// work out the range from the releases they run with, and a build that
// pretends to be outside it is tested with TAMVEX_OUTSIDE_TESTED_RANGE=1 in
// the environment.)  (The
// argument casters, initialised_caster.hpp, use pybind11's caster steps in
// every build: see there.)
//
// For testing that plain build with the releases at hand, a build can
// pretend to be outside the range: -DTAMVEX_PRETEND_PYBIND11_VERSION_HEX=
// 0x030300F0 (pybind11 3.3.0) or -DTAMVEX_PRETEND_PY_VERSION_HEX=0x030E00F0
// (CPython 3.14) in the compiler flags.
#ifndef TAMVEX_PYTHON_TESTED_RANGE_HPP
#define TAMVEX_PYTHON_TESTED_RANGE_HPP

#include <pybind11/pybind11.h>

#ifdef TAMVEX_PRETEND_PYBIND11_VERSION_HEX
#define TAMVEX_PYBIND11_VERSION_HEX TAMVEX_PRETEND_PYBIND11_VERSION_HEX
#elif defined(PYBIND11_VERSION_HEX)
#define TAMVEX_PYBIND11_VERSION_HEX PYBIND11_VERSION_HEX
#else
#define TAMVEX_PYBIND11_VERSION_HEX 0
#endif

#ifdef TAMVEX_PRETEND_PY_VERSION_HEX
#define TAMVEX_PY_VERSION_HEX TAMVEX_PRETEND_PY_VERSION_HEX
#else
#define TAMVEX_PY_VERSION_HEX PY_VERSION_HEX
#endif

#if TAMVEX_PYBIND11_VERSION_HEX >= 0x03000200 && TAMVEX_PYBIND11_VERSION_HEX < 0x03020000 \
    && TAMVEX_PY_VERSION_HEX >= 0x03080000 && TAMVEX_PY_VERSION_HEX < 0x030E0000
#define TAMVEX_TESTED_RANGE 1
#else
#define TAMVEX_TESTED_RANGE 0
#endif

#endif
