// Uses the installed headers: prints the lanes of sqrt(2) and 1/3 and fails
// unless they are the library's known bits.
#include <cstdio>

#include "tamvex.h"

int main()
{
    double h, l;
    tamvex_extract(tamvex_sqrt(tamvex_from_double(2.0)), &h, &l);
    std::printf("sqrt(2) = %a + %a\n", h, l);
    bool ok = h == 0x1.6a09e667f3bcdp+0 && l == -0x1.bdd3413b26458p-54;
    tamvex_extract(tamvex_div(tamvex_from_double(1.0), tamvex_from_double(3.0)), &h, &l);
    std::printf("1/3     = %a + %a\n", h, l);
    ok = ok && h == 0x1.5555555555555p-2 && l == 0x1.5555555555555p-56;
    return ok ? 0 : 1;
}
