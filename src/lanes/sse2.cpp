// sse2.cpp - the kernels on the SSE2 lanes (the x86-64 baseline).
#include "tamvex_lanes/lanes_sse2.hpp"
#include "tamvex_lanes/loops.hpp"

#include "tables.hpp"

const tvx::lanes::kernel_table &tvx::lanes::sse2_kernels()
{
    static const kernel_table table = make_table<through_lanes<sse2>>();
    return table;
}
