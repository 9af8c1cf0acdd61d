// Peaks no phase makes. A line is at least as wide as the instrument makes it: a peak that is
// one point high, with its neighbours hardly above the points around, is a spike (a cosmic
// ray, a detector's glitch), however strong, and no line to index.
#pragma once

#include "patterns/pattern.h"
#include "search/found_peaks.h"

namespace indexprep {

/// Moves from `found.peaks` to `found.spikes_set_apart` each peak whose highest point stands
/// above the background (`found.background`) more than four times as far as either of its
/// neighbours (narrower than 1.4 steps) and stands eight σ of its count above those points. The
/// companions' line indices follow the lines kept; a companion of a spike goes with it.
void set_apart_spikes(const Pattern& pattern, FoundPeaks& found);

}  // namespace indexprep
