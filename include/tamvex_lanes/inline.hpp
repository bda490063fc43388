/*
 * tamvex_lanes/inline.hpp - TAMVEX_LANES_INLINE, on every operation of the
 * lane types and every algorithm over them: they must be inlined into the
 * loops, so that the values stay in vector registers from one step to the
 * next (a call per double-double operation, which GCC's -O2 heuristics make
 * for the longer ones, measured two to four times slower on AVX2).
 */
#ifndef TAMVEX_LANES_INLINE_HPP
#define TAMVEX_LANES_INLINE_HPP

#if defined(__GNUC__) || defined(__clang__)
#define TAMVEX_LANES_INLINE inline __attribute__((always_inline))
#else
#define TAMVEX_LANES_INLINE inline
#endif

#endif /* TAMVEX_LANES_INLINE_HPP */
