// The pattern written back as columns reads back as the same pattern: every real pattern beside
// the project, its points to the last bit and its radiation, and a file cut short is refused.
#include "patterns/xye_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/pattern_format.h"
#include "patterns/pattern_readers.h"
#include "tests/support/shared_patterns.h"

namespace indexprep {
namespace {

std::string xye_file(const Pattern& pattern) {
  std::string file;
  for (const std::string& line : xye_header(pattern, "source")) {
    file += line + "\r\n";
  }
  for (std::size_t point = 0; point < pattern.two_theta.size(); ++point) {
    file +=
        xye_point(pattern.two_theta[point], pattern.intensity[point], pattern.esd[point]) + "\r\n";
  }
  return file;
}

TEST(XyeRecords, NumbersReadBackExactly) {
  struct Case {
    double value;
    int least_decimals;
    const char* text;
  };
  // 0.1 + 0.2 is not the double nearest 0.3; √7393 has no short form (both as Python's
  // repr gives them).
  const Case cases[] = {
      {10.02, 5, "10.02000"},
      {0.1 + 0.2, 5, "0.30000000000000004"},
      {85.98255637046388, 4, "85.98255637046388"},
      {22.69535, 4, "22.69535"},
      {10.0, 4, "10.0000"},
      {0, 4, "0.0000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exact_decimal(c.value, c.least_decimals), c.text) << c.value;
  }
}

TEST(XyeRecords, RadiationIsStatedAsTheReaderTakesIt) {
  StatedWavelengths doublet{1.5406, 1.54439, 0.5, ""};
  EXPECT_EQ(xye_radiation_lines(doublet),
            (std::vector<std::string>{"##KALPHA1=1.5406", "##KALPHA2=1.54439", "##RATIO=0.5"}));
  StatedWavelengths monochromated{1.5406, 1.54439, 0, "", true};
  EXPECT_EQ(xye_radiation_lines(monochromated),
            (std::vector<std::string>{"##KALPHA1=1.5406", "##KALPHA2=1.54439", "##RATIO=0"}));
  StatedWavelengths unstated{1.5406, 1.54439, 0, ""};
  EXPECT_EQ(xye_radiation_lines(unstated),
            (std::vector<std::string>{"##KALPHA1=1.5406", "##KALPHA2=1.54439"}));
  StatedWavelengths neutrons{2.0785, 0, 0, "neutrons"};
  EXPECT_EQ(xye_radiation_lines(neutrons),
            (std::vector<std::string>{"##WAVELENGTH=2.0785", "##PROBE=neutrons"}));
  EXPECT_EQ(xye_radiation_lines({}), std::vector<std::string>{});
}

TEST(XyeRecords, EverySharedPatternReadsBackTheSame) {
  const char* const names[] = {"lab6_cu.raw", "lab6_cu_std.gsas", "hctz_sr.xye",
                               "znmof_neutron.cif", "unknown_cu.xrdml"};
  // A pattern missing beside the checkout skips its own case, not those after it.
  std::string missing;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::optional<std::string> bytes = testing::shared_pattern(name);
    if (!bytes) {
      missing += std::string(" ") + name;
      continue;
    }
    const PatternRead first = read_pattern(*bytes, {});
    ASSERT_TRUE(first.ok()) << first.problem;
    const PatternRead again = read_plain_columns(xye_file(first.pattern), {});
    ASSERT_TRUE(again.ok()) << again.problem;
    EXPECT_EQ(again.pattern.two_theta, first.pattern.two_theta);
    EXPECT_EQ(again.pattern.intensity, first.pattern.intensity);
    EXPECT_EQ(again.pattern.esd, first.pattern.esd);
    EXPECT_EQ(again.pattern.wavelengths.alpha1, first.pattern.wavelengths.alpha1);
    EXPECT_EQ(again.pattern.wavelengths.alpha2, first.pattern.wavelengths.alpha2);
    EXPECT_EQ(again.pattern.wavelengths.ratio, first.pattern.wavelengths.ratio);
    EXPECT_EQ(again.pattern.wavelengths.probe, first.pattern.wavelengths.probe);
    // The columns' step is worked out from their points, a format's may be its header's: the
    // same to the last bits a processor's fused multiply-add leaves.
    EXPECT_NEAR(again.pattern.step, first.pattern.step, 1e-12 * first.pattern.step);
  }
  if (!missing.empty()) {
    GTEST_SKIP() << "not checked, no pattern:" << missing;
  }
}

// A file that lost its end (a full disk, a size limit, a copy stopped) holds fewer rows than
// its header counts; one whose count is no number is refused as well.
TEST(XyeRecords, AFileCutShortIsRefused) {
  Pattern pattern;
  pattern.two_theta = {10, 10.02, 10.04};
  pattern.intensity = {5, 7, 9};
  pattern.esd = {2, 3, 3};
  const std::string whole = xye_file(pattern);
  ASSERT_TRUE(read_plain_columns(whole, {}).ok());
  const std::string cut = whole.substr(0, whole.rfind("10.04000"));
  EXPECT_EQ(read_plain_columns(cut, {}).problem,
            "plain columns: declares 3 points, the data hold 2");
  EXPECT_EQ(read_plain_columns("##NPOINTS=three\n10 1\n", {}).problem,
            "plain columns: line 1: ##NPOINTS=three is no count of points");
}

}  // namespace
}  // namespace indexprep
