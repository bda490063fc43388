// fast_path.hpp - a short way through the hottest calls of the module.
//
// pybind11 reaches an operator through the type's generic slot, a method
// lookup, its overload dispatcher and the argument casters, which costs a few
// hundred nanoseconds against the few nanoseconds of the arithmetic.  Here
// the number slots and rich comparison of Float128 and Complex128
// (fast_path_slots.hpp), their str and repr and the text constructor of
// Float128 (fast_path_text.hpp), and the C functions behind the module functions
// (fast_path_functions.hpp), take a short path when every operand is an
// initialised instance of exactly Float128 or Complex128: the class-layer
// operator or function is called directly and its result wrapped as
// pybind11 itself wraps a returned value (a new owning instance, registered
// with pybind11), from dead instances of the same class where it can
// (fast_path_instances.hpp).
//
// Every other call - another operand type, a subclass, keyword arguments, an
// instance whose __init__ has not run - goes to the pybind11 registration
// exactly as before: the slot or entry that was there is kept and called
// with the same arguments.  Overload order, NotImplemented, the TypeError
// texts and the identity of the in-place results are therefore those of
// pybind11, and the short path computes the same class-layer expression that
// pybind11 would select for those operands.  Assigning an operator method to
// the type (Float128.__add__ = ...) makes Python rebuild that slot, which
// drops the short path for it.  (The registrations refuse an instance whose
// __init__ has not run with TypeError: initialised_caster.hpp.)
//
// The short path relies on pybind11's instance layout and on the calling
// convention of its function objects, which takes vectorcall arguments from
// pybind11 3.0.2 on, and on CPython's type and built-in function objects
// and its _PyType_Lookup.  It is compiled only inside the tested range of
// both (tested_range.hpp), and left out when the build turns it off
// (TAMVEX_NO_FAST_PATH; CMake option TAMVEX_PYTHON_FAST_PATH=OFF): the
// module is then the plain registrations, with the same results.
// TAMVEX_FAST_PATH tells which.
//
// The module body calls tamvex_fast_path::install(m) once, after every
// registration.
#ifndef TAMVEX_PYTHON_FAST_PATH_HPP
#define TAMVEX_PYTHON_FAST_PATH_HPP

#include <pybind11/pybind11.h>

#include "../shared/tested_range.hpp"

#if !defined(TAMVEX_NO_FAST_PATH) && TAMVEX_TESTED_RANGE
#define TAMVEX_FAST_PATH 1
#else
#define TAMVEX_FAST_PATH 0
#endif

#if TAMVEX_FAST_PATH

#include "fast_path_functions.hpp"
#include "fast_path_instances.hpp"
#include "fast_path_slots.hpp"
#include "fast_path_text.hpp"

namespace tamvex_fast_path {

// After every registration of the module body: hook the slots, the module
// functions and the deallocation of both classes.
inline void install(py::module_ &m)
{
    find_class<float128>();
    find_class<complex128>();
    hook_slots();
    hook_text();
    hook_functions(m);
    bool recycling = hook_dealloc<float128>();
    recycling = hook_dealloc<complex128>() || recycling;
    if (recycling) {
        auto drain_both = [] {
            drain<float128>();
            drain<complex128>();
        };
        py::module_::import("atexit").attr("register")(py::cpp_function(drain_both));
    }
}

}  // namespace tamvex_fast_path

#endif

#endif
