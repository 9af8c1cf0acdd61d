#include "search/savitzky_golay.h"

#include <cmath>

namespace indexprep {

SavitzkyGolayWeights savitzky_golay_weights(int half_width) {
  const double m = half_width;
  const double n = 2 * m + 1;
  double s2 = 0;
  double s4 = 0;
  for (int j = -half_width; j <= half_width; ++j) {
    s2 += static_cast<double>(j) * j;
    s4 += static_cast<double>(j) * j * j * j;
  }
  const double determinant = n * s4 - s2 * s2;
  SavitzkyGolayWeights weights;
  for (int j = -half_width; j <= half_width; ++j) {
    const double jj = static_cast<double>(j) * j;
    weights.value.push_back((s4 - s2 * jj) / determinant);
    weights.curvature.push_back(2 * (n * jj - s2) / determinant);
  }
  return weights;
}

SmoothedProfile smoothed_profile(const std::vector<double>& intensity,
                                 const std::vector<double>& esd, double step, int points) {
  const std::size_t n = intensity.size();
  const int half_width = points / 2;
  const auto half = static_cast<std::size_t>(half_width);
  SmoothedProfile profile;
  profile.value = intensity;
  profile.curvature.assign(n, 0.0);
  profile.curvature_esd.assign(n, 0.0);
  if (half_width < 2 || n < 2 * half + 1 || !(step > 0)) {
    profile.first = 1;
    profile.last = 0;
    return profile;
  }
  const SavitzkyGolayWeights weights = savitzky_golay_weights(half_width);
  const double per_degree = 1 / (step * step);
  for (std::size_t i = half; i + half < n; ++i) {
    double value = 0;
    double curvature = 0;
    double variance = 0;
    for (std::size_t k = 0; k < 2 * half + 1; ++k) {
      const double y = intensity[i + k - half];
      value += weights.value[k] * y;
      curvature += weights.curvature[k] * y;
      variance +=
          weights.curvature[k] * weights.curvature[k] * esd[i + k - half] * esd[i + k - half];
    }
    profile.value[i] = value;
    profile.curvature[i] = curvature * per_degree;
    profile.curvature_esd[i] = std::sqrt(variance) * per_degree;
  }
  profile.first = half;
  profile.last = n - half - 1;
  return profile;
}

}  // namespace indexprep
