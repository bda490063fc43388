/*
 * kernels.hpp - the array kernels as the other parts of the numpy module
 * call them (ufuncs_linear.cpp, linalg.cpp): the products and sums of
 * tamvex_lanes (include/tamvex_lanes/tamvex_lanes.hpp), which give the
 * flat functions' bits on every vector width.
 */
#ifndef TVXNP_KERNELS_HPP
#define TVXNP_KERNELS_HPP

#include "tamvex_lanes/tamvex_lanes.hpp"

namespace tvxnp {
namespace kernels {

using tvx::lanes::complex_sum_into;
using tvx::lanes::dot;
using tvx::lanes::matmul;
using tvx::lanes::sum_into;

}  // namespace kernels
}  // namespace tvxnp

#endif /* TVXNP_KERNELS_HPP */
