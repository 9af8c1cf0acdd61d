#include "search/axial_divergence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace indexprep {
namespace {

// For a small divergence a the rays' slopes h are spread as a triangle on [0, 2a], whose
// mean h² is 2a²/3, and a ray is seen h²/(2 tan 2θ) off the Bragg angle: the line's centroid
// moves by a²/(3 tan 2θ) radians, down below 90°, up above, nowhere at 90°; the tail reaches
// 2a²/tan 2θ.
TEST(AxialDivergence, MovesTheCentroidAsTheSmallDivergenceLimitSays) {
  struct Case {
    double two_theta;
    double divergence;
  };
  const Case cases[] = {{10, 0.02}, {30, 0.03}, {60, 0.01}, {150, 0.03}, {90, 0.03}};
  constexpr double kDegree = std::numbers::pi / 180;
  for (const Case& c : cases) {
    const std::size_t nodes = axial_nodes_for(c.two_theta, c.divergence, 0.05);
    const AxialSpread spread = axial_spread(c.two_theta, c.divergence, nodes);
    ASSERT_EQ(spread.count, nodes) << c.two_theta;
    // Each angle's derivative by the Bragg angle, against a difference quotient.
    constexpr double kStep = 1e-5;
    const AxialSpread moved = axial_spread(c.two_theta + kStep, c.divergence, nodes);
    double shares = 0;
    double centroid = 0;
    for (std::size_t k = 0; k < spread.count; ++k) {
      shares += spread.share[k];
      centroid += spread.share[k] * spread.offset[k];
      EXPECT_NEAR(spread.by_position[k], 1 + (moved.offset[k] - spread.offset[k]) / kStep, 1e-4)
          << c.two_theta;
    }
    const double tangent = std::tan(c.two_theta * kDegree);
    const double a2 = c.divergence * c.divergence;
    const double expected = std::fabs(tangent) > 1e6 ? 0 : -a2 / (3 * tangent) / kDegree;
    const double tail = std::fabs(tangent) > 1e6 ? 0 : -2 * a2 / tangent / kDegree;
    EXPECT_NEAR(shares, 1, 1e-12) << c.two_theta;
    EXPECT_NEAR(centroid, expected, 0.02 * std::fabs(expected) + 1e-6) << c.two_theta;
    EXPECT_NEAR(axial_tail(c.two_theta, c.divergence), tail, 0.02 * std::fabs(tail) + 1e-6)
        << c.two_theta;
  }
}

// Against the model as Finger, Cox & Jephcoat write it, a weight in the observed angle:
// W(2φ) = (2a − h) / (h cos 2φ), h = √(cos² 2φ / cos² 2θ − 1), from the steepest ray's angle
// to the Bragg angle, where W has a square-root singularity; taken here by the midpoint rule
// in u, 2φ = 2θ − D·u², which the singularity leaves smooth. The spread's mean offset and mean
// squared offset agree with W's at divergences where (1 + h²) and sin 2φ matter.
TEST(AxialDivergence, AgreesWithTheWeightInTheObservedAngle) {
  struct Case {
    double two_theta;
    double divergence;
  };
  const Case cases[] = {{10, 0.05}, {25, 0.08}, {140, 0.06}};
  constexpr double kDegree = std::numbers::pi / 180;
  for (const Case& c : cases) {
    const double bragg = c.two_theta * kDegree;
    const double reach = axial_tail(c.two_theta, c.divergence) * kDegree;  // D, signed
    double weights = 0, first = 0, second = 0;
    constexpr int kSteps = 200000;
    for (int k = 0; k < kSteps; ++k) {
      const double u = (k + 0.5) / kSteps;
      const double seen = bragg + reach * u * u;
      const double ratio = std::cos(seen) / std::cos(bragg);
      const double h = std::sqrt(std::max(ratio * ratio - 1, 0.0));
      if (!(h > 0) || h > 2 * c.divergence) {
        continue;
      }
      // |d2φ/du| = 2|D|u
      const double weight =
          (2 * c.divergence - h) / (h * std::fabs(std::cos(seen))) * 2 * std::fabs(reach) * u;
      const double offset = (seen - bragg) / kDegree;
      weights += weight;
      first += weight * offset;
      second += weight * offset * offset;
    }
    first /= weights;
    second /= weights;
    const AxialSpread spread = axial_spread(c.two_theta, c.divergence, kMostAxialNodes);
    double mean = 0, square = 0;
    for (std::size_t k = 0; k < spread.count; ++k) {
      mean += spread.share[k] * spread.offset[k];
      square += spread.share[k] * spread.offset[k] * spread.offset[k];
    }
    EXPECT_NEAR(mean, first, 0.002 * std::fabs(first)) << c.two_theta;
    EXPECT_NEAR(square, second, 0.005 * second) << c.two_theta;
  }
}

TEST(AxialDivergence, NoDivergenceIsOneAngleAndTheEndsOfTheArcCutTheTail) {
  const AxialSpread none = axial_spread(20, 0, 30);
  ASSERT_EQ(none.count, 1u);
  EXPECT_EQ(none.offset[0], 0);
  EXPECT_EQ(none.share[0], 1);
  EXPECT_EQ(axial_nodes_for(20, 0, 0.1), 1u);
  EXPECT_EQ(axial_tail(20, 0), 0);
  // At 2° the steepest rays of 0.05 miss the arc: the tail reaches to 0°, and the angles
  // kept all lie on it.
  EXPECT_DOUBLE_EQ(axial_tail(2, 0.05), -2);
  const AxialSpread low = axial_spread(2, 0.05, 40);
  ASSERT_GT(low.count, 0u);
  EXPECT_LT(low.count, 40u);
  for (std::size_t k = 0; k < low.count; ++k) {
    EXPECT_GT(2 + low.offset[k], 0);
    EXPECT_LE(low.offset[k], 0);
  }
  // The nodes follow the tail's length in widths, within their bounds: at 30° a divergence of
  // 0.03 leaves a tail of 0.179°, 1.8 widths of 0.1°; at 90° none.
  EXPECT_EQ(axial_nodes_for(30, 0.03, 0.1), 13u);
  EXPECT_EQ(axial_nodes_for(90, 0.03, 0.1), 1u);
  EXPECT_EQ(axial_nodes_for(5, 0.05, 0.01), kMostAxialNodes);
  // One angle where the tail is short: at the centroid, a²/(3 tan 2θ) off.
  const AxialSpread moved = axial_spread(30, 0.03, 1);
  ASSERT_EQ(moved.count, 1u);
  EXPECT_NEAR(moved.offset[0],
              -0.0009 / (3 * std::tan(std::numbers::pi / 6)) * 180 / std::numbers::pi, 1e-4);
  EXPECT_EQ(moved.share[0], 1);
}

}  // namespace
}  // namespace indexprep
