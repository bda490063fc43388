// Eigen 3.4 with float128 and complex128 scalars (tamvex_eigen.hpp): the
// decompositions and solvers, on Hilbert matrices, random matrices and
// matrices of known spectrum, against MPFR.
//
// The bounds checked (epsilon = 2^-102, numeric_limits<float128>):
//  - a solve A x = b: |x^ - x|_inf / |x|_inf <= n kappa_inf(A) epsilon,
//    with x the exact solution for the stored A and b (MPFR at 640 bits)
//    and kappa_inf = |A|_inf |A^-1|_inf (the first-order bound of a
//    backward stable solve, with a growth allowance of n);
//  - an eigenvalue or singular value of a matrix built with exactly known
//    spectrum and unit norm: |lambda^ - lambda| <= n^2 epsilon (Weyl's
//    bound for a backward error of n^2 epsilon |A|; non-normal matrices
//    are kept mildly non-normal, so their eigenvalues are as well
//    conditioned to within a small factor);
//  - eigenvectors through the residual |A v - lambda v| <= n^2 epsilon |v|,
//    formed exactly in MPFR from the stored results.
// Where binary64 gives no correct digit (the Hilbert matrix of order 20,
// eigenvalues of 2^-70 beside 1), the same Eigen code in double is run
// and shown to fail, so the checks cannot pass by accident.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <random>
#include <vector>

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <Eigen/LU>
#include <Eigen/QR>
#include <Eigen/SVD>

#include "oracle.h"
#include "tamvex_eigen.hpp"

using tvx::complex128;
using tvx::float128;

