// Measured patterns whose files hold more, or other, than they declare, through the built
// program: what is taken is said beside the summary, and what cannot be read whole is refused
// with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"
#include "tests/support/binary_file.h"
#include "tests/support/zip_writer.h"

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
  // Typed at the prompt, the note follows the summary as a line of its own.
  renew({{"rows.fxye", fxye_bank(1500, 1501)}});
  const RunResult typed = run({}, "rows.fxye\n0\n\n\n");
  EXPECT_NE(typed.output.find(" deg\r\n 1 row after the bank's 1,500 rows taken\r\n  15.000"),
            std::string::npos)
      << typed.output;
  EXPECT_EQ(typed.status, 0);
}

// A Bruker RAW1.01 file of one range of `points` counts from `start` by `step`, Cu Kα1/Kα2
// in its header at `ratio`.
struct RawRange {
  std::size_t points = 1501;
  double start = 10, step = 0.01;
  double alpha2 = 1.54439, ratio = 0.5;
};

std::string raw_range(const RawRange& range) {
  testing::Binary file;
  file.text(0, "RAW1.01");
  file.u32(12, 1);
  file.f64(624, 1.5406);
  file.f64(632, range.alpha2);
  file.f64(648, range.ratio);
  file.grow(712);
  file.u32(712, 304);
  file.u32(716, static_cast<std::uint32_t>(range.points));
  file.f64(728, range.start);
  file.f64(888, range.step);
  file.grow(1016);
  for (std::size_t point = 0; point < range.points; ++point) {
    file.f32(1016 + 4 * point, static_cast<float>(counts_at(point)));
  }
  return file.bytes();
}

// A Rigaku RAS scan of `points` counts from 10° by 0.01°; `ended` false leaves out its rows'
// end.
std::string ras_scan(std::size_t points, bool ended = true) {
  std::string text =
      "*RAS_HEADER_START\n*MEAS_SCAN_START \"10.00\"\n*MEAS_SCAN_STEP \"0.01\"\n"
      "*MEAS_SCAN_STOP \"" +
      std::to_string(10 + static_cast<double>(points - 1) * 0.01) +
      "\"\n*RAS_HEADER_END\n*RAS_INT_START\n";
  for (std::size_t point = 0; point < points; ++point) {
    text += std::to_string(10 + static_cast<double>(point) * 0.01) + " " +
            std::to_string(counts_at(point)) + " 1.0\n";
  }
  return ended ? text + "*RAS_INT_END\n" : text;
}

// Bytes past a RAW file's last range are said; a RAS file whose second scan never ends is cut
// short, and refused with nothing written.
TEST_F(PatternReaders, WhatARangeLeavesIsSaidAndAScanCutShortRefused) {
  renew({{"tail.raw", raw_range({}) + "appended after the last rang"},
         {"cut.ras", "*RAS_DATA_START\n" + ras_scan(1501) + ras_scan(50, false)}});
  const RunResult said = run({"-b", "tail.raw"}, "");
  EXPECT_EQ(said.error, error_lines("tail.raw: not taken: 28 bytes after the last range\n"));
  const std::string summary =
      "tail.raw: 1,501 points 10.00-25.00 deg, Cu Ka1/Ka2 1.5406/1.54439 (Bruker RAW1.01);";
  EXPECT_EQ(said.output.substr(0, summary.size()), summary);
  EXPECT_EQ(said.status, 0);
  const RunResult refused = run({"-b", "cut.ras"}, "");
  EXPECT_EQ(refused.error,
            error_lines("cut.ras: not read as a measured pattern: Rigaku RAS: truncated: the "
                        "second scan's rows end without *RAS_INT_END\n"));
  EXPECT_EQ(refused.output, "");
  EXPECT_EQ(refused.status, 1);
  const Files files = files_in(work());
  EXPECT_EQ(files.count("cut.pks") + files.count("cut.tre") + files.count("cut.svg"), 0U);
}

// An XRDML 1.5 scan of `points` counts from 10° by 0.01°, its root written `<root_tag` with
// the namespace bound as `binding` (`xmlns` or `xmlns:x`), its sample named `sample`.
std::string xrdml_scan(std::size_t points, const std::string& root_tag, const std::string& binding,
                       const std::string& sample = "") {
  std::string counts;
  for (std::size_t point = 0; point < points; ++point) {
    counts += (point == 0 ? "" : " ") + std::to_string(counts_at(point));
  }
  return "<?xml version=\"1.0\"?>\n<" + root_tag + " " + binding +
         "=\"http://www.xrdml.com/XRDMeasurement/1.5\">\n<sample><name>" + sample +
         "</name></sample>\n<xrdMeasurement>\n"
         "<usedWavelength><kAlpha1 unit=\"Angstrom\">1.540598</kAlpha1><kAlpha2 "
         "unit=\"Angstrom\">1.544426</kAlpha2></usedWavelength>\n<scan><dataPoints>"
         "<positions axis=\"2Theta\" unit=\"deg\"><startPosition>10</startPosition>"
         "<endPosition>" +
         std::to_string(10 + static_cast<double>(points - 1) * 0.01) +
         "</endPosition></positions><intensities>" + counts +
         "</intensities></dataPoints></scan>\n</xrdMeasurement>\n</" + root_tag + ">\n";
}

