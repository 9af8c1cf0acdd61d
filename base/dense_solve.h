// A small dense linear system solved whole, with its inverse: the normal equations of a
// least-squares fit and the covariance of its parameters.
#pragma once

#include <vector>

namespace indexprep {

/// Solves a x = b by Gauss-Jordan elimination with partial pivoting: `b` becomes x and
/// `inverse` the inverse of `a`. False, with `b` and `inverse` undefined, where `a` is
/// singular: a pivot no larger than 1e-13 times the largest diagonal entry of `a`.
bool solve_dense(std::vector<std::vector<double>> a, std::vector<double>& b,
                 std::vector<std::vector<double>>& inverse);

}  // namespace indexprep
