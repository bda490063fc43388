// initialised_caster.hpp - the argument casters of Float128 and Complex128.
//
// Included before anything that converts these types, so that every
// conversion in the module uses these casters.
//
// Relies on: pybind11's caster of a bound class (type_caster_base), its
// load_impl / load_value steps and the holder flag of value_and_holder, in
// every build, also outside the tested range of tested_range.hpp.  They
// have kept their form since pybind11 2.2, and no public interface tells an
// instance without a value: pybind11 3 hands out storage that no
// constructor filled (not a null pointer), so a build without this check
// would read that storage.
#ifndef TAMVEX_PYTHON_INITIALISED_CASTER_HPP
#define TAMVEX_PYTHON_INITIALISED_CASTER_HPP

#include <string>
#include <utility>

#include <pybind11/pybind11.h>

#include "tamvex.hpp"
#include "tamvex_complex.hpp"

namespace pybind11::detail {

// The error for an instance whose __init__ has not put a value in place.
[[noreturn]] inline void refuse_uninitialised(std::string type_name)
{
    throw type_error(type_name + " object is uninitialised: its __init__ was not called"
                                 " or did not succeed");
}


// pybind11's own caster for a bound class, except that it refuses an
// instance without a value.  Float128.__new__(Float128) makes an instance
// whose storage no __init__ has filled (also when __init__ raised), and
// pybind11 would hand out that storage, uninitialised, as the argument.  Its
// holder is constructed exactly when a value has been put in place (by
// __init__, or when a returned value is wrapped), so load_value, which every
// instance of the class or of a subclass passes through, checks that flag
// and throws TypeError.  The throw ends the call at once instead of trying
// further overloads or returning NotImplemented: no other overload takes an
// instance of these classes, so the error names the real fault.  The cost is
// one test of a flag on a path that costs hundreds of nanoseconds.
template <class T>
class initialised_caster : public type_caster_base<T> {
public:
    bool load(handle src, bool convert)
    {
        return this->template load_impl<initialised_caster>(src, convert);
    }

    void load_value(value_and_holder &&v_h)
    {
        if (!v_h.holder_constructed())
            refuse_uninitialised(get_fully_qualified_tp_name(Py_TYPE(reinterpret_cast<PyObject *>(v_h.inst))));
        type_caster_base<T>::load_value(std::move(v_h));
    }
};


template <>
class type_caster<tvx::float128> : public initialised_caster<tvx::float128> {};
template <>
class type_caster<tvx::complex128> : public initialised_caster<tvx::complex128> {};

}  // namespace pybind11::detail

#endif
