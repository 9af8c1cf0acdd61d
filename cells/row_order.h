// The order of the cell check's rows.
#pragma once

#include "cells/lattice_choice.h"

namespace indexprep {

/// The figure a row is ranked by within its class: M20 × (lines indexed / lines)⁸.
double ranking_score(const CheckedLattice& row);

/// Whether row `x` goes before row `y`: by class (at most one line in twenty unexplained with
/// M20 10 or more; at most 3 unexplained; the others), then the rows the lines test (any on
/// 20 lines or more, on fewer three indexed for each parameter fitted) before those they do not,
/// then by `ranking_score`, fewer unexplained lines, the smaller volume; then by system and cell,
/// so that the order never depends on the candidates'.
bool ranks_before(const CheckedLattice& x, const CheckedLattice& y);

}  // namespace indexprep
