// The Bravais lattices a reduced cell's metric allows: a lattice a program gave only in a
// lower system (corundum's R lattice as DICVOL91's monoclinic cell) shows its own symmetry.
#pragma once

#include <vector>

#include "cells/candidate_cell.h"

namespace indexprep {

/// The conventional cells of higher symmetry than triclinic whose metric the primitive lattice
/// `reduced` has within 3·10⁻³ on edges and 0.3° on angles (the tolerance two settings of one
/// lattice are merged with): at most one per crystal system, the highest system first, each
/// with its centring (a rhombohedral one in hexagonal axes, obverse). Program "cell check".
std::vector<CandidateCell> metric_symmetries(const GruberVector& reduced);

}  // namespace indexprep
