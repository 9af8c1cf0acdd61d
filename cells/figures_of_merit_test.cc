#include "cells/figures_of_merit.h"

#include <gtest/gtest.h>

namespace indexprep {
namespace {

CandidateCell cubic(double a, Centring centring) {
  CandidateCell candidate;
  candidate.system = CrystalSystem::cubic;
  candidate.centring = centring;
  candidate.cell = {a, a, a, 90, 90, 90};
  return candidate;
}

// Five lines of a 4 Å cubic cell at Cu Kα1, each off its reflection by a known amount
// (+0.01, −0.02, 0, +0.015, −0.005°); the figures worked out in Python from the definitions,
// with the reflections counted by hand (h ≥ k ≥ l ≥ 0).
TEST(FiguresOfMerit, DeWolffAndSmithSnyderOnHandComputedCells) {
  struct Case {
    Centring centring;
    std::vector<double> two_theta;
    double m;
    double f;
  };
  const Case cases[] = {
      {Centring::P,
       {22.2156, 31.5865, 38.9677, 45.3199, 51.0062},
       367.68853551582123,
       99.77536312014442},
      {Centring::I,
       {31.6165, 45.2849, 56.2892, 66.0193, 75.0237},
       559.659595582985,
       100.10340826783968},
  };
  for (const Case& c : cases) {
    const CandidateCell candidate = cubic(4.0, c.centring);
    const std::optional<Merits> merits =
        figures_of_merit({c.two_theta, 1.54056}, candidate, reciprocal_metric(candidate.cell));
    ASSERT_TRUE(merits.has_value());
    EXPECT_EQ(merits->lines, 5);
    EXPECT_EQ(merits->possible, 5);
    EXPECT_EQ(merits->unexplained, 0);
    EXPECT_NEAR(merits->m, c.m, 1e-6 * c.m);
    EXPECT_NEAR(merits->f, c.f, 1e-6 * c.f);
  }
}

TEST(FiguresOfMerit, OneReflectionPerSetOfEquivalentsAsTheLaueClassHasIt) {
  // Cubic P to h² + k² + l² = 9: 100 110 111 200 210 211 220 221 300 (no sum of 7).
  const CandidateCell p = cubic(1.0, Centring::P);
  EXPECT_EQ(allowed_reflections(p, reciprocal_metric(p.cell), 9.0).size(), 9u);
  // Hexagonal axes to Q of 101 and 011 of the same c: under 6/mmm they are one reflection,
  // under −3m1 two (hkl and khl differ there), so the rhombohedral count is the larger.
  CandidateCell hexagonal;
  hexagonal.system = CrystalSystem::hexagonal;
  hexagonal.cell = {4.7592, 4.7592, 12.9946, 90, 90, 120};
  CandidateCell rhombohedral = hexagonal;
  rhombohedral.system = CrystalSystem::rhombohedral;
  const double q_max = 0.4;
  const auto hexagonal_count =
      allowed_reflections(hexagonal, reciprocal_metric(hexagonal.cell), q_max).size();
  const auto trigonal_count =
      allowed_reflections(rhombohedral, reciprocal_metric(rhombohedral.cell), q_max).size();
  EXPECT_GT(trigonal_count, hexagonal_count);
  // The R centring leaves a third of the hexagonal axes' reflections, about.
  rhombohedral.centring = Centring::R;
  const auto centred =
      allowed_reflections(rhombohedral, reciprocal_metric(rhombohedral.cell), q_max).size();
  EXPECT_LT(centred, trigonal_count / 2);
}

TEST(FiguresOfMerit, TheWalkOfIndicesIsBounded) {
  // 2001³ indices for a 1000 Å cube to Q = 1: none walked, none given.
  const CandidateCell huge = cubic(1000.0, Centring::P);
  EXPECT_GT(indices_looked_at(huge.cell, 1.0), kMostIndicesLookedAt);
  EXPECT_TRUE(allowed_reflections(huge, reciprocal_metric(huge.cell), 1.0).empty());
  const CandidateCell large = cubic(100.0, Centring::P);
  EXPECT_EQ(indices_looked_at(large.cell, 0.01), 23.0 * 23.0 * 23.0);
  EXPECT_FALSE(allowed_reflections(large, reciprocal_metric(large.cell), 0.01).empty());
}

TEST(FiguresOfMerit, NoLineExplainedIsNoFigure) {
  const CandidateCell candidate = cubic(4.0, Centring::P);
  EXPECT_FALSE(
      figures_of_merit({{25.0, 27.0}, 1.54056}, candidate, reciprocal_metric(candidate.cell))
          .has_value());
  EXPECT_FALSE(
      figures_of_merit({{}, 1.54056}, candidate, reciprocal_metric(candidate.cell)).has_value());
}

}  // namespace
}  // namespace indexprep
