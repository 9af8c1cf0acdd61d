#include "search/line_group_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "search/axial_divergence.h"

namespace indexprep {
namespace {

// The model's derivatives against central differences of its values: two lines a third of a
// degree apart, each with its Kα2 twin, with and without tails of axial divergence, wherever
// the model gives a line's derivatives (out in its far tail it gives the value alone). What it
// leaves out, how the spread's shares move with the Bragg angle, is small beside the column's
// largest.
TEST(LineGroupModel, DerivativesAreThoseOfItsValues) {
  std::vector<double> two_theta;
  for (double x = 18.5; x <= 21.5; x += 0.01) {
    two_theta.push_back(x);
  }
  const std::vector<double> parameters = {120, -3, 20.0, 5000, 0.08, 0.4, 20.33, 2000, 0.09, 0.6};
  for (const double divergence : {0.0, 0.03}) {
    Doublet doublet;
    doublet.alpha1 = 1.540598;
    doublet.alpha2 = 1.544426;
    doublet.ratio = 0.5;
    doublet.axial_divergence = divergence;
    const std::vector<ParameterBounds> bounds(parameters.size(), ParameterBounds{-1e9, 1e9});
    const std::vector<std::size_t> nodes = {axial_nodes_for(20.0, divergence, 0.08),
                                            axial_nodes_for(20.33, divergence, 0.09)};
    const LineGroupModel model(two_theta, 20, doublet, bounds, nodes);
    std::vector<double> values;
    std::vector<double> jacobian;
    model.evaluate(parameters, values, jacobian);
    const std::size_t n = parameters.size();
    for (std::size_t k = 0; k < n; ++k) {
      const double step = 1e-6 * std::max(1.0, std::fabs(parameters[k]));
      std::vector<double> up = parameters;
      std::vector<double> down = parameters;
      up[k] += step;
      down[k] -= step;
      std::vector<double> above, below, unused;
      model.evaluate(up, above, unused);
      model.evaluate(down, below, unused);
      double largest = 0;
      double worst = 0;
      for (std::size_t i = 0; i < two_theta.size(); ++i) {
        // Out in a line's far tail the model gives its value alone, by design.
        if (k >= 2 && jacobian[i * n + k] == 0.0) {
          continue;
        }
        const double numeric = (above[i] - below[i]) / (2 * step);
        largest = std::max(largest, std::fabs(numeric));
        worst = std::max(worst, std::fabs(numeric - jacobian[i * n + k]));
      }
      EXPECT_LT(worst, (divergence > 0 ? 2e-3 : 1e-6) * largest)
          << "divergence " << divergence << ", parameter " << k;
    }
  }
}

}  // namespace
}  // namespace indexprep
