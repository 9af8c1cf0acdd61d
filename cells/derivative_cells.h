// Sub- and super-cells among the cell check's rows: lattices whose primitive volumes are in a
// whole ratio, put in the order the lines show and marked.
#pragma once

#include <vector>

#include "cells/lattice_choice.h"

namespace indexprep {

/// Rows in rank order, a sub-cell that leaves lines unexplained moved below the cell of it that
/// explains them, and of a lattice and a sub- or super-cell of it indexing as many lines, the
/// higher symmetry first where its M20 is at least half the other's.
void put_derivatives_in_order(std::vector<CheckedLattice>& rows);

/// Each row whose primitive volume is 2 to 8 times a better row's, or a whole fraction of it,
/// marked as its super- or sub-cell (`relation`, `super_cell_of`, `sub_cell_of`); 9 to 27
/// times where its reflections up to `q_last` also hold the other's.
void mark_derivatives(std::vector<CheckedLattice>& rows, double q_last);

/// Whether the first of `rows` (in rank order) is the answer of the lines: it answers them, and
/// stands clearly ahead of every other row that answers them too (their `ranking_score` at most
/// 1/1.5 of its), but its own sub- and super-cells and the lattices whose reflections up to
/// `q_last` hold its own. Rows of nearly one figure are several ways to fit the lines, none of
/// which the lines choose.
bool first_row_is_the_answer(const std::vector<CheckedLattice>& rows, double q_last);

}  // namespace indexprep
