// The candidates of every listing checked the same way against the user's lines and ranked:
// settings of one lattice are one row, in the Bravais type its lines choose.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cells/candidate_cell.h"
#include "cells/lattice_choice.h"
#include "cells/row_order.h"

namespace indexprep {

struct Ranking {
  std::vector<CheckedLattice> rows;
  std::vector<std::string> problems;  ///< candidates that could not be checked, and why
  bool answer = false;                ///< the first row is the answer (`first_row_is_the_answer`)
};

/// The ranking rule: the rows the lines test (see `answers_the_lines`) first; then rows leaving at
/// most one line in twenty unexplained, of M20 10 or more; then those leaving at most 3 (an
/// impurity line or two is common); then the others; within each, by M20 × (lines indexed /
/// lines)⁸ halved for each cell parameter, then fewer unexplained lines, then the smaller
/// volume. A row whose volume is a whole multiple or fraction of a better row's is marked as its
/// super- or sub-cell; a sub-cell that leaves lines unexplained goes below the cell of it that
/// explains them, and of the two the higher symmetry goes first where it indexes as many lines
/// at half the M20 or more. Settings of one lattice are one row, its proposals in one order
/// (DICVOL91, McMaille, Conograph, typed): the table is the same whatever the order of the
/// candidates.

Ranking rank_lattices(const ObservedLines& lines, const std::vector<CandidateCell>& candidates,
                      const OffsetModel& model);

}  // namespace indexprep
