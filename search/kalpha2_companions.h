// With Kα1+Kα2 radiation every line is a doublet, and from some 40° up the search sees its
// Kα2 half as a minimum of its own. Such a minimum is no line: it lies at the Kα2 angle of a
// stronger line, 2·asin(λ₂/λ₁·sin θ₁), with about the ratio's share of its height.
#pragma once

#include <vector>

#include "search/found_peaks.h"
#include "search/line_profile.h"
#include "search/peak_search.h"

namespace indexprep {

struct SeparatedLines {
  std::vector<SearchMinimum> lines;
  /// The companions; each `line` indexes `lines`.
  std::vector<SetApartCompanion> companions;
};

/// `minima` (in rising 2θ) parted into lines and the Kα2 companions of lines; with one
/// wavelength they are all lines. `step` is the pattern's.
SeparatedLines separated_lines(const std::vector<SearchMinimum>& minima, const Doublet& doublet,
                               double step);

/// For each of the fitted `peaks` (in rising 2θ), the index of the stronger fitted peak at
/// whose Kα2 angle it lies (within a third of that one's width), or `peaks.size()` where none:
/// the peaks that may be twins the search took for lines.
std::vector<std::size_t> twin_candidates(const std::vector<FoundPeak>& peaks,
                                         const Doublet& doublet);

}  // namespace indexprep
