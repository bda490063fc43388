// tamvex_eigen.hpp - tvx::float128 and tvx::complex128 as scalar types of
// Eigen 3.4 (optional: include it after Eigen/Core, or instead of it).
//
// Eigen asks of a scalar type a NumTraits specialisation, the arithmetic
// operators and the functions it calls unqualified (sqrt, abs, real, imag,
// conj, isfinite, ...), which the tvx namespace provides for
// argument-dependent lookup.  Mixed expressions of complex128 and float128
// (a complex matrix scaled by a real number, as Householder reflections and
// norms do) are declared to Eigen by ScalarBinaryOpTraits.
//
// Nothing here is vectorised: Eigen treats both types as scalars without
// packet support, and every coefficient operation is the class layer's
// operation, with its bits.  Eigen's general and triangular products of
// float128 matrices (its GEMM and TRMM, which its blocked decompositions
// use) run on the thread pool of tamvex_parallel.hpp, with the bits of one
// thread (see below).  The solvers
// whose complex results Eigen declares as std::complex<RealScalar>
// (EigenSolver, ComplexEigenSolver, ComplexSchur) compute with
// std::complex<tvx::float128>, whose arithmetic is the C++ library's
// textbook formulas on float128 parts.  ComplexSchur and ComplexEigenSolver
// take a complex128 matrix as well: its Hessenberg form (in complex128
// arithmetic) is converted to std::complex<float128>, parts unchanged, before
// the QR iteration (complex_schur_reduce_to_hessenberg below; Eigen would
// apply complex128 reflections to a std::complex<float128> workspace).
#ifndef TAMVEX_EIGEN_HPP
#define TAMVEX_EIGEN_HPP

#include <Eigen/Core>

#include <vector>

#include "tamvex.hpp"
#include "tamvex_complex.hpp"
#include "tamvex_parallel.hpp"

