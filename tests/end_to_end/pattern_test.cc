// Measured patterns through the built program: the options' values, a pattern told by its
// content with and without --pattern, the pattern written back as columns, the hint where a
// pattern was read as a peak list, and a pattern refused by name.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"
#include "tests/support/png_pixels.h"

namespace indexprep::end_to_end {
namespace {

using Files = std::map<std::string, std::string>;

class Patterns : public ScratchRun {};

// One scan of 1001 points, 10 to 30 degrees by 0.02, over a flat background of 100 counts: a
// line at 15 degrees (5000 counts high, 0.1 wide) and one at 22.5 (2000 high, 0.12 wide), whose
// areas are as 1000 to 480. No noise, so that every format holds the same counts. Doubled, each
// line has its Kα2 companion, half as high, where Rigaku's Cu Kα2 1.544414 puts it (15.0377 and
// 22.5568 for Kα1 1.540593).
constexpr int kPoints = 1001;
int counts_at(int point, bool doubled = false) {
  const double two_theta = 10 + point * 0.02;
  const auto line = [two_theta](double at, double height, double width) {
    return height * std::exp(-4 * std::log(2.0) * std::pow((two_theta - at) / width, 2));
  };
  const auto alpha2 = [](double at) {
    constexpr double kDegree = 3.14159265358979323846 / 180;
    return 2 * std::asin(1.544414 / 1.540593 * std::sin(at / 2 * kDegree)) / kDegree;
  };
  double counts = 100 + line(15, 5000, 0.1) + line(22.5, 2000, 0.12);
  if (doubled) {
    counts += line(alpha2(15), 2500, 0.1) + line(alpha2(22.5), 1000, 0.12);
  }
  return static_cast<int>(std::lround(counts));
}

std::string two_theta_text(int point, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, 10 + point * 0.02);
  return text;
}

// The scan in each format, written here from the formats' descriptions.
std::string plain_columns_scan() {
  std::string file = "1.54056\n";  // the wavelength alone on the first line
  for (int point = 0; point < kPoints; ++point) {
    file += two_theta_text(point, 2) + " " + std::to_string(counts_at(point)) + "\n";
  }
  return file;
}

std::string gsas_scan() {
  // Ten (I2,F6.0) fields a record, positions in centidegrees.
  std::string file = "scan of two lines\nBANK 1 1001 101 CONST 1000.00 2.00 0 0 STD\n";
  for (int point = 0; point < kPoints; ++point) {
    char field[16];
    std::snprintf(field, sizeof field, "  %6d", counts_at(point));
    file += field;
    if (point % 10 == 9 || point == kPoints - 1) {
      file += "\n";
    }
  }
  return file;
}

std::string ras_scan() {
  std::string file =
      "*RAS_DATA_START\r\n*RAS_HEADER_START\r\n*FILE_SAMPLE \"scan\"\r\n"
      "*HW_XG_WAVE_LENGTH_ALPHA1 \"1.540593\"\r\n*HW_XG_WAVE_LENGTH_ALPHA2 \"1.544414\"\r\n"
      "*MEAS_SCAN_AXIS_X \"2-Theta/Omega\"\r\n*MEAS_SCAN_START \"10.0000\"\r\n"
      "*MEAS_SCAN_STEP \"0.0200\"\r\n*MEAS_SCAN_STOP \"30.0000\"\r\n"
      "*MEAS_SCAN_SPEED \"2.0000\"\r\n*RAS_HEADER_END\r\n*RAS_INT_START\r\n";
  for (int point = 0; point < kPoints; ++point) {
    file += two_theta_text(point, 4) + " " + std::to_string(counts_at(point, true)) + " 1.0000\r\n";
  }
  return file + "*RAS_INT_END\r\n*RAS_DATA_END\r\n";
}

std::string xrdml_scan() {
  std::string file =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xrdMeasurements xmlns=\"http://www.xrdml.com/XRDMeasurement/2.1\" status=\"Completed\">\n"
      "<sample type=\"To be analyzed\"><id>scan</id><name>scan</name></sample>\n"
      "<xrdMeasurement measurementType=\"Scan\" status=\"Completed\">\n"
      "<usedWavelength intended=\"K-Alpha 1\"><kAlpha1 unit=\"Angstrom\">1.540598</kAlpha1>"
      "<kAlpha2 unit=\"Angstrom\">1.544426</kAlpha2><kBeta unit=\"Angstrom\">1.392250</kBeta>"
      "<ratioKAlpha2KAlpha1 unit=\"None\">0.5000</ratioKAlpha2KAlpha1></usedWavelength>\n"
      "<scan appendNumber=\"0\" mode=\"Continuous\" scanAxis=\"Gonio\" status=\"Completed\">\n"
      "<dataPoints><positions axis=\"2Theta\" unit=\"deg\"><startPosition>10.00</startPosition>"
      "<endPosition>30.00</endPosition></positions>\n"
      "<commonCountingTime unit=\"seconds\">1.00</commonCountingTime>\n<counts unit=\"counts\">";
  for (int point = 0; point < kPoints; ++point) {
    file += (point == 0 ? "" : " ") + std::to_string(counts_at(point));
  }
  return file + "</counts></dataPoints></scan></xrdMeasurement></xrdMeasurements>\n";
}

std::string cif_scan() {
  std::string file =
      "data_scan\n_diffrn_radiation_wavelength 1.54056\n_pd_meas_number_of_points 1001\n"
      "_pd_meas_2theta_range_min 10.00\n_pd_meas_2theta_range_max 30.00\n"
      "_pd_meas_2theta_range_inc 0.02\nloop_\n_pd_meas_counts_total\n";
  for (int point = 0; point < kPoints; ++point) {
    file += std::to_string(counts_at(point)) + "\n";
  }
  return file;
}

// The points as --xy writes them back, under `header`: 2theta, the counts and their root, each
// to the digits that read back as the value.
std::string xye_of_scan(const std::string& header, bool doubled) {
  std::string file = header;
  for (int point = 0; point < kPoints; ++point) {
    const int counts = counts_at(point, doubled);
    // The root to four decimals where those read back as it, else in its shortest exact form.
    const double root = std::sqrt(static_cast<double>(counts));
    char esd[32];
    std::snprintf(esd, sizeof esd, "%.4f", root);
    if (std::strtod(esd, nullptr) != root) {
      *std::to_chars(esd, esd + sizeof esd - 1, root, std::chars_format::fixed).ptr = '\0';
    }
    file += two_theta_text(point, 5) + " " + std::to_string(counts) + " " + esd + "\r\n";
  }
  return file;
}

// `xye` with each point's 2theta rounded to five decimals.
std::string positions_to_five_decimals(const std::string& xye) {
  std::string rounded;
  std::size_t at = 0;
  while (at < xye.size()) {
    const std::size_t end = std::min(xye.find("\r\n", at), xye.size());
    std::string line = xye.substr(at, end - at);
    if (!line.empty() && line.front() != '#') {
      const std::size_t blank = line.find(' ');
      char position[32];
      std::snprintf(position, sizeof position, "%.5f", std::strtod(line.c_str(), nullptr));
      line = position + line.substr(blank);
    }
    rounded += line + xye.substr(end, 2);
    at = end + 2;
  }
  return rounded;
}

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
  EXPECT_EQ(
      result.output,
      error_lines("scan.txt: 256 peaks (lines after the 256th peak left unread), shift 0.000 mm -> "
                  "scan.tre scan.ito scan.dic\n"
                  "many.pks: 256 peaks (lines after the 256th peak left unread), shift 0.000 mm -> "
                  "many.tre many.ito many.dic\n"));
  EXPECT_EQ(result.status, 0);
}

