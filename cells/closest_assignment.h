// Of the stable ways a near-special metric gives the lines their reflections, the one of the
// highest figure of merit.
#pragma once

#include "cells/lattice_choice.h"

namespace indexprep {

/// `checked` refined again from its refined cell moved a little along each free edge, the
/// refinement that indexes the most lines and, of those, has the highest M20 kept; `checked`
/// itself where none does better.
CheckedLattice closest_assignment(const ObservedLines& lines, const CheckedLattice& checked,
                                  const OffsetModel& model);

}  // namespace indexprep
