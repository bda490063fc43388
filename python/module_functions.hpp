// module_functions.hpp - the module functions of tamvex as one table, read
// both by the registrations (register_functions below) and by the short path
// of the module functions (fast_path_functions.hpp).
//
// A row is a name and its overloads in the order pybind11 tries them; an
// overload is a class-layer free function, chosen among its namesakes by its
// exact type, and its doc string.  Real arguments are passed by value and
// complex ones by constant reference, as the class layer takes them.  For
// the seven names with a complex overload the Float128 one comes first.
#ifndef TAMVEX_PYTHON_MODULE_FUNCTIONS_HPP
#define TAMVEX_PYTHON_MODULE_FUNCTIONS_HPP

#include <tuple>

#include <pybind11/pybind11.h>

#include "tamvex.hpp"
#include "tamvex_complex.hpp"

namespace tamvex_python {

// One overload: the function F and its doc string.
template <auto F>
struct overload {
    static constexpr auto function = F;
    const char *doc;
};

// One module function: its name and its overloads.
template <class... Overloads>
struct module_function {
    const char *name;
    std::tuple<Overloads...> overloads;
};

template <class... Overloads>
constexpr module_function<Overloads...> named(const char *name, Overloads... overloads)
{
    return {name, {overloads...}};
}

using real_fn = tvx::float128 (*)(tvx::float128);
using real2_fn = tvx::float128 (*)(tvx::float128, tvx::float128);
using predicate_fn = bool (*)(tvx::float128);
using complex_fn = tvx::complex128 (*)(const tvx::complex128 &);
using modulus_fn = tvx::float128 (*)(const tvx::complex128 &);

template <real_fn F>
constexpr overload<F> real(const char *doc) { return {doc}; }
template <real2_fn F>
constexpr overload<F> real2(const char *doc) { return {doc}; }
template <predicate_fn F>
constexpr overload<F> predicate(const char *doc) { return {doc}; }
template <complex_fn F>
constexpr overload<F> complex(const char *doc) { return {doc}; }
template <modulus_fn F>
constexpr overload<F> modulus(const char *doc) { return {doc}; }

inline constexpr auto module_functions = std::make_tuple(
    named("exp", real<tvx::exp>("e raised to x.")),
    named("log", real<tvx::log>("The natural logarithm of x.")),
    named("pow", real2<tvx::pow>("base raised to exponent: pow(base, exponent).")),
    named("sin", real<tvx::sin>("The sine of x."), complex<tvx::sin>("The sine of z.")),
    named("cos", real<tvx::cos>("The cosine of x."), complex<tvx::cos>("The cosine of z.")),
    named("tan", real<tvx::tan>("The tangent of x."), complex<tvx::tan>("The tangent of z.")),
    named("sinh", real<tvx::sinh>("The hyperbolic sine of x."),
          complex<tvx::sinh>("The hyperbolic sine of z.")),
    named("cosh", real<tvx::cosh>("The hyperbolic cosine of x."),
          complex<tvx::cosh>("The hyperbolic cosine of z.")),
    named("tanh", real<tvx::tanh>("The hyperbolic tangent of x."),
          complex<tvx::tanh>("The hyperbolic tangent of z.")),
    named("sqrt", real<tvx::sqrt>("The square root of x.")),
    named("abs", real<tvx::abs>("The absolute value of x."),
          modulus<tvx::abs>("The modulus of z, a Float128.")),
    named("floor", real<tvx::floor>("The largest integer not above x.")),
    named("ceil", real<tvx::ceil>("The smallest integer not below x.")),
    named("trunc", real<tvx::trunc>("x rounded toward zero to an integer.")),
    named("round", real<tvx::round>("x rounded to the nearest integer, halfway cases away from zero.")),
    named("fmod", real2<tvx::fmod>("The remainder of dividend / divisor with the sign of the dividend.")),
    named("atan", real<tvx::atan>("The inverse tangent of x.")),
    named("atan2", real2<tvx::atan2>("The angle of the point (x, y): atan2(y, x).")),
    named("asin", real<tvx::asin>("The inverse sine of x.")),
    named("acos", real<tvx::acos>("The inverse cosine of x.")),
    named("isnan", predicate<tvx::isnan>("True when x is a NaN.")),
    named("isinf", predicate<tvx::isinf>("True when x is an infinity.")),
    named("abs_sqr", modulus<tvx::abs_sqr>("The squared modulus of z, a Float128.")));

constexpr std::size_t module_function_count = std::tuple_size<decltype(module_functions)>::value;

// Register every row, in table order.
inline void register_functions(pybind11::module_ &m)
{
    std::apply([&m](const auto &...row) {
        auto define = [&m](const auto &r) {
            std::apply([&](const auto &...o) {
                (m.def(r.name, std::decay_t<decltype(o)>::function, o.doc), ...);
            }, r.overloads);
        };
        (define(row), ...);
    }, module_functions);
}

}  // namespace tamvex_python

#endif
