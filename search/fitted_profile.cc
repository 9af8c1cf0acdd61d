#include "search/fitted_profile.h"

#include <algorithm>
#include <cmath>

#include "search/axial_divergence.h"
#include "search/line_profile.h"

namespace indexprep {

std::vector<double> fitted_profile(const Pattern& pattern, const std::vector<double>& background,
                                   const std::vector<FoundPeak>& peaks, const Doublet& doublet) {
  std::vector<double> profile = background;
  const double divergence = doublet.axial_divergence;
  const auto add = [&](double position, double height, const FoundPeak& peak) {
    // Twenty widths out a Lorentzian is down to a sixteen-hundredth of its height; a tail
    // reaches as far again, and the pseudo-Voigt is averaged over the angles its rays are
    // seen at (one, at offset 0 and share 1, for a symmetric line).
    const AxialSpread spread =
        axial_spread(position, divergence, axial_nodes_for(position, divergence, peak.fwhm));
    const double tail = axial_tail(position, divergence);
    const std::size_t from =
        point_at_or_after(pattern, position + std::min(0.0, tail) - 20 * peak.fwhm);
    const std::size_t to =
        point_at_or_after(pattern, position + std::max(0.0, tail) + 20 * peak.fwhm);
    for (std::size_t i = from; i < to; ++i) {
      for (std::size_t k = 0; k < spread.count; ++k) {
        profile[i] +=
            spread.share[k] * pseudo_voigt(pattern.two_theta[i], position + spread.offset[k],
                                           height, peak.fwhm, peak.eta)
                                  .value;
      }
    }
  };
  for (const FoundPeak& peak : peaks) {
    add(peak.two_theta, peak.height, peak);
    double companion = 0;
    double slope = 0;
    if (doublet.companion(peak.two_theta, companion, slope)) {
      add(companion, doublet.ratio * peak.height, peak);
    }
  }
  return profile;
}

}  // namespace indexprep
