// What a file is taken for, decided on what its reader will read: Conograph's own peak file
// at full size with each reading, and a measured pattern or a document named as a peak list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"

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
           "; 2 peaks, threshold 3 sigma, smoothing 11 points, 10.00-70.00 deg, shift 0.000 mm "
           "-> a_pks.pks a_pks.tre a_pks.ito a_pks.dic a_pks.svg\n",
       name + ": not taken: a peak table of 2 peaks\n",
       0,
       {"a_pks.dic", "a_pks.ito", "a_pks.pks", "a_pks.svg", "a_pks.tre"}},
      // A plain list, as it always was without --export, and the option named.
      {{},
       name + ": 0 peaks, shift 0.000 mm -> a_pks.histogramItre a_pks.histogramIito "
              "a_pks.histogramIdic\n",
       name + ": line 1 ends the list (not numbers): IGOR\n" + name + ": no peaks\n" + name +
           ": looks like a peak-search export: try --export\n",
       1,
       {"a_pks.histogramIdic", "a_pks.histogramIito", "a_pks.histogramItre"}},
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

}  // namespace
}  // namespace indexprep::end_to_end