namespace Eigen {

template <>
struct NumTraits<tvx::float128> : GenericNumTraits<tvx::float128> {
    typedef tvx::float128 Real;
    typedef tvx::float128 NonInteger;
    // Literals such as 2 or 0.5 are float128 values exactly.
    typedef tvx::float128 Literal;
    // 16 bytes, passed by value like a double pair.
    typedef tvx::float128 Nested;
    enum {
        IsComplex = 0,
        IsInteger = 0,
        IsSigned = 1,
        // The default constructor writes {0, 0}: Eigen must run it.
        RequireInitialization = 1,
        // In units of a binary64 operation, measured by bench/bench_eigen.cpp
        // (element-wise loops over 4096 values, CPU time against the same
        // loop in double, GCC -O2): + 5.1, * 9.4, / 6.4 (against double's
        // division), sqrt 4.6.  Eigen counts quotients and roots by its own
        // functor costs, based on MulCost.
        ReadCost = 1,
        AddCost = 5,
        MulCost = 9
    };
    // The accuracy of + - * / and sqrt (std::numeric_limits<float128>).
    static inline Real epsilon() { return std::numeric_limits<tvx::float128>::epsilon(); }
    // Eigen's default tolerance of isApprox and the like: 2^-90 (about
    // 8.1e-28), 4096 epsilons, as double's 1e-12 is about 4500 of its own.
    static inline Real dummy_precision() { return tvx::float128(0x1p-90); }
    static inline int digits10() { return std::numeric_limits<tvx::float128>::digits10; }
    static inline int max_digits10() { return std::numeric_limits<tvx::float128>::max_digits10; }
    static inline int digits() { return std::numeric_limits<tvx::float128>::digits; }
    static inline Real highest() { return std::numeric_limits<tvx::float128>::max(); }
    static inline Real lowest() { return std::numeric_limits<tvx::float128>::lowest(); }
    static inline Real infinity() { return std::numeric_limits<tvx::float128>::infinity(); }
    static inline Real quiet_NaN() { return std::numeric_limits<tvx::float128>::quiet_NaN(); }
};

template <>
struct NumTraits<tvx::complex128> : GenericNumTraits<tvx::complex128> {
    typedef tvx::float128 Real;
    typedef tvx::complex128 NonInteger;
    // As for std::complex: literals are real (complex128 * float128 is defined).
    typedef tvx::float128 Literal;
    typedef tvx::complex128 Nested;
    enum {
        IsComplex = 1,
        IsInteger = 0,
        IsSigned = 1,
        RequireInitialization = 1,
        ReadCost = 2 * NumTraits<Real>::ReadCost,
        AddCost = 2 * NumTraits<Real>::AddCost,
        MulCost = 4 * NumTraits<Real>::MulCost + 2 * NumTraits<Real>::AddCost
    };
    static inline Real epsilon() { return NumTraits<Real>::epsilon(); }
    static inline Real dummy_precision() { return NumTraits<Real>::dummy_precision(); }
    static inline int digits10() { return NumTraits<Real>::digits10(); }
    static inline int max_digits10() { return NumTraits<Real>::max_digits10(); }
    static inline int digits() { return NumTraits<Real>::digits(); }
    static inline tvx::complex128 highest() { return tvx::complex128(NumTraits<Real>::highest(), NumTraits<Real>::highest()); }
    static inline tvx::complex128 lowest() { return tvx::complex128(NumTraits<Real>::lowest(), NumTraits<Real>::lowest()); }
    static inline tvx::complex128 infinity() { return tvx::complex128(NumTraits<Real>::infinity(), NumTraits<Real>::infinity()); }
    static inline tvx::complex128 quiet_NaN() { return tvx::complex128(NumTraits<Real>::quiet_NaN(), NumTraits<Real>::quiet_NaN()); }
};

// complex128 op float128 and float128 op complex128 are complex128.
template <typename BinaryOp>
struct ScalarBinaryOpTraits<tvx::complex128, tvx::float128, BinaryOp> {
    typedef tvx::complex128 ReturnType;
};
template <typename BinaryOp>
struct ScalarBinaryOpTraits<tvx::float128, tvx::complex128, BinaryOp> {
    typedef tvx::complex128 ReturnType;
};

template <typename>
class ComplexSchur;

namespace internal {

// res += alpha * (A B) for the rows x depth matrix A and the depth x cols
// matrix B of float128 (strides in elements), res column-major with the
// given increments: the product's elements by tvx::matmul on the pool (acc =
// +0, then acc + A(i, k) B(k, j) in k order; the bits do not depend on the
// thread count), each then added as res + alpha * p.  Nothing is done for an
// empty product.
template <typename Index>
void tamvex_add_product(Index rows, Index cols, Index depth, const tvx::float128 *A, Index sAi, Index sAk,
                        const tvx::float128 *B, Index sBk, Index sBj, tvx::float128 *res, Index resIncr,
                        Index resStride, const tvx::float128 &alpha)
{
    if (rows <= 0 || cols <= 0 || depth <= 0)
        return;
    std::vector<tvx::float128> p(size_t(rows) * size_t(cols));   // column-major
    tvx::matmul(A, sAi, sAk, B, sBk, sBj, p.data(), 1, rows, rows, depth, cols);
    for (Index j = 0; j < cols; ++j)
        for (Index i = 0; i < rows; ++i)
            res[i * resIncr + j * resStride] += alpha * p[size_t(i + j * rows)];
}

// Eigen's dense matrix products of float128 (a * b of large enough
// matrices, and with them the blocked updates of PartialPivLU,
// HouseholderQR, BDCSVD and the others): res += alpha * (lhs * rhs) by
// tamvex_add_product.  Eigen's row-major results reach this column-major
// case transposed.
template <typename Index, int LhsStorageOrder, bool ConjugateLhs, int RhsStorageOrder, bool ConjugateRhs,
          int ResInnerStride>
struct general_matrix_matrix_product<Index, tvx::float128, LhsStorageOrder, ConjugateLhs, tvx::float128,
                                     RhsStorageOrder, ConjugateRhs, ColMajor, ResInnerStride> {
    typedef tvx::float128 T;
    typedef gebp_traits<T, T> Traits;   // read by Eigen's gemm_functor
    typedef T ResScalar;
    static void run(Index rows, Index cols, Index depth, const T *lhs, Index lhsStride, const T *rhs,
                    Index rhsStride, T *res, Index resIncr, Index resStride, T alpha, level3_blocking<T, T> &,
                    GemmParallelInfo<Index> * = 0)
    {
        const bool lhs_rows = LhsStorageOrder == RowMajor, rhs_rows = RhsStorageOrder == RowMajor;
        tamvex_add_product(rows, cols, depth, lhs, lhs_rows ? lhsStride : 1, lhs_rows ? 1 : lhsStride, rhs,
                           rhs_rows ? rhsStride : 1, rhs_rows ? 1 : rhsStride, res, resIncr, resStride, alpha);
    }
};

// The triangular operand of a triangular product as a dense column-major
// r x c matrix: the elements of Mode's triangle (Lower or Upper) of the
// matrix at p (storage order Order, stride s), 1 or 0 on a UnitDiag or
// ZeroDiag diagonal, 0 elsewhere.
template <int Mode, int Order, typename Index>
std::vector<tvx::float128> tamvex_dense_triangle(const tvx::float128 *p, Index s, Index r, Index c)
{
    std::vector<tvx::float128> d(size_t(r) * size_t(c));
    for (Index j = 0; j < c; ++j)
        for (Index i = 0; i < r; ++i) {
            const bool inside = (Mode & Lower) == Lower ? i >= j : i <= j;
            tvx::float128 v = inside ? p[Order == RowMajor ? i * s + j : i + j * s] : tvx::float128(0);
            if (i == j && (Mode & UnitDiag))
                v = tvx::float128(1);
            if (i == j && (Mode & ZeroDiag))
                v = tvx::float128(0);
            d[size_t(i + j * r)] = v;
        }
    return d;
}

// Eigen's triangular matrix products of float128 (TRMM: the blocked
// Householder updates of HouseholderQR and its Q, among others): res +=
// alpha * (tri * rhs) or alpha * (lhs * tri) with the triangle made dense
// (tamvex_dense_triangle) and tamvex_add_product, over the dimensions Eigen
// itself keeps (the rows of an upper or the columns of a lower triangle
// beyond the diagonal are zero, and res there is left as it is).
template <typename Index, int Mode, int LhsStorageOrder, bool ConjugateLhs, int RhsStorageOrder, bool ConjugateRhs,
          int ResInnerStride, int Version>
struct product_triangular_matrix_matrix<tvx::float128, Index, Mode, true, LhsStorageOrder, ConjugateLhs,
                                        RhsStorageOrder, ConjugateRhs, ColMajor, ResInnerStride, Version> {
    typedef tvx::float128 T;
    static void run(Index rows, Index cols, Index depth, const T *lhs, Index lhsStride, const T *rhs,
                    Index rhsStride, T *res, Index resIncr, Index resStride, const T &alpha,
                    level3_blocking<T, T> &)
    {
        const Index diag = (std::min)(rows, depth);
        const Index r = (Mode & Lower) == Lower ? rows : diag, d = (Mode & Lower) == Lower ? diag : depth;
        const std::vector<T> a = tamvex_dense_triangle<Mode, LhsStorageOrder>(lhs, lhsStride, r, d);
        const bool rhs_rows = RhsStorageOrder == RowMajor;
        tamvex_add_product(r, cols, d, a.data(), Index(1), r, rhs, rhs_rows ? rhsStride : 1,
                           rhs_rows ? 1 : rhsStride, res, resIncr, resStride, alpha);
    }
};

template <typename Index, int Mode, int LhsStorageOrder, bool ConjugateLhs, int RhsStorageOrder, bool ConjugateRhs,
          int ResInnerStride, int Version>
struct product_triangular_matrix_matrix<tvx::float128, Index, Mode, false, LhsStorageOrder, ConjugateLhs,
                                        RhsStorageOrder, ConjugateRhs, ColMajor, ResInnerStride, Version> {
    typedef tvx::float128 T;
    static void run(Index rows, Index cols, Index depth, const T *lhs, Index lhsStride, const T *rhs,
                    Index rhsStride, T *res, Index resIncr, Index resStride, const T &alpha,
                    level3_blocking<T, T> &)
    {
        const Index diag = (std::min)(cols, depth);
        const Index d = (Mode & Lower) == Lower ? depth : diag, c = (Mode & Lower) == Lower ? diag : cols;
        const std::vector<T> b = tamvex_dense_triangle<Mode, RhsStorageOrder>(rhs, rhsStride, d, c);
        const bool lhs_rows = LhsStorageOrder == RowMajor;
        tamvex_add_product(rows, c, d, lhs, lhs_rows ? lhsStride : 1, lhs_rows ? 1 : lhsStride, b.data(), Index(1),
                           d, res, resIncr, resStride, alpha);
    }
};

template <typename MatrixType, bool IsComplex>
struct complex_schur_reduce_to_hessenberg;

// ComplexSchur of a complex128 matrix: the Hessenberg decomposition in
// complex128, its H and Q converted to ComplexSchur's std::complex<float128>
// matrices (the parts' bits unchanged).  A friend of ComplexSchur, as Eigen's
// own case is.
template <int Rows, int Cols, int Options, int MaxRows, int MaxCols>
struct complex_schur_reduce_to_hessenberg<Matrix<tvx::complex128, Rows, Cols, Options, MaxRows, MaxCols>, true> {
    typedef Matrix<tvx::complex128, Rows, Cols, Options, MaxRows, MaxCols> MatrixType;
    static void run(ComplexSchur<MatrixType> &s, const MatrixType &matrix, bool computeU)
    {
        s.m_hess.compute(matrix);
        s.m_matT = MatrixType(s.m_hess.matrixH()).template cast<std::complex<tvx::float128>>();
        if (computeU)
            s.m_matU = MatrixType(s.m_hess.matrixQ()).template cast<std::complex<tvx::float128>>();
    }
};

}  // namespace internal

}  // namespace Eigen

