// Measured patterns whose files hold more, or other, than they declare, through the built
// program: what is taken is said beside the summary, and what cannot be read whole is refused
// with nothing written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

using Files = std::map<std::string, std::string>;

class PatternReaders : public ScratchRun {};

// Counts from 10° by 0.01°: 100 of background and two lines, at 15° and 22.5°.
int counts_at(std::size_t point) {
  const double two_theta = 10 + static_cast<double>(point) * 0.01;
  const auto line = [two_theta](double at, double height) {
    return height * std::exp(-4 * std::log(2.0) * std::pow((two_theta - at) / 0.1, 2));
  };
  return static_cast<int>(std::lround(100 + line(15, 5000) + line(22.5, 2000)));
}

// A GSAS STD bank of `points` counts in `records` records of ten (I2,F6.0) fields, then
// `after` more counts as records the bank does not declare; the last record padded with 0.
std::string std_bank(std::size_t points, std::size_t records, std::size_t after) {
  std::string text = "two lines\nBANK 1 " + std::to_string(points) + " " + std::to_string(records) +
                     " CONST 1000 1 0 0 STD\n";
  const std::size_t written = std::max(records * 10, points) + after;
  for (std::size_t value = 0; value < written; ++value) {
    char field[16];
    std::snprintf(field, sizeof field, "  %6d", value < points ? counts_at(value) : 100);
    text += field;
    if (value % 10 == 9 || value + 1 == written) {
      text += "\n";
    }
  }
  return text;
}

std::string fxye_bank(std::size_t declared, std::size_t rows) {
  std::string text = "two lines\nBANK 1 " + std::to_string(declared) + " " +
                     std::to_string(declared) + " CONS 1000 1 0 0 FXYE\n";
  for (std::size_t row = 0; row < rows; ++row) {
    text += std::to_string(1000 + row) + " " + std::to_string(counts_at(row)) + " " +
            std::to_string(std::sqrt(counts_at(row))) + "\n";
  }
  return text;
}

// A bank holding more than it declares is read to its declared points (an STD bank) or to the
// next bank (FXYE), and the run says on standard error what it left or added; a last record
// padded to its ten fields is the format's own and says nothing.
TEST_F(PatternReaders, WhatABankHoldsPastItsDeclaredPointsIsSaid) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string summary;
    std::string error;
  };
  const Case cases[] = {
      {"padded.gsas", std_bank(1501, 151, 0),
       "padded.gsas: 1,501 points 10.00-25.00 deg, no wavelength stated (GSAS CONST STD)", ""},
      {"short.gsas", std_bank(1500, 150, 5),
       "short.gsas: 1,500 points 10.00-24.99 deg, no wavelength stated (GSAS CONST STD)",
       "short.gsas: not taken: 5 values after the bank's 1,500 points\n"},
      {"rows.fxye", fxye_bank(1500, 1501),
       "rows.fxye: 1,501 points 10.00-25.00 deg, no wavelength stated (GSAS FXYE)",
       "rows.fxye: 1 row after the bank's 1,500 rows taken\n"},
  };
  for (const Case& c : cases) {
    renew({{c.name, c.bytes}});
    const RunResult result = run({"-b", c.name}, "");
    EXPECT_EQ(result.error, error_lines(c.error)) << c.name;
    EXPECT_EQ(result.output.substr(0, c.summary.size() + 1), c.summary + ";") << result.output;
    EXPECT_NE(result.output.find("; 2 peaks"), std::string::npos) << result.output;
    EXPECT_EQ(result.status, 0) << c.name;
  }
}

}  // namespace
}  // namespace indexprep::end_to_end
