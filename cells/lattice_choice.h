// Which description of one lattice is checked: its Bravais type and conventional cell, from
// what its metric allows and what the lines it indexes show, whatever cell proposed it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cells/candidate_cell.h"
#include "cells/cell_refinement.h"
#include "cells/figures_of_merit.h"

namespace indexprep {

/// A Bravais type refined for a lattice, as the alternatives a crystallographer weighs.
struct TypeTried {
  CandidateCell type;  ///< its system, centring and refined conventional cell
  int indexed = 0;
  int lines = 0;
  double m20 = 0;
};

struct CheckedLattice {
  CandidateCell chosen;  ///< the description refined: its system and centring
  RefinedCell refined;
  Merits merits;                        ///< M20 and F20 of the refined cell
  int indexed = 0;                      ///< lines the refined cell explains
  std::vector<CandidateCell> found_by;  ///< every proposal of this lattice, as given
  std::string relation;                 ///< "sub-cell of 1", "super-cell of 2", or empty
  std::size_t super_cell_of = 0;        ///< the rank of the row this is a super-cell of, or 0
  std::size_t sub_cell_of = 0;          ///< the rank of the row this is a sub-cell of, or 0
  std::vector<TypeTried> alternatives;  ///< every type refined on the way, the chosen among them
};

/// A description refined, indexed and given its figures of merit; nothing, with why, where it
/// cannot be refined.
std::optional<CheckedLattice> checked_lattice(const ObservedLines& lines,
                                              const CandidateCell& candidate,
                                              const OffsetModel& model, std::string& why);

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

/// Whether a refined lattice may be the answer: it explains at least half the lines, and fits
/// them better than chance does (M20 of 10 or more).
bool is_an_answer(const CheckedLattice& checked);

/// The mean |Δ2θ| of the lines a refined cell indexes, in degrees.
double mean_deviation(const CheckedLattice& checked);

}  // namespace indexprep
