// promoters.cpp - mixed operands of the two-input ufuncs: an operation of a
// float128 or complex128 array with another numeric array or a Python
// scalar runs in the common DType (float128 with bool, integers, float16/
// 32/64 and Python int/float; complex128 with those and complex types).
#include "ufunc_support.hpp"

namespace tvxnp {

int init_promoters()
{
    const char *const same[] = {"add", "subtract", "multiply", "divide", "power", "arctan2", "fmod", "maximum",
                                "minimum", "fmax", "fmin", "copysign", "hypot", "matmul", "vecdot"};
    const char *const to_bool[] = {"equal", "not_equal", "less", "less_equal", "greater", "greater_equal"};
    for (const char *name : same)
        if (add_promoters(name, 2, 1, false) < 0)
            return -1;
    for (const char *name : to_bool)
        if (add_promoters(name, 2, 1, true) < 0)
            return -1;
    return 0;
}

}  // namespace tvxnp