namespace {

typedef Eigen::Matrix<float128, Eigen::Dynamic, Eigen::Dynamic> Mat;
typedef Eigen::Matrix<float128, Eigen::Dynamic, 1> Vec;
typedef Eigen::Matrix<complex128, Eigen::Dynamic, Eigen::Dynamic> CMat;
typedef Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic> DMat;
typedef Eigen::Matrix<double, Eigen::Dynamic, 1> DVec;

const double eps = std::ldexp(1.0, -102);
const mpfr_prec_t prec = 640;

// A dense matrix of MPFR numbers at 640 bits.
class MpMat {
public:
    MpMat(int rows, int cols) : r_(rows), c_(cols), v_(size_t(rows) * cols)
    {
        for (auto &x : v_) {
            mpfr_init2(&x, prec);
            mpfr_set_zero(&x, 1);
        }
    }
    MpMat(const MpMat &o) : MpMat(o.r_, o.c_)
    {
        for (size_t i = 0; i < v_.size(); i++)
            mpfr_set(&v_[i], &o.v_[i], MPFR_RNDN);
    }
    MpMat &operator=(const MpMat &) = delete;
    ~MpMat()
    {
        for (auto &x : v_)
            mpfr_clear(&x);
    }
    int rows() const { return r_; }
    int cols() const { return c_; }
    mpfr_ptr operator()(int i, int j) { return &v_[size_t(i) * c_ + j]; }
    mpfr_srcptr operator()(int i, int j) const { return &v_[size_t(i) * c_ + j]; }

private:
    int r_, c_;
    std::vector<__mpfr_struct> v_;
};

void set128(mpfr_ptr r, const float128 &x) { oracle::set(r, x.data); }

MpMat to_mp(const Mat &a)
{
    MpMat m(int(a.rows()), int(a.cols()));
    for (int i = 0; i < m.rows(); i++)
        for (int j = 0; j < m.cols(); j++)
            set128(m(i, j), a(i, j));
    return m;
}

MpMat to_mp(const DMat &a)
{
    MpMat m(int(a.rows()), int(a.cols()));
    for (int i = 0; i < m.rows(); i++)
        for (int j = 0; j < m.cols(); j++)
            mpfr_set_d(m(i, j), a(i, j), MPFR_RNDN);
    return m;
}

// A^-1 by Gauss-Jordan elimination with partial pivoting at 640 bits.
MpMat inverse(const MpMat &a)
{
    const int n = a.rows();
    MpMat m(a), inv(n, n);
    oracle::mp f(prec), t(prec);
    for (int i = 0; i < n; i++)
        mpfr_set_ui(inv(i, i), 1, MPFR_RNDN);
    for (int k = 0; k < n; k++) {
        int p = k;
        for (int i = k + 1; i < n; i++)
            if (mpfr_cmpabs(m(i, k), m(p, k)) > 0)
                p = i;
        for (int j = 0; j < n; j++) {
            mpfr_swap(m(k, j), m(p, j));
            mpfr_swap(inv(k, j), inv(p, j));
        }
        for (int i = 0; i < n; i++) {
            if (i == k)
                continue;
            mpfr_div(f, m(i, k), m(k, k), MPFR_RNDN);
            for (int j = 0; j < n; j++) {
                mpfr_mul(t, f, m(k, j), MPFR_RNDN);
                mpfr_sub(m(i, j), m(i, j), t, MPFR_RNDN);
                mpfr_mul(t, f, inv(k, j), MPFR_RNDN);
                mpfr_sub(inv(i, j), inv(i, j), t, MPFR_RNDN);
            }
        }
    }
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            mpfr_div(inv(i, j), inv(i, j), m(i, i), MPFR_RNDN);
    return inv;
}

MpMat product(const MpMat &a, const MpMat &b)
{
    MpMat c(a.rows(), b.cols());
    oracle::mp t(prec);
    for (int i = 0; i < a.rows(); i++)
        for (int j = 0; j < b.cols(); j++)
            for (int k = 0; k < a.cols(); k++) {
                mpfr_mul(t, a(i, k), b(k, j), MPFR_RNDN);
                mpfr_add(c(i, j), c(i, j), t, MPFR_RNDN);
            }
    return c;
}

// The infinity norm (largest row sum of magnitudes), as a double.
double norm_inf(const MpMat &a)
{
    oracle::mp s(prec), best(prec);
    for (int i = 0; i < a.rows(); i++) {
        mpfr_set_zero(s, 1);
        for (int j = 0; j < a.cols(); j++) {
            if (mpfr_sgn(a(i, j)) < 0)
                mpfr_sub(s, s, a(i, j), MPFR_RNDN);
            else
                mpfr_add(s, s, a(i, j), MPFR_RNDN);
        }
        if (mpfr_cmp(s, best) > 0)
            mpfr_set(best, s, MPFR_RNDN);
    }
    return mpfr_get_d(best, MPFR_RNDU);
}

// |got - want|_inf / |want|_inf for column vectors.
double rel_err(const MpMat &got, const MpMat &want)
{
    MpMat d(got);
    for (int i = 0; i < d.rows(); i++)
        mpfr_sub(d(i, 0), got(i, 0), want(i, 0), MPFR_RNDN);
    return norm_inf(d) / norm_inf(want);
}

Mat hilbert(int n)
{
    Mat h(n, n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            h(i, j) = float128(1) / float128(i + j + 1);
    return h;
}

Mat random_matrix(int n, std::mt19937_64 &rng)
{
    Mat a(n, n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            a(i, j) = oracle::random_tamvex(rng, -2, 0);
    return a;
}

// One system: the stored A and b, the exact solution and kappa_inf(A).
struct System {
    Mat a;
    Vec b;
    MpMat x;
    double kappa;
};

System make_system(const Mat &a)
{
    const int n = int(a.rows());
    Vec b(n);
    for (int i = 0; i < n; i++)
        b(i) = float128(i % 3 == 0 ? 1 : -1);   // exact
    const MpMat ma = to_mp(a), inv = inverse(ma);
    MpMat mb(n, 1);
    for (int i = 0; i < n; i++)
        set128(mb(i, 0), b(i));
    return System{a, b, product(inv, mb), norm_inf(ma) * norm_inf(inv)};
}

// The solution of every solver whose solve() applies to A, by name.
std::vector<std::pair<const char *, Vec>> solve_all(const Mat &a, const Vec &b, bool spd)
{
    std::vector<std::pair<const char *, Vec>> r;
    r.emplace_back("PartialPivLU", a.partialPivLu().solve(b));
    r.emplace_back("FullPivLU", a.fullPivLu().solve(b));
    r.emplace_back("HouseholderQR", a.householderQr().solve(b));
    r.emplace_back("ColPivHouseholderQR", a.colPivHouseholderQr().solve(b));
    r.emplace_back("JacobiSVD", a.jacobiSvd(Eigen::ComputeThinU | Eigen::ComputeThinV).solve(b));
    r.emplace_back("BDCSVD", a.bdcSvd(Eigen::ComputeThinU | Eigen::ComputeThinV).solve(b));
    if (spd) {
        r.emplace_back("LLT", a.llt().solve(b));
        r.emplace_back("LDLT", a.ldlt().solve(b));
    }
    return r;
}

void check_solvers(const System &s, bool spd)
{
    const int n = int(s.a.rows());
    const double bound = n * s.kappa * eps;
    for (const auto &named : solve_all(s.a, s.b, spd)) {
        const double err = rel_err(to_mp(Mat(named.second)), s.x);
        EXPECT_LE(err, bound) << named.first << ", n = " << n << ", kappa = " << s.kappa;
        std::printf("  %-20s n = %2d  kappa = %.2e  error = %.2e  bound = %.2e\n", named.first, n, s.kappa, err, bound);
    }
}

TEST(EigenSolve, HilbertMatricesUpToOrder20)
{
    for (int n : {4, 8, 12, 16, 20}) {
        SCOPED_TRACE("Hilbert n = " + std::to_string(n));
        check_solvers(make_system(hilbert(n)), true);
    }
}

// The same Hilbert system of order 20 in binary64 has no correct digit:
// what the checks above accept is out of double's reach.
TEST(EigenSolve, DoubleFailsOnHilbert20)
{
    const System s = make_system(hilbert(20));
    DMat a(20, 20);
    DVec b(20);
    for (int i = 0; i < 20; i++) {
        b(i) = double(s.b(i));
        for (int j = 0; j < 20; j++)
            a(i, j) = 1.0 / (i + j + 1);
    }
    // The truth for double's own rounded matrix, so that only the solver's
    // error is measured.
    const MpMat ma = to_mp(a), inv = inverse(ma);
    MpMat mb(20, 1);
    for (int i = 0; i < 20; i++)
        mpfr_set_d(mb(i, 0), b(i), MPFR_RNDN);
    const MpMat x = product(inv, mb);
    // LU, QR and Cholesky (the other solvers in double would only lengthen
    // the compilation).
    const std::pair<const char *, DVec> sols[] = {
        {"PartialPivLU", a.partialPivLu().solve(b)},
        {"HouseholderQR", a.householderQr().solve(b)},
        {"LLT", a.llt().solve(b)},
    };
    for (const auto &named : sols) {
        const double err = rel_err(to_mp(DMat(named.second)), x);
        EXPECT_GT(err, 0.1) << named.first;
    }
}

TEST(EigenSolve, RandomMatrices)
{
    std::mt19937_64 rng(20261216);
    for (int n : {5, 17, 30}) {
        SCOPED_TRACE("random n = " + std::to_string(n));
        const Mat a = random_matrix(n, rng);
        check_solvers(make_system(a), false);
        // A^T A + I is symmetric positive definite.
        const Mat spd = a.transpose() * a + Mat::Identity(n, n);
        check_solvers(make_system(spd), true);
    }
}

// Q = (I - v1 v1^T / 8)(I - v2 v2^T / 8) for vectors v of 16 entries +-1:
// each factor is an exactly orthogonal reflection (v^T v = 16) with entries
// in multiples of 1/8, so Q is exactly orthogonal, its entries multiples of
// 1/64, and Q D Q^T for a diagonal D of a few powers of two is exact in
// float128 (and its spectrum is D, exactly).
Mat orthogonal16(unsigned pattern1, unsigned pattern2)
{
    auto reflection = [](unsigned pattern) {
        Vec v(16);
        for (int i = 0; i < 16; i++)
            v(i) = float128(((pattern >> i) & 1) ? -1 : 1);
        return Mat(Mat::Identity(16, 16) - v * v.transpose() * float128(0.125));
    };
    return reflection(pattern1) * reflection(pattern2);
}

// 1, -2^-5, 2^-10, ..., (-1)^k 2^-5k: spread over 75 binades, so that
// binary64 resolves none of the small ones beside 1.
std::vector<double> spectrum16()
{
    std::vector<double> d;
    for (int k = 0; k < 16; k++)
        d.push_back(std::ldexp(k % 2 ? -1.0 : 1.0, -5 * k));
    return d;
}

double mp_abs_diff(const float128 &got, double want)
{
    oracle::mp g(prec), w(prec);
    set128(g, got);
    mpfr_set_d(w, want, MPFR_RNDN);
    mpfr_sub(g, g, w, MPFR_RNDN);
    return std::fabs(mpfr_get_d(g, MPFR_RNDU));
}

// Sorted values against sorted truth, each within n^2 epsilon (|A| = 1).
void check_spectrum(std::vector<float128> got, std::vector<double> want, const char *what)
{
    ASSERT_EQ(got.size(), want.size());
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    const double bound = 256 * eps;
    double worst = 0;
    for (size_t i = 0; i < got.size(); i++) {
        const double err = mp_abs_diff(got[i], want[i]);
        worst = std::max(worst, err);
        EXPECT_LE(err, bound) << what << " value " << want[i];
    }
    std::printf("  %-24s largest error %.2e  bound %.2e\n", what, worst, bound);
}

// |A v - lambda v|_inf / |v|_inf for each column, in MPFR from the stored
// float128 numbers, within n^2 epsilon (|A| = 1).
void check_residuals(const Mat &a, const Mat &v, const std::vector<float128> &lambda, const char *what)
{
    const MpMat ma = to_mp(a), mv = to_mp(v), av = product(ma, mv);
    oracle::mp t(prec), l(prec);
    for (int j = 0; j < mv.cols(); j++) {
        MpMat r(mv.rows(), 1), col(mv.rows(), 1);
        set128(l, lambda[size_t(j)]);
        for (int i = 0; i < mv.rows(); i++) {
            mpfr_mul(t, l, mv(i, j), MPFR_RNDN);
            mpfr_sub(r(i, 0), av(i, j), t, MPFR_RNDN);
            mpfr_set(col(i, 0), mv(i, j), MPFR_RNDN);
        }
        EXPECT_LE(norm_inf(r) / norm_inf(col), 256 * eps) << what << " column " << j;
    }
}

TEST(EigenDecompositions, SelfAdjointKnownSpectrum)
{
    const Mat q = orthogonal16(0x5a3cu, 0x0ff1u);
    const std::vector<double> d = spectrum16();
    Vec dv(16);
    for (int i = 0; i < 16; i++)
        dv(i) = d[size_t(i)];
    const Mat a = q * dv.asDiagonal() * q.transpose();   // exact
    Eigen::SelfAdjointEigenSolver<Mat> es(a);
    ASSERT_EQ(es.info(), Eigen::Success);
    std::vector<float128> got(es.eigenvalues().data(), es.eigenvalues().data() + 16);
    check_spectrum(got, d, "SelfAdjointEigenSolver");
    check_residuals(a, es.eigenvectors(), got, "SelfAdjointEigenSolver");

    // binary64 misses the smallest eigenvalues entirely.
    DMat ad(16, 16);
    for (int i = 0; i < 16; i++)
        for (int j = 0; j < 16; j++)
            ad(i, j) = double(a(i, j));
    Eigen::SelfAdjointEigenSolver<DMat> esd(ad);
    DVec ed = esd.eigenvalues();
    std::sort(ed.data(), ed.data() + 16, [](double x, double y) { return std::fabs(x) < std::fabs(y); });
    EXPECT_GT(std::fabs(ed(0) - std::ldexp(-1.0, -75)), std::ldexp(1.0, -75));
}

TEST(EigenDecompositions, SingularValuesKnown)
{
    const Mat q1 = orthogonal16(0x1234u, 0xf00fu), q2 = orthogonal16(0x8001u, 0x3c3cu);
    std::vector<double> s;
    Vec sv(16);
    for (int k = 0; k < 16; k++) {
        s.push_back(std::ldexp(1.0, -5 * k));
        sv(k) = s.back();
    }
    const Mat a = q1 * sv.asDiagonal() * q2.transpose();   // exact
    Eigen::JacobiSVD<Mat> jsvd(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
    Eigen::BDCSVD<Mat> bsvd(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
    const Vec js = jsvd.singularValues(), bs = bsvd.singularValues();
    check_spectrum(std::vector<float128>(js.data(), js.data() + 16), s, "JacobiSVD");
    check_spectrum(std::vector<float128>(bs.data(), bs.data() + 16), s, "BDCSVD");
    // A V = U S: every entry of A V - U S within n^2 epsilon (|A| = 1).
    const Mat rj = a * jsvd.matrixV() - jsvd.matrixU() * js.asDiagonal();
    const Mat rb = a * bsvd.matrixV() - bsvd.matrixU() * bs.asDiagonal();
    EXPECT_LE(double(rj.cwiseAbs().maxCoeff()), 256 * eps);
    EXPECT_LE(double(rb.cwiseAbs().maxCoeff()), 256 * eps);
}

// A = Q (D + N) Q^T with N strictly upper triangular and small: not
// symmetric, eigenvalues D exactly.
TEST(EigenDecompositions, NonSymmetricKnownSpectrum)
{
    const Mat q = orthogonal16(0x7e81u, 0x1111u);
    std::vector<double> d;
    Mat t = Mat::Zero(16, 16);
    for (int k = 0; k < 16; k++) {
        d.push_back(std::ldexp(k % 2 ? -1.0 : 1.0, -k) * (1 + k / 16.0));
        t(k, k) = d.back();
        for (int j = k + 1; j < 16; j++)
            t(k, j) = std::ldexp(1.0, -8 - (j - k));
    }
    const Mat a = q * t * q.transpose();   // exact
    Eigen::EigenSolver<Mat> es(a);
    ASSERT_EQ(es.info(), Eigen::Success);
    std::vector<float128> re;
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(es.eigenvalues()(i).imag(), float128(0)) << i;
        re.push_back(es.eigenvalues()(i).real());
    }
    check_spectrum(re, d, "EigenSolver");
    Mat v(16, 16);
    for (int i = 0; i < 16; i++)
        for (int j = 0; j < 16; j++)
            v(i, j) = es.eigenvectors()(i, j).real();
    check_residuals(a, v, re, "EigenSolver");
}

// The same construction with complex eigenvalues on the diagonal of T:
// ComplexEigenSolver on a complex128 matrix (as it is, and converted to
// Eigen's std::complex<float128>), eigenvalues against the exact ones;
// ComplexSchur's factors reconstruct the matrix.
std::vector<std::complex<double>> complex_spectrum()
{
    std::vector<std::complex<double>> d;
    for (int k = 0; k < 16; k++)
        d.emplace_back(std::ldexp(1.0, -k), std::ldexp(k % 3 ? 1.0 : -1.0, -k - 1));
    return d;
}

CMat complex_known_matrix()
{
    const Mat q = orthogonal16(0x2468u, 0x9999u);
    const std::vector<std::complex<double>> d = complex_spectrum();
    CMat t = CMat::Zero(16, 16);
    for (int k = 0; k < 16; k++) {
        t(k, k) = complex128(d[size_t(k)].real(), d[size_t(k)].imag());
        for (int j = k + 1; j < 16; j++)
            t(k, j) = complex128(std::ldexp(1.0, -8 - (j - k)), 0.0);
    }
    const CMat qc = q.cast<complex128>();
    return qc * t * qc.adjoint();   // exact
}

template <class M>
void check_complex_spectrum(const M &as, const char *what)
{
    const std::vector<std::complex<double>> d = complex_spectrum();
    Eigen::ComplexEigenSolver<M> es(as);
    ASSERT_EQ(es.info(), Eigen::Success) << what;
    // Each computed eigenvalue within n^2 epsilon of a distinct true one.
    std::vector<bool> used(16, false);
    for (int i = 0; i < 16; i++) {
        const std::complex<float128> l = es.eigenvalues()(i);
        int best = -1;
        double best_err = INFINITY;
        for (int k = 0; k < 16; k++) {
            const double e = std::hypot(mp_abs_diff(l.real(), d[size_t(k)].real()),
                                        mp_abs_diff(l.imag(), d[size_t(k)].imag()));
            if (!used[size_t(k)] && e < best_err) {
                best = k;
                best_err = e;
            }
        }
        ASSERT_GE(best, 0);
        used[size_t(best)] = true;
        EXPECT_LE(best_err, 256 * eps) << what << ", eigenvalue " << i;
    }
    // Residuals A v - lambda v in float128 complex arithmetic are far below
    // any rounding of binary64.
    typedef Eigen::Matrix<std::complex<float128>, Eigen::Dynamic, Eigen::Dynamic> SMat;
    const SMat a = as.template cast<std::complex<float128>>();
    for (int j = 0; j < 16; j++) {
        const auto v = es.eigenvectors().col(j);
        const auto r = (a * v - es.eigenvalues()(j) * v).eval();
        float128 worst(0);
        for (int i = 0; i < 16; i++)
            worst = std::max(worst, tvx::abs(complex128(r(i).real(), r(i).imag())));
        EXPECT_LE(double(worst), 256 * eps) << what << ", column " << j;
    }
    // The Schur form: T upper triangular and U T U^H = A within n^2 epsilon.
    const Eigen::ComplexSchur<M> cs(as);
    ASSERT_EQ(cs.info(), Eigen::Success) << what;
    const SMat back = cs.matrixU() * cs.matrixT() * cs.matrixU().adjoint();
    float128 worst(0);
    for (int i = 0; i < 16; i++)
        for (int j = 0; j < 16; j++) {
            if (i > j) {
                EXPECT_TRUE(cs.matrixT()(i, j) == std::complex<float128>()) << what;
            }
            const std::complex<float128> e = back(i, j) - a(i, j);
            worst = std::max(worst, tvx::abs(complex128(e.real(), e.imag())));
        }
    EXPECT_LE(double(worst), 256 * eps) << what << ", U T U^H";
}

TEST(EigenDecompositions, ComplexKnownSpectrum)
{
    const CMat a = complex_known_matrix();
    typedef Eigen::Matrix<std::complex<float128>, Eigen::Dynamic, Eigen::Dynamic> SMat;
    // Eigen's std::complex<float128>: the matrix converted, parts unchanged.
    const SMat as = a.cast<std::complex<float128>>();
    for (int i = 0; i < 16; i++)
        for (int j = 0; j < 16; j++)
            ASSERT_TRUE(complex128(as(i, j)) == a(i, j));
    check_complex_spectrum(as, "std::complex<float128>");
    check_complex_spectrum(a, "complex128");
}

// complex128 as the matrix scalar: LU and QR solves of a random complex
// system, against MPFR.
TEST(EigenSolve, Complex128Systems)
{
    std::mt19937_64 rng(7);
    const int n = 12;
    CMat a(n, n);
    Eigen::Matrix<complex128, Eigen::Dynamic, 1> b(n);
    for (int i = 0; i < n; i++) {
        b(i) = complex128(i % 2 ? 1.0 : -1.0, 0.5);
        for (int j = 0; j < n; j++)
            a(i, j) = complex128(oracle::random_tamvex(rng, -2, 0), oracle::random_tamvex(rng, -2, 0));
    }
    // The real form [[Re, -Im], [Im, Re]] of order 2n has the same solution.
    Mat big(2 * n, 2 * n);
    Vec bb(2 * n);
    for (int i = 0; i < n; i++) {
        bb(i) = b(i).real();
        bb(n + i) = b(i).imag();
        for (int j = 0; j < n; j++) {
            big(i, j) = a(i, j).real();
            big(i, n + j) = -a(i, j).imag();
            big(n + i, j) = a(i, j).imag();
            big(n + i, n + j) = a(i, j).real();
        }
    }
    const MpMat mbig = to_mp(big), inv = inverse(mbig);
    const MpMat x = product(inv, to_mp(Mat(bb)));
    const double bound = 2 * n * norm_inf(mbig) * norm_inf(inv) * eps;
    const std::pair<const char *, Eigen::Matrix<complex128, Eigen::Dynamic, 1>> sols[] = {
        {"PartialPivLU", a.partialPivLu().solve(b)},
        {"FullPivLU", a.fullPivLu().solve(b)},
        {"HouseholderQR", a.householderQr().solve(b)},
        {"ColPivHouseholderQR", a.colPivHouseholderQr().solve(b)},
    };
    for (const auto &named : sols) {
        Vec flat(2 * n);
        for (int i = 0; i < n; i++) {
            flat(i) = named.second(i).real();
            flat(n + i) = named.second(i).imag();
        }
        EXPECT_LE(rel_err(to_mp(Mat(flat)), x), bound) << named.first;
    }
}

}  // namespace
