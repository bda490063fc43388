// The second translation unit of the downstream program: the headers named
// as <tamvex/...> (the installed layout), their inline functions linked
// with those of main.cpp into one program.  True when a stream's precision
// and floatfield reach the exact text: 1/3 in float128 is
// 0x1.5555555555555p-2 + 0x1.5555555555555p-56, whose first 41 digits are
// 3.3333333333333333333333333333333230617070.
#include <iomanip>
#include <sstream>

#include <tamvex/tamvex.hpp>
#include <tamvex/tamvex_charconv.hpp>
#include <tamvex/tamvex_complex.hpp>

bool nested_includes_work()
{
    std::ostringstream os;
    os << std::scientific << std::setprecision(40) << tvx::float128(1.0) / 3.0;
    return os.str() == "3.3333333333333333333333333333333230617070e-01";
}
