// linalg.cpp - the kernels of tamvex_numpy.linalg: Eigen 3.4's
// decompositions (tamvex_eigen.hpp) on stacks of float128 and complex128
// matrices.
//
// Each function takes C-contiguous arrays of the module's dtypes whose
// shapes tamvex_numpy/linalg.py has prepared, the inputs as stacks
// (k, rows, cols) and the outputs allocated there; it checks the dtypes,
// contiguity and shapes, copies each matrix into an Eigen matrix, runs the
// decomposition with the GIL released and writes the results.  It returns 0,
// or 1 when a matrix of the stack is singular (solve), not positive definite
// (cholesky) or the iteration failed (eigh, eig): linalg.py raises numpy's
// LinAlgError for it, as numpy.linalg does.
#include "common.hpp"

#include <pybind11/pybind11.h>

#include <complex>
#include <stdexcept>
#include <vector>

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <Eigen/LU>
#include <Eigen/QR>
#include <Eigen/SVD>

#include "tamvex_eigen.hpp"

namespace py = pybind11;

namespace tvxnp {
namespace {

template <class T>
using Mat = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>;

// An array argument: the dtype of T, C-contiguous, of ndim dimensions.
template <class T>
PyArrayObject *checked(py::handle h, int ndim, const char *what)
{
    if (!PyArray_Check(h.ptr()))
        throw py::type_error(std::string(what) + " must be a numpy array");
    PyArrayObject *a = reinterpret_cast<PyArrayObject *>(h.ptr());
    if (NPY_DTYPE(PyArray_DESCR(a)) != dtype_of<T>() || !PyArray_IS_C_CONTIGUOUS(a) || PyArray_NDIM(a) != ndim)
        throw py::value_error(std::string(what) + ": wrong dtype, layout or number of dimensions");
    return a;
}

npy_intp dim(PyArrayObject *a, int i) { return PyArray_DIM(a, i); }

void require(bool ok, const char *what)
{
    if (!ok)
        throw py::value_error(std::string("shapes do not match: ") + what);
}

// Matrix number i of a stack (k, rows, cols), read and written element by
// element (the elements are raw bytes to C++).
template <class T>
Mat<T> load(PyArrayObject *a, npy_intp i)
{
    const npy_intp r = dim(a, 1), c = dim(a, 2);
    const char *p = static_cast<const char *>(PyArray_DATA(a)) + i * r * c * element<T>::size;
    Mat<T> m(r, c);
    for (npy_intp y = 0; y < r; y++)
        for (npy_intp x = 0; x < c; x++)
            m(y, x) = element<T>::load(p + (y * c + x) * element<T>::size);
    return m;
}

template <class T, class M>
void store(PyArrayObject *a, npy_intp i, const M &m)
{
    const npy_intp r = dim(a, 1), c = dim(a, 2);
    char *p = static_cast<char *>(PyArray_DATA(a)) + i * r * c * element<T>::size;
    for (npy_intp y = 0; y < r; y++)
        for (npy_intp x = 0; x < c; x++)
            element<T>::store(p + (y * c + x) * element<T>::size, T(m(y, x)));
}

// A vector into row i of a stack (k, n).
template <class T, class V>
void store_row(PyArrayObject *a, npy_intp i, const V &v)
{
    const npy_intp n = dim(a, 1);
    char *p = static_cast<char *>(PyArray_DATA(a)) + i * n * element<T>::size;
    for (npy_intp x = 0; x < n; x++)
        element<T>::store(p + x * element<T>::size, T(v(x)));
}

// x = a^-1 b by LU with partial pivoting; 1 when a pivot is an exact zero
// (LAPACK's getrf criterion, which numpy reports as a singular matrix).
template <class T>
int solve(py::handle ha, py::handle hb, py::handle hx)
{
    PyArrayObject *a = checked<T>(ha, 3, "a"), *b = checked<T>(hb, 3, "b"), *x = checked<T>(hx, 3, "x");
    require(dim(a, 1) == dim(a, 2) && dim(b, 0) == dim(a, 0) && dim(b, 1) == dim(a, 1), "solve");
    require(dim(x, 0) == dim(b, 0) && dim(x, 1) == dim(b, 1) && dim(x, 2) == dim(b, 2), "solve result");
    int status = 0;
    {
        py::gil_scoped_release release;
        for (npy_intp i = 0; i < dim(a, 0) && status == 0; i++) {
            const Eigen::PartialPivLU<Mat<T>> lu(load<T>(a, i));
            for (Eigen::Index d = 0; d < lu.matrixLU().rows(); d++)
                if (lu.matrixLU()(d, d) == T(0))
                    status = 1;
            if (status == 0)
                store<T>(x, i, Mat<T>(lu.solve(load<T>(b, i))));
        }
    }
    return status;
}

// det(a) from LU with partial pivoting (0 for a singular a, no error).
template <class T>
int det(py::handle ha, py::handle hout)
{
    PyArrayObject *a = checked<T>(ha, 3, "a"), *out = checked<T>(hout, 2, "out");
    require(dim(a, 1) == dim(a, 2) && dim(out, 0) == dim(a, 0) && dim(out, 1) == 1, "det");
    py::gil_scoped_release release;
    for (npy_intp i = 0; i < dim(a, 0); i++) {
        Eigen::Matrix<T, 1, 1> d;
        d(0) = dim(a, 1) == 0 ? T(1) : Eigen::PartialPivLU<Mat<T>>(load<T>(a, i)).determinant();
        store_row<T>(out, i, d);
    }
    return 0;
}

// The lower Cholesky factor from the lower triangle (numpy's default);
// 1 when a matrix is not positive definite.
template <class T>
int cholesky(py::handle ha, py::handle hl)
{
    PyArrayObject *a = checked<T>(ha, 3, "a"), *l = checked<T>(hl, 3, "l");
    require(dim(a, 1) == dim(a, 2) && dim(l, 0) == dim(a, 0) && dim(l, 1) == dim(a, 1) && dim(l, 2) == dim(a, 2),
            "cholesky");
    py::gil_scoped_release release;
    for (npy_intp i = 0; i < dim(a, 0); i++) {
        const Eigen::LLT<Mat<T>> llt(load<T>(a, i));
        if (llt.info() != Eigen::Success)
            return 1;
        store<T>(l, i, Mat<T>(llt.matrixL()));
    }
    return 0;
}

// Householder QR: q (k, m, p) with p = m (complete) or min(m, n) (reduced),
// r (k, p, n).
template <class T>
int qr(py::handle ha, py::handle hq, py::handle hr)
{
    PyArrayObject *a = checked<T>(ha, 3, "a"), *q = checked<T>(hq, 3, "q"), *r = checked<T>(hr, 3, "r");
    const npy_intp m = dim(a, 1), n = dim(a, 2), p = dim(q, 2);
    require(dim(q, 0) == dim(a, 0) && dim(q, 1) == m && (p == m || p == std::min(m, n)), "qr q");
    require(dim(r, 0) == dim(a, 0) && dim(r, 1) == p && dim(r, 2) == n, "qr r");
    py::gil_scoped_release release;
    for (npy_intp i = 0; i < dim(a, 0); i++) {
        const Eigen::HouseholderQR<Mat<T>> h(load<T>(a, i));
        const Mat<T> full_q = h.householderQ();
        store<T>(q, i, Mat<T>(full_q.leftCols(p)));
        store<T>(r, i, Mat<T>(h.matrixQR().topRows(p).template triangularView<Eigen::Upper>()));
    }
    return 0;
}

// Singular values (descending) and, when u is given, the singular vectors:
// u (k, m, m or min) and vh (k, n or min, n), full or thin by their shapes.
// BDCSVD, which itself switches to Jacobi for small matrices.
template <class T>
int svd(py::handle ha, py::handle hu, py::handle hs, py::handle hvh)
{
    typedef typename Eigen::NumTraits<T>::Real R;
    PyArrayObject *a = checked<T>(ha, 3, "a"), *s = checked<R>(hs, 2, "s");
    const npy_intp m = dim(a, 1), n = dim(a, 2), p = std::min(m, n);
    require(dim(s, 0) == dim(a, 0) && dim(s, 1) == p, "svd s");
    require(p > 0, "svd of an empty matrix (linalg.py answers it)");
    PyArrayObject *u = nullptr, *vh = nullptr;
    unsigned options = 0;
    if (!hu.is_none()) {
        u = checked<T>(hu, 3, "u");
        vh = checked<T>(hvh, 3, "vh");
        const bool full = dim(u, 2) == m && dim(vh, 1) == n;
        require(dim(u, 0) == dim(a, 0) && dim(u, 1) == m && (dim(u, 2) == m || dim(u, 2) == p), "svd u");
        require(dim(vh, 0) == dim(a, 0) && dim(vh, 2) == n && dim(vh, 1) == (full ? n : p), "svd vh");
        options = full ? (Eigen::ComputeFullU | Eigen::ComputeFullV) : (Eigen::ComputeThinU | Eigen::ComputeThinV);
    }
    py::gil_scoped_release release;
    for (npy_intp i = 0; i < dim(a, 0); i++) {
        const Eigen::BDCSVD<Mat<T>> d(load<T>(a, i), options);
        if (d.info() != Eigen::Success)
            return 1;
        store_row<R>(s, i, d.singularValues());
        if (u) {
            store<T>(u, i, d.matrixU());
            store<T>(vh, i, Mat<T>(d.matrixV().adjoint()));
        }
    }
    return 0;
}

// Eigenvalues (ascending) of the self-adjoint matrices whose lower triangle
// is given, and when v is given their unit eigenvectors as columns.
template <class T>
int eigh(py::handle ha, py::handle hw, py::handle hv)
{
    typedef typename Eigen::NumTraits<T>::Real R;
    PyArrayObject *a = checked<T>(ha, 3, "a"), *w = checked<R>(hw, 2, "w");
    require(dim(a, 1) == dim(a, 2) && dim(w, 0) == dim(a, 0) && dim(w, 1) == dim(a, 1), "eigh");
    PyArrayObject *v = hv.is_none() ? nullptr : checked<T>(hv, 3, "v");
    if (v)
        require(dim(v, 0) == dim(a, 0) && dim(v, 1) == dim(a, 1) && dim(v, 2) == dim(a, 2), "eigh v");
    require(dim(a, 1) > 0, "eigh of an empty matrix (linalg.py answers it)");
    py::gil_scoped_release release;
    for (npy_intp i = 0; i < dim(a, 0); i++) {
        const Eigen::SelfAdjointEigenSolver<Mat<T>> es(load<T>(a, i), v ? Eigen::ComputeEigenvectors
                                                                           : Eigen::EigenvaluesOnly);
        if (es.info() != Eigen::Success)
            return 1;
        store_row<R>(w, i, es.eigenvalues());
        if (v)
            store<T>(v, i, es.eigenvectors());
    }
    return 0;
}

// Eigenvalues and unit eigenvectors of general real matrices (Eigen's
// EigenSolver, complex results as complex128).
int eig_real(py::handle ha, py::handle hw, py::handle hv)
{
    typedef tvx::float128 T;
    typedef tvx::complex128 C;
    PyArrayObject *a = checked<T>(ha, 3, "a"), *w = checked<C>(hw, 2, "w");
    require(dim(a, 1) == dim(a, 2) && dim(w, 0) == dim(a, 0) && dim(w, 1) == dim(a, 1), "eig");
    PyArrayObject *v = hv.is_none() ? nullptr : checked<C>(hv, 3, "v");
    if (v)
        require(dim(v, 0) == dim(a, 0) && dim(v, 1) == dim(a, 1) && dim(v, 2) == dim(a, 2), "eig v");
    require(dim(a, 1) > 0, "eig of an empty matrix (linalg.py answers it)");
    py::gil_scoped_release release;
    for (npy_intp i = 0; i < dim(a, 0); i++) {
        const Eigen::EigenSolver<Mat<T>> es(load<T>(a, i), v != nullptr);
        if (es.info() != Eigen::Success)
            return 1;
        store_row<C>(w, i, es.eigenvalues());
        if (v)
            store<C>(v, i, es.eigenvectors());
    }
    return 0;
}

// The same for complex matrices (ComplexEigenSolver, which works in
// std::complex<float128>: the parts are carried over unchanged).
int eig_complex(py::handle ha, py::handle hw, py::handle hv)
{
    typedef tvx::complex128 C;
    typedef std::complex<tvx::float128> S;
    PyArrayObject *a = checked<C>(ha, 3, "a"), *w = checked<C>(hw, 2, "w");
    require(dim(a, 1) == dim(a, 2) && dim(w, 0) == dim(a, 0) && dim(w, 1) == dim(a, 1), "eig");
    PyArrayObject *v = hv.is_none() ? nullptr : checked<C>(hv, 3, "v");
    if (v)
        require(dim(v, 0) == dim(a, 0) && dim(v, 1) == dim(a, 1) && dim(v, 2) == dim(a, 2), "eig v");
    require(dim(a, 1) > 0, "eig of an empty matrix (linalg.py answers it)");
    py::gil_scoped_release release;
    for (npy_intp i = 0; i < dim(a, 0); i++) {
        const Eigen::ComplexEigenSolver<Mat<S>> es(load<C>(a, i).template cast<S>(), v != nullptr);
        if (es.info() != Eigen::Success)
            return 1;
        store_row<C>(w, i, es.eigenvalues());
        if (v)
            store<C>(v, i, es.eigenvectors());
    }
    return 0;
}

// Least squares of one matrix a (1, m, n) and right-hand sides b (1, m, K):
// the minimum-norm solution through the SVD with singular values below
// rcond * s_max taken as zero (numpy's rule); x (1, n, K), s (1, min(m, n))
// and res (1, K) the squared 2-norms of the columns of b - a x.  Returns the
// rank, or -1 when the SVD failed.
template <class T>
int lstsq(py::handle ha, py::handle hb, py::handle hx, py::handle hs, py::handle hres, double rcond)
{
    typedef typename Eigen::NumTraits<T>::Real R;
    PyArrayObject *a = checked<T>(ha, 3, "a"), *b = checked<T>(hb, 3, "b"), *x = checked<T>(hx, 3, "x");
    PyArrayObject *s = checked<R>(hs, 2, "s"), *res = checked<R>(hres, 2, "res");
    const npy_intp m = dim(a, 1), n = dim(a, 2);
    require(dim(a, 0) == 1 && dim(b, 0) == 1 && dim(b, 1) == m && dim(x, 0) == 1 && dim(x, 1) == n &&
                dim(x, 2) == dim(b, 2) && dim(s, 0) == 1 && dim(s, 1) == std::min(m, n) && dim(res, 0) == 1 &&
                dim(res, 1) == dim(b, 2),
            "lstsq");
    require(std::min(m, n) > 0, "lstsq of an empty matrix (linalg.py answers it)");
    py::gil_scoped_release release;
    const Mat<T> ma = load<T>(a, 0), mb = load<T>(b, 0);
    Eigen::BDCSVD<Mat<T>> d(ma, Eigen::ComputeThinU | Eigen::ComputeThinV);
    if (d.info() != Eigen::Success)
        return -1;
    d.setThreshold(R(rcond));
    const Mat<T> mx = d.solve(mb);
    store<T>(x, 0, mx);
    store_row<R>(s, 0, d.singularValues());
    store_row<R>(res, 0, (mb - ma * mx).colwise().squaredNorm());
    return int(d.rank());
}

}  // namespace

void init_linalg(py::module_ &m)
{
    typedef tvx::float128 F;
    typedef tvx::complex128 C;
    m.def("_linalg_solve_real", &solve<F>);
    m.def("_linalg_solve_complex", &solve<C>);
    m.def("_linalg_det_real", &det<F>);
    m.def("_linalg_det_complex", &det<C>);
    m.def("_linalg_cholesky_real", &cholesky<F>);
    m.def("_linalg_cholesky_complex", &cholesky<C>);
    m.def("_linalg_qr_real", &qr<F>);
    m.def("_linalg_qr_complex", &qr<C>);
    m.def("_linalg_svd_real", &svd<F>);
    m.def("_linalg_eigh_real", &eigh<F>);
    m.def("_linalg_eigh_complex", &eigh<C>);
    m.def("_linalg_eig_real", &eig_real);
    m.def("_linalg_eig_complex", &eig_complex);
    m.def("_linalg_lstsq_real", &lstsq<F>);
}

}  // namespace tvxnp
