// What a search of a synthetic pattern is measured by: of the lines a profile can resolve
// among the first 20, how many were found and how close, and what was found where no line is.
#pragma once

#include "search/found_peaks.h"
#include "tests/support/synthetic_patterns.h"

namespace indexprep {

struct Figures {
  double span_end = 0;  // the angle of the last of them
  int resolvable = 0;   // among the first 20 lines a profile can resolve
  int found = 0;
  double median_error = 0;
  double largest_error = 0;
  int spurious = 0;           // found where no line is
  int blends = 0;             // found between lines a width apart or less
  int companions_listed = 0;  // found at a Kα2 angle and at no line's Kα1
  int set_apart = 0;
  int peaks = 0;
};

/// The figures of `found` against the lines `made` was drawn with.
Figures measured(const SyntheticPattern& made, const FoundPeaks& found);

}  // namespace indexprep