// A root written with a namespace prefix is the same XRDML; an archive of two members of one
// name, and a header whose Kα2 is shorter than its Kα1, are refused with nothing written.
TEST_F(PatternReaders, PrefixedRootsAreReadAndAmbiguousFilesRefused) {
  const std::string raw_data = "<RawData><DataRoutes/></RawData>";
  renew(
      {{"prefixed.xrdml", xrdml_scan(1501, "x:xrdMeasurements", "xmlns:x")},
       {"twice.brml", zip_archive_of({{.name = "Experiment0/RawData0.xml", .content = raw_data},
                                      {.name = "Experiment0/RawData0.xml", .content = raw_data}})},
       {"swapped.raw", raw_range({.alpha2 = 1.5})},
       {"ratio.raw", raw_range({.ratio = 2})}});
  const RunResult read = run({"-b", "prefixed.xrdml"}, "");
  const std::string summary =
      "prefixed.xrdml: 1,501 points 10.00-25.00 deg, Cu Ka1/Ka2 1.540598/1.544426 (XRDML 1.5);";
  EXPECT_EQ(read.output.substr(0, summary.size()), summary) << read.output << read.error;
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.status, 0);
  const struct {
    const char* name;
    const char* problem;
  } refusals[] = {
      {"twice.brml", "BRML: a zip archive holding two members named Experiment0/RawData0.xml"},
      {"swapped.raw", "Bruker RAW1.01: a Ka2 of 1.5 below its Ka1 of 1.5406"},
      {"ratio.raw", "Bruker RAW1.01: a Ka2/Ka1 ratio of 2, above 1"},
  };
  for (const auto& refusal : refusals) {
    const RunResult refused = run({"-b", refusal.name}, "");
    EXPECT_EQ(refused.error,
              error_lines(std::string(refusal.name) +
                          ": not read as a measured pattern: " + refusal.problem + "\n"));
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(refused.status, 1);
  }
  const Files files = files_in(work());
  for (const char* stem : {"twice", "swapped", "ratio"}) {
    EXPECT_EQ(files.count(std::string(stem) + ".pks") + files.count(std::string(stem) + ".tre"), 0U)
        << stem;
  }
}

// A scan whose angles are no angles of diffraction, or whose step no file can tell apart, is
// refused as --range refuses such limits, and nothing is written for it.
TEST_F(PatternReaders, AnglesOutsideZeroTo180AndStepsTooFineAreRefused) {
  const struct {
    const char* name;
    RawRange range;
    const char* problem;
  } cases[] = {
      {"high.raw", {.start = 170}, "a 2theta outside 0 to 180 degrees at point 1002 (180.01)"},
      {"low.raw", {.start = -30}, "a 2theta outside 0 to 180 degrees at point 1 (-30)"},
      {"far.raw", {.start = 1e10}, "a 2theta outside 0 to 180 degrees at point 1 (1e+10)"},
      {"fine.raw", {.step = 1e-12}, "a step of 1e-12, finer than 0.00001 degrees"},
  };
  for (const auto& c : cases) {
    renew({{c.name, raw_range(c.range)}});
    const RunResult result = run({"-b", c.name}, "");
    EXPECT_EQ(result.error,
              error_lines(std::string(c.name) +
                          ": not read as a measured pattern: Bruker RAW1.01: " + c.problem + "\n"));
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(files_in(work()), (Files{{c.name, raw_range(c.range)}}));
  }
}

// The picture stays an XML document whatever the sample's name holds: a character XML does
// not allow, from a character reference or from the bytes of a title, is written as U+FFFD.
TEST_F(PatternReaders, ThePictureIsXmlWhateverTheSampleIsNamed) {
  std::string title = std_bank(1501, 151, 0);
  title.replace(0, title.find('\n'), "two\xEF\xBF\xBF lines");
  renew({{"named.xrdml",
          xrdml_scan(1501, "xrdMeasurements", "xmlns", "LaB6&#xFFFE; &#x1;&lt;660c&gt;")},
         {"titled.gsas", title}});
  const struct {
    const char* stem;
    const char* name;
  } cases[] = {
      {"named", "LaB6\xEF\xBF\xBD \xEF\xBF\xBD&lt;660c&gt; (XRDML 1.5, "},
      {"titled", "two\xEF\xBF\xBD lines (GSAS CONST STD, "},
  };
  for (const auto& c : cases) {
    const std::string stem = c.stem;
    const RunResult result = run({"-b", stem + (stem == "named" ? ".xrdml" : ".gsas")}, "");
    ASSERT_EQ(result.status, 0) << result.error;
    const std::string picture = read_file(work() / (stem + ".svg"));
    EXPECT_NE(picture.find(c.name), std::string::npos) << stem;
    for (const std::string& refused :
         {std::string("\xEF\xBF\xBE"), std::string("\xEF\xBF\xBF"), std::string(1, '\x01')}) {
      EXPECT_EQ(picture.find(refused), std::string::npos) << stem;
    }
  }
}

}  // namespace
}  // namespace indexprep::end_to_end
