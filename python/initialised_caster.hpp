// initialised_caster.hpp - the argument casters of Float128 and Complex128.
//
// Included before anything that converts these types, so that every
// conversion in the module uses these casters.
#ifndef TAMVEX_PYTHON_INITIALISED_CASTER_HPP
#define TAMVEX_PYTHON_INITIALISED_CASTER_HPP

#include <utility>

#include <pybind11/pybind11.h>

#include "tamvex.hpp"
#include "tamvex_complex.hpp"

namespace pybind11::detail {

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
        if (!v_h.holder_constructed()) {
            PyTypeObject *type = Py_TYPE(reinterpret_cast<PyObject *>(v_h.inst));
            throw type_error(get_fully_qualified_tp_name(type)
                             + " object is uninitialised: its __init__ was not called"
                               " or did not succeed");
        }
        type_caster_base<T>::load_value(std::move(v_h));
    }
};

template <>
class type_caster<tvx::float128> : public initialised_caster<tvx::float128> {};
template <>
class type_caster<tvx::complex128> : public initialised_caster<tvx::complex128> {};

}  // namespace pybind11::detail

#endif
