// The σ of a pattern's points, and the peaks they make the search find: the same counts
// written as counts, counts per second, normalised, background subtracted or counted ten
// times over give the counts' peaks, and noise alone at any scale none.
#include "search/point_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "search/pattern_search.h"
#include "tests/support/synthetic_patterns.h"

namespace indexprep {
namespace {

// The background the synthetic pattern draws under its lines.
double drawn_background(const SyntheticScan& scan, double x) {
  const double u = (x - scan.hump_centre) / scan.hump_fwhm;
  return scan.background + scan.slope * (x - scan.from) +
         scan.hump * std::exp(-4 * std::log(2.0) * u * u);
}

// The pattern as a reader would give values that are not counts: σ not from the file, and
// the readers' √max(I, 1) beside them, which is what the run must not take.
Pattern rewritten(Pattern pattern, const std::function<double(double, double)>& value,
                  bool counts) {
  for (std::size_t i = 0; i < pattern.intensity.size(); ++i) {
    pattern.intensity[i] = value(pattern.two_theta[i], pattern.intensity[i]);
    pattern.esd[i] = std::sqrt(std::max(pattern.intensity[i], 1.0));
  }
  pattern.counts = counts;
  return pattern;
}

FoundPeaks searched(Pattern pattern) {
  const PointNoise noise = point_noise(pattern);
  EXPECT_EQ(noise.problem, "");
  pattern.esd = noise.esd;
  return find_peaks(pattern, SearchSettings{});
}

TEST(PointNoise, EveryScaleOfTheSameCountsGivesTheCountsPeaks) {
  const SyntheticScan scan = lanthanum_hexaboride_counts(true);
  const Pattern counts = synthetic_pattern(scan).pattern;
  const FoundPeaks reference = searched(counts);
  ASSERT_GE(reference.peaks.size(), 8u);
  struct Case {
    const char* what;
    std::function<double(double, double)> value;
    bool counts;
    const char* said;
  };
  const Case cases[] = {
      {"counts per second", [](double, double i) { return 100 * i; }, false,
       "noise measured in the data (not counts)"},
      {"normalised", [](double, double i) { return 1e-4 * i; }, false,
       "noise measured in the data (not counts)"},
      {"background subtracted", [&](double x, double i) { return i - drawn_background(scan, x); },
       false, "noise measured in the data (not counts)"},
      {"counted ten times over", [](double, double i) { return 10 * i; }, true,
       "noise measured in the data (they scatter 3 times as much as counts)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Pattern pattern = rewritten(counts, c.value, c.counts);
    EXPECT_EQ(point_noise(pattern).said, c.said);
    const FoundPeaks found = searched(pattern);
    ASSERT_EQ(found.peaks.size(), reference.peaks.size());
    for (std::size_t k = 0; k < found.peaks.size(); ++k) {
      EXPECT_NEAR(found.peaks[k].two_theta, reference.peaks[k].two_theta, 0.002) << k;
    }
  }
}

TEST(PointNoise, NoiseAloneGivesNoPeakAtAnyScale) {
  const Pattern noise = synthetic_pattern(lanthanum_hexaboride_counts(false)).pattern;
  // Some 60 counts a step under no line, as counts, a hundred times over, and normalised.
  for (const double scale : {1.0, 100.0, 1e-4}) {
    SCOPED_TRACE(scale);
    const FoundPeaks found = searched(rewritten(
        noise, [scale](double, double i) { return scale * i; }, scale == 1));
    EXPECT_EQ(found.peaks.size(), 0u);
  }
}

TEST(PointNoise, AFilesEsdsAreTakenAndNoneMayBeZero) {
  Pattern pattern = synthetic_pattern(lanthanum_hexaboride_counts(true)).pattern;
  pattern.esd_from_file = true;
  pattern.counts = false;
  for (double& esd : pattern.esd) {
    esd *= 2;
  }
  const PointNoise taken = point_noise(pattern);
  EXPECT_EQ(taken.esd, pattern.esd);
  EXPECT_EQ(taken.said, "");
  pattern.esd[7] = 0;
  pattern.esd[9] = -1;
  EXPECT_EQ(point_noise(pattern).problem,
            "an esd of 0 or below at 2 points, the first at point 8: no measured point is exact");
}

// The scatter of counts is their own: the variance measured is the level's, for counts and for
// counts of another scale, however the background runs.
TEST(PointNoise, TheScatterOfCountsIsMeasuredAsTheirLevel) {
  const Pattern counts = synthetic_pattern(lanthanum_hexaboride_counts(true)).pattern;
  const MeasuredNoise own = measured_noise(counts.intensity);
  EXPECT_NEAR(own.against_counts, 1, 0.15);
  EXPECT_NEAR(own.level_part, 1, 0.15);
  std::vector<double> scaled = counts.intensity;
  for (double& value : scaled) {
    value *= 100;
  }
  EXPECT_NEAR(measured_noise(scaled).level_part, 100, 15);
}

}  // namespace
}  // namespace indexprep
