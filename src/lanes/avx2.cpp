// avx2.cpp - the kernels on the AVX2 lanes, compiled with -mavx2 (no FMA);
// nothing else is compiled here, so no code for this instruction set can
// stand in for another unit's.
#include "tamvex_lanes/lanes_avx2.hpp"
#include "tamvex_lanes/loops.hpp"

#include "tables.hpp"

const tvx::lanes::kernel_table &tvx::lanes::avx2_kernels()
{
    static const kernel_table table = make_table<through_lanes<avx2>>();
    return table;
}
