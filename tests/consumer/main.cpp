// A downstream program built against the library as its users build it (the
// installed package through find_package and tamvex::tamvex alone,
// pkg-config, or a plain compiler command): the flat layer, the class layer
// and the text functions must all link, with the headers named flat here
// ("tamvex.hpp") and as <tamvex/tamvex.hpp> in nested.cpp.  Prints sqrt(2)
// and 1/3 (also its shortest exact text) and fails unless their lanes and
// texts are the library's known ones.
#include <cstdio>
#include <iostream>
#include <sstream>

#include "tamvex.h"
#include "tamvex.hpp"
#include "tamvex_charconv.hpp"
#include "tamvex_complex.hpp"
#include "tamvex_io.h"

bool nested_includes_work();

int main()
{
    tamvex r = tamvex_sqrt(tamvex_from_double(2.0));
    tvx::float128 t = tvx::float128(1.0) / 3.0;
    char text[64];
    tamvex_to_string(text, sizeof text, r);
    std::printf("sqrt(2) = %s\n", text);
    std::cout << "1/3     = " << t << '\n';
    std::ostringstream z;
    z << tvx::complex128(tvx::float128(r), t);
    std::cout << "z       = " << z.str() << '\n';
    char exact[TAMVEX_CHARS_MAX];
    std::to_chars_result w = tvx::to_chars(exact, exact + sizeof exact, t);
    std::string shortest(exact, w.ptr);
    std::cout << "1/3     = " << shortest << " (shortest)\n";
    tvx::float128 back;
    tvx::from_chars(exact, w.ptr, back);
    double h, l, th, tl;
    tamvex_extract(r, &h, &l);
    t.extract(th, tl);
    return h == 0x1.6a09e667f3bcdp+0 && l == -0x1.bdd3413b26458p-54 && th == 0x1.5555555555555p-2 &&
                   tl == 0x1.5555555555555p-56 && back == t &&
                   shortest == "0.333333333333333333333333333333332" && nested_includes_work() &&
                   z.str() == "1.4142135623730950488016887242096 + 0.3333333333333333333333333333333i"
               ? 0
               : 1;
}
