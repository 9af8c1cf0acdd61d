// How a search ran, in the words a run says it in and its found list keeps after the peaks:
// the one place that writes those words and the one that reads them back, so that the cell
// check's picture searches the pattern again exactly as the conversion did.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "patterns/pattern.h"
#include "search/found_peaks.h"
#include "search/peak_search.h"

namespace indexprep {

/// "threshold 3 sigma, smoothing 11 points, 5.00-80.00 deg" and, where the lines' tails were
/// fitted, ", axial divergence 0.0345": the search as it ran.
std::string search_settings_said(const FoundPeaks& found);

/// `search_settings_said(found)`, ", ", and the radiation the search used as the run says it
/// ("Cu Ka1/Ka2 1.540598/1.544426", "2.0785 A neutrons", "no wavelength stated").
std::string searched_with_said(const FoundPeaks& found, const StatedWavelengths& radiation);

/// What `searched_with_said` wrote, read back: the settings that search again as it searched,
/// and the radiation as far as the words hold it (no ratio of Kα2, wavelengths to 1e-6).
struct SearchedWith {
  SearchSettings settings;
  StatedWavelengths radiation;
};

/// `said` as `searched_with_said` writes it; nothing where it says less than the settings, no
/// radiation where the words hold none.
std::optional<SearchedWith> read_searched_with(std::string_view said);

/// The peaks of `pattern` (a file read again) as the search that `searched` tells of found them,
/// with `pattern` made what that search was given: the σ of its points settled as a conversion
/// settles them, the file's own radiation where the words name the same lines, Kα1 alone where
/// they name one line and the file two (--kalpha1-only), their radiation where the file states
/// none, and the whole pattern where the range said is the pattern's own.
FoundPeaks search_again(Pattern& pattern, const SearchedWith& searched);

}  // namespace indexprep
