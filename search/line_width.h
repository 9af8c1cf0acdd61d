// What the search needs to know of a pattern before it looks for lines: its step, and how
// wide its lines are, from the strongest of them.
#pragma once

#include "patterns/pattern.h"
#include "search/line_profile.h"

namespace indexprep {

/// The pattern's step in degrees: the one it states, else the median spacing of its points.
double sampling_step(const Pattern& pattern);

/// The median FWHM (degrees) of the strongest lines that stand clear of their neighbours, over
/// a background clipped at one degree, as their profile fits (with `doublet`) give it;
/// `fallback` where no line stands ten of its σ above it; never below two steps nor above 150.
double typical_line_width(const Pattern& pattern, double step, const Doublet& doublet,
                          double fallback);

}  // namespace indexprep
