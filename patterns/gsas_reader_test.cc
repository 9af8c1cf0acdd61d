// GSAS files written here as the GSAS manual lays out their records, and the real STD file of
// a LaB6 scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "patterns/pattern_readers.h"
#include "tests/support/shared_patterns.h"

namespace indexprep {
namespace {

// Twelve counts from 10° by 0.02°: two STD records of ten 8-column fields, the second short. The
// fourth field says 4 counters, so its σ is √(400/4).
const std::string kStd =
    "LaB6 on the lab diffractometer\n"
    "Instrument parameter      lab.prm\n"
    "BANK 1 12 2 CONST 1000.0 2.0 0 0 STD\n"
    "     100     150     200 4   400     300     250     200     150     120     110\n"
    "     105     100\n";

TEST(GsasReader, ConstStdWithCountersAndASecondBank) {
  const PatternRead read =
      read_gsas(kStd + "BANK 2 3 1 CONST 2000.0 2.0 0 0 STD\n       1       2       3\n");
  ASSERT_TRUE(read.ok()) << read.problem;
  const Pattern& p = read.pattern;
  EXPECT_EQ(p.format, "GSAS CONST STD");
  EXPECT_EQ(p.sample_name, "LaB6 on the lab diffractometer");
  ASSERT_EQ(p.two_theta.size(), 12U);
  EXPECT_DOUBLE_EQ(p.two_theta.front(), 10.0);
  EXPECT_DOUBLE_EQ(p.two_theta.back(), 10.22);
  EXPECT_DOUBLE_EQ(p.step, 0.02);
  const std::vector<double> counts = {100, 150, 200, 400, 300, 250, 200, 150, 120, 110, 105, 100};
  EXPECT_EQ(p.intensity, counts);
  EXPECT_DOUBLE_EQ(p.esd[0], 10.0);
  EXPECT_DOUBLE_EQ(p.esd[3], 10.0);  // √(400/4)
  EXPECT_DOUBLE_EQ(p.esd[4], std::sqrt(300.0));
  EXPECT_FALSE(p.esd_from_file);
  EXPECT_TRUE(p.counts);
  EXPECT_FALSE(p.wavelengths.any());
  EXPECT_EQ(p.not_taken, std::vector<std::string>{"a second bank"});
}

// Counts parted by blanks, the file ended by a DOS Ctrl-Z.
TEST(GsasReader, CountsWrittenFreeForm) {
  const PatternRead read =
      read_gsas("title\nBANK 1 12 2 CONST 400 1\n20 21 26 29 30 36 18 21 25 25\n20 21\n\x1A");
  ASSERT_TRUE(read.ok()) << read.problem;
  EXPECT_EQ(read.pattern.format, "GSAS CONST STD");
  EXPECT_DOUBLE_EQ(read.pattern.two_theta[11], 4.11);
  EXPECT_EQ(read.pattern.intensity[5], 36);
}

TEST(GsasReader, ConstEsdPairs) {
  const PatternRead read = read_gsas(
      "title\nBANK 1 6 2 CONST 1500.0 5.0 0 0 ESD\n"
      "   100.0    10.0   121.0    11.5   144.0    12.0   169.0    13.0   196.0    14.0\n"
      "   225.0    15.5\n");
  ASSERT_TRUE(read.ok()) << read.problem;
  const Pattern& p = read.pattern;
  EXPECT_EQ(p.format, "GSAS CONST ESD");
  EXPECT_EQ(p.intensity, (std::vector<double>{100, 121, 144, 169, 196, 225}));
  EXPECT_EQ(p.esd, (std::vector<double>{10, 11.5, 12, 13, 14, 15.5}));
  EXPECT_TRUE(p.esd_from_file);
  EXPECT_DOUBLE_EQ(p.two_theta[5], 15.25);
}

TEST(GsasReader, Fxye) {
  const PatternRead read = read_gsas(
      "title\n# a comment\nBANK 1 3 3 CONST 1500.0 2.0 0 0 FXYE\n"
      "     1500.000         23.55         0.3757\n"
      "     1502.000         22.82         0.3674\n"
      "     1504.000         22.37         0.3632\n");
  ASSERT_TRUE(read.ok()) << read.problem;
  const Pattern& p = read.pattern;
  EXPECT_EQ(p.format, "GSAS FXYE");
  EXPECT_EQ(p.two_theta, (std::vector<double>{15.0, 15.02, 15.04}));
  EXPECT_EQ(p.intensity, (std::vector<double>{23.55, 22.82, 22.37}));
  EXPECT_EQ(p.esd, (std::vector<double>{0.3757, 0.3674, 0.3632}));
  EXPECT_TRUE(p.esd_from_file);
  EXPECT_FALSE(p.counts);
  EXPECT_NEAR(p.step, 0.02, 1e-12);
}

// A CONST STD bank of `points` counts (the i-th is 1 + i % 5000) declared in `records`
// records, ten 8-column fields each, written to `written` values: zeros past the counts up to
// a whole record, then further records of those values.
std::string std_bank(std::size_t points, std::size_t records, std::size_t written) {
  std::string text = "title\nBANK 1 " + std::to_string(points) + " " + std::to_string(records) +
                     " CONST 1000 2.5 0 0 STD\n";
  for (std::size_t value = 0; value < written; ++value) {
    char field[16];
    std::snprintf(field, sizeof field, "%8d",
                  value < points ? static_cast<int>(1 + value % 5000) : 0);
    text += field;
    if (value % 10 == 9 || value + 1 == written) {
      text += "\n";
    }
  }
  return text;
}

std::string fxye_bank(std::size_t declared, std::size_t rows) {
  // From 5° by 0.0025°: 59,498 rows reach 153.7°.
  std::string text = "title\nBANK 1 " + std::to_string(declared) + " " + std::to_string(declared) +
                     " CONS 500 1 0 0 FXYE\n";
  for (std::size_t row = 0; row < rows; ++row) {
    text += std::to_string(500 + static_cast<double>(row) / 4) + " " +
            std::to_string(10 + row % 7) + " 3.5\n";
  }
  return text;
}

// The declared points are the pattern: the rest of the last record is padding, what records
// past them hold is said, and an FXYE bank's rows are taken to the next bank and said.
TEST(GsasReader, DeclaredPointsAreTakenAndTheRestSaid) {
  const struct {
    const char* name;
    std::string bytes;
    std::size_t points;
    double last_intensity;
    std::vector<std::string> not_taken;
    std::vector<std::string> notes;
  } cases[] = {
      {"last record padded", std_bank(6001, 601, 6010), 6001, 1001, {}, {}},
      {"a record more than declared",
       std_bank(2250, 225, 2260),
       2250,
       2250,
       {"10 values after the bank's 2,250 points"},
       {}},
      {"a short record more than declared",
       std_bank(6500, 650, 6505),
       6500,
       1500,
       {"5 values after the bank's 6,500 points"},
       {}},
      {"declared records past the points",
       std_bank(12, 3, 30),
       12,
       12,
       {"10 values after the bank's 12 points"},
       {}},
      {"ESD padded",
       "t\nBANK 1 6 2 CONST 1500.0 5.0 0 0 ESD\n"
       "   100.0    10.0   121.0    11.5   144.0    12.0   169.0    13.0   196.0    14.0\n"
       "   225.0    15.5     0.0     0.0     0.0     0.0     0.0     0.0     0.0     0.0\n",
       6,
       225,
       {},
       {}},
      {"FXYE rows as declared", fxye_bank(59497, 59497), 59497, 10 + 59496 % 7, {}, {}},
      {"FXYE a row more than declared",
       fxye_bank(59497, 59498),
       59498,
       10 + 59497 % 7,
       {},
       {"1 row after the bank's 59,497 rows taken"}},
      {"FXYE rows more, then a bank",
       fxye_bank(3, 5) + "BANK 2 1 1 CONS 500 1 0 0 FXYE\n1 1 1\n",
       5,
       14,
       {"a second bank"},
       {"2 rows after the bank's 3 rows taken"}},
  };
  for (const auto& c : cases) {
    const PatternRead read = read_gsas(c.bytes);
    ASSERT_TRUE(read.ok()) << c.name << ": " << read.problem;
    const Pattern& p = read.pattern;
    EXPECT_EQ(p.two_theta.size(), c.points) << c.name;
    EXPECT_EQ(p.intensity.size(), c.points) << c.name;
    EXPECT_EQ(p.intensity.back(), c.last_intensity) << c.name;
    EXPECT_EQ(p.not_taken, c.not_taken) << c.name;
    EXPECT_EQ(p.reading_notes, c.notes) << c.name;
  }
}

// LaB6, 8378 counts from 15.0066° by 0.0131303° (the figures of its BANK line; the counts
// read from its fixed fields outside this code).
TEST(GsasReader, RealStdFile) {
  const std::optional<std::string> bytes = testing::shared_pattern("lab6_cu_std.gsas");
  if (!bytes) {
    GTEST_SKIP() << "no ../shared/patterns/lab6_cu_std.gsas";
  }
  const PatternRead read = read_gsas(*bytes);
  ASSERT_TRUE(read.ok()) << read.problem;
  const Pattern& p = read.pattern;
  EXPECT_EQ(p.format, "GSAS CONST STD");
  EXPECT_EQ(p.sample_name, "Sample ID - Anode and Instrument");
  ASSERT_EQ(p.two_theta.size(), 8378U);
  EXPECT_DOUBLE_EQ(p.two_theta.front(), 15.0066);
  EXPECT_DOUBLE_EQ(p.step, 0.0131303);
  EXPECT_NEAR(p.two_theta.back(), 124.9991231, 1e-9);
  EXPECT_EQ(p.intensity.front(), 2364);
  EXPECT_EQ(p.intensity.back(), 370);
  EXPECT_EQ(*std::max_element(p.intensity.begin(), p.intensity.end()), 37133);
  EXPECT_DOUBLE_EQ(p.esd.front(), std::sqrt(2364.0));
  EXPECT_FALSE(p.wavelengths.any());
  EXPECT_TRUE(p.not_taken.empty());
}

}  // namespace
}  // namespace indexprep
