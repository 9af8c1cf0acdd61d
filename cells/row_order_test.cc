#include "cells/row_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace indexprep {
namespace {

// A row of `indexed` of 20 lines: the lines test every row, whatever its system.
CheckedLattice row_of(CrystalSystem system, double m20, int indexed) {
  CheckedLattice row;
  row.chosen.system = system;
  row.refined.lines.resize(20);
  row.merits.m = m20;
  row.indexed = indexed;
  return row;
}

// A cubic row of M20 100 (its figure 100 / 2 = 50) against a monoclinic one (M20 / 16).
TEST(RowOrder, TheFirstRowIsTheAnswerWhereItStandsClearlyAhead) {
  struct Case {
    std::string what;
    double cubic_m20;
    double monoclinic_m20;
    int monoclinic_indexed;
    bool monoclinic_sub_cell;
    bool answer;
  };
  const Case cases[] = {
      {"twice the next row's figure", 100, 400, 20, false, true},
      {"a third more than the next row's", 100, 600, 20, false, false},
      {"the next row its sub-cell", 100, 600, 20, true, true},
      {"the next row leaving lines over", 100, 600, 17, false, true},
      {"the first row's M20 below 10", 8, 10, 17, false, false},
  };
  for (const Case& c : cases) {
    std::vector<CheckedLattice> rows = {
        row_of(CrystalSystem::cubic, c.cubic_m20, 20),
        row_of(CrystalSystem::monoclinic, c.monoclinic_m20, c.monoclinic_indexed)};
    if (c.monoclinic_sub_cell) {
      rows[1].sub_cell_of = 1;
    }
    EXPECT_EQ(first_row_is_the_answer(rows), c.answer) << c.what;
  }
  EXPECT_FALSE(first_row_is_the_answer({}));
}

}  // namespace
}  // namespace indexprep
