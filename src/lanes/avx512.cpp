// avx512.cpp - the kernels on the AVX-512 lanes, compiled with -mavx512f
// -mavx512dq (and -ffp-contract=off, as every unit); nothing else is
// compiled here, so no code for this instruction set can stand in for
// another unit's.
// GCC 12's avx512fintrin.h starts several intrinsics from a deliberately
// undefined register ("__Y = __Y"), which -Wuninitialized reports wherever
// they are inlined (GCC bug 105593, fixed in GCC 13).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "tamvex_lanes/lanes_avx512.hpp"
#include "tamvex_lanes/loops.hpp"

#include "tables.hpp"

const tvx::lanes::kernel_table &tvx::lanes::avx512_kernels()
{
    static const kernel_table table = make_table<through_lanes<avx512>>();
    return table;
}
