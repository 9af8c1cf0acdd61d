#include "cells/cell_refinement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/calculated_lines.h"

namespace indexprep {
namespace {

TEST(CellRefinement, RecoversTheCellAndAPlantedZero) {
  CandidateCell truth;
  truth.system = CrystalSystem::monoclinic;
  truth.cell = {9.1896, 12.4755, 6.2427, 90, 106.927, 90};
  const ObservedLines lines = calculated_lines(truth, 25, 0.05);
  CandidateCell start = truth;
  start.cell = {9.1916, 12.4735, 6.2437, 90, 106.917, 90};  // as a program might give it
  std::string why;
  const std::optional<RefinedCell> refined = refine_cell(lines, start, {}, why);
  ASSERT_TRUE(refined.has_value()) << why;
  EXPECT_NEAR(refined->cell.a, 9.1896, 1e-5);
  EXPECT_NEAR(refined->cell.b, 12.4755, 1e-5);
  EXPECT_NEAR(refined->cell.c, 6.2427, 1e-5);
  EXPECT_NEAR(refined->cell.beta, 106.927, 1e-4);
  EXPECT_NEAR(refined->offset, 0.05, 1e-5);
  EXPECT_NEAR(refined->volume, cell_volume(truth.cell).value(), 1e-3);
  EXPECT_LT(refined->esd[0], 1e-4);  // exact lines: the uncertainties vanish
  for (const IndexedLine& line : refined->lines) {
    ASSERT_TRUE(line.reflection.has_value());
    EXPECT_NEAR(line.two_theta_calc, line.two_theta_obs, 1e-4);
  }
  // Six parameters and the offset, from a start 0.002 Å off: the rounds go on until the
  // offset settles, to the last digits of exact lines.
  CandidateCell triclinic;
  triclinic.cell = {5.1166, 8.0095, 7.0357, 120.565, 73.946, 66.830};
  CandidateCell off = triclinic;
  off.cell.a += 0.002;
  off.cell.b -= 0.002;
  const std::optional<RefinedCell> settled =
      refine_cell(calculated_lines(triclinic, 30, 0.05), off, {}, why);
  ASSERT_TRUE(settled.has_value()) << why;
  EXPECT_NEAR(settled->cell.a, 5.1166, 1e-10);
  EXPECT_NEAR(settled->cell.c, 7.0357, 1e-10);
  EXPECT_NEAR(settled->cell.alpha, 120.565, 1e-9);
  EXPECT_NEAR(settled->offset, 0.05, 1e-10);
}

TEST(CellRefinement, TakesTheDisplacementWhereARadiusIsGiven) {
  CandidateCell truth;
  truth.system = CrystalSystem::orthorhombic;
  truth.cell = {10.0270, 11.0284, 3.4202, 90, 90, 90};
  ObservedLines lines = calculated_lines(truth, 20, 0);
  // 0.1 mm on a 200 mm goniometer raises each line by cos θ × 0.1 × 0.45836627 × 250 / 200.
  for (double& two_theta : lines.two_theta) {
    two_theta += std::cos(two_theta * 3.14159265358979 / 360) * 0.1 * 0.45836627 * 1.25;
  }
  std::string why;
  const std::optional<RefinedCell> refined = refine_cell(lines, truth, {200.0}, why);
  ASSERT_TRUE(refined.has_value()) << why;
  EXPECT_NEAR(refined->offset, 0.1, 1e-5);
  EXPECT_NEAR(refined->cell.c, 3.4202, 1e-5);
}

TEST(CellRefinement, RefusesAFitWithNoMoreLinesThanParameters) {
  CandidateCell triclinic;
  triclinic.cell = {5.5106, 5.1163, 7.0376, 106.086, 106.274, 90.187};
  std::string why;
  EXPECT_FALSE(refine_cell(calculated_lines(triclinic, 7, 0), triclinic, {}, why).has_value());
  EXPECT_EQ(why, "7 lines indexed for 7 parameters");
}

}  // namespace
}  // namespace indexprep
