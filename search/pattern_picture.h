// The picture a crystallographer looks at before indexing: the measured pattern, the
// background under it, the fitted profile and the difference below, each found line marked
// (a Kα2 companion set apart marked apart), and where a lattice is known its calculated lines
// as ticks under the pattern. SVG, which any browser shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "patterns/pattern.h"
#include "search/found_peaks.h"

namespace indexprep {

/// The SVG document, its lines ended by "\n", its size bounded whatever the pattern's: each
/// curve is kept to the lowest and highest point of every pixel column. `title` names the
/// pattern; `calculated_lines` (degrees 2θ, empty for none) are drawn as ticks.
std::string pattern_picture(const Pattern& pattern, const FoundPeaks& found, std::string_view title,
                            const std::vector<double>& calculated_lines = {});

}  // namespace indexprep
