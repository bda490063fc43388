// module_functions.hpp - the module functions of tamvex as one table, read
// both by the registrations (register_functions below) and by the short path
// of the module functions (fast_path_functions.hpp).
//
// A row is a name and its overloads in the order pybind11 tries them; an
// overload is a class-layer free function, chosen among its namesakes by its
// exact type, the names of its parameters (positional-only: x for a real
// argument, z for a complex one, the two of a binary function as its doc
// string calls them) and its doc string.  Real arguments are passed by value
// and complex ones by constant reference, as the class layer takes them.
// For the seven names with a complex overload the Float128 one comes first.
#ifndef TAMVEX_PYTHON_MODULE_FUNCTIONS_HPP
#define TAMVEX_PYTHON_MODULE_FUNCTIONS_HPP

#include <cstddef>
#include <type_traits>
#include <tuple>
#include <utility>

#include <pybind11/pybind11.h>

#include "tamvex.hpp"
#include "tamvex_complex.hpp"

namespace tamvex_python {

// One overload: the function F, its parameters' names and its doc string.
template <auto F, std::size_t N>
struct overload {
    static constexpr auto function = F;
    static constexpr std::size_t arity = N;
    const char *params[N];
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
constexpr overload<F, 1> real(const char *doc) { return {{"x"}, doc}; }
template <real2_fn F>
constexpr overload<F, 2> real2(const char *first, const char *second, const char *doc)
{
    return {{first, second}, doc};
}
template <predicate_fn F>
constexpr overload<F, 1> predicate(const char *doc) { return {{"x"}, doc}; }
template <complex_fn F>
constexpr overload<F, 1> complex(const char *doc) { return {{"z"}, doc}; }
template <modulus_fn F>
constexpr overload<F, 1> modulus(const char *doc) { return {{"z"}, doc}; }

inline constexpr auto module_functions = std::make_tuple(
    named("exp", real<tvx::exp>("e raised to x.")),
    named("log", real<tvx::log>("The natural logarithm of x.")),
    named("pow", real2<tvx::pow>("base", "exponent", "base raised to exponent: pow(base, exponent).")),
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
    named("fmod", real2<tvx::fmod>("dividend", "divisor",
                                   "The remainder of dividend / divisor with the sign of the dividend.")),
    named("atan", real<tvx::atan>("The inverse tangent of x.")),
    named("atan2", real2<tvx::atan2>("y", "x", "The angle of the point (x, y): atan2(y, x).")),
    named("asin", real<tvx::asin>("The inverse sine of x.")),
    named("acos", real<tvx::acos>("The inverse cosine of x.")),
    named("isnan", predicate<tvx::isnan>("True when x is a NaN.")),
    named("isinf", predicate<tvx::isinf>("True when x is an infinity.")),
    named("abs_sqr", modulus<tvx::abs_sqr>("The squared modulus of z, a Float128.")));

constexpr std::size_t module_function_count = std::tuple_size<decltype(module_functions)>::value;

// Define one overload, its parameters named and positional-only.
template <auto F, std::size_t N, std::size_t... I>
void define_overload(pybind11::module_ &m, const char *name, const overload<F, N> &o,
                     std::index_sequence<I...>)
{
    m.def(name, F, pybind11::arg(o.params[I])..., pybind11::pos_only(), o.doc);
}

// Register every row, in table order.
inline void register_functions(pybind11::module_ &m)
{
    std::apply([&m](const auto &...row) {
        auto define = [&m](const auto &r) {
            std::apply([&](const auto &...o) {
                (define_overload(m, r.name, o,
                                 std::make_index_sequence<std::decay_t<decltype(o)>::arity>{}),
                 ...);
            }, r.overloads);
        };
        (define(row), ...);
    }, module_functions);
}

}  // namespace tamvex_python

#endif
