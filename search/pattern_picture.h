// The picture a crystallographer looks at before indexing: the measured pattern with the
// background and the fitted profile over it, each peak found marked (the Kα2 twins set apart
// marked apart), the difference below, and, for an indexed pattern, the calculated lines as
// ticks under it. SVG, readable in any browser.
#pragma once

#include <string>
#include <vector>

#include "patterns/pattern.h"
#include "search/found_peaks.h"

namespace indexprep {

/// The colours the picture draws in, for what looks at it.
struct PictureColours {
  static constexpr const char* pattern = "#000000";
  static constexpr const char* background = "#2ca02c";
  static constexpr const char* profile = "#1f77b4";
  static constexpr const char* difference = "#7f7f7f";
  static constexpr const char* peak = "#d62728";
  static constexpr const char* set_apart = "#ff7f0e";
  static constexpr const char* calculated = "#9467bd";
};

/// The picture's size in pixels, and where its plot of the pattern stands in it: 2θ runs
/// from `plot_left` (the pattern's first point) to `plot_right` (its last).
struct PictureFrame {
  static constexpr int width = 1200;
  static constexpr int height = 760;
  static constexpr int plot_left = 90;
  static constexpr int plot_right = 1170;
};

/// The SVG of `found` over `pattern`, as text with "\n" line ends; `calculated` (2θ in
/// degrees) are drawn as ticks under the pattern, none where empty. Each curve is at most two
/// points per pixel column (the lowest and the highest there), so the picture stays some
/// hundred kilobytes whatever the pattern.
std::string pattern_picture(const Pattern& pattern, const FoundPeaks& found,
                            const std::vector<double>& calculated);

}  // namespace indexprep