// Each format is told by what the file holds, whatever its name; the points come back the same
// from every one, with the radiation and the scan each states.
TEST_F(Patterns, EachFormatIsToldByItsContentAndReadBackAsColumns) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string said;
    std::string header;
  };
  const std::string scan = "# scan: 1001 points 10.0000-30.0000 deg, step 0.02";
  const std::string count = "##NPOINTS=1001\r\n";
  const std::string columns = "# 2theta intensity esd (esd from the counts)\r\n";
  const Case cases[] = {
      {"a.dat", plain_columns_scan(),
       "1,001 points 10.00-30.00 deg, 1.54056 A (plain columns); wavelength 1.54056 from the file",
       "# measured pattern read from a.dat (plain columns)\r\n# radiation: 1.54056 A\r\n"
       "##WAVELENGTH=1.54056\r\n" +
           scan + "\r\n" + count + columns},
      {"b.dat", gsas_scan(),
       "1,001 points 10.00-30.00 deg, no wavelength stated (GSAS CONST STD); wavelength 1.54056 "
       "(Cu Ka1, assumed)",
       "# measured pattern read from b.dat (GSAS CONST STD)\r\n# radiation: no wavelength "
       "stated\r\n" +
           scan + "\r\n" + count + "# sample: scan of two lines\r\n" + columns},
      {"c.dat", ras_scan(),
       "1,001 points 10.00-30.00 deg, Cu Ka1/Ka2 1.540593/1.544414 (Rigaku RAS); wavelength "
       "1.540593 from the file",
       "# measured pattern read from c.dat (Rigaku RAS)\r\n# radiation: Cu Ka1/Ka2 "
       "1.540593/1.544414\r\n##KALPHA1=1.540593\r\n##KALPHA2=1.544414\r\n" +
           scan + ", 0.6 s per step\r\n" + count + "# sample: scan\r\n" + columns},
      {"d.dat", xrdml_scan(),
       "1,001 points 10.00-30.00 deg, Cu Ka1/Ka2 1.540598/1.544426 (XRDML 2.1); wavelength "
       "1.540598 from the file",
       "# measured pattern read from d.dat (XRDML 2.1)\r\n# radiation: Cu Ka1/Ka2 "
       "1.540598/1.544426, ratio Ka2/Ka1 0.5\r\n##KALPHA1=1.540598\r\n##KALPHA2=1.544426\r\n"
       "##RATIO=0.5\r\n" +
           scan + ", 1 s per step\r\n" + count + "# sample: scan\r\n" + columns},
      {"e.dat", cif_scan(),
       "1,001 points 10.00-30.00 deg, 1.54056 A (powder CIF); wavelength 1.54056 from the file",
       "# measured pattern read from e.dat (powder CIF)\r\n# radiation: 1.54056 A\r\n"
       "##WAVELENGTH=1.54056\r\n" +
           scan + "\r\n" + count + columns},
  };
  for (const Case& c : cases) {
    renew({{c.name, c.bytes}});
    // Plain columns are a pattern only where asked; the instruments' formats are told.
    std::vector<std::string> arguments = {"-b", "--xy", c.name};
    if (c.name == "a.dat") {
      arguments.insert(arguments.begin(), "--pattern");
    }
    const RunResult result = run(arguments, "");
    const std::string stem = c.name.substr(0, 1);
    EXPECT_EQ(result.error, "") << c.name;
    EXPECT_EQ(result.output.substr(0, c.name.size() + 2 + c.said.size() + 1),
              c.name + ": " + c.said + ";")
        << result.output;
    EXPECT_NE(result.output.find(" -> " + stem + ".xye " + stem + ".pks " + stem + ".tre " + stem +
                                 ".ito " + stem + ".dic " + stem + error_lines(".svg\n")),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.status, 0) << c.name;
    // Compared whole, shown by the header where they differ: the points run to 1001 lines.
    // A position the reader computed from the scan's start and step is written in full where
    // five decimals would not read back as it (5.0649999999999995): seen to five decimals.
    const std::string written = read_file(work() / (stem + ".xye"));
    EXPECT_TRUE(positions_to_five_decimals(written) == xye_of_scan(c.header, c.name == "c.dat"))
        << c.name << ":\n"
        << written.substr(0, written.find("\r\n10.00000"));
  }
}

