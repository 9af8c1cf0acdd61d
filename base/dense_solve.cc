#include "base/dense_solve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace indexprep {

bool solve_dense(std::vector<std::vector<double>> a, std::vector<double>& b,
                 std::vector<std::vector<double>>& inverse) {
  const std::size_t n = b.size();
  inverse.assign(n, std::vector<double>(n, 0));
  for (std::size_t i = 0; i < n; ++i) {
    inverse[i][i] = 1;
  }
  double scale = 0;
  for (std::size_t i = 0; i < n; ++i) {
    scale = std::max(scale, std::abs(a[i][i]));
  }
  for (std::size_t column = 0; column < n; ++column) {
    std::size_t pivot = column;
    for (std::size_t row = column + 1; row < n; ++row) {
      if (std::abs(a[row][column]) > std::abs(a[pivot][column])) {
        pivot = row;
      }
    }
    if (!(std::abs(a[pivot][column]) > 1e-13 * scale)) {
      return false;
    }
    std::swap(a[pivot], a[column]);
    std::swap(b[pivot], b[column]);
    std::swap(inverse[pivot], inverse[column]);
    const double divisor = a[column][column];
    for (std::size_t j = 0; j < n; ++j) {
      a[column][j] /= divisor;
      inverse[column][j] /= divisor;
    }
    b[column] /= divisor;
    for (std::size_t row = 0; row < n; ++row) {
      if (row != column && a[row][column] != 0) {
        const double factor = a[row][column];
        for (std::size_t j = 0; j < n; ++j) {
          a[row][j] -= factor * a[column][j];
          inverse[row][j] -= factor * inverse[column][j];
        }
        b[row] -= factor * b[column];
      }
    }
  }
  return true;
}

}  // namespace indexprep
