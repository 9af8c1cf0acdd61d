// The second look: a line the first search cannot see as a minimum of its own, because it
// lies under a stronger line's Kα2 twin or in its flank, stands out in what the fitted lines
// leave of the pattern, and is searched for there as the first search did.
#pragma once

#include <vector>

#include "patterns/pattern.h"
#include "search/peak_search.h"

namespace indexprep {

/// The lines found in `pattern` less the fitted lines (`profile` over `background`), by the
/// search's own `settings` with a cubic of half as many points again as its `points`, that stand
/// more than half a width from every one of `lines`, above a tenth of the fitted lines' height
/// there and at least 0.7 of the nearest line's width (a line's own shape, never quite the model's,
/// leaves less, and narrower).
std::vector<SearchMinimum> residual_lines(const Pattern& pattern,
                                          const std::vector<double>& background,
                                          const std::vector<double>& profile,
                                          const std::vector<SearchMinimum>& lines,
                                          const SearchSettings& settings, int points, double step);

}  // namespace indexprep
