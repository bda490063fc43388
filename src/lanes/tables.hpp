// tables.hpp - the kernel tables that the units of each instruction set
// define (sse2.cpp, avx2.cpp, avx512.cpp on x86-64, neon.cpp on AArch64),
// for dispatch.cpp, which chooses among them.
#ifndef TAMVEX_SRC_LANES_TABLES_HPP
#define TAMVEX_SRC_LANES_TABLES_HPP

#include "tamvex_lanes/tamvex_lanes.hpp"

namespace tvx {
namespace lanes {

const kernel_table &sse2_kernels();
const kernel_table &avx2_kernels();
const kernel_table &avx512_kernels();
const kernel_table &neon_kernels();

}  // namespace lanes
}  // namespace tvx

#endif
