#include "cells/derivative_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace indexprep {
namespace {

// A row of `indexed` of 20 lines, so that the lines test it whatever its system.
CheckedLattice row_of(CrystalSystem system, Centring centring, const UnitCell& cell, double m20,
                      int indexed) {
  CheckedLattice row;
  row.chosen.system = system;
  row.chosen.centring = centring;
  row.chosen.cell = cell;
  row.refined.cell = cell;
  row.refined.lines.resize(20);
  row.merits.m = m20;
  row.indexed = indexed;
  return row;
}

// A cubic P row of a = 4 and M20 100 (its figure 100 / 2 = 50) before another row: a monoclinic
// one (its figure M20 / 16), or the cubic I lattice of a = 4√2, whose reflections (h + k + l
// even, Q = (h² + k² + l²) / 32) hold every one of the cubic P's (Q = m / 16) up to the lines'
// last Q of 0.8 and more (from m = 14, the cubic P's 321, they part: 28 is no sum of three
// squares).
TEST(DerivativeCells, TheFirstRowIsTheAnswerWhereItStandsClearlyAhead) {
  const UnitCell cubic{4, 4, 4, 90, 90, 90};
  const UnitCell monoclinic{5, 6, 7, 90, 100, 90};
  const double a_body = 4 * std::sqrt(2.0);
  const UnitCell body_centred{a_body, a_body, a_body, 90, 90, 90};
  struct Case {
    std::string what;
    double first_m20;
    CheckedLattice next;
    bool next_sub_cell;
    bool answer;
  };
  const Case cases[] = {
      {"twice the next row's figure", 100,
       row_of(CrystalSystem::monoclinic, Centring::P, monoclinic, 400, 20), false, true},
      {"a third more than the next row's", 100,
       row_of(CrystalSystem::monoclinic, Centring::P, monoclinic, 600, 20), false, false},
      {"the next row its sub-cell", 100,
       row_of(CrystalSystem::monoclinic, Centring::P, monoclinic, 600, 20), true, true},
      {"the next row leaving lines over", 100,
       row_of(CrystalSystem::monoclinic, Centring::P, monoclinic, 600, 17), false, true},
      {"the next row calculating every line of the first and more", 100,
       row_of(CrystalSystem::cubic, Centring::I, body_centred, 90, 20), false, true},
      {"the first row's M20 below 10", 8,
       row_of(CrystalSystem::monoclinic, Centring::P, monoclinic, 10, 17), false, false},
  };
  for (const Case& c : cases) {
    std::vector<CheckedLattice> rows = {
        row_of(CrystalSystem::cubic, Centring::P, cubic, c.first_m20, 20), c.next};
    if (c.next_sub_cell) {
      rows[1].sub_cell_of = 1;
    }
    EXPECT_EQ(first_row_is_the_answer(rows, 0.8), c.answer) << c.what;
  }
  EXPECT_FALSE(first_row_is_the_answer({}, 0.8));
}

}  // namespace
}  // namespace indexprep