// Typed at the prompt, a pattern in an instrument's format is read as one: no column question,
// the search said, the peaks found echoed as any list's are, then the files from them, and
// every file written named.
TEST_F(Patterns, ThePatternTypedInTheDialogueIsSearchedAndConverted) {
  put("run1.ras", ras_scan());
  const RunResult result = run({}, "run1.ras\n0\n\n\n");
  EXPECT_EQ(result.output,
            kBanner + kFilePrompt + kShiftPrompt +
                " 1,001 points 10.00-30.00 deg, Cu Ka1/Ka2 1.540593/1.544414 (Rigaku RAS); "
                "wavelength 1.540593 from the file; 2 peaks (0 Ka2 set apart), threshold 3 sigma, "
                "smoothing 5 points, 10.00-30.00 deg\r\n"
                "  15.000  1000\r\n  22.500   480\r\n" +
                kPause + titles(3, "run1.pks", "   0.000   2") +
                " written: run1.pks run1.tre run1.ito run1.dic run1.svg\r\n" + kPause);
  EXPECT_EQ(result.status, 0);
  const Files files = files_in(work());
  EXPECT_EQ(files.size(), 6u);  // the pattern, run1.pks, .tre, .ito, .dic, .svg
  EXPECT_EQ(records_of(files.at("run1.dic"))[3], "1.540593 0. 0. 0.");
}

