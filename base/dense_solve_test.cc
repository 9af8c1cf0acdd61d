#include "base/dense_solve.h"

#include <gtest/gtest.h>

namespace indexprep {
namespace {

TEST(DenseSolve, SolvesAndInvertsASystemThatNeedsAPivot) {
  // A zero first pivot: the rows must be exchanged. x = (1, 2, 3).
  const std::vector<std::vector<double>> a = {{0, 2, 1}, {1, 1, 0}, {2, 0, 1}};
  std::vector<double> b = {7, 3, 5};
  std::vector<std::vector<double>> inverse;
  ASSERT_TRUE(solve_dense(a, b, inverse));
  const double x[] = {1, 2, 3};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(b[i], x[i], 1e-12);
    for (std::size_t j = 0; j < 3; ++j) {
      double product = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        product += a[i][k] * inverse[k][j];
      }
      EXPECT_NEAR(product, i == j ? 1 : 0, 1e-12);
    }
  }
}

TEST(DenseSolve, RefusesASingularSystem) {
  std::vector<double> b = {1, 2};
  std::vector<std::vector<double>> inverse;
  EXPECT_FALSE(solve_dense({{1, 2}, {2, 4}}, b, inverse));
}

}  // namespace
}  // namespace indexprep
