// The known points of the XML and zip formats' tests: 10.00 to 10.08° in steps of 0.02, counts
// whose roots are whole (σ 10, 12, 1, 50, 9), as each test's file writes them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "patterns/pattern.h"

namespace indexprep::test_support {

inline void expect_known_points(const Pattern& pattern) {
  ASSERT_EQ(pattern.two_theta.size(), 5u);
  const double two_theta[] = {10.00, 10.02, 10.04, 10.06, 10.08};
  const double intensity[] = {100, 144, 0, 2500, 81};
  const double esd[] = {10, 12, 1, 50, 9};
  for (std::size_t point = 0; point < 5; ++point) {
    EXPECT_NEAR(pattern.two_theta[point], two_theta[point], 1e-12);
    EXPECT_EQ(pattern.intensity[point], intensity[point]);
    EXPECT_EQ(pattern.esd[point], esd[point]);
  }
  EXPECT_NEAR(pattern.step, 0.02, 1e-12);
}

}  // namespace indexprep::test_support
