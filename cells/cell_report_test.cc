#include "cells/cell_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace indexprep {
namespace {

// A row as the ranking leaves it: its lattice, refined cell, figures and lines indexed of 12.
CheckedLattice row_of(CrystalSystem system, const UnitCell& cell, double volume, double m20,
                      double f20, int indexed) {
  CheckedLattice row;
  row.chosen.system = system;
  row.chosen.program = "DICVOL91";
  row.refined.cell = cell;
  row.refined.volume = volume;
  row.refined.lines.resize(12);
  row.merits.m = m20;
  row.merits.f = f20;
  row.indexed = indexed;
  row.found_by = {row.chosen};
  return row;
}

// A cubic lattice, a super-cell of it, a sub-cell of it and another lattice: the console
// numbers the rows it shows without the folded super-cell's number, its sub-cell named by the
// number shown; the kept table numbers every row. Figures too large for one decimal in six
// columns are written whole, then in powers of ten, and the columns stay in line.
TEST(CellReport, ShownRowsAreNumberedAsShownAndTheColumnsStayInLine) {
  Ranking ranking;
  ranking.rows = {
      row_of(CrystalSystem::cubic, {4, 4, 4, 90, 90, 90}, 64, 123456.7, 2345678.9, 12),
      row_of(CrystalSystem::tetragonal, {4, 4, 12, 90, 90, 90}, 192, 40, 20, 12),
      row_of(CrystalSystem::orthorhombic, {2, 4, 4, 90, 90, 90}, 32, 9999.94, 10000.2, 11),
      row_of(CrystalSystem::monoclinic, {5, 6, 7, 90, 100, 90}, 206.8, 12.34, 5.6, 10)};
  ranking.rows[1].relation = "super-cell of 1";
  ranking.rows[1].super_cell_of = 1;
  ranking.rows[2].relation = "sub-cell of 1";
  ranking.rows[2].sub_cell_of = 1;
  const std::string heading =
      "rank lattice        a        b        c    alpha     beta    gamma          V    M20"
      "    F20  lines    zero  found by";
  const std::string first =
      "   1 cP        4.0000   4.0000   4.0000   90.000   90.000   90.000      64.00 123457  "
      "2e+06  12/12   0.000  DICVOL91";
  const std::string sub_cell =
      "oP        2.0000   4.0000   4.0000   90.000   90.000   90.000      32.00 9999.9  10000  "
      "11/12   0.000  DICVOL91 (sub-cell of 1)";
  const std::string other =
      "mP        5.0000   6.0000   7.0000   90.000  100.000   90.000     206.80   12.3    5.6  "
      "10/12   0.000  DICVOL91";
  const std::vector<std::string> shown = {heading,
                                          first,
                                          "          and 1 super-cell of it",
                                          "   2 " + sub_cell,
                                          "   3 " + other,
                                          "4 rows in all in c.cells.txt"};
  EXPECT_EQ(shown_table(ranking, false, 20, "c.cells.txt"), shown);
  const std::vector<std::string> kept = ranking_table(ranking, false);
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept[0], heading);
  EXPECT_EQ(kept[1], first);
  EXPECT_EQ(kept[2].substr(0, 8), "   2 tP ");
  EXPECT_TRUE(kept[2].ends_with("(super-cell of 1)"));
  EXPECT_EQ(kept[3], "   3 " + sub_cell);
  EXPECT_EQ(kept[4], "   4 " + other);
  for (std::size_t at = 1; at < kept.size(); ++at) {
    EXPECT_EQ(kept[at].find("DICVOL91"), heading.find("found by")) << kept[at];
  }
}

}  // namespace
}  // namespace indexprep
