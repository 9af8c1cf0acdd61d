#include "search/line_width.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "search/pattern_search.h"
#include "tests/support/search_figures.h"
#include "tests/support/synthetic_patterns.h"

namespace indexprep {
namespace {

TEST(LineWidth, WeakBroadLinesAreMeasuredAndFoundWithoutBeingToldTheirWidth) {
  // No line stands ten σ of a point above the background: the width is measured on means of
  // more points, the smoothing follows it, and the lines are found as a user's --smoothing of
  // their width finds them.
  struct Case {
    const char* name;
    SyntheticScan scan;
  };
  SyntheticScan cubic;
  cubic.cell = {"cubic", 5.4309, 5.4309, 5.4309, 90, 90, 90};
  cubic.to = 130;
  cubic.fwhm_low = 0.25;
  cubic.fwhm_high = 0.4;
  cubic.step = 0.02;
  cubic.strongest = 100;
  cubic.background = 150;
  cubic.slope = -0.1;
  cubic.hump = 20;
  cubic.seed = 31;
  SyntheticScan hexagonal;
  hexagonal.cell = {"hexagonal", 5.02, 5.02, 8.11, 90, 90, 120};
  hexagonal.alpha2 = 0;
  hexagonal.fwhm_low = 0.15;
  hexagonal.fwhm_high = 0.2;
  hexagonal.strongest = 80;
  hexagonal.background = 70;
  hexagonal.slope = -0.3;
  hexagonal.hump = 30;
  hexagonal.seed = 33;
  const Case cases[] = {{"cubic", cubic}, {"hexagonal", hexagonal}};
  for (const Case& c : cases) {
    const SyntheticPattern made = synthetic_pattern(c.scan);
    const FoundPeaks found = find_peaks(made.pattern, SearchSettings{});
    const Figures figures = measured(made, found);
    const double drawn_width = (c.scan.fwhm_low + c.scan.fwhm_high) / 2;
    std::printf(
        "%-10s top %3.0f over %3.0f, fwhm %.2f-%.2f: width %.3f, smoothing %d; %d of %d found, "
        "median %.4f max %.4f, %d spurious\n",
        c.name, c.scan.strongest, c.scan.background, c.scan.fwhm_low, c.scan.fwhm_high,
        found.typical_fwhm, found.smoothing_points, figures.found, figures.resolvable,
        figures.median_error, figures.largest_error, figures.spurious);
    EXPECT_NEAR(found.typical_fwhm, drawn_width, 0.25 * drawn_width) << c.name;
    EXPECT_GE(figures.resolvable, 7) << c.name;
    EXPECT_GE(figures.found, 0.85 * figures.resolvable) << c.name;
    EXPECT_LE(figures.median_error, 0.01) << c.name;
    EXPECT_EQ(figures.spurious, 0) << c.name;
  }
}

TEST(LineWidth, AShoulderOnAStrongerLineIsALineOfItsOwn) {
  // Each of four lines with a weaker one on its high side, a little more than a width away:
  // the second derivative has a minimum of its own there.
  struct Case {
    double fwhm;
    double apart;  // in widths
    double share;  // of the stronger line's height
    double step;
    double strongest;
  };
  const Case cases[] = {{0.08, 1.2, 0.3, 0.01, 4000}, {0.1, 1.1, 0.4, 0.01, 4000},
                        {0.2, 1.3, 0.2, 0.02, 4000},  {0.05, 1.3, 0.15, 0.005, 4000},
                        {0.3, 1.2, 0.1, 0.02, 4000},  {0.1, 1.3, 0.3, 0.01, 600}};
  for (const Case& c : cases) {
    SyntheticScan scan;
    scan.cell = {"none", 5, 5, 5, 90, 90, 90};
    scan.lines = false;
    scan.alpha2 = 0;
    scan.background = 100;
    scan.slope = -0.2;
    scan.hump = 40;
    scan.step = c.step;
    scan.from = 10;
    scan.to = 50;
    for (const double at : {14.0, 22.0, 31.0, 43.0}) {
      scan.drawn.push_back({at, c.strongest, c.fwhm, true});
      scan.drawn.push_back({at + c.apart * c.fwhm, c.share * c.strongest, c.fwhm, true});
    }
    const SyntheticPattern made = synthetic_pattern(scan);
    const FoundPeaks found = find_peaks(made.pattern, SearchSettings{});
    int lines_found = 0;
    for (const DrawnPeak& drawn : scan.drawn) {
      for (const FoundPeak& peak : found.peaks) {
        if (std::fabs(peak.two_theta - drawn.two_theta) < 0.25 * c.fwhm) {
          ++lines_found;
          break;
        }
      }
    }
    std::printf("shoulder fwhm %.2f apart %.1f share %.2f top %4.0f: %d of 8 found, %zu peaks\n",
                c.fwhm, c.apart, c.share, c.strongest, lines_found, found.peaks.size());
    EXPECT_EQ(lines_found, 8) << c.fwhm << " " << c.apart;
    EXPECT_EQ(found.peaks.size(), 8U) << c.fwhm << " " << c.apart;
  }
}

}  // namespace
}  // namespace indexprep
