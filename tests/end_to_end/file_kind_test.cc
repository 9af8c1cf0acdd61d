// What a file is taken for, decided on what its reader will read: Conograph's own peak file
// at full size with each reading, and a measured pattern or a document named as a peak list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"
#include "tests/support/zip_writer.h"

namespace indexprep::end_to_end {
namespace {

using Files = std::map<std::string, std::string>;

class FileKinds : public ScratchRun {};

// Two lines, at 28.4419 and 47.3012 degrees, 1000 and 800 counts over 100 (0.1 wide), drawn
// without noise at `step` from 10 to 70 degrees: each point's 2theta and counts.
std::vector<std::pair<double, double>> two_line_scan(double step) {
  std::vector<std::pair<double, double>> points;
  const auto line = [](double two_theta, double at, double height) {
    return height * std::exp(-4 * std::log(2.0) * std::pow((two_theta - at) / 0.1, 2));
  };
  for (int point = 0; 10 + point * step <= 70 + 1e-9; ++point) {
    const double two_theta = 10 + point * step;
    points.emplace_back(two_theta, std::round(100 + line(two_theta, 28.4419, 1000) +
                                              line(two_theta, 47.3012, 800)));
  }
  return points;
}

// Conograph's peak file as its peak search writes it: the profile block (2theta, counts and
// their error), then the peak table.
std::string conograph_peak_file() {
  std::string file = "IGOR\r\nWAVES/O xphase, yphase, ephase\r\nBEGIN\r\n";
  for (const auto& [two_theta, counts] : two_line_scan(0.01)) {
    char row[64];
    std::snprintf(row, sizeof row, "  %.4f  %.1f  %.4f\r\n", two_theta, counts, std::sqrt(counts));
    file += row;
  }
  return file +
         "END\r\nX SetScale d 0,0,\"\", xphase\r\n"
         "WAVES/O peak, peakpos, height, FWHM, Flag\r\nBEGIN\r\n"
         "     1    28.4419    1000.0    0.1000    1\r\n"
         "     2    47.3012     800.0    0.1000    1\r\nEND\r\n";
}

// The file of a real export is some 270 KB: its peak table stands far past the first 64 KiB,
// yet each option reads what it always read of such a file.
TEST_F(FileKinds, ConographsPeakFileAtFullSize) {
  const std::string peaks = conograph_peak_file();
  ASSERT_GT(peaks.find("WAVES/O peak"), std::size_t{64} << 10);
  const std::string name = "a_pks.histogramIgor";
  const std::string assumed = "wavelength 1.54056 (Cu Ka1, assumed)";
  const struct {
    std::vector<std::string> options;
    std::string output, error;
    int status;
    std::vector<std::string> files;
  } cases[] = {
      {{"--export"},
       name + ": 2 peaks (2theta 'peakpos', intensity 'height', width 'FWHM'; " + assumed +
           "; 2 lines, DICVOL91 needs 5), shift 0.000 mm -> a_pks.tre a_pks.ito a_pks.dic\n",
       "",
       0,
       {"a_pks.dic", "a_pks.ito", "a_pks.tre"}},
      {{"--pattern"},
       name + ": 6,001 points 10.00-70.00 deg, no wavelength stated (IGOR text); " + assumed +
           "; neither the file nor an instrument file beside it states one: give it with -w" +
           "; 2 peaks, threshold 3 sigma, smoothing 11 points, 10.00-70.00 deg, shift 0.000 mm "
           "-> a_pks.pks a_pks.tre a_pks.ito a_pks.dic a_pks.svg\n",
       name + ": not taken: a peak table of 2 peaks\n",
       0,
       {"a_pks.dic", "a_pks.ito", "a_pks.pks", "a_pks.svg", "a_pks.tre"}},
      // A plain list, as it always was without --export, and the option named.
      {{},
       name + ": 0 peaks, shift 0.000 mm -> nothing written\n",
       name + ": line 1 ends the list (not numbers): IGOR\n" + name + ": no peaks\n" + name +
           ": looks like a peak-search export: try --export\n",
       1,
       {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = {"-b"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    RunResult result;
    const Files files = files_of_run(name, peaks, options, "", result);
    const std::string label = c.options.empty() ? "no option" : c.options[0];
    EXPECT_EQ(result.output, error_lines(c.output)) << label;
    EXPECT_EQ(result.error, error_lines(c.error)) << label;
    EXPECT_EQ(result.status, c.status) << label;
    std::vector<std::string> names;
    for (const auto& [file, bytes] : files) {
      names.push_back(file);
    }
    EXPECT_EQ(names, c.files) << label;
    // Whichever way they were found, the lines are the table's, or the profile's at its top.
    const std::string dic = files.count("a_pks.dic") ? files.at("a_pks.dic") : "";
    if (!dic.empty()) {
      EXPECT_NEAR(std::stod(record(dic, 6)), 28.442, 0.002) << label;
      EXPECT_NEAR(std::stod(record(dic, 7)), 47.301, 0.002) << label;
    }
  }
}

// A synchrotron pattern as a beamline writes it: 2theta, counts and their esd, from 2 degrees
// by 0.005, the two lines narrow.
std::string synchrotron_scan() {
  std::string file;
  for (int point = 0; point <= 5600; ++point) {
    const double two_theta = 2 + point * 0.005;
    const double counts = 500 + 20000 * std::exp(-std::pow((two_theta - 7.5) / 0.01, 2)) +
                          9000 * std::exp(-std::pow((two_theta - 11.2) / 0.012, 2));
    char row[64];
    std::snprintf(row, sizeof row, "%10.5f %12.3f %10.3f\n", two_theta, counts, std::sqrt(counts));
    file += row;
  }
  return file;
}

std::string utf16_little_endian(std::string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

const std::string kXrdmlRoot =
    "<xrdMeasurements xmlns=\"http://www.xrdml.com/XRDMeasurement/1.5\">"
    "<xrdMeasurement/></xrdMeasurements>\n";

// A pattern's points are never its peaks, nor a document's bytes: each is refused by what it
// is, and nothing is written for it.
TEST_F(FileKinds, APatternOrADocumentIsNoPeakList) {
  const std::filesystem::path shared = std::filesystem::path(SHARED_PATTERNS);
  if (!std::filesystem::exists(shared / "hctz_sr.xye")) {
    GTEST_SKIP() << "no shared patterns beside the checkout";
  }
  std::ifstream real(shared / "hctz_sr.xye", std::ios::binary);
  std::ostringstream bytes;
  bytes << real.rdbuf();
  const std::string with_wavelength = bytes.str();
  ASSERT_TRUE(with_wavelength.starts_with("1.1294\n")) << "hctz_sr.xye is not the one expected";
  const std::string hint = ": looks like a measured pattern: try --pattern\n";
  const struct {
    std::string name, bytes, error;
  } cases[] = {
      // As a peak list its esd column would be the lines' angles.
      {"nohdr.xye", with_wavelength.substr(7),
       ": not read as a peak list: rows from 5.00 deg a constant 0.004 deg apart are a measured "
       "pattern's points\n"},
      {"hctz_sr.xye", with_wavelength,
       ": not read as a peak list: rows from 5.00 deg a constant 0.004 deg apart are a measured "
       "pattern's points\n"},
      {"x3lactos.xye", synchrotron_scan(),
       ": not read as a peak list: rows from 2.00 deg a constant 0.005 deg apart are a measured "
       "pattern's points\n"},
      {"one.brml",
       zip_archive_of({{"Experiment0/RawData1.xml", "<?xml version=\"1.0\"?><RawData/>"}}),
       ": not read as a measured pattern: zip archive: no member of a measured pattern (BRML's "
       "Experiment0/RawData0.xml, RASX's Data0/Profile0.txt)\n"},
      {"u16.xrdml",
       utf16_little_endian("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + kXrdmlRoot),
       ": not read as a measured pattern: XRDML: written in UTF-16, which is not read: save it "
       "as UTF-8\n"},
      {"dt.xrdml",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE xrdMeasurements [\n<!ENTITY a \"b\">\n]>\n" + kXrdmlRoot,
       ": not read as a measured pattern: XRDML: a DOCTYPE that declares entities, which is not "
       "read (XML line 2)\n"},
      {"page.xml", "<?xml version=\"1.0\"?>\n<html><body>28.44 1000</body></html>\n",
       ": not read as a measured pattern: XML: its root element is not XRDML's "
       "xrdMeasurements\n"},
  };
  for (const auto& c : cases) {
    RunResult result;
    const Files files = files_of_run(c.name, c.bytes, {"-b"}, "", result);
    const bool rows = c.name.ends_with(".xye");
    EXPECT_EQ(result.output, "") << c.name;
    EXPECT_EQ(result.error, error_lines(c.name + c.error + (rows ? c.name + hint : ""))) << c.name;
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(files, Files{}) << c.name;
  }
}

// The cell check reads the peaks as a conversion does, so it refuses the same; with the 2theta
// column named, the points are read as asked, said to look like a pattern.
TEST_F(FileKinds, APatternsPointsAreReadOnlyWhereTheirColumnIsAsked) {
  put("x3lactos.xye", synchrotron_scan());
  const RunResult check = run({"--cells", "x3lactos.xye"}, "");
  EXPECT_EQ(check.output, "");
  EXPECT_EQ(check.error,
            error_lines("x3lactos.xye: not read as a peak list: rows from 2.00 deg a constant "
                        "0.005 deg apart are a measured pattern's points\n"
                        "x3lactos.xye: looks like a measured pattern: try --pattern\n"));
  EXPECT_EQ(check.status, 1);
  const RunResult asked = run({"-b", "-c", "1,2", "x3lactos.xye"}, "");
  EXPECT_EQ(asked.error,
            error_lines("x3lactos.xye: looks like a measured pattern: try --pattern\n"));
  EXPECT_EQ(asked.status, 0);
  const RunResult pattern = run({"-b", "-q", "--pattern", "x3lactos.xye"}, "");
  EXPECT_EQ(pattern.status, 0) << pattern.error;
  EXPECT_NEAR(std::stod(record(read_file(work() / "x3lactos.dic"), 6)), 7.5, 0.002);
  EXPECT_NEAR(std::stod(record(read_file(work() / "x3lactos.dic"), 7)), 11.2, 0.002);
}

// The first lines of a 4 A cubic P cell at 1.23795 A, as Conograph's peak table holds them.
const std::string kCubicPeakTable =
    "WAVES/O peak, peakpos, height, FWHM, Flag\nBEGIN\n"
    "    1  1.780387E+01  1.000000E+03  5.000000E-02 1\n"
    "    2  2.528190E+01  9.500000E+02  5.000000E-02 1\n"
    "    3  3.109344E+01  9.000000E+02  5.000000E-02 1\n"
    "    4  3.605670E+01  8.500000E+02  5.000000E-02 1\n"
    "    5  4.048785E+01  8.000000E+02  5.000000E-02 1\n"
    "    6  4.454886E+01  7.500000E+02  5.000000E-02 1\nEND\n";

// The check without --export reads an export as the conversion beside it did, which named its
// files by the stem; where no such conversion lies beside it, the option is named.
TEST_F(FileKinds, TheCellCheckReadsTheFileAsItsConversionDid) {
  put("cim.histogramIgor", "IGOR\nWAVES/O x, y, e\nBEGIN\n10.0 1.0 1.0\nEND\n" + kCubicPeakTable);
  const RunResult unconverted = run({"--cells", "--cell", "4 4 4", "cim.histogramIgor"}, "");
  EXPECT_EQ(unconverted.output, "");
  EXPECT_EQ(unconverted.error,
            error_lines("cim.histogramIgor: line 1 ends the list (not numbers): IGOR\n"
                        "cim.histogramIgor: fewer than 5 lines (0): no cell can be checked\n"
                        "cim.histogramIgor: looks like a peak-search export: try --export\n"));
  EXPECT_EQ(unconverted.status, 1);
  ASSERT_EQ(run({"-b", "-q", "--export", "-w", "1.23795", "cim.histogramIgor"}, "").status, 0);
  const RunResult check = run({"--cells", "--cell", "4 4 4", "cim.histogramIgor"}, "");
  EXPECT_EQ(check.error, error_lines("cim.histogramIgor: read with --export, as the conversion "
                                     "that wrote cim.dic read it\n"));
  EXPECT_TRUE(check.output.ends_with(
      error_lines("cim.histogramIgor: checked with the wavelength of cim.dic (1.23795 A), as the "
                  "conversion wrote them\n")))
      << check.output;
  EXPECT_EQ(check.status, 0);
  EXPECT_NE(check.output.find("   1 cP        4.0000   4.0000   4.0000"), std::string::npos)
      << check.output;
  // Its table stands beside the conversion's files.
  EXPECT_TRUE(std::filesystem::exists(work() / "cim.cells.txt"));
}

}  // namespace
}  // namespace indexprep::end_to_end
