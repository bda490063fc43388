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

// The diagonal of U and the sign of the permutation of a's LU with partial
// pivoting (linalg.py forms det and slogdet from them: det is
// Eigen's sign * diag.prod(), the same products in the same order).
template <class T>
int lu_diagonal(py::handle ha, py::handle hdiag, py::handle hsign)
{
    PyArrayObject *a = checked<T>(ha, 3, "a"), *diag = checked<T>(hdiag, 2, "diag");
    PyArrayObject *sign = checked<T>(hsign, 2, "sign");
    require(dim(a, 1) == dim(a, 2) && dim(diag, 0) == dim(a, 0) && dim(diag, 1) == dim(a, 1), "lu diagonal");
    require(dim(sign, 0) == dim(a, 0) && dim(sign, 1) == 1, "lu sign");
    py::gil_scoped_release release;
    for (npy_intp i = 0; i < dim(a, 0); i++) {
        Eigen::Matrix<T, 1, 1> p;
        p(0) = T(1);
        if (dim(a, 1) > 0) {
            const Eigen::PartialPivLU<Mat<T>> lu(load<T>(a, i));
            store_row<T>(diag, i, lu.matrixLU().diagonal());
            p(0) = T(lu.permutationP().determinant());
        }
        store_row<T>(sign, i, p);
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
        // Q's first p columns as Q times the identity's: the reflections
        // applied in blocks (Eigen's blocked path, whose products are GEMMs),
        // not one by one as a conversion of householderQ() does.
        store<T>(q, i, Mat<T>(h.householderQ() * Mat<T>::Identity(m, p)));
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

// The arguments of the eigenvalue kernels: the stack a (k, n, n) of T, n > 0,
// the eigenvalues w (k, n) of W and the eigenvectors v (k, n, n) of V or
// None.
struct eigen_arguments {
    PyArrayObject *a, *w, *v;
};

template <class T, class W, class V>
eigen_arguments eigen_args(py::handle ha, py::handle hw, py::handle hv)
{
    PyArrayObject *a = checked<T>(ha, 3, "a"), *w = checked<W>(hw, 2, "w");
    require(dim(a, 1) == dim(a, 2) && dim(w, 0) == dim(a, 0) && dim(w, 1) == dim(a, 1), "eigenvalues");
    PyArrayObject *v = hv.is_none() ? nullptr : checked<V>(hv, 3, "v");
    if (v)
        require(dim(v, 0) == dim(a, 0) && dim(v, 1) == dim(a, 1) && dim(v, 2) == dim(a, 2), "eigenvectors");
    require(dim(a, 1) > 0, "eigenvalues of an empty matrix (linalg.py answers it)");
    return {a, w, v};
}

// Eigenvalues (ascending) of the self-adjoint matrices whose lower triangle
// is given, and when v is given their unit eigenvectors as columns.
template <class T>
int eigh(py::handle ha, py::handle hw, py::handle hv)
{
    const eigen_arguments x = eigen_args<T, typename Eigen::NumTraits<T>::Real, T>(ha, hw, hv);
    py::gil_scoped_release release;
    for (npy_intp i = 0; i < dim(x.a, 0); i++) {
        const Eigen::SelfAdjointEigenSolver<Mat<T>> es(load<T>(x.a, i), x.v ? Eigen::ComputeEigenvectors
                                                                             : Eigen::EigenvaluesOnly);
        if (es.info() != Eigen::Success)
            return 1;
        store_row<typename Eigen::NumTraits<T>::Real>(x.w, i, es.eigenvalues());
        if (x.v)
            store<T>(x.v, i, es.eigenvectors());
    }
    return 0;
}

// The general eigensolver of T's matrices and the matrix it takes: Eigen's
// EigenSolver for float128; ComplexEigenSolver for complex128, which works
// in std::complex<float128> (the parts are carried over unchanged).
template <class T>
struct general_eigen;

template <>
struct general_eigen<tvx::float128> {
    typedef Eigen::EigenSolver<Mat<tvx::float128>> solver;
    static Mat<tvx::float128> input(const Mat<tvx::float128> &a) { return a; }
};

template <>
struct general_eigen<tvx::complex128> {
    typedef Eigen::ComplexEigenSolver<Mat<std::complex<tvx::float128>>> solver;
    static Mat<std::complex<tvx::float128>> input(const Mat<tvx::complex128> &a)
    {
        return a.template cast<std::complex<tvx::float128>>();
    }
};

// Eigenvalues and unit eigenvectors of general matrices, as complex128.
template <class T>
int eig(py::handle ha, py::handle hw, py::handle hv)
{
    typedef tvx::complex128 C;
    const eigen_arguments x = eigen_args<T, C, C>(ha, hw, hv);
    py::gil_scoped_release release;
    for (npy_intp i = 0; i < dim(x.a, 0); i++) {
        const typename general_eigen<T>::solver es(general_eigen<T>::input(load<T>(x.a, i)), x.v != nullptr);
        if (es.info() != Eigen::Success)
            return 1;
        store_row<C>(x.w, i, es.eigenvalues());
        if (x.v)
            store<C>(x.v, i, es.eigenvectors());
    }
    return 0;
}

// Least squares of a stack a (k, m, n) with right-hand sides b (k, m, K):
// the minimum-norm solutions through the SVD with singular values below
// rcond * s_max taken as zero (numpy's rule); x (k, n, K), s (k, min(m, n)),
// res (k, K) the squared 2-norms of the columns of b - a x and rank (k, 1)
// (float128, exact integers).  Returns 0, or 1 when an SVD failed.
template <class T>
int lstsq(py::handle ha, py::handle hb, py::handle hx, py::handle hs, py::handle hres, py::handle hrank,
          double rcond)
{
    typedef typename Eigen::NumTraits<T>::Real R;
    PyArrayObject *a = checked<T>(ha, 3, "a"), *b = checked<T>(hb, 3, "b"), *x = checked<T>(hx, 3, "x");
    PyArrayObject *s = checked<R>(hs, 2, "s"), *res = checked<R>(hres, 2, "res");
    PyArrayObject *rank = checked<R>(hrank, 2, "rank");
    const npy_intp k = dim(a, 0), m = dim(a, 1), n = dim(a, 2), K = dim(b, 2);
    require(dim(b, 0) == k && dim(b, 1) == m && dim(x, 0) == k && dim(x, 1) == n && dim(x, 2) == K, "lstsq x");
    require(dim(s, 0) == k && dim(s, 1) == std::min(m, n) && dim(res, 0) == k && dim(res, 1) == K
                && dim(rank, 0) == k && dim(rank, 1) == 1,
            "lstsq s, res, rank");
    require(std::min(m, n) > 0, "lstsq of an empty matrix (linalg.py answers it)");
    py::gil_scoped_release release;
    for (npy_intp i = 0; i < k; i++) {
        const Mat<T> ma = load<T>(a, i), mb = load<T>(b, i);
        Eigen::BDCSVD<Mat<T>> d(ma, Eigen::ComputeThinU | Eigen::ComputeThinV);
        if (d.info() != Eigen::Success)
            return 1;
        d.setThreshold(R(rcond));
        const Mat<T> mx = d.solve(mb);
        store<T>(x, i, mx);
        store_row<R>(s, i, d.singularValues());
        store_row<R>(res, i, (mb - ma * mx).colwise().squaredNorm());
        Eigen::Matrix<R, 1, 1> r;
        r(0) = R(double(d.rank()));
        store_row<R>(rank, i, r);
    }
    return 0;
}

}  // namespace

void init_linalg(py::module_ &m)
{
    typedef tvx::float128 F;
    typedef tvx::complex128 C;
    m.def("_linalg_solve_real", &solve<F>);
    m.def("_linalg_solve_complex", &solve<C>);
    m.def("_linalg_lu_diagonal_real", &lu_diagonal<F>);
    m.def("_linalg_lu_diagonal_complex", &lu_diagonal<C>);
    m.def("_linalg_cholesky_real", &cholesky<F>);
    m.def("_linalg_cholesky_complex", &cholesky<C>);
    m.def("_linalg_qr_real", &qr<F>);
    m.def("_linalg_qr_complex", &qr<C>);
    m.def("_linalg_svd_real", &svd<F>);
    m.def("_linalg_svd_complex", &svd<C>);
    m.def("_linalg_eigh_real", &eigh<F>);
    m.def("_linalg_eigh_complex", &eigh<C>);
    m.def("_linalg_eig_real", &eig<F>);
    m.def("_linalg_eig_complex", &eig<C>);
    m.def("_linalg_lstsq_real", &lstsq<F>);
    m.def("_linalg_lstsq_complex", &lstsq<C>);
}

}  // namespace tvxnp
