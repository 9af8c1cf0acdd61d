#include "search/background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "search/pattern_search.h"
#include "tests/support/synthetic_patterns.h"

namespace indexprep {
namespace {

double true_background(const SyntheticScan& scan, double x) {
  const double u = (x - scan.hump_centre) / scan.hump_fwhm;
  return scan.background + scan.slope * (x - scan.from) +
         scan.hump * std::exp(-4 * std::log(2.0) * u * u);
}

// The background as clipped before the search and as reported after the fit, against the one
// the pattern was made with: over the points away from every line, and under the lines' tops.
TEST(Background, FollowsTheSlopeAndTheHumpNotTheLines) {
  SyntheticScan scan;
  scan.cell = {"tetragonal", 6.21, 6.21, 4.13, 90, 90, 90};
  scan.strongest = 3000;
  scan.background = 150;
  scan.slope = -1.2;
  scan.hump = 200;  // the hump more than doubles the background at 22°
  scan.seed = 8;
  const SyntheticPattern made = synthetic_pattern(scan);
  const Pattern& pattern = made.pattern;
  const FoundPeaks found = find_peaks(pattern, SearchSettings{});
  const std::vector<double> clipped =
      estimated_background(pattern.intensity, found.typical_fwhm / scan.step);
  struct Measured {
    const char* name;
    const std::vector<double>* background;
  };
  for (const Measured& measured :
       {Measured{"clipped", &clipped}, Measured{"reported", &found.background}}) {
    std::vector<double> away;  // |error| in σ of a point, away from the lines
    double under_tops = 0;     // the largest error under a line's top, in its height
    for (std::size_t i = 0; i < pattern.two_theta.size(); ++i) {
      const double x = pattern.two_theta[i];
      const double truth = true_background(scan, x);
      const double error = (*measured.background)[i] - truth;
      const auto nearest =
          std::min_element(made.lines.begin(), made.lines.end(),
                           [x](const SyntheticLine& a, const SyntheticLine& b) {
                             return std::fabs(a.two_theta - x) < std::fabs(b.two_theta - x);
                           });
      const double distance = std::fabs(nearest->two_theta - x);
      if (distance > 5 * nearest->fwhm &&
          (nearest->companion == 0 || std::fabs(nearest->companion - x) > 5 * nearest->fwhm)) {
        away.push_back(std::fabs(error) / std::sqrt(truth));
      }
      if (distance < 0.5 * scan.step) {
        under_tops = std::max(under_tops, std::fabs(error) / nearest->height);
      }
    }
    std::sort(away.begin(), away.end());
    const double median = away[away.size() / 2];
    const double worst = away[away.size() * 99 / 100];
    std::printf(
        "background %s: away from the lines median %.2f, 99th percentile %.2f sigma; "
        "under the tops at most %.1f %% of the line\n",
        measured.name, median, worst, 100 * under_tops);
    EXPECT_LT(median, 1.0) << measured.name;
    EXPECT_LT(worst, 4.0) << measured.name;
    EXPECT_LT(under_tops, 0.15) << measured.name;
  }
}

}  // namespace
}  // namespace indexprep
