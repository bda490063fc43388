// class_layer.cpp - the class layer for native C++ users: tvx::float128 and
// tvx::complex128 with their operators, functions, constants and text.
// Build with the CMake option TAMVEX_BUILD_EXAMPLES=ON (it links
// tamvex::tamvex, which brings the text functions).
#include <cstdio>

#include "tamvex.hpp"
#include "tamvex_complex.hpp"

using tvx::complex128;
using tvx::float128;

static void show(const char *what, const float128 &x)
{
    std::printf("%-28s %s\n", what, x.to_string().c_str());
}

static void show(const char *what, const complex128 &z)
{
    std::printf("%-28s %s\n", what, z.to_string().c_str());
}

int main()
{
    // A double converts to float128 implicitly; the operators are those of
    // double-double arithmetic, about 32 significant digits.
    const float128 third = float128(1.0) / 3.0;
    show("1/3", third);
    double hi, lo;
    third.extract(hi, lo);
    std::printf("%-28s {%a, %a}\n", "  its two binary64 parts", hi, lo);

    const float128 r2 = tvx::sqrt(float128(2.0));
    show("sqrt(2)", r2);
    show("sqrt(2)^2 - 2", r2 * r2 - 2.0);
    show("pi", tvx::pi);
    show("exp(1) - e", tvx::exp(1.0) - tvx::e);
    show("4 atan(1) - pi", tvx::atan(1.0) * 4.0 - tvx::pi);

    // Compound assignment: a sum whose small terms binary64 alone would lose.
    // Each term is the binary64 number nearest 1e-20; the trailing part
    // keeps them all.
    float128 s = 1.0;
    for (int k = 0; k < 10; k++)
        s += 1e-20;
    show("1 + 10 * 1e-20", s);
    show("  minus 1", s - 1.0);

    // Complex values: arithmetic, modulus and the elementary functions.
    const complex128 z(1, 2), w(3, 4);
    show("(1+2i)(3+4i)", z * w);
    show("(1+2i)/(3+4i)", z / w);
    show("|3+4i|", tvx::abs(w));
    show("sin(1+2i)", tvx::sin(z));
    show("tanh(1+2i)", tvx::tanh(z));
    // Far outside the range of the squares, division and modulus still work,
    // and the functions give their limits where cosh overflows.
    show("(1+i)/(1e155+0i)", complex128(1, 1) / complex128(1e155, 0));
    show("|1e200+0i| / 1e200", tvx::abs(complex128(1e200, 0)) / 1e200);
    show("tan(1000i)", tvx::tan(complex128(0, 1000)));
    return 0;
}
