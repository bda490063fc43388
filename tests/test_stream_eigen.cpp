// Eigen's IOFormat on matrices of float128 and complex128: its precision
// reaches the stream output of the scalars (tamvex_format.hpp), and its
// column alignment pads them as it pads doubles.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <sstream>
#include <string>

#include "tamvex_eigen.hpp"

namespace {

using tvx::complex128;
using tvx::float128;
using Eigen::IOFormat;

template <class M>
std::string printed(const M &m, const IOFormat &fmt)
{
    std::ostringstream os;
    os << m.format(fmt);
    return os.str();
}

// MPFR's %.*Rg of the exact value hi + lo of x.
std::string mpfr_g(const float128 &x, int precision)
{
    double hi, lo;
    x.extract(hi, lo);
    mpfr_t r;
    mpfr_init2(r, 2200);
    mpfr_set_d(r, hi, MPFR_RNDN);
    mpfr_add_d(r, r, lo, MPFR_RNDN);
    char buf[256];
    mpfr_snprintf(buf, sizeof buf, "%.*Rg", precision, r);
    mpfr_clear(r);
    return buf;
}

// For binary64 entries the text, alignment included, is that of the same
// matrix of doubles, at every precision but 6, which on a stream without
// a floatfield gives the to_string() text of a fresh stream;
// FullPrecision is digits10 (31).
TEST(StreamEigen, BinaryEntriesPrintAsDoubles)
{
    Eigen::Matrix<double, 2, 3> d;
    d << 1.0, -2.5, 0.1, 1e-5, 123456.789, -0.0;
    const Eigen::Matrix<float128, 2, 3> q = d.cast<float128>();
    for (int precision : {1, 3, 5, 17, 25})
        EXPECT_EQ(printed(q, IOFormat(precision)), printed(d, IOFormat(precision))) << precision;
    EXPECT_EQ(printed(q, IOFormat(Eigen::FullPrecision)), printed(d, IOFormat(31)));
}

// Entries that need both parts: each is MPFR's %.40Rg of its exact value.
TEST(StreamEigen, PairEntriesAtFortyDigits)
{
    const float128 third = float128(1.0) / 3.0;
    Eigen::Matrix<float128, 2, 2> m;
    m << third, -third, tvx::pi, tvx::sqrt(float128(2.0));
    const std::string want = mpfr_g(m(0, 0), 40) + ", " + mpfr_g(m(0, 1), 40) + "; " + mpfr_g(m(1, 0), 40) + ", " +
                             mpfr_g(m(1, 1), 40);
    EXPECT_EQ(printed(m, IOFormat(40, Eigen::DontAlignCols, ", ", "; ")), want);
    EXPECT_EQ(printed(m, IOFormat(40, Eigen::DontAlignCols, ", ", "; ")).substr(0, 42),
              "0.3333333333333333333333333333333323061707");
}

// Without a precision of its own the format keeps the stream's: a fresh
// stream gives the to_string() texts, as before.
TEST(StreamEigen, StreamPrecisionKeepsToString)
{
    const float128 third = float128(1.0) / 3.0;
    Eigen::Matrix<float128, 1, 2> m;
    m << third, float128(-2.0);
    EXPECT_EQ(printed(m, IOFormat(Eigen::StreamPrecision, Eigen::DontAlignCols, " ")),
              third.to_string() + " " + float128(-2.0).to_string());
}

// complex128 entries: each part at the precision, the whole entry aligned.
TEST(StreamEigen, ComplexEntries)
{
    Eigen::Matrix<complex128, 2, 1> z;
    z << complex128(0.5, -0.25), complex128(float128(1.0) / 3.0, float128(10.0));
    EXPECT_EQ(printed(z, IOFormat(4)), " 0.5 - 0.25i\n0.3333 + 10i");
}

}  // namespace
