// The lines' positions, heights, widths and areas from a least-squares fit of the pattern
// around them, as the indexing programs' guides ask rather than the search's own positions.
// Lines whose profiles overlap are fitted together, each a pseudo-Voigt (position, height,
// FWHM, η) and, with Kα1+Kα2, its Kα2 twin at its own angle with the ratio's height, on a
// straight background local to the group.
#pragma once

#include <optional>
#include <vector>

#include "patterns/pattern.h"
#include "search/found_peaks.h"
#include "search/line_profile.h"
#include "search/peak_search.h"

namespace indexprep {

/// Fits `lines` (in rising 2θ) of `pattern` over `background`. Each peak comes back in the
/// order of `lines`; one whose fit fails or runs away (a position or width driven to the
/// bounds of what the search saw, a height to nothing, a singular system) keeps the search's
/// values with `fitted` false.
std::vector<FoundPeak> fitted_lines(const Pattern& pattern, const std::vector<double>& background,
                                    const std::vector<SearchMinimum>& lines,
                                    const Doublet& doublet);

/// As `fitted_lines`, where `earlier` holds for each line its peak as fitted before or
/// nothing (a line new to the list): a group of lines that all have one keeps them, the
/// others are fitted. An empty `earlier` fits every group.
std::vector<FoundPeak> refitted_lines(const Pattern& pattern, const std::vector<double>& background,
                                      const std::vector<SearchMinimum>& lines,
                                      const Doublet& doublet,
                                      const std::vector<std::optional<FoundPeak>>& earlier);

/// The stretch of 2θ (degrees) a fit of some lines is made over.
struct FitWindow {
  double left;
  double right;
};

/// The window the profile fit gives `lines`: some widths beyond the outer ones, Kα2 included.
FitWindow window_of(const std::vector<SearchMinimum>& lines, const Doublet& doublet);

/// One fit of all of `lines` together over `window`, for weighing one account of the lines
/// there against another: χ², and χ² per degree of freedom.
struct JointFit {
  std::vector<FoundPeak> peaks;  ///< in the order of the lines, as `fitted_lines` gives them
  double chi_square = 0;
  double per_freedom = 0;
  bool ran = false;  ///< false where the window holds too few points for the lines
};
JointFit fit_together(const Pattern& pattern, const std::vector<double>& background,
                      const std::vector<SearchMinimum>& lines, const Doublet& doublet,
                      const FitWindow& window);

}  // namespace indexprep
