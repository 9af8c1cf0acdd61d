// The reduced (Niggli) cell of a lattice: one cell for every setting of the same lattice, so
// that the cells two programs give can be compared whatever their settings.
#pragma once

#include <optional>

#include "cells/unit_cell.h"

namespace indexprep {

/// The Niggli-reduced metric of the primitive lattice `metric` describes; nothing when it
/// closes no cell or the reduction does not settle.
std::optional<GruberVector> niggli_reduced(const GruberVector& metric);

/// True when two reduced cells are one lattice: edges within a relative 3·10⁻³, angles within
/// 0.3°. (On the published lists every pair of settings of one lattice lay within these, and
/// no two different lattices: the closest were 6.5·10⁻³ apart.) Where one lattice reduced to
/// two cells (near the boundaries of the Niggli forms), the second's edges are found among the
/// first's short vectors.
bool same_lattice(const UnitCell& first, const UnitCell& second);

}  // namespace indexprep
