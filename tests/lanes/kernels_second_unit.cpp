// A second translation unit calling the kernels, as the module has
// several: the width chosen in one unit must be the one in use in the
// other.
#include "tamvex_lanes/tamvex_lanes.hpp"

tvx::lanes::width width_seen_by_second_unit() { return tvx::lanes::active(); }

void add_in_second_unit(const char *a, const char *b, char *o, ptrdiff_t n)
{
    tvx::lanes::kernels().add(a, 16, b, 16, o, 16, n);
}
