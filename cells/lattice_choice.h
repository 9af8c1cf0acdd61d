// Which description of one lattice is checked: its Bravais type and conventional cell, from
// what its metric allows and what the lines it indexes show, whatever cell proposed it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cells/candidate_cell.h"
#include "cells/cell_refinement.h"
#include "cells/checked_lattice.h"

namespace indexprep {

/// The description of the lattice whose Niggli cell is `reduced` that is checked: every
/// Bravais type its metric allows refined from its conventional cell, the type taken by the
/// rule of `lattice_choice.cc` (the highest that indexes as many lines as any, as closely), and
/// a centring the lines show taken alike, the lattice it makes then typed again. Nothing, with
/// why, where no type can be refined. `found_by` is left empty.
std::optional<CheckedLattice> chosen_lattice(const ObservedLines& lines,
                                             const GruberVector& reduced, const OffsetModel& model,
                                             std::string& why);

/// The higher the system, the smaller the number.
int symmetry_rank(CrystalSystem system);

}  // namespace indexprep
