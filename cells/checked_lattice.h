// One description of a lattice refined against the lines: its cell, the lines it indexes and
// its figures of merit, as a row of the cell check holds them.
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

/// Whether a refined lattice may be the answer: it explains at least half the lines, and fits
/// them better than chance does (M20 of 10 or more).
bool is_an_answer(const CheckedLattice& checked);

/// The mean |Δ2θ| of the lines a refined cell indexes, in degrees.
double mean_deviation(const CheckedLattice& checked);

}  // namespace indexprep
