// The order of the cell check's rows: the short lists' rules, then the figure of merit.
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

}  // namespace

double ranking_score(const CheckedLattice& row) {
  const double share =
      row.refined.lines.empty()
          ? 0
          : static_cast<double>(row.indexed) / static_cast<double>(row.refined.lines.size());
  return row.merits.m * std::pow(share, kSharePower);
}

namespace {

// The short lists' rule, the manual's: a row leaving more than one line in twenty unexplained
// never outranks, by its M20, a row of M20 at least 10 that leaves no more. A lattice of a
// fraction of the true volume that fits most lines is the classic false solution of a short
// list: few reflections make its M20 large (1482 for a triclinic cell of corundum of 27 A3
// indexing 10 of its 11 lines, against 515 for its hR lattice, all 11).
constexpr double kPlausibleM20 = 10;

int ranking_class(const CheckedLattice& row) {
  const int lines = static_cast<int>(row.refined.lines.size());
  const int unexplained = lines - row.indexed;
  if (unexplained <= std::min(kUnexplainedAllowed, lines / 20) && row.merits.m >= kPlausibleM20) {
    return 0;
  }
  return unexplained <= kUnexplainedAllowed ? 1 : 2;
}

// A fit tests a cell only where it has lines to spare: on a list of 20 lines or more any row
// (de Wolff's M20 is made on 20), on a shorter list one with three lines indexed for each
// parameter fitted (the cell's and the offset). Eight lines take any small triclinic cell and a
// zero (7 parameters) with an M20 in the tens of thousands, and an orthorhombic sub-lattice (4)
// with 8271; LaB6's cubic cell (2) has 3071. A row the lines do not test goes below those of its
// class that they do.
bool tested_by_the_lines(const CheckedLattice& row) {
  int parameters = 1;  // the offset
  switch (row.chosen.system) {
    case CrystalSystem::cubic:
      parameters += 1;
      break;
    case CrystalSystem::hexagonal:
    case CrystalSystem::rhombohedral:
    case CrystalSystem::tetragonal:
      parameters += 2;
      break;
    case CrystalSystem::orthorhombic:
      parameters += 3;
      break;
    case CrystalSystem::monoclinic:
      parameters += 4;
      break;
    case CrystalSystem::triclinic:
      parameters += 6;
      break;
  }
  constexpr int kLinesPerParameter = 3;
  constexpr std::size_t kLinesOfM20 = 20;
  return row.refined.lines.size() >= kLinesOfM20 || row.indexed >= kLinesPerParameter * parameters;
}

std::array<double, 6> cell_numbers(const CheckedLattice& row) {
  const UnitCell& c = row.refined.cell;
  return {c.a, c.b, c.c, c.alpha, c.beta, c.gamma};
}

}  // namespace

bool ranks_before(const CheckedLattice& x, const CheckedLattice& y) {
  const int cx = ranking_class(x);
  const int cy = ranking_class(y);
  if (cx != cy) {
    return cx < cy;
  }
  const bool tx = tested_by_the_lines(x);
  const bool ty = tested_by_the_lines(y);
  if (tx != ty) {
    return tx;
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
