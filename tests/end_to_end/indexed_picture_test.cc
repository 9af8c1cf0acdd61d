// The cell check's picture of a list the search wrote: the pattern searched again as the
// conversion searched it, so that it shows the conversion's picture, peak for peak and curve
// for curve, with only the calculated lines added under it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

class IndexedPicture : public ScratchRun {
 protected:
  // The picture the conversion of `pattern` with `options` drew and the one the check of its
  // list with `cell` drew again, without the check's ticks of calculated lines.
  void expect_same_search(const std::string& pattern, std::vector<std::string> options,
                          const std::string& cell) {
    const std::string stem = pattern.substr(0, pattern.rfind('.'));
    options.insert(options.begin(), {"-b", "-q"});
    options.push_back(pattern);
    const RunResult converted = run(options, "");
    ASSERT_EQ(converted.status, 0) << converted.error;
    const std::string searched = read_file(work() / (stem + ".svg"));
    const RunResult checked = run({"--cells", "--cell", cell, stem + ".pks"}, "");
    ASSERT_EQ(checked.status, 0) << checked.error;
    const std::string redrawn = read_file(work() / (stem + ".svg"));
    std::istringstream lines(redrawn);
    std::string line;
    std::string untick;
    int ticks = 0;
    while (std::getline(lines, line)) {
      if (line.find("y2=\"548.0\" stroke=\"#9467bd\"") != std::string::npos) {
        ++ticks;
      } else {
        untick += line + "\n";
      }
    }
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(untick, searched);
  }
};

std::string shared_pattern(const std::string& name) {
  const std::filesystem::path file = std::filesystem::path(SHARED_PATTERNS) / name;
  return std::filesystem::exists(file) ? read_file(file) : std::string();
}

// The tails of axial divergence the conversion fitted are fitted again: without, the Zn-MOF's
// neutron pattern showed 22 peaks against the search's 21.
TEST_F(IndexedPicture, TheTailsFittedAreFittedAgain) {
  const std::string cif = shared_pattern("znmof_neutron.cif");
  if (cif.empty()) {
    GTEST_SKIP() << "no shared patterns beside the checkout";
  }
  renew({{"z.cif", cif}});
  expect_same_search("z.cif", {"--asymmetry"}, "25.9292 25.9292 6.7962 90 90 120");
}

// A file that names Kα2 searched with Kα1 alone is searched again so, not as its file says.
TEST_F(IndexedPicture, KalphaOneAloneIsSearchedAgainAlone) {
  const std::string raw = shared_pattern("lab6_cu.raw");
  if (raw.empty()) {
    GTEST_SKIP() << "no shared patterns beside the checkout";
  }
  renew({{"l.raw", raw}});
  expect_same_search("l.raw", {"--kalpha1-only"}, "4.15689 4.15689 4.15689");
}

// Counts per second, whose noise the conversion measured in the data: the points are weighed
// alike the second time.
TEST_F(IndexedPicture, TheNoiseMeasuredIsMeasuredAgain) {
  constexpr double kDegree = 3.14159265358979323846 / 180;
  std::vector<double> lines;
  for (const int squares : {1, 2, 3, 4, 5, 6, 8, 9}) {
    lines.push_back(2 * std::asin(1.54056 * std::sqrt(squares) / 8) / kDegree);
  }
  std::string scan = "1.54056\n";
  unsigned state = 12345;
  for (int point = 0; point <= 2500; ++point) {
    const double two_theta = 15 + point * 0.02;
    double counts = 100;
    for (const double at : lines) {
      counts += 4000 * std::exp(-4 * std::log(2.0) * std::pow((two_theta - at) / 0.1, 2));
    }
    // A scatter of about √counts from a fixed sequence, then per second of a 37 s step.
    state = state * 1103515245U + 12345U;
    const double uniform = static_cast<double>((state >> 8) & 0xFFFF) / 65536.0 - 0.5;
    char row[48];
    std::snprintf(row, sizeof row, "%.2f %.4f\n", two_theta,
                  (counts + 3.4 * uniform * std::sqrt(counts)) / 37);
    scan += row;
  }
  renew({{"cps.xy", scan}});
  expect_same_search("cps.xy", {"--pattern"}, "4 4 4");
}

}  // namespace
}  // namespace indexprep::end_to_end
