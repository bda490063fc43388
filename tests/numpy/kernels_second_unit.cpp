// A second translation unit with kernels.hpp, as the module has several:
// the test program links only if every function of the headers may be
// defined in more than one unit, and the path chosen in one unit must be
// the one in use in the other.
#include "kernels.hpp"

tvxnp::kernels::path path_seen_by_second_unit() { return tvxnp::kernels::active_path(); }

void add_in_second_unit(const char *a, const char *b, char *o, ptrdiff_t n)
{
    tvxnp::kernels::add(a, 16, b, 16, o, 16, n);
}
