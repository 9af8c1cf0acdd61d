// IGOR text as Conograph reads a profile, with the peak table a peak search adds after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/pattern_readers.h"

namespace indexprep {
namespace {

TEST(IgorProfileReader, ProfileBeforeAPeakTable) {
  const PatternRead read = read_igor_profile(
      "IGOR\r\nWAVES/O x, y, e\r\nBEGIN\r\n  28.40  100  10.5\r\n  28.42  400  20.5\r\n  28.44  "
      "900  30.5\r\nEND\r\n"
      "X SetScale d 0,0,\"\", x\r\n"
      "WAVES/O peak, peakpos, height, FWHM, Flag\r\nBEGIN\r\n    1    28.4419 100.0 0.0800 "
      "1\r\nEND\r\n");
  ASSERT_TRUE(read.ok()) << read.problem;
  const Pattern& p = read.pattern;
  EXPECT_EQ(p.format, "IGOR text");
  EXPECT_EQ(p.two_theta, (std::vector<double>{28.40, 28.42, 28.44}));
  EXPECT_EQ(p.intensity, (std::vector<double>{100, 400, 900}));
  EXPECT_EQ(p.esd, (std::vector<double>{10.5, 20.5, 30.5}));
  EXPECT_TRUE(p.esd_from_file);
  EXPECT_TRUE(p.counts);
  EXPECT_NEAR(p.step, 0.02, 1e-12);
  EXPECT_EQ(p.not_taken, std::vector<std::string>{"a peak table of 1 peaks"});
}

TEST(IgorProfileReader, TwoWavesGiveSigmaFromCounts) {
  const PatternRead read =
      read_igor_profile("IGOR\nWAVES/O x, y\nBEGIN\n10.0 100\n10.1 400\nEND\n");
  ASSERT_TRUE(read.ok()) << read.problem;
  EXPECT_EQ(read.pattern.esd, (std::vector<double>{10, 20}));
  EXPECT_FALSE(read.pattern.esd_from_file);
}

}  // namespace
}  // namespace indexprep
