// Any bytes as the counts of a measured pattern: each pair of bytes one point's counts, the
// first byte's lowest bit the radiation (one wavelength, or Cu Kα1 and Kα2), the next whether
// the tails of axial divergence are fitted, its high bits the step. The search ends, within its
// time bound, and what it finds is whole: the peaks in rising 2θ inside the pattern, finite, one
// background and profile value a point, and a peak table within its capacity.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "patterns/pattern.h"
#include "search/found_peaks.h"
#include "search/pattern_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) {
    return 0;
  }
  indexprep::Pattern pattern;
  pattern.format = "fuzz";
  pattern.step = 0.005 * (1 + (data[0] >> 4));
  if ((data[0] & 1) != 0) {
    pattern.wavelengths.alpha1 = 1.540598;
    pattern.wavelengths.alpha2 = 1.544426;
  } else {
    pattern.wavelengths.alpha1 = 1.54056;
  }
  for (std::size_t at = 1; at + 1 < size; at += 2) {
    const double counts = data[at] * 256.0 + data[at + 1];
    pattern.two_theta.push_back(10 + pattern.step * static_cast<double>(pattern.two_theta.size()));
    pattern.intensity.push_back(counts);
    pattern.esd.push_back(std::sqrt(std::max(counts, 1.0)));
  }
  indexprep::SearchSettings settings;
  settings.fit_axial_divergence = (data[0] & 2) != 0;
  const indexprep::FoundPeaks found = indexprep::find_peaks(pattern, settings);
  if (!found.problem.empty()) {
    return 0;
  }
  double previous = -1;
  for (const indexprep::FoundPeak& peak : found.peaks) {
    if (!std::isfinite(peak.two_theta) || !std::isfinite(peak.fwhm) || peak.two_theta < previous) {
      std::abort();
    }
    previous = peak.two_theta;
  }
  if (found.background.size() != pattern.two_theta.size() ||
      found.profile.size() != pattern.two_theta.size()) {
    std::abort();
  }
  const indexprep::PeakTable table = indexprep::peak_table_of(found);
  if (table.count < 0 || table.count > indexprep::PeakTable::kCapacity) {
    std::abort();
  }
  return 0;
}
