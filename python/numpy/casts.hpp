// casts.hpp - the cast descriptions of the two DTypes (casts.cpp, and
// text.cpp for the casts to and from text), handed to numpy when each DType
// is made.  Each list names the new DType as null, as numpy asks.
#ifndef TAMVEX_NUMPY_CASTS_HPP
#define TAMVEX_NUMPY_CASTS_HPP

#include <vector>

#include "common.hpp"

namespace tvxnp {

std::vector<PyArrayMethod_Spec *> real_casts();
std::vector<PyArrayMethod_Spec *> complex_casts();
void add_real_text_casts(std::vector<PyArrayMethod_Spec *> &methods);
void add_complex_text_casts(std::vector<PyArrayMethod_Spec *> &methods);

// A strided loop over one input and one output element per step.
template <void (*Convert)(const char *in, char *out)>
int cast_loop(PyArrayMethod_Context *, char *const *data, const npy_intp *dimensions, const npy_intp *strides,
              NpyAuxData *)
{
    const char *in = data[0];
    char *out = data[1];
    for (npy_intp i = 0; i < dimensions[0]; ++i, in += strides[0], out += strides[1])
        Convert(in, out);
    return 0;
}

// A cast description that lives as long as the process: from and to are
// the DTypes (null for the one being made), loop the strided loop.
PyArrayMethod_Spec *make_cast(const char *name, PyArray_DTypeMeta *from, PyArray_DTypeMeta *to,
                              NPY_CASTING casting, int flags, PyArrayMethod_StridedLoop *loop,
                              void *resolve_descriptors = nullptr);

}  // namespace tvxnp

#endif
