#include "search/found_peaks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "search/line_profile.h"
#include "search/profile_fit.h"
#include "tests/support/synthetic_patterns.h"

namespace indexprep {
namespace {

FoundPeak peak_at(double two_theta, double area, double fwhm) {
  FoundPeak peak;
  peak.two_theta = two_theta;
  peak.area = area;
  peak.fwhm = fwhm;
  peak.fitted = true;
  return peak;
}

TEST(FoundPeaks, PeakTableKeepsTheLowestAnglesWithAreasScaledToAThousand) {
  FoundPeaks found;
  for (int i = 0; i < 300; ++i) {
    // Areas 1, 2, ... 300; the largest of the first 256 is 256.
    found.peaks.push_back(peak_at(10 + 0.1 * i, i + 1, 0.05 + 0.001 * i));
  }
  found.peaks[3].area = 0;
  const PeakTable table = peak_table_of(found);
  ASSERT_EQ(table.count, 256);
  EXPECT_FLOAT_EQ(table.two_theta[0], 10.0f);
  EXPECT_FLOAT_EQ(table.two_theta[255], static_cast<float>(10 + 0.1 * 255));
  EXPECT_EQ(table.intensity[255], 1000);  // 256 of 256
  EXPECT_EQ(table.intensity[127], 500);   // 128 of 256
  EXPECT_EQ(table.intensity[0], 4);       // 1/256 of 1000 is 3.9
  EXPECT_EQ(table.intensity[3], 1);       // a line found is never of no intensity
  EXPECT_FLOAT_EQ(table.width[10], 0.06f);
  EXPECT_EQ(table.largest, 1000);
  EXPECT_EQ(peak_table_of(FoundPeaks{}).count, 0);
}

TEST(LineProfile, Kalpha2AngleFromTheWavelengths) {
  const Doublet copper = doublet_of({1.540598, 1.544426, 0, ""});
  ASSERT_TRUE(copper.doubled());
  EXPECT_DOUBLE_EQ(copper.ratio, 0.5);
  double twin = 0;
  double slope = 0;
  ASSERT_TRUE(copper.companion(90.0, twin, slope));
  // 2·asin(1.544426/1.540598 · sin 45°), worked out in Python: 90.285086°.
  EXPECT_NEAR(twin, 90.285086, 1e-6);
  double back = 0;
  ASSERT_TRUE(copper.line_of_companion(twin, back));
  EXPECT_NEAR(back, 90.0, 1e-9);
  EXPECT_FALSE(doublet_of({1.540598, 0, 0, ""}).doubled());
  EXPECT_DOUBLE_EQ(doublet_of({1.540598, 1.544426, 0.48, ""}).ratio, 0.48);
  // A ratio the file states as 0 is a beam without Kα2; one it does not state is the anode's.
  EXPECT_FALSE(doublet_of({1.540598, 1.544426, 0, "", true}).doubled());
  EXPECT_DOUBLE_EQ(doublet_of({1.540598, 1.544426, 0.48, "", true}).ratio, 0.48);
  // The area of a pseudo-Voigt: π/2·H·w for the Lorentzian, √(π/4 ln 2)·H·w for the Gaussian.
  EXPECT_NEAR(pseudo_voigt_area(100, 0.1, 1), 15.70796, 1e-4);
  EXPECT_NEAR(pseudo_voigt_area(100, 0.1, 0), 10.64467, 1e-4);
}

// One doublet on a sloping background, fitted over many noise draws: the positions scatter
// as the fit's own esd says, about the true one.
TEST(ProfileFit, DoubletPositionsScatterAsTheirEsdSays) {
  const double true_position = 47.3;
  const Doublet copper = doublet_of({1.540598, 1.544426, 0, ""});
  double twin = 0;
  double slope = 0;
  ASSERT_TRUE(copper.companion(true_position, twin, slope));
  CountingNoise noise(99);
  double sum = 0;
  double sum_of_squares = 0;
  double esd_sum = 0;
  constexpr int kDraws = 40;
  for (int draw = 0; draw < kDraws; ++draw) {
    Pattern pattern;
    for (int i = 0; i <= 200; ++i) {
      const double x = 46.5 + 0.01 * i;
      const double mean = 150 + 20 * (x - 46.5) +
                          pseudo_voigt(x, true_position, 800, 0.08, 0.4).value +
                          pseudo_voigt(x, twin, 400, 0.08, 0.4).value;
      const double counts = noise.poisson(mean);
      pattern.two_theta.push_back(x);
      pattern.intensity.push_back(counts);
      pattern.esd.push_back(std::sqrt(std::max(counts, 1.0)));
    }
    const std::vector<double> background(pattern.two_theta.size(), 160);
    SearchMinimum start;
    start.two_theta = true_position + 0.02;
    start.height = 1100;
    start.fwhm = 0.1;
    const std::vector<FoundPeak> fitted = fitted_lines(pattern, background, {start}, copper);
    ASSERT_EQ(fitted.size(), 1u);
    ASSERT_TRUE(fitted[0].fitted);
    EXPECT_NEAR(fitted[0].fwhm, 0.08, 0.01);
    EXPECT_NEAR(fitted[0].height, 800, 60);
    sum += fitted[0].two_theta;
    sum_of_squares += fitted[0].two_theta * fitted[0].two_theta;
    esd_sum += fitted[0].two_theta_esd;
  }
  const double mean = sum / kDraws;
  const double scatter = std::sqrt(sum_of_squares / kDraws - mean * mean);
  const double esd = esd_sum / kDraws;
  std::printf("doublet at 47.3 deg: mean %.5f, scatter %.5f, mean esd %.5f deg\n", mean, scatter,
              esd);
  EXPECT_NEAR(mean, true_position, 3 * scatter / std::sqrt(kDraws) + 1e-5);
  EXPECT_GT(scatter, 0.6 * esd);
  EXPECT_LT(scatter, 1.5 * esd);
}

TEST(ProfileFit, AFitWithNothingToFitKeepsTheSearchPositionAndSaysSo) {
  // Flat noise where the search said a line was: the height runs to nothing.
  CountingNoise noise(5);
  Pattern pattern;
  for (int i = 0; i <= 100; ++i) {
    const double counts = noise.poisson(200);
    pattern.two_theta.push_back(30 + 0.01 * i);
    pattern.intensity.push_back(counts);
    pattern.esd.push_back(std::sqrt(counts));
  }
  const std::vector<double> background(pattern.two_theta.size(), 200);
  SearchMinimum start;
  start.two_theta = 30.5;
  start.height = 5;
  start.fwhm = 0.05;
  const std::vector<FoundPeak> fitted =
      fitted_lines(pattern, background, {start}, doublet_of({1.5406, 0, 0, ""}));
  ASSERT_EQ(fitted.size(), 1u);
  EXPECT_FALSE(fitted[0].fitted);
  EXPECT_DOUBLE_EQ(fitted[0].two_theta, 30.5);
  EXPECT_DOUBLE_EQ(fitted[0].fwhm, 0.05);
}

}  // namespace
}  // namespace indexprep
