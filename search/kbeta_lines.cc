#include "search/kbeta_lines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "patterns/anode_lines.h"

namespace indexprep {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// How much stronger a line is than its Kβ at the least: a nickel filter leaves Kβ at about a
// hundredth of Kα, an unfiltered tube at about a fifth.
constexpr double kStrongerBy = 4;

}  // namespace

double kbeta_wavelength(const StatedWavelengths& wavelengths) {
  const AnodeLines* anode = anode_of(wavelengths, 5e-4);
  return anode != nullptr ? anode->beta : 0;
}

void set_apart_kbeta_lines(const StatedWavelengths& wavelengths, FoundPeaks& found) {
  const double beta = kbeta_wavelength(wavelengths);
  if (beta <= 0 || found.peaks.empty()) {
    return;
  }
  std::vector<bool> is_kbeta(found.peaks.size(), false);
  std::vector<std::size_t> parent(found.peaks.size(), 0);
  for (std::size_t line = 0; line < found.peaks.size(); ++line) {
    const FoundPeak& strong = found.peaks[line];
    const double sine = std::sin(strong.two_theta / 2 * kDegree) * beta / wavelengths.alpha1;
    if (sine <= 0 || sine >= 1) {
      continue;
    }
    const double at = 2 * std::asin(sine) / kDegree;
    const double window = std::max(0.02, strong.fwhm / 2);
    for (std::size_t weak = 0; weak < found.peaks.size(); ++weak) {
      const FoundPeak& candidate = found.peaks[weak];
      if (weak != line && !is_kbeta[line] && std::abs(candidate.two_theta - at) <= window &&
          candidate.area * kStrongerBy <= strong.area) {
        is_kbeta[weak] = true;
        parent[weak] = line;
      }
    }
  }
  // The lines kept, and where each old index now stands among them.
  std::vector<FoundPeak> kept;
  std::vector<std::size_t> index_of(found.peaks.size(), 0);
  for (std::size_t line = 0; line < found.peaks.size(); ++line) {
    index_of[line] = kept.size();
    if (!is_kbeta[line]) {
      kept.push_back(found.peaks[line]);
    }
  }
  for (std::size_t line = 0; line < found.peaks.size(); ++line) {
    if (is_kbeta[line]) {
      found.kbeta_set_apart.push_back({found.peaks[line].two_theta, index_of[parent[line]]});
    }
  }
  for (SetApartCompanion& companion : found.set_apart) {
    companion.line = index_of[companion.line];
  }
  found.peaks = std::move(kept);
}

}  // namespace indexprep
