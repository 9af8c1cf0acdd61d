// The descriptions of one lattice that led the check astray, each given as a program or a
// user gave it: the row the lattice gets is its own Bravais type and conventional cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "cells/cell_report.h"
#include "cells/lattice_ranking.h"
#include "tests/support/lattice_lines.h"

namespace indexprep {
namespace {

using enum CrystalSystem;
using enum Centring;
using test_support::given;
using test_support::lines_of;

// A line no reflection of the centred lattice explains, and one of the primitive lattice of
// the same axes does: an impurity a forbidden reflection indexes.
void add_forbidden_line(ObservedLines& lines, const CandidateCell& centred) {
  CandidateCell primitive = centred;
  primitive.centring = P;
  const double q_max = q_of_two_theta(lines.two_theta.back(), lines.wavelength);
  for (const Reflection& r :
       allowed_reflections(primitive, reciprocal_metric(centred.cell), q_max)) {
    const double two_theta = two_theta_of_q(r.q, lines.wavelength);
    const bool apart = std::all_of(lines.two_theta.begin(), lines.two_theta.end(),
                                   [&](double line) { return std::abs(line - two_theta) > 0.3; });
    if (apart && two_theta > 30) {
      lines.two_theta.push_back(std::round(two_theta * 1000) / 1000);
      std::sort(lines.two_theta.begin(), lines.two_theta.end());
      return;
    }
  }
}

TEST(LatticeCases, EachDescriptionGivesTheLatticesOwnTypeAndCell) {
  const double r = 10.8 / std::sqrt(2.0);  // the cF cell's primitive edge and tI a
  const CandidateCell cf = given(cubic, F, {10.8, 10.8, 10.8, 90, 90, 90});
  const CandidateCell mp = given(monoclinic, P, {8.5421, 11.8571, 9.4787, 90, 104.3824, 90});
  const CandidateCell hp = given(hexagonal, P, {5.2460, 5.2460, 7.5163, 90, 90, 120});
  const CandidateCell tp = given(tetragonal, P, {5.1, 5.1, 5.1102, 90, 90, 90});
  const CandidateCell op = given(orthorhombic, P, {5.1, 5.1102, 7.3, 90, 90, 90});
  const CandidateCell ti = given(tetragonal, I, {6.1, 6.1, 9.7, 90, 90, 90});
  ObservedLines impure = lines_of(ti, 26);
  add_forbidden_line(impure, ti);
  const double mean_edge = (5.1 + 5.1 + 5.1102) / 3;
  struct Case {
    const char* name;
    ObservedLines lines;
    CandidateCell candidate;
    struct {
      const char* lattice;
      UnitCell cell;
      const char* lines;  // indexed, of all
    } first;
  };
  const Case cases[] = {
      {"monoclinic typed c unique",
       lines_of(mp, 25),
       given(triclinic, P, {8.5421, 9.4787, 11.8571, 90, 90, 104.3824}),
       {"mP", {8.5421, 11.8571, 9.4787, 90, 104.3824, 90}, "25/25"}},
      {"cF as its 60 degree rhombohedral cell",
       lines_of(cf, 20),
       given(triclinic, P, {r, r, r, 60, 60, 60}),
       {"cF", {10.8000, 10.8000, 10.8000, 90.000, 90.000, 90.000}, "20/20"}},
      {"cF as its tI cell",
       lines_of(cf, 20),
       given(tetragonal, I, {r, r, 10.8, 90, 90, 90}),
       {"cF", {10.8000, 10.8000, 10.8000, 90.000, 90.000, 90.000}, "20/20"}},
      {"cF from a tetragonal P cell of DICVOL91",
       lines_of(cf, 20),
       given(tetragonal, P, {r, r, 10.8, 90, 90, 90}, "DICVOL91"),
       {"cF", {10.8000, 10.8000, 10.8000, 90.000, 90.000, 90.000}, "20/20"}},
      {"orthohexagonal cell of a hexagonal lattice",
       lines_of(hp, 25),
       given(orthorhombic, C, {5.2460, 9.0863, 7.5163, 90, 90, 90}, "Conograph"),
       {"hP", {5.2460, 5.2460, 7.5163, 90.000, 90.000, 120.000}, "25/25"}},
      {"tP of c/a 1.002 typed as cubic",
       lines_of(tp, 30),
       given(cubic, P, {mean_edge, mean_edge, mean_edge, 90, 90, 90}),
       {"tP", {5.1000, 5.1000, 5.1102, 90.000, 90.000, 90.000}, "30/30"}},
      {"oP of b/a 1.002 typed as tetragonal",
       lines_of(op, 30),
       given(tetragonal, P, {5.1051, 5.1051, 7.3, 90, 90, 90}),
       {"oP", {5.1000, 5.1102, 7.3000, 90.000, 90.000, 90.000}, "30/30"}},
      {"tI with an impurity line, from a tP cell",
       impure,
       given(tetragonal, P, {6.1, 6.1, 9.7, 90, 90, 90}, "DICVOL91"),
       {"tI", {6.1000, 6.1000, 9.7000, 90.000, 90.000, 90.000}, "26/27"}},
  };
  for (const Case& c : cases) {
    const Ranking ranking = rank_lattices(c.lines, {c.candidate}, {});
    ASSERT_FALSE(ranking.rows.empty()) << c.name;
    const CheckedLattice& row = ranking.rows.front();
    EXPECT_EQ(lattice_symbol(row.chosen), c.first.lattice) << c.name;
    const UnitCell& cell = row.refined.cell;
    const UnitCell& expected = c.first.cell;
    // The lines are given to 0.001°: the cell within a few in its last digit.
    for (const auto& [got, meant] :
         {std::pair{cell.a, expected.a}, {cell.b, expected.b}, {cell.c, expected.c}}) {
      EXPECT_NEAR(got, meant, 3e-4) << c.name;
    }
    for (const auto& [got, meant] : {std::pair{cell.alpha, expected.alpha},
                                     {cell.beta, expected.beta},
                                     {cell.gamma, expected.gamma}}) {
      EXPECT_NEAR(got, meant, 3e-3) << c.name;
    }
    EXPECT_EQ(std::to_string(row.indexed) + "/" + std::to_string(row.refined.lines.size()),
              c.first.lines)
        << c.name;
  }
}

TEST(LatticeCases, TheTableIsTheSameWhateverTheOrderAndTheStart) {
  // A cubic F lattice given in three settings, a rough one among them, and a wrong cell.
  const CandidateCell cf = given(cubic, F, {10.8, 10.8, 10.8, 90, 90, 90});
  const ObservedLines lines = lines_of(cf, 20);
  const double r = 10.8 / std::sqrt(2.0);
  std::vector<CandidateCell> candidates = {
      given(triclinic, P, {r, r, r, 60, 60, 60}, "Conograph"),
      given(tetragonal, P, {r, r, 10.8, 90, 90, 90}, "DICVOL91"),
      given(cubic, P, {10.79, 10.79, 10.79, 90, 90, 90}),
      given(orthorhombic, P, {5.4, 6.3, 10.8, 90, 90, 90}, "DICVOL91")};
  candidates[3].line_number = 2;
  const std::vector<std::string> forward =
      ranking_table(rank_lattices(lines, candidates, {}), false);
  std::reverse(candidates.begin(), candidates.end());
  EXPECT_EQ(ranking_table(rank_lattices(lines, candidates, {}), false), forward);
  std::rotate(candidates.begin(), candidates.begin() + 1, candidates.end());
  EXPECT_EQ(ranking_table(rank_lattices(lines, candidates, {}), false), forward);
  // A rough start and an exact one: the same row.
  const std::vector<std::string> rough = ranking_table(
      rank_lattices(lines, {given(cubic, F, {10.75, 10.75, 10.75, 90, 90, 90})}, {}), false);
  const std::vector<std::string> exact = ranking_table(
      rank_lattices(lines, {given(cubic, F, {10.8, 10.8, 10.8, 90, 90, 90})}, {}), false);
  EXPECT_EQ(rough.at(1), exact.at(1));
  EXPECT_EQ(exact.at(1).substr(5, 25), "cF       10.8000  10.8000");
}

// A short list takes cells of many parameters and small volume with an M20 far above the true
// lattice's: on the 8 lines of LaB6 up to 70 deg (exact here, worked out as for any list), a
// triclinic cell Conograph proposed from a measured LaB6 pattern gets M20 some 800,000, the
// cubic cell 120,000. The lines test the cubic cell (8 lines for its edge and zero) and not
// the triclinic one (8 for 7): the cubic row comes first.
TEST(LatticeCases, AShortListPutsTheCellItTestsFirst) {
  const CandidateCell cubic_cell = given(cubic, P, {4.1569, 4.1569, 4.1569, 90, 90, 90});
  const ObservedLines lines = lines_of(cubic_cell, 8);
  ASSERT_EQ(lines.two_theta.size(), 8u);
  const Ranking ranking = rank_lattices(
      lines,
      {given(triclinic, P, {2.1013, 3.4775, 4.2720, 101.185, 96.158, 94.516}, "Conograph"),
       given(orthorhombic, P, {2.0778, 2.9385, 4.1558, 90, 90, 90}, "DICVOL91"), cubic_cell},
      {});
  ASSERT_EQ(ranking.rows.size(), 3u);
  EXPECT_EQ(ranking.rows[0].chosen.system, cubic);
  EXPECT_EQ(ranking.rows[0].indexed, 8);
  // The triclinic cell indexes all 8 too, with the larger M20: the rule, not the figure,
  // puts it below.
  const auto triclinic_row =
      std::find_if(ranking.rows.begin(), ranking.rows.end(),
                   [](const CheckedLattice& row) { return row.chosen.system == triclinic; });
  ASSERT_NE(triclinic_row, ranking.rows.end());
  EXPECT_EQ(triclinic_row->indexed, 8);
  EXPECT_GT(triclinic_row->merits.m, ranking.rows[0].merits.m);
}

// A cell whose lattice is made of the first row's, of nine times its primitive volume, is told
// as its super-cell; one of such a volume whose reflections are not the first row's is not.
TEST(LatticeCases, LargeSuperCellsAreToldByTheirReflections) {
  struct Case {
    const char* name;
    CandidateCell truth;
    CandidateCell other;
    std::size_t lines;
    const char* relation;
  };
  const double ninefold = 4 * std::cbrt(9.0);
  const Case cases[] = {
      // Corundum's hR cell and McMaille's hP cell of a√3 on the same c.
      {"corundum's hP", given(rhombohedral, R, {4.7592, 4.7592, 12.9946, 90, 90, 120}),
       given(hexagonal, P, {8.2432, 8.2432, 12.9946, 90, 90, 120}, "McMaille"), 11,
       "super-cell of 1"},
      {"three times two edges of a cube", given(cubic, P, {4, 4, 4, 90, 90, 90}),
       given(orthorhombic, P, {4, 12, 12, 90, 90, 90}), 12, "super-cell of 1"},
      {"nine times an edge of a cube", given(cubic, P, {4, 4, 4, 90, 90, 90}),
       given(tetragonal, P, {4, 4, 36, 90, 90, 90}), 12, "super-cell of 1"},
      {"a cube of nine times the volume", given(cubic, P, {4, 4, 4, 90, 90, 90}),
       given(cubic, P, {ninefold, ninefold, ninefold, 90, 90, 90}), 12, ""},
  };
  for (const Case& c : cases) {
    const Ranking ranking = rank_lattices(lines_of(c.truth, c.lines), {c.truth, c.other}, {});
    ASSERT_EQ(ranking.rows.size(), 2u) << c.name;
    EXPECT_EQ(ranking.rows[0].chosen.system, c.truth.system) << c.name;
    EXPECT_EQ(ranking.rows[1].relation, c.relation) << c.name;
    EXPECT_EQ(ranking.rows[1].super_cell_of, std::string(c.relation).empty() ? 0u : 1u) << c.name;
  }
}

}  // namespace
}  // namespace indexprep
