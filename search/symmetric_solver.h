// The small dense symmetric systems of a least-squares fit (a dozen to a few dozen unknowns):
// the normal matrix factored as L·Lᵀ (Cholesky), then solved or inverted.
#pragma once

#include <cstddef>
#include <vector>

namespace indexprep {

/// A symmetric n×n matrix, row after row.
struct SymmetricMatrix {
  std::size_t n = 0;
  std::vector<double> values;  ///< n·n, row-major; both triangles held

  explicit SymmetricMatrix(std::size_t size = 0) : n(size), values(size * size, 0.0) {}
  double& at(std::size_t row, std::size_t column) { return values[row * n + column]; }
  double at(std::size_t row, std::size_t column) const { return values[row * n + column]; }
};

/// Solves A·x = b for a symmetric positive definite A; false (and `solution` untouched) where
/// A is not positive definite as far as doubles tell, which a fit takes as a singular system.
bool solve_positive_definite(const SymmetricMatrix& a, const std::vector<double>& b,
                             std::vector<double>& solution);

/// A⁻¹ of a symmetric positive definite A, false where it is not.
bool invert_positive_definite(const SymmetricMatrix& a, SymmetricMatrix& inverse);

}  // namespace indexprep
