// The search's settings written as a run says them and read back: every setting a search takes
// comes back as it was, and the pattern searched again is given what the first search was.
#include "search/searched_settings.h"

#include <gtest/gtest.h>

namespace indexprep {
namespace {

struct RoundTrip {
  const char* name;
  double threshold;
  int smoothing;
  double from, to;
  bool axial;
  StatedWavelengths radiation;
  const char* said;
};

TEST(SearchedSettings, EverySettingReadsBackAsWritten) {
  const RoundTrip cases[] = {
      {"a Cu doublet",
       3,
       11,
       5,
       80,
       false,
       {1.540598, 1.544426, 0, "", false},
       "threshold 3 sigma, smoothing 11 points, 5.00-80.00 deg, Cu Ka1/Ka2 1.540598/1.544426"},
      {"tails fitted, neutrons",
       2.5,
       7,
       1.5,
       166.25,
       true,
       {2.0785, 0, 0, "neutrons", false},
       "threshold 2.5 sigma, smoothing 7 points, 1.50-166.25 deg, axial divergence 0.0345, "
       "2.0785 A neutrons"},
      {"Kα1 alone, tails fitted",
       0.75,
       201,
       10.25,
       60,
       true,
       {1.540598, 0, 0, "", false},
       "threshold 0.75 sigma, smoothing 201 points, 10.25-60.00 deg, axial divergence 0.0345, "
       "1.540598 A"},
      {"a pair of no anode",
       1000,
       5,
       0,
       180,
       false,
       {1.2, 1.21, 0, "", false},
       "threshold 1000 sigma, smoothing 5 points, 0.00-180.00 deg, Ka1/Ka2 1.2/1.21"},
      {"no radiation",
       3,
       9,
       20,
       40,
       false,
       {},
       "threshold 3 sigma, smoothing 9 points, 20.00-40.00 deg, no wavelength stated"},
  };
  for (const RoundTrip& c : cases) {
    FoundPeaks found;
    found.threshold = c.threshold;
    found.smoothing_points = c.smoothing;
    found.from = c.from;
    found.to = c.to;
    found.axial_fitted = c.axial;
    found.axial_divergence = 0.0345;
    const std::string said = searched_with_said(found, c.radiation);
    EXPECT_EQ(said, c.said) << c.name;
    const std::optional<SearchedWith> read = read_searched_with(said);
    ASSERT_TRUE(read) << c.name;
    EXPECT_EQ(read->settings.threshold, c.threshold) << c.name;
    EXPECT_EQ(read->settings.smoothing_points, c.smoothing) << c.name;
    EXPECT_EQ(read->settings.from, c.from) << c.name;
    EXPECT_EQ(read->settings.to, c.to) << c.name;
    EXPECT_EQ(read->settings.fit_axial_divergence, c.axial) << c.name;
    EXPECT_EQ(read->radiation.alpha1, c.radiation.alpha1) << c.name;
    EXPECT_EQ(read->radiation.alpha2, c.radiation.alpha2) << c.name;
    EXPECT_EQ(read->radiation.probe, c.radiation.probe) << c.name;
  }
}

TEST(SearchedSettings, WordsThatSayLessThanTheSettingsAreNotRead) {
  for (const char* said : {"", "threshold 3 sigma", "threshold 3 sigma, smoothing 7 points, 5.00-",
                           "threshold x sigma, smoothing 7 points, 5.00-80.00 deg, 1.5 A"}) {
    EXPECT_FALSE(read_searched_with(said)) << said;
  }
}

// A pattern searched again is given the radiation the first search had: the file's own where
// the words name its lines, Kα1 alone where they name one line of the file's two, theirs where
// the file states none.
TEST(SearchedSettings, ThePatternSearchedAgainHasTheRadiationSearchedWith) {
  const StatedWavelengths file_doublet = {1.5406, 1.5444, 0.48, "", true};
  const StatedWavelengths copper = {1.540598, 1.544426, 0, "", false};
  struct Case {
    const char* name;
    StatedWavelengths file, said, searched;
  } cases[] = {
      {"the file's own", file_doublet, {1.5406, 1.5444, 0, "", false}, file_doublet},
      {"Kα1 alone", file_doublet, {1.5406, 0, 0, "", false}, {1.5406, 0, 0, "", true}},
      {"an anode for a file of none", {}, copper, copper},
      {"none said", file_doublet, {}, file_doublet},
  };
  for (const Case& c : cases) {
    Pattern pattern;
    pattern.wavelengths = c.file;
    SearchedWith searched;
    searched.radiation = c.said;
    EXPECT_FALSE(search_again(pattern, searched).problem.empty()) << c.name;  // no points
    EXPECT_EQ(pattern.wavelengths.alpha1, c.searched.alpha1) << c.name;
    EXPECT_EQ(pattern.wavelengths.alpha2, c.searched.alpha2) << c.name;
    EXPECT_EQ(pattern.wavelengths.ratio, c.searched.ratio) << c.name;
    EXPECT_EQ(pattern.wavelengths.ratio_stated, c.searched.ratio_stated) << c.name;
  }
}

}  // namespace
}  // namespace indexprep
