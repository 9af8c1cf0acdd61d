// The beam a pattern's lines are fitted for: Kα1 alone where the file states a Kα2/Kα1 ratio
// of 0 or --kalpha1-only says so, whatever the file names of Kα2, and said where Kα2 is named.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

class PatternBeam : public ScratchRun {};

// Two single lines, as a primary monochromator leaves them: 1001 points 10 to 30 degrees by
// 0.02 over 100 counts, one at 15 degrees (5000 high, 0.1 wide), one at 22.5 (2000, 0.12),
// their areas as 1000 to 480; no noise, so the fit finds them exactly.
std::string single_line_counts() {
  std::string counts;
  for (int point = 0; point < 1001; ++point) {
    const double two_theta = 10 + point * 0.02;
    const auto line = [two_theta](double at, double height, double width) {
      return height * std::exp(-4 * std::log(2.0) * std::pow((two_theta - at) / width, 2));
    };
    const double value = 100 + line(15, 5000, 0.1) + line(22.5, 2000, 0.12);
    counts += (point == 0 ? "" : " ") + std::to_string(std::lround(value));
  }
  return counts;
}

std::string xrdml_with_ratio(const std::string& ratio) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<xrdMeasurements xmlns=\"http://www.xrdml.com/XRDMeasurement/2.1\">\n"
         "<xrdMeasurement measurementType=\"Scan\">\n"
         "<usedWavelength intended=\"K-Alpha 1\"><kAlpha1 unit=\"Angstrom\">1.540598</kAlpha1>"
         "<kAlpha2 unit=\"Angstrom\">1.544426</kAlpha2><ratioKAlpha2KAlpha1 unit=\"None\">" +
         ratio +
         "</ratioKAlpha2KAlpha1></usedWavelength>\n"
         "<scan scanAxis=\"Gonio\"><dataPoints><positions axis=\"2Theta\" unit=\"deg\">"
         "<startPosition>10.00</startPosition><endPosition>30.00</endPosition></positions>\n"
         "<commonCountingTime unit=\"seconds\">1.00</commonCountingTime>\n<counts "
         "unit=\"counts\">" +
         single_line_counts() +
         "</counts></dataPoints></scan></xrdMeasurement></xrdMeasurements>\n";
}

TEST_F(PatternBeam, SingleLinesAreFittedSingleWhereTheFileOrTheCommandLineSaysSo) {
  struct Case {
    std::string ratio;
    std::vector<std::string> options;
    std::string said;       // after the wavelength; empty where the run says nothing of it
    std::string radiation;  // as the found list records it
  };
  const std::string said_before =
      "x.xrdml: 1,001 points 10.00-30.00 deg, Cu Ka1/Ka2 1.540598/1.544426 (XRDML 2.1); "
      "wavelength 1.540598 from the file; ";
  const Case cases[] = {
      {"0",
       {},
       "Ka1 alone fitted (the file's Ka2/Ka1 ratio is 0); 2 peaks, ",
       "Cu Ka1/Ka2 1.540598/1.544426"},
      {"0.0000", {"--kalpha1-only"}, "Ka1 alone fitted (--kalpha1-only); 2 peaks, ", "1.540598 A"},
      {"0.5", {"--kalpha1-only"}, "Ka1 alone fitted (--kalpha1-only); 2 peaks, ", "1.540598 A"},
  };
  for (const Case& c : cases) {
    renew({{"x.xrdml", xrdml_with_ratio(c.ratio)}});
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.begin(), "-b");
    arguments.push_back("x.xrdml");
    const RunResult result = run(arguments, "");
    EXPECT_EQ(result.status, 0) << c.ratio << ": " << result.error;
    EXPECT_EQ(result.output.substr(0, said_before.size() + c.said.size()), said_before + c.said)
        << result.output;
    // The list's lines and its source line; its check line after them is the list's own.
    const std::string listed =
        "1000 0.1000 15.0000\r\n480 0.1200 22.5000\r\nE\r\n"
        "# peaks found by indexprep in x.xrdml: threshold 3 sigma, "
        "smoothing 7 points, 10.00-30.00 deg, " +
        c.radiation + "\r\n# check ";
    EXPECT_EQ(read_file(work() / "x.pks").substr(0, listed.size()), listed) << c.ratio;
  }
  // The lines fitted as doublets at the file's ratio stand lower: the fault the file's 0 or
  // the option mends.
  renew({{"x.xrdml", xrdml_with_ratio("0.5")}});
  ASSERT_EQ(run({"-b", "x.xrdml"}, "").status, 0);
  EXPECT_NE(read_file(work() / "x.pks").substr(0, 20), "1000 0.1000 15.0000\r");
}

}  // namespace
}  // namespace indexprep::end_to_end
