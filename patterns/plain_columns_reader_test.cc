// Plain column files written here (xye with the wavelength line, csv, chi, `##` headers, a
// semicolon file with decimal commas) and the real xye of a synchrotron scan.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "patterns/pattern_readers.h"
#include "tests/support/shared_patterns.h"

namespace indexprep {
namespace {

struct ColumnsCase {
  const char* name;
  std::string text;
  PlainColumns columns;
  std::vector<double> two_theta;
  std::vector<double> intensity;
  std::vector<double> esd;
  bool esd_from_file;
  double alpha1;
};

TEST(PlainColumnsReader, Layouts) {
  const ColumnsCase cases[] = {
      {"xye with the wavelength line",
       "1.1294\n 5.000 81.96 10.952\n 5.004 71.25 10.284\n 5.008 72.40 10.343\n",
       {},
       {5.0, 5.004, 5.008},
       {81.96, 71.25, 72.40},
       {10.952, 10.284, 10.343},
       true,
       1.1294},
      {"xy with comments and a header of names",
       "# from the beamline\n! and more\n2theta intensity\n"
       "10.0 100\n10.1 400\n10.2 900\n",
       {},
       {10.0, 10.1, 10.2},
       {100, 400, 900},
       {10, 20, 30},
       false,
       0},
      {"## headers",
       "##WAVELENGTH=0.7093\n##LAMBDA2=0.71359\n10.0,100,11\n10.1,400,21\n",
       {},
       {10.0, 10.1},
       {100, 400},
       {11, 21},
       true,
       0.7093},
      {"an esd on some rows only: σ from the counts",
       "10.0 100 11\n10.1 400\n",
       {},
       {10.0, 10.1},
       {100, 400},
       {10, 20},
       false,
       0},
      {"semicolons and decimal commas",
       "'exported\n10,0;100\n10,1;400\n",
       {},
       {10.0, 10.1},
       {100, 400},
       {10, 20},
       false,
       0},
      {"chi: title, axis names, a count",
       "quartz.chi\n2-Theta Angle (Degrees)\nIntensity\n       2\n"
       "  1.000000e+01  1.000000e+02\n  1.010000e+01  4.000000e+02\n",
       {},
       {10.0, 10.1},
       {100, 400},
       {10, 20},
       false,
       0},
      {"columns picked, no esd",
       "1 10.0 5 100\n2 10.1 6 400\n",
       {.two_theta = 2, .intensity = 4, .esd = 0},
       {10.0, 10.1},
       {100, 400},
       {10, 20},
       false,
       0},
      {"2theta and intensity picked as 2 and 3: the third column is no esd",
       "1 10.0 100\n2 10.1 400\n",
       {.two_theta = 2, .intensity = 3, .esd = 3},
       {10.0, 10.1},
       {100, 400},
       {10, 20},
       false,
       0},
      {"tabs",
       "10.0\t100\t9.5\n10.1\t400\t19.5\n",
       {},
       {10.0, 10.1},
       {100, 400},
       {9.5, 19.5},
       true,
       0},
  };
  for (const ColumnsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PatternRead read = read_plain_columns(c.text, c.columns);
    ASSERT_TRUE(read.ok()) << read.problem;
    const Pattern& p = read.pattern;
    EXPECT_EQ(p.format, "plain columns");
    EXPECT_EQ(p.two_theta, c.two_theta);
    EXPECT_EQ(p.intensity, c.intensity);
    EXPECT_EQ(p.esd, c.esd);
    EXPECT_EQ(p.esd_from_file, c.esd_from_file);
    EXPECT_DOUBLE_EQ(p.wavelengths.alpha1, c.alpha1);
  }
}

TEST(PlainColumnsReader, HeaderKeysAndStep) {
  const PatternRead read = read_plain_columns(
      "##WAVELENGTH1=1.5406\n##WAVELENGTH2=1.5444\n##RATIO=0.5\n"
      "##SAMPLE=quartz\n10.00 1\n10.02 2\n10.04 3\n",
      {});
  ASSERT_TRUE(read.ok()) << read.problem;
  EXPECT_DOUBLE_EQ(read.pattern.wavelengths.alpha1, 1.5406);
  EXPECT_DOUBLE_EQ(read.pattern.wavelengths.alpha2, 1.5444);
  EXPECT_DOUBLE_EQ(read.pattern.wavelengths.ratio, 0.5);
  EXPECT_TRUE(read.pattern.wavelengths.ratio_stated);
  EXPECT_EQ(read.pattern.sample_name, "quartz");
  EXPECT_NEAR(read.pattern.step, 0.02, 1e-12);
  EXPECT_TRUE(read.pattern.counts);
  EXPECT_EQ(read_plain_columns("10.0 1\n10.1 2\n10.5 3\n", {}).pattern.step, 0);
}

// Hydrochlorothiazide at 1.1294 Å: 9751 rows from 5° to 44° by 0.004°, each with its esd (the
// first and last rows read outside this code).
TEST(PlainColumnsReader, RealXyeWithTheWavelengthLine) {
  const std::optional<std::string> bytes = testing::shared_pattern("hctz_sr.xye");
  if (!bytes) {
    GTEST_SKIP() << "no ../shared/patterns/hctz_sr.xye";
  }
  const PatternRead read = read_plain_columns(*bytes, {});
  ASSERT_TRUE(read.ok()) << read.problem;
  const Pattern& p = read.pattern;
  ASSERT_EQ(p.two_theta.size(), 9751U);
  EXPECT_DOUBLE_EQ(p.wavelengths.alpha1, 1.1294);
  EXPECT_EQ(p.two_theta.front(), 5.0);
  EXPECT_EQ(p.intensity.front(), 81.96);
  EXPECT_EQ(p.esd.front(), 10.952);
  EXPECT_EQ(p.two_theta.back(), 44.0);
  EXPECT_EQ(p.intensity.back(), 68.28);
  EXPECT_EQ(p.esd.back(), 3.540);
  EXPECT_TRUE(p.esd_from_file);
  EXPECT_NEAR(p.step, 0.004, 1e-12);
}

}  // namespace
}  // namespace indexprep