namespace tvx {

// The product a * b of two Eigen matrix expressions of float128 or
// complex128 on the pool of tamvex_parallel.hpp: each element acc = +0,
// then acc + a(i, k) * b(k, j) for k in order (tvx::matmul), whatever the
// thread count.  The operands are evaluated first (copies, which cost
// O(n^2) against the product's O(n^3)).  Eigen's own a * b gives other
// bits for complex128 (its blocked kernel sums in another order); for
// float128 it runs through the same chain (general_matrix_matrix_product
// above) once the product is large enough for Eigen to call its GEMM.
template <class DA, class DB>
Eigen::Matrix<typename DA::Scalar, Eigen::Dynamic, Eigen::Dynamic> parallel_product(const Eigen::MatrixBase<DA> &a,
                                                                                    const Eigen::MatrixBase<DB> &b)
{
    typedef typename DA::Scalar T;
    typedef Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic> M;
    eigen_assert(a.cols() == b.rows());
    const M x = a, y = b;
    M c(x.rows(), y.cols());
    matmul(x.data(), 1, x.rows(), y.data(), 1, y.rows(), c.data(), 1, c.rows(), x.rows(), x.cols(), y.cols());
    return c;
}

}  // namespace tvx

#endif  // TAMVEX_EIGEN_HPP