// A point far above its neighbours is no line however high: the run says it set it apart,
// and the list says where and why after its source line.
TEST_F(Patterns, ASpikeIsSetApartAndSaidInTheList) {
  std::string scan = ras_scan();
  const std::string point = "\r\n26.0000 " + std::to_string(counts_at(800, true)) + " ";
  const std::size_t at = scan.find(point);
  ASSERT_NE(at, std::string::npos);
  scan.replace(at, point.size(),
               "\r\n26.0000 " + std::to_string(counts_at(800, true) + 2000) + " ");
  put("scan.ras", scan);
  const RunResult result = run({"-b", "scan.ras"}, "");
  ASSERT_EQ(result.status, 0) << result.error;
  EXPECT_NE(result.output.find("; 2 peaks (0 Ka2 set apart, 1 spike set apart), threshold 3 "
                               "sigma, smoothing 5 points, 10.00-30.00 deg"),
            std::string::npos)
      << result.output;
  const std::string list = read_file(work() / "scan.pks");
  EXPECT_EQ(list.substr(0, list.find("# check ")),
            "1000 0.1000 15.0000\r\n480 0.1200 22.5000\r\nE\r\n"
            "# peaks found by indexprep in scan.ras: threshold 3 sigma, smoothing 5 points, "
            "10.00-30.00 deg, Cu Ka1/Ka2 1.540593/1.544414\r\n"
            "# set apart: a spike at 26.0000 deg, one point above its neighbours, narrower than "
            "a line\r\n");
}

// The list the search writes is a peak list like any other: converted again, as it stands or
// after an edit, it gives the files the search run gave.
TEST_F(Patterns, TheFoundPeakListConvertsAgainToTheSameFiles) {
  put("scan.ras", ras_scan());
  const RunResult searched = run({"-b", "--mcmaille", "scan.ras"}, "");
  ASSERT_EQ(searched.status, 0) << searched.error;
  const Files by_search = files_in(work());
  EXPECT_EQ(by_search.at("scan.pks"),
            "1000 0.1000 15.0000\r\n480 0.1200 22.5000\r\nE\r\n"
            "# peaks found by indexprep in scan.ras: threshold 3 sigma, smoothing 5 points, "
            "10.00-30.00 deg, Cu Ka1/Ka2 1.540593/1.544414\r\n"
            // The CRC-32 of the four lines above, each ended by LF, as Python's zlib gives it.
            "# check 87b2101b of the lines above: edited, the list is yours\r\n");
  renew({{"scan.pks", by_search.at("scan.pks")}});
  const RunResult converted = run({"-b", "--mcmaille", "-w", "1.540593", "scan.pks"}, "");
  EXPECT_EQ(converted.output,
            error_lines(
                "scan.pks: 2 peaks, shift 0.000 mm -> scan.tre scan.ito scan.dic scan.mcm.dat\n"));
  for (const char* name : {"scan.tre", "scan.ito", "scan.dic", "scan.mcm.dat"}) {
    EXPECT_EQ(read_file(work() / name), by_search.at(name)) << name;
  }
}

