#include "search/axial_divergence.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace indexprep {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

// The angle 2φ (radians) a ray of slope `h` is seen at, for a cosine of the Bragg angle;
// false where no such ray reaches the arc (close to 0° or 180°).
bool seen_at(double cosine, double h, double& seen) {
  const double c = cosine * std::sqrt(1 + h * h);
  if (!(std::fabs(c) < 1)) {
    return false;
  }
  seen = std::acos(c);
  return true;
}

}  // namespace

double axial_tail(double two_theta, double divergence) {
  if (!(divergence > 0)) {
    return 0;
  }
  const double bragg = two_theta * kDegree;
  double seen = 0;
  if (!seen_at(std::cos(bragg), 2 * divergence, seen)) {
    // The steepest rays miss the arc: the tail reaches to its end.
    return (bragg < std::numbers::pi / 2 ? -bragg : std::numbers::pi - bragg) / kDegree;
  }
  return (seen - bragg) / kDegree;
}

std::size_t axial_nodes_for(double two_theta, double divergence, double fwhm) {
  if (!(divergence > 0) || !(fwhm > 0)) {
    return 1;
  }
  const double widths = std::fabs(axial_tail(two_theta, divergence)) / fwhm;
  if (!(widths >= 0.25)) {
    return 1;
  }
  // Bounded as a real number first: a width next to nothing makes `widths` no size_t holds.
  const double nodes = std::min(6 + 4 * widths, static_cast<double>(kMostAxialNodes));
  return static_cast<std::size_t>(nodes);
}

AxialSpread axial_spread(double two_theta, double divergence, std::size_t nodes) {
  AxialSpread spread;
  if (!(divergence > 0) || nodes == 0) {
    spread.count = 1;
    spread.share[0] = 1;
    spread.by_position[0] = 1;
    return spread;
  }
  nodes = std::min(nodes, kMostAxialNodes);
  const double bragg = two_theta * kDegree;
  const double cosine = std::cos(bragg);
  const double sine = std::sin(bragg);
  const double top = 2 * divergence;
  double total = 0;
  for (std::size_t k = 0; k < nodes; ++k) {
    // One angle alone is the ray whose h² is the mean h² of the rays, 2a²/3: the line moves
    // as its centroid does.
    const double h = nodes == 1 ? top / std::sqrt(6.0)
                                : top * (static_cast<double>(k) + 0.5) / static_cast<double>(nodes);
    double seen = 0;
    if (!seen_at(cosine, h, seen) || !(std::sin(seen) > 0)) {
      continue;
    }
    const std::size_t at = spread.count++;
    spread.offset[at] = (seen - bragg) / kDegree;
    spread.share[at] = (top - h) / ((1 + h * h) * std::sin(seen));
    // d(2φ)/d(2θ) from cos 2φ = cos 2θ · √(1 + h²).
    spread.by_position[at] = sine * std::sqrt(1 + h * h) / std::sin(seen);
    total += spread.share[at];
  }
  if (spread.count == 0 || !(total > 0)) {
    spread = AxialSpread{};
    spread.count = 1;
    spread.share[0] = 1;
    spread.by_position[0] = 1;
    return spread;
  }
  for (std::size_t k = 0; k < spread.count; ++k) {
    spread.share[k] /= total;
  }
  return spread;
}

}  // namespace indexprep
