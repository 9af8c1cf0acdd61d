#include "cells/lattice_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cells/cell_reduction.h"
#include "tests/support/calculated_lines.h"
#include "tests/support/lattice_lines.h"

namespace indexprep {
namespace {

CandidateCell cell_of_system(CrystalSystem system, Centring centring, const UnitCell& cell) {
  CandidateCell candidate;
  candidate.program = "DICVOL91";
  candidate.system = system;
  candidate.centring = centring;
  candidate.cell = cell;
  return candidate;
}

std::optional<CheckedLattice> chosen_for(const ObservedLines& lines, const CandidateCell& given) {
  const std::optional<GruberVector> reduced =
      niggli_reduced(primitive_metric(given.cell, given.centring));
  EXPECT_TRUE(reduced.has_value());
  std::string why;
  std::optional<CheckedLattice> chosen = chosen_lattice(lines, reduced.value(), {}, why);
  EXPECT_TRUE(chosen.has_value()) << why;
  return chosen;
}

TEST(LatticeChoice, TheLinesShowACentringNoProgramGave) {
  // Corundum's lines, indexed by DICVOL91 on the primitive hexagonal cell of the same axes (its
  // only hexagonal lattice): every line obeys −h + k + l = 3n, so the lattice is R.
  const CandidateCell corundum = cell_of_system(CrystalSystem::rhombohedral, Centring::R,
                                                {4.7592, 4.7592, 12.9946, 90, 90, 120});
  const ObservedLines lines = calculated_lines(corundum, 20, 0);
  const std::optional<CheckedLattice> chosen =
      chosen_for(lines, cell_of_system(CrystalSystem::hexagonal, Centring::P, corundum.cell));
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->chosen.system, CrystalSystem::rhombohedral);
  EXPECT_EQ(chosen->chosen.centring, Centring::R);
  EXPECT_EQ(chosen->indexed, static_cast<int>(lines.two_theta.size()));
  EXPECT_NEAR(chosen->refined.cell.c, 12.9946, 1e-4);
  // A monoclinic A lattice given as primitive comes back in the C setting: a and c swapped.
  const CandidateCell a_centred =
      cell_of_system(CrystalSystem::monoclinic, Centring::A, {7.1, 5.2, 9.3, 90, 104.6, 90});
  const std::optional<CheckedLattice> c_setting =
      chosen_for(calculated_lines(a_centred, 25, 0),
                 cell_of_system(CrystalSystem::monoclinic, Centring::P, a_centred.cell));
  ASSERT_TRUE(c_setting.has_value());
  EXPECT_EQ(c_setting->chosen.centring, Centring::C);
  EXPECT_NEAR(c_setting->refined.cell.a, 9.3, 1e-4);
  EXPECT_NEAR(c_setting->refined.cell.c, 7.1, 1e-4);
  EXPECT_NEAR(c_setting->refined.cell.beta, 104.6, 1e-3);
}

TEST(LatticeChoice, TheMetricShowsASystemNoProgramGave) {
  // A face-centred cubic lattice typed as its primitive cell of 60° angles.
  const CandidateCell cubic =
      cell_of_system(CrystalSystem::cubic, Centring::F, {10.8, 10.8, 10.8, 90, 90, 90});
  const double edge = 10.8 / std::sqrt(2.0);
  const std::optional<CheckedLattice> chosen = chosen_for(
      calculated_lines(cubic, 12, 0),
      cell_of_system(CrystalSystem::triclinic, Centring::P, {edge, edge, edge, 60, 60, 60}));
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->chosen.system, CrystalSystem::cubic);
  EXPECT_EQ(chosen->chosen.centring, Centring::F);
  EXPECT_NEAR(chosen->refined.cell.a, 10.8, 1e-4);
}

TEST(LatticeChoice, APrimitiveLatticeStaysAsGiven) {
  // Ni Tutton's salt, P2₁/c: its h0l and 0k0 absences make no centring.
  const CandidateCell tutton = cell_of_system(CrystalSystem::monoclinic, Centring::P,
                                              {9.1896, 12.4755, 6.2427, 90, 106.927, 90});
  const std::optional<CheckedLattice> chosen = chosen_for(calculated_lines(tutton, 25, 0), tutton);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->chosen.system, CrystalSystem::monoclinic);
  EXPECT_EQ(chosen->chosen.centring, Centring::P);
}

TEST(LatticeChoice, OnTwoPhasesEachLatticeKeepsItsOwnType) {
  // Corundum's 19 lines and LaB6's 15 up to 100 deg in one list: a lower type of either lattice
  // indexes a few of the other's lines too (LaB6's as oC two more, corundum's as aP five more),
  // too few for the parameters they cost.
  const CandidateCell corundum = cell_of_system(CrystalSystem::rhombohedral, Centring::R,
                                                {4.7592, 4.7592, 12.9946, 90, 90, 120});
  const CandidateCell lab6 =
      cell_of_system(CrystalSystem::cubic, Centring::P, {4.1569, 4.1569, 4.1569, 90, 90, 90});
  ObservedLines lines = test_support::lines_of(corundum, 19);
  const ObservedLines second = test_support::lines_of(lab6, 15);
  lines.two_theta.insert(lines.two_theta.end(), second.two_theta.begin(), second.two_theta.end());
  std::sort(lines.two_theta.begin(), lines.two_theta.end());
  struct Case {
    CandidateCell given;
    CrystalSystem system;
    Centring centring;
    int indexed;
  } const cases[] = {
      {cell_of_system(CrystalSystem::hexagonal, Centring::P, corundum.cell),
       CrystalSystem::rhombohedral, Centring::R, 19},
      {lab6, CrystalSystem::cubic, Centring::P, 15},
  };
  for (const Case& c : cases) {
    const std::optional<CheckedLattice> chosen = chosen_for(lines, c.given);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->chosen.system, c.system) << c.indexed;
    EXPECT_EQ(chosen->chosen.centring, c.centring) << c.indexed;
    EXPECT_EQ(chosen->indexed, c.indexed);
  }
}

}  // namespace
}  // namespace indexprep