// A .pks of the user's own (picked by hand, perhaps) is never replaced by a search, which
// then writes nothing; one the search wrote is its own to write again.
TEST_F(Patterns, APeakListOfTheUsersOwnIsNeverReplaced) {
  const std::string own = "1000 0 15.01\n";
  renew({{"scan.ras", ras_scan()}, {"scan.pks", own}});
  const RunResult refused = run({"-b", "--xy", "scan.ras"}, "");
  EXPECT_EQ(refused.error,
            error_lines("scan.ras: not searched: scan.pks is a peak list this program did not "
                        "write\n"));
  EXPECT_EQ(refused.output, "");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(files_in(work()), (Files{{"scan.ras", ras_scan()}, {"scan.pks", own}}));
  renew({{"scan.ras", ras_scan()}});
  ASSERT_EQ(run({"-b", "scan.ras"}, "").status, 0);
  EXPECT_EQ(run({"-b", "scan.ras"}, "").status, 0);
}

// A file of a told format that does not hold what it says is refused by name with the
// reason, and nothing is written for it; the next file of the batch is still converted.
TEST_F(Patterns, APatternThatIsNotWholeIsRefusedByName) {
  std::string truncated = ras_scan();
  truncated.resize(truncated.find("*RAS_INT_END"));
  std::string backwards = plain_columns_scan();
  backwards.insert(backwards.find('\n') + 1, "10.10 100\n");
  renew({{"cut.ras", truncated}, {"back.xy", backwards}, {"good.ras", ras_scan()}});
  const RunResult result = run({"-b", "-q", "cut.ras", "good.ras"}, "");
  EXPECT_EQ(result.error,
            error_lines("cut.ras: not read as a measured pattern: Rigaku RAS: truncated: the first "
                        "scan's rows end without *RAS_INT_END\n"));
  EXPECT_EQ(result.status, 1);
  const RunResult plain = run({"-b", "-q", "--pattern", "back.xy"}, "");
  EXPECT_NE(plain.error.find("back.xy: not read as a measured pattern: "), std::string::npos)
      << plain.error;
  EXPECT_EQ(plain.status, 1);
  const Files files = files_in(work());
  EXPECT_EQ(files.count("cut.pks") + files.count("back.pks") + files.count("cut.tre"), 0u);
  EXPECT_EQ(files.count("good.pks") + files.count("good.tre"), 2u);
}

// A range beyond the pattern's points is refused by name, with no file written for it, and
// says where the points lie; one that holds some of them is searched there.
TEST_F(Patterns, ARangeOutsideThePointsIsRefused) {
  renew({{"a.xy", plain_columns_scan()}});
  const RunResult beyond = run({"-b", "--pattern", "--range=85:90", "a.xy"}, "");
  EXPECT_EQ(beyond.error, error_lines("a.xy: no peaks searched: the range 85.00-90.00 deg holds no "
                                      "point of the pattern (10.00-30.00 deg)\n"));
  EXPECT_EQ(beyond.output, "");
  EXPECT_EQ(beyond.status, 1);
  EXPECT_EQ(files_in(work()), (Files{{"a.xy", plain_columns_scan()}}));
  const RunResult across = run({"-b", "--pattern", "--range=20:90", "a.xy"}, "");
  EXPECT_EQ(across.status, 0) << across.error;
  EXPECT_NE(across.output.find(", 20.00-90.00 deg, shift"), std::string::npos) << across.output;
  EXPECT_NE(read_file(work() / "a.pks").find(": threshold 3 sigma, smoothing "), std::string::npos);
  EXPECT_NE(read_file(work() / "a.pks").find(" points, 20.00-90.00 deg, "), std::string::npos);
}

