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
// operation, with its bits.  The solvers whose complex results Eigen
// declares as std::complex<RealScalar> (EigenSolver, ComplexEigenSolver,
// ComplexSchur) compute with std::complex<tvx::float128>, whose arithmetic
// is the C++ library's textbook formulas on float128 parts.  ComplexSchur
// and ComplexEigenSolver need their matrix in that type too (Eigen applies
// Householder reflections of the input's scalar type to a workspace of
// std::complex<RealScalar>): convert a complex128 matrix with
// a.cast<std::complex<tvx::float128>>(), which keeps the parts' bits.
#ifndef TAMVEX_EIGEN_HPP
#define TAMVEX_EIGEN_HPP

#include <Eigen/Core>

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

}  // namespace Eigen

namespace tvx {

// The product a * b of two Eigen matrix expressions of float128 or
// complex128 on the pool of tamvex_parallel.hpp: each element acc = +0,
// then acc + a(i, k) * b(k, j) for k in order (tvx::matmul), whatever the
// thread count.  The operands are evaluated first (copies, which cost
// O(n^2) against the product's O(n^3)).  Eigen's own a * b gives other
// bits (its blocked kernel sums in another order) on one thread.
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
