// Which description of one lattice is checked: its crystal system and centring, from what the
// programs gave, what its metric shows and what the lines it indexes allow.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cells/candidate_cell.h"
#include "cells/cell_refinement.h"
#include "cells/figures_of_merit.h"

namespace indexprep {

struct CheckedLattice {
  CandidateCell chosen;  ///< the description refined: its system and centring
  RefinedCell refined;
  Merits merits;                        ///< M20 and F20 of the refined cell
  int indexed = 0;                      ///< lines the refined cell explains
  std::vector<CandidateCell> found_by;  ///< every proposal of this lattice, as given
  std::string relation;                 ///< "sub-cell of 1", "super-cell of 2", or empty
};

/// A description refined, indexed and given its figures of merit; nothing, with why, where it
/// cannot be refined.
std::optional<CheckedLattice> checked_lattice(const ObservedLines& lines,
                                              const CandidateCell& candidate,
                                              const OffsetModel& model, std::string& why);

/// The description of the lattice `members` propose (`reduced` its Niggli cell) that is
/// checked: the highest system a program gave whose refinement keeps the lines (a lower one
/// only where it explains more); then a higher system its metric has, where it explains as
/// many lines at an M20 no lower; then a centring its lines allow (all of a hexagonal P cell's
/// lines obeying −h + k + l = 3n make it the R lattice), alike. Nothing, with why, where no
/// description can be refined. `found_by` is left empty.
std::optional<CheckedLattice> chosen_lattice(const ObservedLines& lines,
                                             const std::vector<CandidateCell>& members,
                                             const UnitCell& reduced, const OffsetModel& model,
                                             std::string& why);

/// The higher the system, the smaller the number.
int symmetry_rank(CrystalSystem system);

/// Whether `other` describes a lattice better than `kept`: it explains more lines, or as many
/// in a higher system.
bool describes_better(const CheckedLattice& other, const CheckedLattice& kept);

}  // namespace indexprep
