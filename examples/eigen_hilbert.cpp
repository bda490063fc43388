// eigen_hilbert.cpp - Eigen 3.4 with tvx::float128: the Hilbert system of
// order 14, H x = H 1, solved by LU with partial pivoting in double and in
// float128, and the error of each solution against x = 1.  The condition
// number of H is about 1e19: double keeps no correct digit, float128
// thirteen.  Build with TAMVEX_BUILD_EXAMPLES=ON (needs Eigen 3.4).
#include <cstdio>

#include <Eigen/LU>

#include "tamvex_eigen.hpp"

template <class T>
double hilbert_error(int n)
{
    Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic> h(n, n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            h(i, j) = T(1) / T(i + j + 1);
    const Eigen::Matrix<T, Eigen::Dynamic, 1> ones = Eigen::Matrix<T, Eigen::Dynamic, 1>::Ones(n);
    const Eigen::Matrix<T, Eigen::Dynamic, 1> x = h.partialPivLu().solve(h * ones);
    return double((x - ones).cwiseAbs().maxCoeff());
}

int main()
{
    std::printf("Hilbert system of order 14, largest error of x:\n");
    std::printf("  double   %.3e\n", hilbert_error<double>(14));
    std::printf("  float128 %.3e\n", hilbert_error<tvx::float128>(14));
    return 0;
}
