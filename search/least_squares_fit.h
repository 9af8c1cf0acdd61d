// Weighted non-linear least squares by Levenberg–Marquardt: the normal equations of the
// linearised model, their diagonal damped by λ (raised after a step that does not lower χ²,
// lowered after one that does), solved by Cholesky; the covariance from the undamped normal
// matrix at the end, scaled by χ² per degree of freedom. Each parameter has a range: a step is
// cut back into it, and a parameter at an end of its range that χ² would push beyond is held
// there for the step (otherwise it would be cut back every time, and the walk creep).
#pragma once

#include <cstddef>
#include <vector>

#include "search/symmetric_solver.h"

namespace indexprep {

struct ParameterBounds {
  double lowest;
  double highest;
};

/// What is fitted: the model's values at the points and their derivatives by each parameter.
class FitModel {
 public:
  virtual ~FitModel() = default;
  virtual std::size_t parameter_count() const = 0;
  /// Sets values[i] and jacobian[i · parameter_count() + k] = ∂value_i/∂p_k at `parameters`,
  /// for every point i.
  virtual void evaluate(const std::vector<double>& parameters, std::vector<double>& values,
                        std::vector<double>& jacobian) const = 0;
  /// The range each parameter may take.
  virtual ParameterBounds bounds(std::size_t parameter) const = 0;
};

struct FitResult {
  std::vector<double> parameters;
  /// Of the parameters; 0 in the rows of those at an end of their range or that the data do
  /// not fix; empty (n = 0) where the others are singular.
  SymmetricMatrix covariance;
  double chi_square = 0;
  int iterations = 0;
  /// χ² stopped falling; false where the iterations ran out or the system was singular from
  /// the start.
  bool converged = false;
};

/// Fits `model` to `observed` with `weights` (1/σ²) from `start`, in at most `most_iterations`
/// steps; the points are `observed.size()`, which `weights` matches.
FitResult fit_least_squares(const FitModel& model, const std::vector<double>& observed,
                            const std::vector<double>& weights, std::vector<double> start,
                            int most_iterations);

}  // namespace indexprep
