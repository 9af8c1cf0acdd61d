// The candidates of every listing checked the same way against the user's lines and ranked:
// settings of one lattice are one row, refined in the highest system that keeps its lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cells/candidate_cell.h"
#include "cells/lattice_choice.h"

namespace indexprep {

struct Ranking {
  std::vector<CheckedLattice> rows;
  std::vector<std::string> problems;  ///< candidates that could not be checked, and why
};

/// The ranking rule: rows leaving at most 3 lines unexplained (an impurity line or two is
/// common) come first, by M20 of the refined cell, then fewer unexplained lines, then the
/// smaller volume; the others after them alike. A row whose volume is a whole multiple or
/// fraction of a better row's is marked as its super- or sub-cell, and a sub-cell that leaves
/// lines unexplained goes below the cell of it that explains them.
/// The figure rows are ranked by: M20 × (lines indexed / lines)⁸.
double ranking_score(const CheckedLattice& row);

Ranking rank_lattices(const ObservedLines& lines, const std::vector<CandidateCell>& candidates,
                      const OffsetModel& model);

}  // namespace indexprep
