// The centring of the lattice a cell's vectors span, read off the transformation from a
// primitive cell: the sums of the primitive vectors, in the new cell's axes, are its
// centring translations.
#pragma once

#include <optional>

#include "cells/unit_cell.h"

namespace indexprep {

/// The centring that the cell whose vectors are the rows of `m` (in a primitive cell's, of
/// determinant `d` > 0) gives its lattice: P, A, B, C, I, F or R (obverse; a reverse cell is
/// turned half round c in `m`); nothing for another.
std::optional<Centring> centring_of(LatticeVectors& m, int d);

}  // namespace indexprep
