#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "search/axial_divergence.h"
#include "search/pattern_search.h"
#include "tests/support/search_figures.h"
#include "tests/support/synthetic_patterns.h"

namespace indexprep {
namespace {

TEST(AsymmetricLines, StandAtTheirBraggAnglesWithTheTailsFitted) {
  // Lines drawn with the tails of axial divergence stand at their Bragg angles once the
  // tails are fitted, and the divergence comes out as drawn; a symmetric pattern fitted so
  // loses nothing. Without the fit the tails pull every low-angle line down.
  struct Case {
    const char* name;
    SyntheticScan scan;
    bool biased_without;  // the symmetric fit misses the figures
  };
  SyntheticScan laboratory;
  laboratory.cell = {"orthorhombic", 7.13, 9.31, 5.22, 90, 90, 90};
  laboratory.from = 8;
  laboratory.to = 45;
  laboratory.fwhm_low = 0.06;
  laboratory.axial_divergence = 0.025;
  laboratory.seed = 21;
  SyntheticScan neutrons;
  neutrons.cell = {"tetragonal", 14.3, 14.3, 8.1, 90, 90, 90};
  neutrons.alpha1 = 2.0785;
  neutrons.alpha2 = 0;
  neutrons.from = 8;
  neutrons.to = 120;
  neutrons.step = 0.05;
  neutrons.fwhm_low = 0.25;
  neutrons.fwhm_high = 0.35;
  neutrons.strongest = 8000;
  neutrons.background = 500;
  neutrons.hump = 0;
  neutrons.slope = -1;
  neutrons.axial_divergence = 0.035;
  neutrons.seed = 22;
  SyntheticScan symmetric = laboratory;
  symmetric.axial_divergence = 0;
  symmetric.seed = 23;
  const Case cases[] = {{"laboratory", laboratory, true},
                        {"neutrons", neutrons, true},
                        {"symmetric", symmetric, false}};
  for (const Case& c : cases) {
    const SyntheticPattern made = synthetic_pattern(c.scan);
    SearchSettings settings;
    settings.fit_axial_divergence = true;
    const FoundPeaks found = find_peaks(made.pattern, settings);
    const Figures figures = measured(made, found);
    const Figures without = measured(made, find_peaks(made.pattern, SearchSettings{}));
    std::printf(
        "%-10s divergence %.4f fitted %.4f: %2d of %2d found, error median %.4f max %.4f deg; "
        "symmetric fit: %2d found, median %.4f max %.4f\n",
        c.name, c.scan.axial_divergence, found.axial_divergence, figures.found, figures.resolvable,
        figures.median_error, figures.largest_error, without.found, without.median_error,
        without.largest_error);
    EXPECT_TRUE(found.axial_fitted) << c.name;
    if (c.scan.axial_divergence > 0) {
      EXPECT_NEAR(found.axial_divergence, c.scan.axial_divergence, 0.004) << c.name;
    } else {
      // Of no tail the lines tell only that it spans less than a quarter of their width,
      // below which a tail only moves a line.
      EXPECT_LT(std::fabs(axial_tail(c.scan.from, found.axial_divergence)), 0.25 * c.scan.fwhm_low)
          << c.name;
    }
    EXPECT_EQ(figures.resolvable, 20) << c.name;
    EXPECT_GE(figures.found, 0.95 * figures.resolvable) << c.name;
    EXPECT_LE(figures.median_error, 0.005) << c.name;
    EXPECT_LE(figures.largest_error, 0.02) << c.name;
    EXPECT_EQ(without.median_error > 0.005 || without.largest_error > 0.02, c.biased_without)
        << c.name;
  }
}

}  // namespace
}  // namespace indexprep
