// A Rigaku RAS file of two scans written here as the format lays it out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "patterns/pattern_readers.h"

namespace indexprep {
namespace {

std::string scan(const std::string& start, const std::string& stop, const std::string& rows) {
  return "*RAS_HEADER_START\n"
         "*FILE_SAMPLE \"silicon\"\n"
         "*HW_XG_WAVE_LENGTH_ALPHA1 \"1.540593\"\n"
         "*HW_XG_WAVE_LENGTH_ALPHA2 \"1.544414\"\n"
         "*MEAS_SCAN_AXIS_X \"TwoThetaTheta\"\n"
         "*MEAS_SCAN_START \"" +
         start +
         "\"\n"
         "*MEAS_SCAN_STOP \"" +
         stop +
         "\"\n"
         "*MEAS_SCAN_STEP \"0.0200\"\n"
         "*MEAS_SCAN_SPEED \"2.0000\"\n"
         "*MEAS_SCAN_SPEED_UNIT \"deg/min\"\n"
         "*RAS_HEADER_END\r\n"
         "*RAS_INT_START\r\n" +
         rows + "*RAS_INT_END\r\n";
}

TEST(RigakuRasReader, FirstOfTwoScans) {
  const std::string text = "*RAS_DATA_START\r\n" +
                           scan("28.4000", "28.4800",
                                "28.4000 100 1.0000\r\n28.4200 400 1.0000\r\n28.4400 900 1.0000\r\n"
                                "28.4600 400 1.0000\r\n28.4800 100 1.0000\r\n") +
                           scan("20.0000", "40.0000", "20.0000 5 1.0000\r\n") + "*RAS_DATA_END\r\n";
  const PatternRead read = read_rigaku_ras(text);
  ASSERT_TRUE(read.ok()) << read.problem;
  const Pattern& p = read.pattern;
  EXPECT_EQ(p.format, "Rigaku RAS");
  EXPECT_EQ(p.sample_name, "silicon");
  EXPECT_EQ(p.two_theta, (std::vector<double>{28.40, 28.42, 28.44, 28.46, 28.48}));
  EXPECT_EQ(p.intensity, (std::vector<double>{100, 400, 900, 400, 100}));
  EXPECT_EQ(p.esd, (std::vector<double>{10, 20, 30, 20, 10}));
  EXPECT_FALSE(p.esd_from_file);
  EXPECT_TRUE(p.counts);
  EXPECT_DOUBLE_EQ(p.step, 0.02);
  EXPECT_DOUBLE_EQ(p.counting_time, 0.6);  // 0.02° at 2°/min
  EXPECT_DOUBLE_EQ(p.wavelengths.alpha1, 1.540593);
  EXPECT_DOUBLE_EQ(p.wavelengths.alpha2, 1.544414);
  EXPECT_EQ(p.not_taken, std::vector<std::string>{"a second scan, 20.00-40.00 deg"});
}

// Counts taken through an attenuator are scaled by its factor, and so is their σ.
TEST(RigakuRasReader, AttenuatedCounts) {
  const PatternRead read = read_rigaku_ras(
      "*RAS_DATA_START\n" +
      scan("28.40", "28.44", "28.40 100 1.0\n28.42 400 12.5\n28.44 100 1.0\n") + "*RAS_DATA_END\n");
  ASSERT_TRUE(read.ok()) << read.problem;
  EXPECT_EQ(read.pattern.intensity, (std::vector<double>{100, 5000, 100}));
  EXPECT_EQ(read.pattern.esd, (std::vector<double>{10, 250, 10}));
  EXPECT_FALSE(read.pattern.counts);
}

// Every scan is walked: one whose rows never end is a file cut short, whichever scan it is.
TEST(RigakuRasReader, AScanWithoutItsEndIsRefused) {
  const std::string first = scan("28.40", "28.44", "28.40 100 1.0\n28.42 400 1.0\n28.44 100 1.0\n");
  std::string cut = scan("20.00", "40.00", "20.00 5 1.0\n");
  cut.resize(cut.find("*RAS_INT_END"));
  const struct {
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"*RAS_DATA_START\n" + first + cut, "the second scan's rows end without *RAS_INT_END"},
      {"*RAS_DATA_START\n" + first + cut + first + "*RAS_DATA_END\n",
       "the second scan's rows end without *RAS_INT_END"},
      {"*RAS_DATA_START\n" + first + first + first + cut + "*RAS_DATA_END\n",
       "scan 4's rows end without *RAS_INT_END"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_rigaku_ras(c.bytes).problem, std::string("Rigaku RAS: truncated: ") + c.problem);
  }
}

}  // namespace
}  // namespace indexprep
