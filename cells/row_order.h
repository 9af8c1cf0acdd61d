// The order of the cell check's rows.
#pragma once

#include <vector>

#include "cells/crystal_systems.h"
#include "cells/lattice_choice.h"

namespace indexprep {

/// The figure a row is ranked by within its class: M20 × (lines indexed / lines)⁸ / 2^p, p its
/// cell parameters.
double ranking_score(const CheckedLattice& row);

/// The parameters a row's fit refines: its cell's and the offset.
int fitted_parameters(const CheckedLattice& row);

/// Whether the lines a row indexes test its fit whatever the list's length: three for each
/// parameter fitted.
bool its_lines_test_it(const CheckedLattice& row);

/// Whether the lines test a row's fit: any on 20 lines or more (de Wolff's M20 is made on 20),
/// on fewer one with three lines indexed for each parameter fitted.
bool tested_by_the_lines(const CheckedLattice& row);

/// The most lines a row may leave unexplained and still answer the lines: one in twenty, and
/// at most 3.
int unexplained_allowed(const CheckedLattice& row);

/// Whether a row leaves at most 3 lines unexplained: an impurity line or two is common.
bool leaves_few_over(const CheckedLattice& row);

/// Whether the lines a lower type of a lattice indexes beyond a higher type's pay for the cell
/// parameters it has more: three lines for each, unless it leaves at most 3 lines over (an
/// explanation of the lines takes whatever type it needs). True where it has no more
/// parameters or no more lines.
bool lines_pay_for_parameters(const CheckedLattice& lower, const CheckedLattice& higher);

/// Whether `other` describes a lattice better than `kept`: it explains more lines, and those
/// pay for any parameters it has more, or as many in a higher system.
bool describes_better(const CheckedLattice& other, const CheckedLattice& kept);

/// Whether a row answers the lines: the lines test it, it leaves no more lines unexplained than
/// allowed, and its M20 is 10 or more.
bool answers_the_lines(const CheckedLattice& row);

/// Whether row `x` goes before row `y`: the rows the lines test before those they do not, then
/// by class (at most one line in twenty unexplained with M20 10 or more; at most 3 unexplained;
/// the others), then by `ranking_score`, fewer unexplained lines, the smaller volume; then by
/// system and cell, so that the order never depends on the candidates'.
bool ranks_before(const CheckedLattice& x, const CheckedLattice& y);

}  // namespace indexprep