// A pattern's outputs follow every rule of the others: never over another file of the batch
// (here a peak list named as its columns would be), nor over the files of an earlier pattern
// of the same stem; the rest of the batch is still converted.
TEST_F(Patterns, ABatchNeverWritesOverAnotherInput) {
  const Files inputs = {
      {"a.ras", ras_scan()}, {"a.xye", "10 1\n"}, {"b.ras", ras_scan()}, {"b.gsas", gsas_scan()}};
  renew(inputs);
  const RunResult result = run({"-b", "-q", "--xy", "a.ras", "a.xye", "b.ras", "b.gsas"}, "");
  EXPECT_EQ(result.error,
            error_lines("a.ras: not converted: its files would replace the peak file a.xye\n"
                        "a.xye: line 1 ends the list (too few fields): 10 1\n"
                        "a.xye: no peaks\n"
                        "b.gsas: not converted: its files would replace those of b.ras\n"));
  EXPECT_EQ(result.status, 1);
  Files files = files_in(work());
  for (const auto& [name, bytes] : inputs) {
    EXPECT_EQ(files.at(name), bytes) << name;
    files.erase(name);
  }
  // a.xye, plain columns not asked to be a pattern, is a peak list of no peaks, which writes
  // nothing; then b.xye, b.pks, b.tre, b.ito, b.dic, b.svg.
  EXPECT_EQ(files.size(), 6u);
  EXPECT_EQ(files.count("b.svg") + files.count("a.tre"), 1u);
}

// The picture, rendered as a browser would (librsvg's rsvg-convert) and looked at: the lines
// found marked in their band under each line, nothing marked where there is none, the fitted
// profile drawn at the top of the strongest line.
TEST_F(Patterns, ThePictureShowsTheLinesFound) {
  if (std::system("rsvg-convert --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert (Debian librsvg2-bin) is not installed";
  }
  put("scan.ras", ras_scan());
  ASSERT_EQ(run({"-b", "-q", "scan.ras"}, "").status, 0);
  const std::string svg = (work() / "scan.svg").string();
  const std::string png = (scratch() / "scan.png").string();
  ASSERT_EQ(std::system(("rsvg-convert -o '" + png + "' '" + svg + "'").c_str()), 0);
  const test_support::PngPixels picture = test_support::read_png(read_file(png));
  ASSERT_EQ(picture.problem, "");
  ASSERT_EQ(picture.width, 1200);
  ASSERT_EQ(picture.height, 760);
  // The plot spans columns 90 to 1170 for 10 to 30 degrees, rows 60 to 520.
  const auto column = [](double two_theta) {
    return static_cast<int>(std::lround(90 + (two_theta - 10) / 20 * 1080));
  };
  // A line between pixels is drawn blended with the white around it: a pixel shows `colour`
  // where each channel lies the same part of the way from white to it, at least half way.
  const auto resembles = [](std::uint32_t pixel, std::uint32_t colour) {
    double least = 1;
    double most = 0;
    for (const int shift : {16, 8, 0}) {
      const double target = (colour >> shift) & 0xFF;
      const double seen = (pixel >> shift) & 0xFF;
      const double part = (255 - seen) / (255 - target);
      least = std::min(least, part);
      most = std::max(most, part);
    }
    return least >= 0.5 && most - least <= 0.2;
  };
  const auto drawn_in = [&](int x, int top, int bottom, std::uint32_t colour) {
    for (int y = top; y <= bottom; ++y) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (resembles(picture.at(x + dx, y), colour)) {
          return true;
        }
      }
    }
    return false;
  };
  constexpr std::uint32_t kMark = 0xd62728;
  constexpr std::uint32_t kFitted = 0x1f77b4;
  // A mark over each line found, none where there is no line.
  EXPECT_TRUE(drawn_in(column(15), 60, 520, kMark));
  EXPECT_TRUE(drawn_in(column(22.5), 60, 520, kMark));
  EXPECT_FALSE(drawn_in(column(12), 60, 520, kMark));
  EXPECT_FALSE(drawn_in(column(27), 60, 520, kMark));
  // The strongest line's top (5100 counts of the 5712 the plot's top stands for) is fitted
  // near row 109; far from the lines the profile lies on the background, at the bottom.
  EXPECT_TRUE(drawn_in(column(15), 95, 125, kFitted));
  EXPECT_FALSE(drawn_in(column(12), 60, 480, kFitted));
}

