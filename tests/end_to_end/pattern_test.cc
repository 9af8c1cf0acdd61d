// Measured patterns through the built program: the options' values, a pattern told by its
// content with and without --pattern, the pattern written back as columns, the hint where a
// pattern was read as a peak list, and a pattern refused by name.
#include <gtest/gtest.h>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

using Files = std::map<std::string, std::string>;

class Patterns : public ScratchRun {};

TEST_F(Patterns, OptionValuesThatCannotBeUsedAreUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // clang-format off
  const Case cases[] = {
      {{"--pattern", "--export"}, "--pattern and --export read a file two ways; give one"},
      {{"--pattern", "-c", "1,1"}, "invalid columns '1,1' (different fields from 1: T,I or T,I,E)"},
      {{"--pattern", "-c", "1,2,3,4"},
       "invalid columns '1,2,3,4' (different fields from 1: T,I or T,I,E)"},
      {{"--pattern", "-c", "2"}, "invalid columns '2' (different fields from 1: T,I or T,I,E)"},
      {{"--smoothing", "4"}, "invalid smoothing '4' (5 to 501 points)"},
      {{"--threshold", "0.4"}, "invalid threshold '0.4' (0.5 to 1000 sigma)"},
      {{"--range", "40:20"},
       "invalid range '40:20' (FROM:TO in degrees 2theta, 0 to 180, FROM below TO)"},
      {{"--range", "20"}, "invalid range '20' (FROM:TO in degrees 2theta, 0 to 180, FROM below TO)"},
  };
  // clang-format on
  put("p.xy", "10 5\n");
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.emplace_back("p.xy");
    const RunResult result = run(arguments, "0\n\n\n\n");
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.error, error_lines("indexprep: " + c.error +
                                        "\nTry 'indexprep --help' for more information.\n"));
    EXPECT_EQ(result.status, 2);
  }
  EXPECT_EQ(files_in(work()), (Files{{"p.xy", "10 5\n"}}));
}

// Hundreds of rows a constant step apart are a pattern's points, not its peaks; a long peak
// list of uneven lines is no pattern.
TEST_F(Patterns, APatternReadAsAPeakListSaysToTryPattern) {
  std::string scan;
  std::string peaks;
  for (int point = 0; point < 300; ++point) {
    scan += std::to_string(100 + point % 7) + " 0 " + std::to_string(10 + point * 0.02) + "\n";
    peaks += "100 0 " + std::to_string(10 + point * 0.3 + (point % 3) * 0.07) + "\n";
  }
  put("scan.txt", scan);
  put("many.pks", peaks);
  const RunResult result = run({"-b", "scan.txt", "many.pks"}, "");
  EXPECT_EQ(result.error, error_lines("scan.txt: looks like a measured pattern: try --pattern\n"));
  EXPECT_EQ(result.output,
            "scan.txt: 256 peaks, shift 0.000 mm -> scan.tre scan.ito scan.dic\n"
            "many.pks: 256 peaks, shift 0.000 mm -> many.tre many.ito many.dic\n");
  EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace indexprep::end_to_end
