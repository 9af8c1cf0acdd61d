#include "search/symmetric_solver.h"

#include <cmath>

namespace indexprep {

namespace {

// L of A = L·Lᵀ in the lower triangle of `l`. A pivot below a relative floor of A's own
// diagonal counts as zero: a parameter the data do not fix must not come back as a huge
// number.
bool factor(const SymmetricMatrix& a, SymmetricMatrix& l) {
  l = SymmetricMatrix(a.n);
  for (std::size_t j = 0; j < a.n; ++j) {
    double pivot = a.at(j, j);
    for (std::size_t k = 0; k < j; ++k) {
      pivot -= l.at(j, k) * l.at(j, k);
    }
    if (!(pivot > 1e-13 * std::fabs(a.at(j, j))) || !std::isfinite(pivot)) {
      return false;
    }
    const double root = std::sqrt(pivot);
    l.at(j, j) = root;
    for (std::size_t i = j + 1; i < a.n; ++i) {
      double sum = a.at(i, j);
      for (std::size_t k = 0; k < j; ++k) {
        sum -= l.at(i, k) * l.at(j, k);
      }
      l.at(i, j) = sum / root;
    }
  }
  return true;
}

// x of L·Lᵀ·x = b, in place.
void substitute(const SymmetricMatrix& l, std::vector<double>& x) {
  const std::size_t n = l.n;
  for (std::size_t i = 0; i < n; ++i) {
    double sum = x[i];
    for (std::size_t k = 0; k < i; ++k) {
      sum -= l.at(i, k) * x[k];
    }
    x[i] = sum / l.at(i, i);
  }
  for (std::size_t i = n; i-- > 0;) {
    double sum = x[i];
    for (std::size_t k = i + 1; k < n; ++k) {
      sum -= l.at(k, i) * x[k];
    }
    x[i] = sum / l.at(i, i);
  }
}

}  // namespace

bool solve_positive_definite(const SymmetricMatrix& a, const std::vector<double>& b,
                             std::vector<double>& solution) {
  SymmetricMatrix l;
  if (b.size() != a.n || !factor(a, l)) {
    return false;
  }
  std::vector<double> x = b;
  substitute(l, x);
  solution = std::move(x);
  return true;
}

bool invert_positive_definite(const SymmetricMatrix& a, SymmetricMatrix& inverse) {
  SymmetricMatrix l;
  if (!factor(a, l)) {
    return false;
  }
  SymmetricMatrix out(a.n);
  std::vector<double> column(a.n);
  for (std::size_t j = 0; j < a.n; ++j) {
    std::fill(column.begin(), column.end(), 0.0);
    column[j] = 1.0;
    substitute(l, column);
    for (std::size_t i = 0; i < a.n; ++i) {
      out.at(i, j) = column[i];
    }
  }
  inverse = std::move(out);
  return true;
}

}  // namespace indexprep