// The indexed pattern: the cell check on a list the search wrote draws the pattern again with
// the first lattice's calculated lines under it, where the pattern lies beside the list. A
// cubic P cell of 4 Å at 1.54056 Å puts 100 at 22.2064°, 110 at 31.6124° and 111 at 38.9697°
// (worked by hand from sin θ = λ √(h²+k²+l²) / 2a); the scan holds them and five more.
TEST_F(Patterns, TheCellCheckDrawsTheFirstLatticesLinesUnderThePattern) {
  if (std::system("rsvg-convert --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert (Debian librsvg2-bin) is not installed";
  }
  constexpr double kDegree = 3.14159265358979323846 / 180;
  std::vector<double> lines;
  for (const int squares : {1, 2, 3, 4, 5, 6, 8, 9}) {
    lines.push_back(2 * std::asin(1.54056 * std::sqrt(squares) / 8) / kDegree);
  }
  std::string scan = "1.54056\n";
  for (int point = 0; point <= 2500; ++point) {
    const double two_theta = 15 + point * 0.02;
    double counts = 100;
    for (const double at : lines) {
      counts += 4000 * std::exp(-4 * std::log(2.0) * std::pow((two_theta - at) / 0.1, 2));
    }
    char row[48];
    std::snprintf(row, sizeof row, "%.2f %ld\n", two_theta, std::lround(counts));
    scan += row;
  }
  put("cubic.xy", scan);
  ASSERT_EQ(run({"-b", "-q", "--pattern", "cubic.xy"}, "").status, 0);
  const RunResult checked = run({"--cells", "--cell", "4 4 4", "cubic.pks"}, "");
  EXPECT_EQ(checked.status, 0) << checked.error;
  EXPECT_NE(checked.output.find(
                error_lines("cubic.svg: the pattern, with the first row's lines under it\n")),
            std::string::npos)
      << checked.output;
  const std::string png = (scratch() / "cubic.png").string();
  ASSERT_EQ(
      std::system(
          ("rsvg-convert -o '" + png + "' '" + (work() / "cubic.svg").string() + "'").c_str()),
      0);
  const test_support::PngPixels picture = test_support::read_png(read_file(png));
  ASSERT_EQ(picture.problem, "");
  // The strip of calculated lines, rows 528 to 548, under columns 90 to 1170 for 15 to 65.
  const auto column = [](double two_theta) {
    return static_cast<int>(std::lround(90 + (two_theta - 15) / 50 * 1080));
  };
  const auto ticked = [&picture](int x) {
    for (int y = 530; y <= 546; ++y) {
      for (int dx = -1; dx <= 1; ++dx) {
        const std::uint32_t pixel = picture.at(x + dx, y);
        // Violet (0x9467bd) or a blend of it with the white around it.
        if (((pixel >> 16) & 0xFF) < 0xE0 && (pixel & 0xFF) > ((pixel >> 8) & 0xFF) + 20) {
          return true;
        }
      }
    }
    return false;
  };
  EXPECT_TRUE(ticked(column(22.2064)));
  EXPECT_TRUE(ticked(column(31.6124)));
  EXPECT_TRUE(ticked(column(38.9697)));
  EXPECT_FALSE(ticked(column(27)));
  EXPECT_FALSE(ticked(column(35)));
}

// The real files beside the checkout, as instruments and programs wrote them: each told by its
// content (the columns with --pattern), read with the radiation its README gives.
TEST_F(Patterns, TheSharedRealPatternsAreRead) {
  const std::filesystem::path shared = std::filesystem::path(SHARED_PATTERNS);
  if (!std::filesystem::exists(shared / "README.md")) {
    GTEST_SKIP() << "no shared patterns beside the checkout";
  }
  struct Case {
    std::string name;
    std::string said;
  };
  const Case cases[] = {
      {"lab6_cu.raw",
       "3,040 points 10.00-70.00 deg, Cu Ka1/Ka2 1.5406/1.54439 (Bruker RAW1.01); wavelength "
       "1.5406 from the file"},
      {"lab6_cu_std.gsas",
       "8,378 points 15.01-125.00 deg, no wavelength stated (GSAS CONST STD); wavelength 1.54056 "
       "(Cu Ka1/Ka2 recognised from 15 doublets of 16 strong lines; the file states none); 20 "
       "peaks (19 Ka2 set apart, 1 Kb set apart, 2 filter edges set apart)"},
      {"hctz_sr.xye",
       "9,751 points 5.00-44.00 deg, 1.1294 A (plain columns); wavelength 1.1294 from the file"},
      {"znmof_neutron.cif",
       "3,296 points 1.50-166.25 deg, 2.0785 A neutrons (powder CIF); wavelength 2.0785 from the "
       "file"},
      {"unknown_cu.xrdml",
       "1,731 points 5.01-49.99 deg, Cu Ka1/Ka2 1.540598/1.544426 (XRDML 1.3); wavelength "
       "1.540598 from the file"},
  };
  for (const Case& c : cases) {
    renew({{c.name, read_file(shared / c.name)}});
    std::vector<std::string> arguments = {"-b", c.name};
    if (c.name == "hctz_sr.xye") {
      arguments.insert(arguments.begin(), "--pattern");
    }
    const RunResult result = run(arguments, "");
    EXPECT_EQ(result.output.substr(0, c.name.size() + 2 + c.said.size()), c.name + ": " + c.said);
    EXPECT_EQ(result.status, 0) << c.name << ": " << result.error;
  }
}

// A lab pattern whose file states no wavelength shows its tube by its doublets: it is searched
// and written as --anode Cu has it, its Kα2 lines set apart, and says what it recognised.
TEST_F(Patterns, ATubesDoubletsInAFileStatingNoWavelengthAreSearchedAsItsAnodes) {
  const std::filesystem::path shared = std::filesystem::path(SHARED_PATTERNS);
  if (!std::filesystem::exists(shared / "lab6_cu_std.gsas")) {
    GTEST_SKIP() << "no shared patterns beside the checkout";
  }
  renew({{"lab6_cu_std.gsas", read_file(shared / "lab6_cu_std.gsas")}});
  const RunResult named = run({"-b", "--anode", "Cu", "lab6_cu_std.gsas"}, "");
  ASSERT_EQ(named.status, 0) << named.error;
  const Files by_anode = files_in(work());
  renew({{"lab6_cu_std.gsas", read_file(shared / "lab6_cu_std.gsas")}});
  const RunResult recognised = run({"-b", "lab6_cu_std.gsas"}, "");
  EXPECT_EQ(recognised.status, 0) << recognised.error;
  EXPECT_EQ(recognised.error, named.error);
  EXPECT_EQ(files_in(work()), by_anode);
  EXPECT_NE(recognised.output.find("; wavelength 1.54056 (Cu Ka1/Ka2 recognised from "),
            std::string::npos);
  // The nickel filter's K edge (1.48791 A) of the 210 and 211 lines, in the list's comments.
  const std::string list = read_file(work() / "lab6_cu_std.pks");
  for (const char* const step :
       {"# set apart: a step at 47.1424 deg, where the line at 48.8824 deg meets the K edge of "
        "the tube's filter",
        "# set apart: a step at 51.9220 deg, where the line at 53.9162 deg meets the K edge of "
        "the tube's filter"}) {
    EXPECT_NE(list.find(step), std::string::npos) << list;
  }
  // Told it is Kα1 alone, the run believes it, as it did before it looked at doublets.
  renew({{"lab6_cu_std.gsas", read_file(shared / "lab6_cu_std.gsas")}});
  const RunResult alone = run({"-b", "--kalpha1-only", "lab6_cu_std.gsas"}, "");
  EXPECT_NE(alone.output.find("; wavelength 1.54056 (Cu Ka1, assumed); "), std::string::npos);
  EXPECT_NE(alone.output.find("; 41 peaks, "), std::string::npos);
}

}  // namespace
}  // namespace indexprep::end_to_end
