#include "search/line_group_model.h"

#include <algorithm>
#include <cmath>

#include "search/axial_divergence.h"

namespace indexprep {

namespace {

// Beyond this many widths from a line the Gaussian is below e⁻⁹⁹ of its height.
constexpr double kTailWidths = 6;

double lorentzian_tail(double x, double position, double height, double fwhm, double eta) {
  const double u = (x - position) / fwhm;
  return height * eta / (1 + 4 * u * u);
}

// One component of a line (the Kα1 line or its twin) at `x`: the pseudo-Voigt averaged over
// the angles axial divergence spreads it to, added to `value` and to the line's four
// derivatives in `by` (position, height, FWHM, η); `slope` is the component's position by the
// line's, `share` its height by the line's.
void add_spread_component(double x, double position, double slope, double share, const double* line,
                          const AxialSpread& spread, double& value, double* by) {
  for (std::size_t k = 0; k < spread.count; ++k) {
    const ProfileValue at =
        pseudo_voigt(x, position + spread.offset[k], share * line[1], line[2], line[3]);
    const double weight = spread.share[k];
    value += weight * at.value;
    by[0] += weight * at.by_position * slope * spread.by_position[k];
    by[1] += weight * at.by_height * share;
    by[2] += weight * at.by_fwhm;
    by[3] += weight * at.by_eta;
  }
}

// The far tail of a spread component: its Lorentzian averaged over the same angles.
double spread_lorentzian_tail(double x, double position, double height, const double* line,
                              const AxialSpread& spread) {
  double value = 0;
  for (std::size_t k = 0; k < spread.count; ++k) {
    value +=
        spread.share[k] * lorentzian_tail(x, position + spread.offset[k], height, line[2], line[3]);
  }
  return value;
}

}  // namespace

void LineGroupModel::evaluate(const std::vector<double>& p, std::vector<double>& values,
                              std::vector<double>& jacobian) const {
  const std::size_t n = p.size();
  values.assign(two_theta_.size(), 0.0);
  jacobian.assign(two_theta_.size() * n, 0.0);
  const std::size_t lines = (n - 2) / 4;
  // The Kα2 angle of each line and both spreads once, not at every point.
  std::vector<double> companion(lines, 0.0);
  std::vector<double> slope(lines, 0.0);
  std::vector<bool> twinned(lines, false);
  const double divergence = doublet_.axial_divergence;
  const bool spread_out = divergence > 0;
  // With a tail, each component's spread (Kα1, then the twin) and how far the longer tail
  // reaches.
  std::vector<AxialSpread> spreads(spread_out ? 2 * lines : 0);
  std::vector<double> tail(lines, 0.0);
  for (std::size_t line = 0; line < lines; ++line) {
    const double position = p[2 + 4 * line];
    double angle = 0;
    double by_position = 0;
    twinned[line] = doublet_.companion(position, angle, by_position);
    companion[line] = angle;
    slope[line] = by_position;
    if (spread_out) {
      spreads[2 * line] = axial_spread(position, divergence, nodes_[line]);
      tail[line] = std::fabs(axial_tail(position, divergence));
      if (twinned[line]) {
        spreads[2 * line + 1] = axial_spread(angle, divergence, nodes_[line]);
        tail[line] = std::max(tail[line], std::fabs(axial_tail(angle, divergence)));
      }
    }
  }
  for (std::size_t i = 0; i < two_theta_.size(); ++i) {
    const double x = two_theta_[i];
    double* row = &jacobian[i * n];
    values[i] = p[0] + p[1] * (x - centre_);
    row[0] = 1;
    row[1] = x - centre_;
    for (std::size_t line = 0; line < lines; ++line) {
      const std::size_t at = 2 + 4 * line;
      const double reach = kTailWidths * p[at + 2] + tail[line];
      const bool far = std::fabs(x - p[at]) > reach &&
                       (!twinned[line] || std::fabs(x - companion[line]) > reach);
      if (spread_out) {
        const double twin_height = doublet_.ratio * p[at + 1];
        if (far) {
          values[i] += spread_lorentzian_tail(x, p[at], p[at + 1], &p[at], spreads[2 * line]);
          if (twinned[line]) {
            values[i] += spread_lorentzian_tail(x, companion[line], twin_height, &p[at],
                                                spreads[2 * line + 1]);
          }
          continue;
        }
        add_spread_component(x, p[at], 1.0, 1.0, &p[at], spreads[2 * line], values[i], &row[at]);
        if (twinned[line]) {
          add_spread_component(x, companion[line], slope[line], doublet_.ratio, &p[at],
                               spreads[2 * line + 1], values[i], &row[at]);
        }
        continue;
      }
      // A symmetric line, as the fit has always taken it: written out so that no multiplication
      // by a spread's weight of 1 changes how its derivatives round.
      if (far) {
        // Out in the tails only the Lorentzian is left, and the line's parameters barely
        // move the point: its value, without derivatives, keeps the normal equations
        // sparse. χ² is still of the whole model.
        values[i] += lorentzian_tail(x, p[at], p[at + 1], p[at + 2], p[at + 3]);
        if (twinned[line]) {
          values[i] +=
              lorentzian_tail(x, companion[line], doublet_.ratio * p[at + 1], p[at + 2], p[at + 3]);
        }
        continue;
      }
      const ProfileValue first = pseudo_voigt(x, p[at], p[at + 1], p[at + 2], p[at + 3]);
      values[i] += first.value;
      row[at] += first.by_position;
      row[at + 1] += first.by_height;
      row[at + 2] += first.by_fwhm;
      row[at + 3] += first.by_eta;
      if (twinned[line]) {
        const ProfileValue second =
            pseudo_voigt(x, companion[line], doublet_.ratio * p[at + 1], p[at + 2], p[at + 3]);
        values[i] += second.value;
        row[at] += second.by_position * slope[line];
        row[at + 1] += second.by_height * doublet_.ratio;
        row[at + 2] += second.by_fwhm;
        row[at + 3] += second.by_eta;
      }
    }
  }
}

}  // namespace indexprep
