#include "search/pattern_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "tests/support/search_figures.h"
#include "tests/support/synthetic_patterns.h"

namespace indexprep {
namespace {

TEST(PeakSearch, FindsTheResolvableLinesOfKnownCellsWhereTheyAre) {
  // Several lattices, both radiations, widths 0.03 to 0.2°, counts from a few hundred to
  // twenty thousand at the strongest line, a slope, a hump and a zero shift.
  SyntheticScan cubic;
  cubic.cell = {"cubic", 5.4309, 5.4309, 5.4309, 90, 90, 90};
  cubic.zero_shift = 0.021;
  cubic.strongest = 20000;
  cubic.to = 130;
  SyntheticScan tetragonal;
  tetragonal.cell = {"tetragonal", 6.21, 6.21, 4.13, 90, 90, 90};
  tetragonal.fwhm_low = 0.03;
  tetragonal.fwhm_high = 0.06;
  tetragonal.strongest = 2000;
  tetragonal.background = 80;
  tetragonal.seed = 2;
  SyntheticScan hexagonal;
  hexagonal.cell = {"hexagonal", 5.02, 5.02, 8.11, 90, 90, 120};
  hexagonal.alpha2 = 0;
  hexagonal.alpha1 = 1.5406;
  hexagonal.fwhm_low = 0.12;
  hexagonal.fwhm_high = 0.2;
  hexagonal.step = 0.02;
  hexagonal.strongest = 600;
  hexagonal.background = 60;
  hexagonal.slope = -0.3;
  hexagonal.hump = 80;
  hexagonal.zero_shift = -0.035;
  hexagonal.seed = 3;
  SyntheticScan orthorhombic;
  orthorhombic.cell = {"orthorhombic", 7.13, 9.31, 5.22, 90, 90, 90};
  orthorhombic.fwhm_low = 0.08;
  orthorhombic.fwhm_high = 0.15;
  orthorhombic.strongest = 1000;
  orthorhombic.eta = 0.7;
  orthorhombic.seed = 4;
  SyntheticScan monoclinic;
  monoclinic.cell = {"monoclinic", 9.52, 6.21, 7.73, 90, 104.2, 90};
  monoclinic.fwhm_low = 0.06;
  monoclinic.fwhm_high = 0.1;
  monoclinic.strongest = 400;
  monoclinic.background = 100;
  monoclinic.slope = -0.5;
  monoclinic.hump = 120;
  monoclinic.zero_shift = 0.012;
  monoclinic.seed = 5;
  SyntheticScan triclinic;
  triclinic.cell = {"triclinic", 6.13, 7.34, 8.21, 81.2, 77.5, 69.3};
  triclinic.alpha2 = 0;
  triclinic.alpha1 = 1.5406;
  triclinic.fwhm_low = 0.03;
  triclinic.fwhm_high = 0.05;
  triclinic.step = 0.005;
  triclinic.to = 50;
  triclinic.strongest = 5000;
  triclinic.eta = 0.2;
  triclinic.seed = 6;
  const SyntheticScan scans[] = {cubic, tetragonal, hexagonal, orthorhombic, monoclinic, triclinic};
  for (const SyntheticScan& scan : scans) {
    const SyntheticPattern made = synthetic_pattern(scan);
    const FoundPeaks found = find_peaks(made.pattern, SearchSettings{});
    const Figures figures = measured(made, found);
    std::printf(
        "%-12s %s fwhm %.2f-%.2f top %6.0f: %2d of %2d resolvable found (to %.1f deg), position "
        "error median "
        "%.4f max %.4f deg; %d peaks, %d Ka2 set apart, %d Ka2 listed, %d blends, %d spurious; "
        "smoothing %d points\n",
        scan.cell.name.c_str(), scan.alpha2 > 0 ? "Ka1+Ka2" : "Ka1    ", scan.fwhm_low,
        scan.fwhm_high, scan.strongest, figures.found, figures.resolvable, figures.span_end,
        figures.median_error, figures.largest_error, figures.peaks, figures.set_apart,
        figures.companions_listed, figures.blends, figures.spurious, found.smoothing_points);
    EXPECT_EQ(figures.resolvable, 20) << scan.cell.name;
    EXPECT_GE(figures.found, 0.95 * figures.resolvable) << scan.cell.name;
    EXPECT_LE(figures.median_error, 0.005) << scan.cell.name;
    EXPECT_LE(figures.largest_error, 0.02) << scan.cell.name;
    EXPECT_EQ(figures.companions_listed, 0) << scan.cell.name;
    if (scan.alpha2 == 0) {
      EXPECT_TRUE(found.set_apart.empty()) << scan.cell.name;  // nothing is doubled
    }
  }
}

TEST(PeakSearch, FindsNothingInNoiseAlone) {
  struct Case {
    double background;
    double step;
    std::uint32_t seed;
  };
  const Case cases[] = {{3, 0.01, 11}, {30, 0.01, 12}, {300, 0.02, 13}, {10000, 0.005, 14}};
  for (const Case& c : cases) {
    SyntheticScan scan;
    scan.cell = {"none", 5, 5, 5, 90, 90, 90};
    scan.lines = false;
    scan.background = c.background;
    scan.slope = -c.background / 200;
    scan.hump = c.background / 2;
    scan.step = c.step;
    scan.seed = c.seed;
    const SyntheticPattern made = synthetic_pattern(scan);
    const FoundPeaks found = find_peaks(made.pattern, SearchSettings{});
    std::printf("noise alone, %6.0f counts, %zu points: %zu peaks\n", c.background,
                made.pattern.two_theta.size(), found.peaks.size());
    EXPECT_TRUE(found.peaks.empty()) << c.background;
  }
}

TEST(PeakSearch, SearchesTheRangeAndWithTheSmoothingAsked) {
  SyntheticScan scan;
  scan.cell = {"cubic", 5.4309, 5.4309, 5.4309, 90, 90, 90};
  const SyntheticPattern made = synthetic_pattern(scan);
  SearchSettings settings;
  settings.from = 30;
  settings.to = 50;
  settings.smoothing_points = 8;
  const FoundPeaks found = find_peaks(made.pattern, settings);
  EXPECT_EQ(found.smoothing_points, 9);  // the next odd number
  EXPECT_DOUBLE_EQ(found.from, 30);
  EXPECT_DOUBLE_EQ(found.to, 50);
  EXPECT_DOUBLE_EQ(found.threshold, 3);
  ASSERT_FALSE(found.peaks.empty());
  int inside = 0;
  for (const SyntheticLine& line : made.lines) {
    inside += line.two_theta > 30.2 && line.two_theta < 49.8 ? 1 : 0;
  }
  EXPECT_EQ(static_cast<int>(found.peaks.size()), inside);
  for (const FoundPeak& peak : found.peaks) {
    EXPECT_GE(peak.two_theta, 29.9);
    EXPECT_LE(peak.two_theta, 50.1);
  }
  EXPECT_EQ(found.background.size(), made.pattern.two_theta.size());
  EXPECT_EQ(found.profile.size(), made.pattern.two_theta.size());

  Pattern short_one = made.pattern;
  short_one.two_theta.resize(14);
  short_one.intensity.resize(14);
  short_one.esd.resize(14);
  EXPECT_EQ(find_peaks(short_one, SearchSettings{}).problem, "fewer than 15 points");
  settings.threshold = 0;
  EXPECT_EQ(find_peaks(made.pattern, settings).problem, "a threshold that is not positive");
}

// The scan runs 5-70° at 0.01°: a range that holds too few of its points to search is refused
// by what it holds.
TEST(PeakSearch, RefusesARangeThatHoldsTooFewPoints) {
  SyntheticScan scan;
  scan.cell = {"cubic", 5.4309, 5.4309, 5.4309, 90, 90, 90};
  const SyntheticPattern made = synthetic_pattern(scan);
  struct Case {
    double from, to;
    std::string problem;
  };
  const Case cases[] = {
      {60, 90, ""},
      {0, 20, ""},
      {69.855, 75, ""},  // 15 points
      {75, 90, "the range 75.00-90.00 deg holds no point of the pattern (5.00-70.00 deg)"},
      {0, 4, "the range 0.00-4.00 deg holds no point of the pattern (5.00-70.00 deg)"},
      {69.8951, 75, "the range 69.90-75.00 deg holds 11 points of the pattern (5.00-70.00 deg)"},
  };
  for (const Case& c : cases) {
    SearchSettings settings;
    settings.from = c.from;
    settings.to = c.to;
    const FoundPeaks found = find_peaks(made.pattern, settings);
    EXPECT_EQ(found.problem, c.problem) << c.from;
    EXPECT_EQ(found.peaks.empty(), !c.problem.empty() || c.from > 69) << c.from;
  }
}

TEST(PeakSearch, TenThousandPointsToFittedPeaksInMilliseconds) {
  // 5 to 105° at 0.01°: a cubic cell's few dozen lines, and an orthorhombic one's two hundred
  // with their twins crowding from 40° up.
  const SyntheticCell cells[] = {{"cubic", 5.4309, 5.4309, 5.4309, 90, 90, 90},
                                 {"orthorhombic", 7.13, 9.31, 5.22, 90, 90, 90}};
  for (const SyntheticCell& cell : cells) {
    SyntheticScan scan;
    scan.cell = cell;
    scan.from = 5;
    scan.to = 105;
    const SyntheticPattern made = synthetic_pattern(scan);
    ASSERT_EQ(made.pattern.two_theta.size(), 10001u);
    const auto start = std::chrono::steady_clock::now();
    FoundPeaks found;
    constexpr int kRuns = 5;
    for (int run = 0; run < kRuns; ++run) {
      found = find_peaks(made.pattern, SearchSettings{});
    }
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        kRuns;
    std::printf("%-12s 10,001 points to %zu fitted peaks (%zu Ka2 set apart): %.1f ms\n",
                cell.name.c_str(), found.peaks.size(), found.set_apart.size(), milliseconds);
    // Loose enough for an emulated processor, tight enough to catch a search gone quadratic.
    EXPECT_LT(milliseconds, 10000);
  }
}

}  // namespace
}  // namespace indexprep
