// The radiation of columns that state none, through the built program: a tube's doublets name
// its anode, whose Kα1 the programs' files then carry; one wavelength leaves the Cu Kα1 the
// program assumes where nothing says otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/end_to_end/scratch_run.h"
#include "tests/support/synthetic_patterns.h"

namespace indexprep::end_to_end {
namespace {

class PatternRadiation : public ScratchRun {};

// The points as two plain columns, no wavelength among them.
std::string bare_columns(const Pattern& pattern) {
  std::string file;
  for (std::size_t i = 0; i < pattern.two_theta.size(); ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "%.3f %.0f\n", pattern.two_theta[i], pattern.intensity[i]);
    file += row;
  }
  return file;
}

TEST_F(PatternRadiation, ColumnsThatStateNoWavelengthAreSearchedWithTheAnodeTheirDoubletsShow) {
  struct Case {
    const char* what;
    double alpha1, alpha2;
    const char* said;
    const char* dicvol_wavelength;
  };
  const Case cases[] = {
      {"Co Ka1+Ka2", 1.788965, 1.792850,
       "no wavelength stated (plain columns); wavelength 1.78897 (Co Ka1/Ka2 recognised from ",
       "1.78897"},
      {"Cu Ka1 alone", 1.540598, 0,
       "no wavelength stated (plain columns); wavelength 1.54056 (Cu Ka1, assumed); ", "1.54056"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SyntheticScan scan;
    scan.cell = {"orthorhombic", 7.13, 9.31, 5.22, 90, 90, 90};
    scan.alpha1 = c.alpha1;
    scan.alpha2 = c.alpha2;
    scan.to = 110;
    scan.strongest = 3000;
    scan.seed = 7;
    renew({{"scan.xy", bare_columns(synthetic_pattern(scan).pattern)}});
    const RunResult result = run({"-b", "--pattern", "scan.xy"}, "");
    ASSERT_EQ(result.status, 0) << result.error;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
    const std::string dicvol = read_file(work() / "scan.dic");
    EXPECT_NE(dicvol.find(c.dicvol_wavelength), std::string::npos) << dicvol;
  }
}

}  // namespace
}  // namespace indexprep::end_to_end
