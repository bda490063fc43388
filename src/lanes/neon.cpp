// neon.cpp - the kernels on the NEON lanes (the AArch64 baseline).
#include "tamvex_lanes/lanes_neon.hpp"
#include "tamvex_lanes/loops.hpp"

#include "tables.hpp"

const tvx::lanes::kernel_table &tvx::lanes::neon_kernels()
{
    static const kernel_table table = make_table<through_lanes<neon>>();
    return table;
}
