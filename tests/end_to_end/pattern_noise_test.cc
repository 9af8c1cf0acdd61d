// The noise a measured pattern's peaks are judged against, through the built program: the
// same counts written as counts, as counts per second and with the background taken away give
// the same peaks, the run saying where it measured the noise in the data; a column of esds
// that holds a 0 is refused by name, and nothing is written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"
#include "tests/support/synthetic_patterns.h"

namespace indexprep::end_to_end {
namespace {

class PatternNoise : public ScratchRun {};

// The pattern as plain columns under its Cu Kα1 and Kα2: each point's 2theta and what `value`
// makes of its counts, in `format`.
std::string columns(const Pattern& pattern, const std::function<double(double, double)>& value,
                    const char* format) {
  std::string file = "##WAVELENGTH1=1.540598\n##WAVELENGTH2=1.544426\n";
  for (std::size_t i = 0; i < pattern.two_theta.size(); ++i) {
    char row[64];
    std::snprintf(row, sizeof row, format, pattern.two_theta[i],
                  value(pattern.two_theta[i], pattern.intensity[i]));
    file += row;
  }
  return file;
}

// The 2theta of each line of a found list, before its end.
std::vector<double> listed_angles(const std::string& list) {
  std::vector<double> angles;
  for (const std::string& record : records_of(list)) {
    if (record == "E") {
      break;
    }
    angles.push_back(std::stod(record.substr(record.rfind(' ') + 1)));
  }
  return angles;
}

TEST_F(PatternNoise, TheSameCountsAtAnyScaleGiveTheSamePeaks) {
  const SyntheticScan scan = lanthanum_hexaboride_counts();
  const Pattern counts = synthetic_pattern(scan).pattern;
  const auto background = [&scan](double x) {
    const double u = (x - scan.hump_centre) / scan.hump_fwhm;
    return scan.background + scan.slope * (x - scan.from) +
           scan.hump * std::exp(-4 * std::log(2.0) * u * u);
  };
  renew({{"counts.xy", columns(
                           counts, [](double, double i) { return i; }, "%.2f %.0f\n")}});
  const RunResult counted = run({"-b", "--pattern", "counts.xy"}, "");
  ASSERT_EQ(counted.status, 0) << counted.error;
  EXPECT_NE(counted.output.find("from the file; 8 peaks ("), std::string::npos) << counted.output;
  const std::vector<double> reference = listed_angles(read_file(work() / "counts.pks"));
  struct Case {
    const char* what;
    std::string file;
    std::string said;
  };
  const Case cases[] = {
      {"counts per second, 0.6 s a step",
       columns(
           counts, [](double, double i) { return i / 0.6; }, "%.2f %.3f\n"),
       "wavelength 1.540598 from the file; noise measured in the data (not counts); 8 peaks ("},
      {"the background taken away",
       columns(
           counts, [&](double x, double i) { return i - background(x); }, "%.2f %.2f\n"),
       "wavelength 1.540598 from the file; noise measured in the data (not counts); 8 peaks ("},
      {"counted ten times over",
       columns(
           counts, [](double, double i) { return 10 * i; }, "%.2f %.0f\n"),
       "wavelength 1.540598 from the file; noise measured in the data (they scatter 3 times as "
       "much as counts); 8 peaks ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    renew({{"p.xy", c.file}});
    const RunResult result = run({"-b", "--pattern", "p.xy"}, "");
    EXPECT_EQ(result.status, 0) << result.error;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
    const std::vector<double> angles = listed_angles(read_file(work() / "p.pks"));
    ASSERT_EQ(angles.size(), reference.size());
    for (std::size_t k = 0; k < angles.size(); ++k) {
      EXPECT_NEAR(angles[k], reference[k], 0.002) << k;
    }
  }
}

TEST_F(PatternNoise, AnEsdOfZeroIsRefusedAndNothingWritten) {
  const Pattern counts = synthetic_pattern(lanthanum_hexaboride_counts()).pattern;
  std::string file = "1.540598\n";
  for (std::size_t i = 0; i < counts.two_theta.size(); ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "%.2f %.0f %.2f\n", counts.two_theta[i], counts.intensity[i],
                  i == 40 ? 0.0 : std::sqrt(counts.intensity[i]));
    file += row;
  }
  renew({{"z.xye", file}});
  const RunResult result = run({"-b", "--pattern", "z.xye"}, "");
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.error,
            error_lines("z.xye: not searched: an esd of 0 or below at 1 point, the first at point "
                        "41: no measured point is exact (-c with the 2theta and intensity columns "
                        "alone leaves the esds out)\n"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(files_in(work()).size(), 1u);
  const RunResult without = run({"-b", "--pattern", "-c", "1,2", "z.xye"}, "");
  EXPECT_EQ(without.status, 0) << without.error;
}

}  // namespace
}  // namespace indexprep::end_to_end
