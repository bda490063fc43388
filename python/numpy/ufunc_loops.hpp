// ufunc_loops.hpp - the description of one ufunc loop, as the table of
// ufuncs (ufunc_table.cpp) holds it: its shape (which DTypes go in and
// out), the strided loop, and the reduction properties.  The loops
// themselves are in ufuncs_real.hpp and ufuncs_complex.hpp.
#ifndef TAMVEX_NUMPY_UFUNC_LOOPS_HPP
#define TAMVEX_NUMPY_UFUNC_LOOPS_HPP

#include "tamvex_lanes/tamvex_lanes.hpp"
#include "ufunc_support.hpp"

namespace tvxnp {

// T is the element type of the column (float128 or complex128).
enum class shape {
    none,        // no loop for this DType
    unary,       // T -> T
    binary,      // T, T -> T
    predicate,   // T -> bool
    compare,     // T, T -> bool
    modulus,     // complex128 -> float128
    split,       // T -> T, T
    binary_split,       // T, T -> T, T
    mantissa_exponent,  // T -> T, int32
    scale_int32,        // T, int32 -> T
    scale_int64,        // T, int64 -> T
};

struct loop_spec {
    shape kind;
    PyArrayMethod_StridedLoop *loop;
    PyArrayMethod_GetReductionInitial *initial;   // may be null
    bool reorderable;                            // see add_loop
};

constexpr loop_spec no_loop = {shape::none, nullptr, nullptr, false};

using lanes_unary = tvx::lanes::unary_kernel tvx::lanes::kernel_table::*;
using lanes_binary = tvx::lanes::binary_kernel tvx::lanes::kernel_table::*;

// The loops over a kernel of the width in use (tamvex_lanes).
template <lanes_unary K>
int lanes_unary_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *dimensions,
                     const npy_intp *strides, NpyAuxData *)
{
    (tvx::lanes::kernels().*K)(data[0], strides[0], data[1], strides[1], dimensions[0]);
    return 0;
}

template <lanes_binary K>
int lanes_binary_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *dimensions,
                      const npy_intp *strides, NpyAuxData *)
{
    (tvx::lanes::kernels().*K)(data[0], strides[0], data[1], strides[1], data[2], strides[2], dimensions[0]);
    return 0;
}

// Empty sums and products start from 0 and 1 (numpy's default for empty
// reductions); others from the first element.  Store is the DType's
// element store of a value built from a double.
template <int Value, void (*Store)(char *, double)>
int empty_initial(PyArrayMethod_Context *, npy_bool reduction_is_empty, void *initial)
{
    if (!reduction_is_empty)
        return 0;
    Store(static_cast<char *>(initial), static_cast<double>(Value));
    return 1;
}

}  // namespace tvxnp

#endif
