// Which lattice comes first where many index the lines: the cells the programs proposed for
// them, given as their listings gave them, and the lattice the lines are known to be of.
#include "cells/lattice_ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cells/cell_report.h"
#include "tests/support/lattice_lines.h"

namespace indexprep {
namespace {

using enum CrystalSystem;
using enum Centring;
using test_support::given;
using test_support::lines_of;

CandidateCell conograph(CrystalSystem system, Centring centring, const UnitCell& cell) {
  return given(system, centring, cell, "Conograph");
}

// The Pd-Au export's lines: 2θ at Cu Kα1 and FWHM, in degrees.
ObservedLines broad_fcc_lines() {
  ObservedLines lines;
  lines.two_theta = {39.8228, 46.2321, 67.5380, 81.3423, 85.7498, 103.6442, 117.8078, 122.9875};
  lines.fwhm = {0.8, 1.0, 1.4, 1.8, 1.9, 2.6, 3.2, 3.6};
  return lines;
}

struct Case {
  const char* name;
  ObservedLines lines;
  std::vector<CandidateCell> candidates;
  const char* lattice;  // of the first row
  double a;             // its first edge, to 0.001 A
  const char* indexed;  // of the lines
  // Whether a row of lower symmetry explains as many lines with a larger M20.
  bool outdone_by_m20 = true;
};

std::vector<Case> cases() {
  const CandidateCell cp = given(cubic, P, {9.1585, 9.1585, 9.1585, 90, 90, 90}, "DICVOL91");
  const CandidateCell cf = given(cubic, F, {10.8, 10.8, 10.8, 90, 90, 90});
  const CandidateCell lab6 = given(cubic, P, {4.1569, 4.1569, 4.1569, 90, 90, 90});
  return {
      // A Pd-Au alloy's 8 broad lines (fcc a 3.9206, FWHM 0.8 to 3.6 deg, moved up to 0.043 deg
      // by stacking faults), with the widths its export gives: Conograph's and DICVOL91's small
      // monoclinic cells index all 8 with M20 up to 1,089, the lines testing none of them.
      {"broad fcc lines with their widths",
       broad_fcc_lines(),
       {given(cubic, F, {3.9206, 3.9206, 3.9206, 90, 90, 90}, "DICVOL91"),
        conograph(monoclinic, C, {3.2733, 3.9198, 2.3143, 90, 122.13, 90}),
        conograph(monoclinic, C, {3.9665, 2.7722, 2.2876, 90, 98.394, 90}),
        conograph(monoclinic, C, {4.3498, 2.7716, 2.5103, 90, 115.63, 90}),
        conograph(monoclinic, C, {4.0999, 2.9623, 2.6426, 90, 121.12, 90}),
        given(monoclinic, P, {3.7960, 2.8219, 2.7326, 90, 92.383, 90}, "DICVOL91")},
       "cF",
       3.9203,
       "8/8"},
      // ZrW2O8's cubic P lattice: Conograph's derivative and smaller cells of its 25 lines
      // index them all with M20 up to 3,600 against the cubic lattice's 2,580.
      {"cubic P lines and the programs' lower cells",
       lines_of(cp, 25),
       {conograph(triclinic, P, {6.5288, 6.6335, 9.3075, 100.26, 88.705, 97.298}),
        conograph(triclinic, P, {5.4051, 6.7258, 9.3116, 100.40, 87.856, 101.97}),
        conograph(monoclinic, P, {5.4013, 9.1584, 6.6154, 90, 101.78, 90}),
        conograph(triclinic, P, {6.0225, 6.6487, 9.2815, 87.896, 99.337, 103.09}),
        conograph(monoclinic, C, {5.5866, 18.3170, 9.2644, 90, 98.672, 90}),
        conograph(triclinic, P, {4.6558, 7.7055, 9.4622, 77.304, 81.386, 82.451}),
        conograph(monoclinic, C, {4.2586, 18.3170, 6.5630, 90, 99.337, 90}), cp},
       "cP",
       9.1585,
       "25/25"},
      // Exact lines of a cF 10.8: triclinic cells of a half and a third of its primitive
      // volume, neither sub- nor super-cells of it, index all 20 with M20 up to 12,132.
      {"exact cF lines and small triclinic cells",
       lines_of(cf, 20),
       {conograph(triclinic, P, {4.0372, 6.6568, 6.8454, 106.89, 104.95, 96.53}),
        conograph(monoclinic, C, {7.7673, 10.8000, 2.8362, 90, 100.52, 90}),
        conograph(triclinic, P, {2.7516, 6.7223, 6.6693, 69.617, 82.593, 79.684}),
        conograph(triclinic, P, {5.1390, 5.5507, 6.4664, 86.484, 74.639, 76.616}),
        conograph(orthorhombic, C, {7.6368, 10.8000, 3.8184, 90, 90, 90}), cf},
       "cF",
       10.8,
       "20/20"},
      // LaB6's 8 lines up to 70 deg: McMaille states its edge with an I centring, which leaves
      // half the lines over; Conograph's cI of the edge times the square root of 2 takes them
      // all, with a line more between them. The same edges without the centring take all 8.
      {"a cubic P edge proposed as I",
       lines_of(lab6, 8),
       {given(cubic, I, {4.1564, 4.1564, 4.1564, 90, 90, 90}, "McMaille"),
        conograph(cubic, I, {5.8771, 5.8771, 5.8771, 90, 90, 90})},
       "cP",
       4.1569,
       "8/8",
       false},
  };
}

TEST(LatticeRanking, TheLatticeOfTheLinesFirst) {
  for (const Case& c : cases()) {
    const Ranking ranking = rank_lattices(c.lines, c.candidates, {});
    ASSERT_FALSE(ranking.rows.empty()) << c.name;
    const CheckedLattice& first = ranking.rows.front();
    EXPECT_EQ(lattice_symbol(first.chosen), c.lattice) << c.name;
    EXPECT_NEAR(first.refined.cell.a, c.a, 1e-3) << c.name;
    EXPECT_EQ(std::to_string(first.indexed) + "/" + std::to_string(first.refined.lines.size()),
              c.indexed)
        << c.name;
    EXPECT_EQ(std::any_of(ranking.rows.begin() + 1, ranking.rows.end(),
                          [&](const auto& row) {
                            return row.indexed == first.indexed && row.merits.m > first.merits.m &&
                                   symmetry_rank(row.chosen.system) >
                                       symmetry_rank(first.chosen.system);
                          }),
              c.outdone_by_m20)
        << c.name;
  }
}

// A monoclinic lattice's 20 lines each moved by up to 0.044 deg, at the edge of the window:
// DICVOL91's cell of it, and the same lattice as McMaille's and Conograph's rough triclinic
// cells give it (an angle 1.1 deg from DICVOL91's). Whichever listings are given, the lattice is
// one row, of one type.
TEST(LatticeRanking, OneLatticeOneRowWhicheverProgramsProposedIt) {
  const CandidateCell dicvol =
      given(monoclinic, P, {7.1428, 16.3939, 8.8717, 90, 93.713, 90}, "DICVOL91");
  const CandidateCell mcmaille =
      given(triclinic, P, {7.1450, 16.3900, 8.8750, 89.864, 93.812, 90.030}, "McMaille");
  const CandidateCell rough =
      conograph(triclinic, P, {7.1428, 16.3939, 8.8717, 91.148, 93.713, 90});
  ObservedLines lines = lines_of(dicvol, 20);
  const double moved[] = {0.031, -0.021, 0.039, -0.029, 0.010, -0.042, 0.023, 0.034, -0.016, -0.036,
                          0.026, -0.008, 0.044, -0.023, 0.013, -0.031, 0.021, 0.036, -0.039, 0.005};
  ASSERT_EQ(lines.two_theta.size(), std::size(moved));
  for (std::size_t at = 0; at < lines.two_theta.size(); ++at) {
    lines.two_theta[at] += moved[at];
  }
  const std::vector<std::vector<CandidateCell>> listings = {
      {dicvol},           {mcmaille},      {rough},
      {dicvol, mcmaille}, {dicvol, rough}, {dicvol, mcmaille, rough}};
  const Ranking alone = rank_lattices(lines, {dicvol}, {});
  ASSERT_FALSE(alone.rows.empty());
  for (const std::vector<CandidateCell>& given_cells : listings) {
    const Ranking ranking = rank_lattices(lines, given_cells, {});
    ASSERT_EQ(ranking.rows.size(), 1u) << given_cells.size() << " " << given_cells[0].program;
    EXPECT_EQ(lattice_symbol(ranking.rows[0].chosen), lattice_symbol(alone.rows[0].chosen));
    EXPECT_EQ(ranking.rows[0].found_by.size(), given_cells.size());
  }
}

}  // namespace
}  // namespace indexprep
