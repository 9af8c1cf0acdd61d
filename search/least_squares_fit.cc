#include "search/least_squares_fit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace indexprep {

namespace {

struct Linearised {
  std::vector<double> values;
  std::vector<double> jacobian;
  double chi_square = 0;
};

Linearised evaluated(const FitModel& model, const std::vector<double>& parameters,
                     const std::vector<double>& observed, const std::vector<double>& weights) {
  Linearised at;
  model.evaluate(parameters, at.values, at.jacobian);
  for (std::size_t i = 0; i < observed.size(); ++i) {
    const double residual = observed[i] - at.values[i];
    at.chi_square += weights[i] * residual * residual;
  }
  return at;
}

// JᵀWJ and JᵀW·r at one point of the walk.
void normal_equations(const Linearised& at, const std::vector<double>& observed,
                      const std::vector<double>& weights, std::size_t n, SymmetricMatrix& a,
                      std::vector<double>& gradient) {
  a = SymmetricMatrix(n);
  gradient.assign(n, 0.0);
  // A point's derivatives are zero for the parameters of lines far from it: only the
  // background's two and the stretch from the first parameter it depends on to the last enter
  // its products. A zero inside the stretch adds nothing to a sum, so the sums are those of
  // the products that are not zero, in the same order; the stretch runs without a list of
  // columns to follow.
  const std::size_t background = std::min<std::size_t>(2, n);
  for (std::size_t i = 0; i < observed.size(); ++i) {
    const double* row = &at.jacobian[i * n];
    const double weighted_residual = weights[i] * (observed[i] - at.values[i]);
    std::size_t low = n;
    std::size_t high = background;
    for (std::size_t j = background; j < n; ++j) {
      if (row[j] != 0.0) {
        low = std::min(low, j);
        high = j + 1;
      }
    }
    for (std::size_t j = 0; j < background; ++j) {
      const double weighted = weights[i] * row[j];
      gradient[j] += row[j] * weighted_residual;
      double* a_row = &a.values[j * n];
      for (std::size_t k = 0; k <= j; ++k) {
        a_row[k] += weighted * row[k];
      }
    }
    for (std::size_t j = low; j < high; ++j) {
      const double weighted = weights[i] * row[j];
      gradient[j] += row[j] * weighted_residual;
      double* a_row = &a.values[j * n];
      for (std::size_t k = 0; k < background; ++k) {
        a_row[k] += weighted * row[k];
      }
      for (std::size_t k = low; k <= j; ++k) {
        a_row[k] += weighted * row[k];
      }
    }
  }
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t k = 0; k < j; ++k) {
      a.at(k, j) = a.at(j, k);
    }
  }
}

void keep_in_bounds(const FitModel& model, std::vector<double>& parameters) {
  for (std::size_t k = 0; k < parameters.size(); ++k) {
    const ParameterBounds range = model.bounds(k);
    parameters[k] = std::clamp(parameters[k], range.lowest, range.highest);
  }
}

// The parameters at an end of their range that the gradient pushes beyond it: their rows and
// columns become the identity's and their gradient zero, so the step leaves them where they are.
void hold_at_bounds(const FitModel& model, const std::vector<double>& parameters,
                    SymmetricMatrix& a, std::vector<double>& gradient) {
  for (std::size_t k = 0; k < parameters.size(); ++k) {
    const ParameterBounds range = model.bounds(k);
    const bool held = (parameters[k] <= range.lowest && gradient[k] < 0) ||
                      (parameters[k] >= range.highest && gradient[k] > 0);
    if (!held) {
      continue;
    }
    for (std::size_t j = 0; j < a.n; ++j) {
      a.at(k, j) = 0;
      a.at(j, k) = 0;
    }
    a.at(k, k) = 1;
    gradient[k] = 0;
  }
}

}  // namespace

FitResult fit_least_squares(const FitModel& model, const std::vector<double>& observed,
                            const std::vector<double>& weights, std::vector<double> start,
                            int most_iterations) {
  const std::size_t n = model.parameter_count();
  FitResult result;
  keep_in_bounds(model, start);
  result.parameters = std::move(start);
  Linearised at = evaluated(model, result.parameters, observed, weights);
  double damping = 1e-3;
  const double freedom = observed.size() > n ? static_cast<double>(observed.size() - n) : 1.0;
  SymmetricMatrix a;
  std::vector<double> gradient;
  std::vector<double> step;
  while (result.iterations < most_iterations && !result.converged) {
    ++result.iterations;
    normal_equations(at, observed, weights, n, a, gradient);
    hold_at_bounds(model, result.parameters, a, gradient);
    bool improved = false;
    while (!improved && damping < 1e12) {
      SymmetricMatrix damped = a;
      for (std::size_t j = 0; j < n; ++j) {
        damped.at(j, j) += damping * a.at(j, j) + 1e-300;
      }
      if (!solve_positive_definite(damped, gradient, step)) {
        damping *= 10;
        continue;
      }
      std::vector<double> tried = result.parameters;
      for (std::size_t j = 0; j < n; ++j) {
        tried[j] += step[j];
      }
      keep_in_bounds(model, tried);
      Linearised next = evaluated(model, tried, observed, weights);
      if (std::isfinite(next.chi_square) && next.chi_square <= at.chi_square) {
        const double fall = at.chi_square - next.chi_square;
        result.parameters = std::move(tried);
        at = std::move(next);
        damping = std::max(damping / 10, 1e-9);
        improved = true;
        // A fall of a hundredth in χ² is a step of a tenth of a σ at most; where the model
        // misses the data (χ² per degree of freedom above 1), σ is as much wider.
        result.converged = fall <= 1e-2 * std::max(1.0, at.chi_square / freedom);
      } else {
        damping *= 10;
      }
    }
    if (!improved) {
      // No step of any damping lowers χ²: the walk stands at the minimum it can reach.
      result.converged = true;
    }
  }
  result.chi_square = at.chi_square;
  normal_equations(at, observed, weights, n, a, gradient);
  // A parameter at an end of its range, or one the data no longer see (the position of a line
  // fitted to no height), has no σ; it is set apart so that the others still have theirs.
  std::vector<bool> set_apart(n, false);
  for (std::size_t k = 0; k < n; ++k) {
    const ParameterBounds range = model.bounds(k);
    set_apart[k] = result.parameters[k] <= range.lowest || result.parameters[k] >= range.highest ||
                   !(a.at(k, k) > 0);
    if (set_apart[k]) {
      for (std::size_t j = 0; j < n; ++j) {
        a.at(k, j) = 0;
        a.at(j, k) = 0;
      }
      a.at(k, k) = 1;
    }
  }
  SymmetricMatrix inverse;
  if (invert_positive_definite(a, inverse)) {
    const double scale = result.chi_square / freedom;
    for (std::size_t j = 0; j < n; ++j) {
      for (std::size_t k = 0; k < n; ++k) {
        inverse.at(j, k) = set_apart[j] || set_apart[k] ? 0.0 : inverse.at(j, k) * scale;
      }
    }
    result.covariance = std::move(inverse);
  }
  return result;
}

}  // namespace indexprep
