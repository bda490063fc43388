// module.cpp - the extension tamvex_numpy._core: numpy's C API, then the
// DTypes (with their casts), the ufunc loops and the promoters, in that
// order (loops name the DTypes; promoters name the loops' ufuncs).
//
// The scalar types come from the module tamvex, imported first; both
// extensions are built with the same pybind11, whose registry of bound
// classes they share.
#define TAMVEX_NUMPY_IMPORTS_API
#include <pybind11/pybind11.h>

#include "common.hpp"

namespace py = pybind11;

namespace {

int import_numpy()
{
    import_array1(-1);
    import_umath1(-1);
    return 0;
}

}  // namespace

PYBIND11_MODULE(_core, m, py::multiple_interpreters::not_supported())
{
    py::module_::import("tamvex");
    if (import_numpy() < 0 || tvxnp::init_dtypes(m.ptr()) < 0 || tvxnp::init_real_ufuncs() < 0
        || tvxnp::init_complex_ufuncs() < 0 || tvxnp::init_linear_ufuncs() < 0 || tvxnp::init_promoters() < 0)
        throw py::error_already_set();
}
