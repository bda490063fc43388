// Uses the installed headers and text library: prints sqrt(2) and 1/3 and
// fails unless their lanes are the library's known bits.
#include <cstdio>

#include "tamvex.h"
#include "tamvex_io.h"

int main()
{
    tamvex r = tamvex_sqrt(tamvex_from_double(2.0));
    tamvex t = tamvex_div(tamvex_from_double(1.0), tamvex_from_double(3.0));
    char text[64];
    tamvex_to_string(text, sizeof text, r);
    std::printf("sqrt(2) = %s\n", text);
    tamvex_to_string(text, sizeof text, t);
    std::printf("1/3     = %s\n", text);
    double h, l, th, tl;
    tamvex_extract(r, &h, &l);
    tamvex_extract(t, &th, &tl);
    return h == 0x1.6a09e667f3bcdp+0 && l == -0x1.bdd3413b26458p-54 && th == 0x1.5555555555555p-2 &&
                   tl == 0x1.5555555555555p-56
               ? 0
               : 1;
}
