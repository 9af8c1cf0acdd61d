// What the search needs to know of a pattern before it looks for lines: its step, and how
// wide its lines are, from the strongest of them.
#pragma once

#include "patterns/pattern.h"
#include "search/line_profile.h"

namespace indexprep {

/// The pattern's step in degrees: the one it states, else the median spacing of its points.
double sampling_step(const Pattern& pattern);

/// The median FWHM (degrees) of the strongest lines that stand clear of their neighbours, over
/// a background clipped at one degree, as their profile fits (with `doublet`) give it. The
/// lines are those whose mean over three points stands ten σ of a point above it, or where none
/// does, over 7, 15, 31 or 63 points (as many as lines 0.4° wide span at most) ten σ of that
/// mean; `fallback` where none does over any; never below two steps nor above 150.
double typical_line_width(const Pattern& pattern, double step, const Doublet& doublet,
                          double fallback);

}  // namespace indexprep
