// The order of the cell check's rows: the lines a fit needs, the lines explained, then the
// figure of merit weighed by the parameters that earned it.
#include "cells/row_order.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace indexprep {

namespace {

constexpr int kUnexplainedAllowed = 3;
// A small cell has few reflections and so a large M20 even where it leaves lines over: the
// share of lines explained, to this power, weighs that down.
constexpr double kSharePower = 8;
// M20 counts the reflections a cell allows, and a lattice of lower symmetry, with more
// parameters, has more ways to fit the same lines: on the exact lines of a cF 10.8 a triclinic
// cell of 166 A3 has M20 12,132, the cF lattice 7,907; on those of a cP 9.1585 a triclinic cell
// 3,480, the cubic 2,580. A lattice of lower symmetry comes before one of higher that explains
// as many lines only where its M20 is more than this factor higher for each cell parameter it
// has more: twice for a monoclinic lattice against an orthorhombic one, 32 times for a triclinic
// against a cubic.
constexpr double kFactorPerParameter = 2;
// The short lists' rule, the manual's: a row leaving more than one line in twenty unexplained
// never outranks, by its M20, a row of M20 at least 10 that leaves no more. A lattice of a
// fraction of the true volume that fits most lines is the classic false solution of a short
// list: few reflections make its M20 large (1482 for a triclinic cell of corundum of 27 A3
// indexing 10 of its 11 lines, against 515 for its hR lattice, all 11).
constexpr double kPlausibleM20 = 10;

// The lines a fit needs for each parameter to be tested by them (`its_lines_test_it`); and
// those a lower type must index beyond a higher type's for each cell parameter it has more,
// where it still leaves more than a few lines over: on a list of two phases each lower
// type of one lattice takes some of the other's lines, a line or so per parameter (LaB6's
// lattice as oC 2 more of corundum's lines than as cP; corundum's as aP 5 more of LaB6's than
// as hR).
constexpr int kLinesPerParameter = 3;

int ranking_class(const CheckedLattice& row) {
  const int lines = static_cast<int>(row.refined.lines.size());
  const int unexplained = lines - row.indexed;
  if (unexplained <= unexplained_allowed(row) && row.merits.m >= kPlausibleM20) {
    return 0;
  }
  return leaves_few_over(row) ? 1 : 2;
}

std::array<double, 6> cell_numbers(const CheckedLattice& row) {
  const UnitCell& c = row.refined.cell;
  return {c.a, c.b, c.c, c.alpha, c.beta, c.gamma};
}

}  // namespace

double ranking_score(const CheckedLattice& row) {
  const double share =
      row.refined.lines.empty()
          ? 0
          : static_cast<double>(row.indexed) / static_cast<double>(row.refined.lines.size());
  return row.merits.m * std::pow(share, kSharePower) /
         std::pow(kFactorPerParameter, cell_parameters(row.chosen.system));
}

int fitted_parameters(const CheckedLattice& row) {
  return cell_parameters(row.chosen.system) + 1;
}

// A fit tests a cell only where it has lines to spare: on a list of 20 lines or more any row
// (de Wolff's M20 is made on 20), on a shorter list one with three lines indexed for each
// parameter fitted (the cell's and the offset). Eight lines take any small triclinic cell and a
// zero (7 parameters) with an M20 in the tens of thousands, and an orthorhombic sub-lattice (4)
// with 8271; LaB6's cubic cell (2) has 3071.
bool its_lines_test_it(const CheckedLattice& row) {
  return row.indexed >= kLinesPerParameter * fitted_parameters(row);
}

bool tested_by_the_lines(const CheckedLattice& row) {
  constexpr std::size_t kLinesOfM20 = 20;
  return row.refined.lines.size() >= kLinesOfM20 || its_lines_test_it(row);
}

int unexplained_allowed(const CheckedLattice& row) {
  return std::min(kUnexplainedAllowed, static_cast<int>(row.refined.lines.size()) / 20);
}

bool leaves_few_over(const CheckedLattice& row) {
  return static_cast<int>(row.refined.lines.size()) - row.indexed <= kUnexplainedAllowed;
}

bool lines_pay_for_parameters(const CheckedLattice& lower, const CheckedLattice& higher) {
  const int more_parameters =
      cell_parameters(lower.chosen.system) - cell_parameters(higher.chosen.system);
  const int more_lines = lower.indexed - higher.indexed;
  return more_parameters <= 0 || more_lines <= 0 || leaves_few_over(lower) ||
         more_lines >= kLinesPerParameter * more_parameters;
}

bool describes_better(const CheckedLattice& other, const CheckedLattice& kept) {
  if (other.indexed != kept.indexed) {
    const bool other_more = other.indexed > kept.indexed;
    return other_more == (other_more ? lines_pay_for_parameters(other, kept)
                                     : lines_pay_for_parameters(kept, other));
  }
  return symmetry_rank(other.chosen.system) < symmetry_rank(kept.chosen.system);
}

bool answers_the_lines(const CheckedLattice& row) {
  return tested_by_the_lines(row) && ranking_class(row) == 0;
}

bool ranks_before(const CheckedLattice& x, const CheckedLattice& y) {
  // A lattice with nearly as many parameters as lines is no answer, whatever it explains: the
  // rows the lines test come first, whatever their class.
  const bool tx = tested_by_the_lines(x);
  const bool ty = tested_by_the_lines(y);
  if (tx != ty) {
    return tx;
  }
  const int cx = ranking_class(x);
  const int cy = ranking_class(y);
  if (cx != cy) {
    return cx < cy;
  }
  const int ux = static_cast<int>(x.refined.lines.size()) - x.indexed;
  const int uy = static_cast<int>(y.refined.lines.size()) - y.indexed;
  const double sx = ranking_score(x);
  const double sy = ranking_score(y);
  if (sx != sy) {
    return sx > sy;
  }
  if (ux != uy) {
    return ux < uy;
  }
  if (x.refined.volume != y.refined.volume) {
    return x.refined.volume < y.refined.volume;
  }
  // Whatever the order the candidates came in, the same table.
  if (symmetry_rank(x.chosen.system) != symmetry_rank(y.chosen.system)) {
    return symmetry_rank(x.chosen.system) < symmetry_rank(y.chosen.system);
  }
  return cell_numbers(x) < cell_numbers(y);
}

}  // namespace indexprep
