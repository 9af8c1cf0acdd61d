#include "tests/support/search_figures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace indexprep {

namespace {

bool near_any_line(double two_theta, const SyntheticPattern& made, double widths) {
  return std::any_of(made.lines.begin(), made.lines.end(), [&](const SyntheticLine& line) {
    return std::fabs(two_theta - line.two_theta) <= widths * line.fwhm;
  });
}

// A line a profile can resolve stands apart from every other line and Kα2 twin by more than
// its width, and is as high as five σ of the counts under it (below that a line is a matter
// of luck at any threshold).
bool resolvable(const SyntheticLine& line, const SyntheticPattern& made) {
  for (const SyntheticLine& other : made.lines) {
    if (&other != &line && std::fabs(other.two_theta - line.two_theta) <= line.fwhm) {
      return false;
    }
    if (other.companion > 0 && &other != &line &&
        std::fabs(other.companion - line.two_theta) <= line.fwhm) {
      return false;
    }
  }
  return line.height >= 5 * std::sqrt(line.background);
}

}  // namespace

Figures measured(const SyntheticPattern& made, const FoundPeaks& found) {
  Figures figures;
  figures.peaks = static_cast<int>(found.peaks.size());
  figures.set_apart = static_cast<int>(found.set_apart.size());
  std::vector<double> errors;
  for (const SyntheticLine& line : made.lines) {
    if (figures.resolvable == 20) {
      break;
    }
    if (!resolvable(line, made)) {
      continue;
    }
    ++figures.resolvable;
    figures.span_end = line.two_theta;
    double nearest = 1e9;
    for (const FoundPeak& peak : found.peaks) {
      if (std::fabs(peak.two_theta - line.two_theta) < std::fabs(nearest)) {
        nearest = peak.two_theta - line.two_theta;
      }
    }
    if (std::fabs(nearest) <= 0.5 * line.fwhm) {
      ++figures.found;
      errors.push_back(std::fabs(nearest));
    }
  }
  // A peak within half a width of a line is that line; one within a width of a line and not
  // half a width from it is two lines seen as one, or one line pulled by its neighbour (the
  // lines it blends are counted as not found above); a Kα2 twin listed is a peak at a twin's
  // angle a width and more from every line.
  for (const FoundPeak& peak : found.peaks) {
    if (near_any_line(peak.two_theta, made, 0.5)) {
      continue;
    }
    if (near_any_line(peak.two_theta, made, 1.0)) {
      ++figures.blends;
      continue;
    }
    const bool at_companion =
        std::any_of(made.lines.begin(), made.lines.end(), [&](const SyntheticLine& line) {
          return line.companion > 0 &&
                 std::fabs(peak.two_theta - line.companion) <= 0.5 * line.fwhm;
        });
    (at_companion ? figures.companions_listed : figures.spurious) += 1;
  }
  if (!errors.empty()) {
    std::sort(errors.begin(), errors.end());
    figures.median_error = errors[errors.size() / 2];
    figures.largest_error = errors.back();
  }
  return figures;
}

}  // namespace indexprep
