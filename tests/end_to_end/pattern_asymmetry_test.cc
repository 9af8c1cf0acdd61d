// --asymmetry: a pattern's lines, drawn or measured with the low-angle tails of axial
// divergence, stand at their Bragg angles once the tails are fitted, and the run says the
// divergence it fitted; without the option the lines stand at their maxima, below.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <vector>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"
#include "tests/support/synthetic_patterns.h"

namespace indexprep::end_to_end {
namespace {

class PatternAsymmetry : public ScratchRun {};

// The angles of the published R-3 cell (hexagonal axes 25.9292, 6.7962) at 2.0785 A up to
// `highest`: -h + k + l a multiple of 3.
std::vector<double> published_angles(double highest) {
  constexpr double a = 25.9292, c = 6.7962, wavelength = 2.0785;
  std::vector<double> angles;
  for (int h = -30; h <= 30; ++h) {
    for (int k = -30; k <= 30; ++k) {
      for (int l = -8; l <= 8; ++l) {
        if (((-h + k + l) % 3 + 3) % 3 != 0) {
          continue;
        }
        const double q = 4.0 / 3 * (h * h + h * k + k * k) / (a * a) + l * l / (c * c);
        const double sine = wavelength * std::sqrt(q) / 2;
        if (q > 0 && sine < 1) {
          const double angle = 2 * std::asin(sine) * 180 / std::numbers::pi;
          if (angle <= highest) {
            angles.push_back(angle);
          }
        }
      }
    }
  }
  return angles;
}

// The 2θ of each line of a found list below `highest`.
std::vector<double> listed_angles(const std::string& list, double highest) {
  std::vector<double> angles;
  std::istringstream lines(list);
  std::string line;
  while (std::getline(lines, line) && line.rfind('E', 0) != 0) {
    std::istringstream fields(line);
    double intensity = 0, width = 0, angle = 0;
    if (fields >> intensity >> width >> angle && angle < highest) {
      angles.push_back(angle);
    }
  }
  return angles;
}

// The largest distance of a listed line, moved by `zero`, from the expected angle nearest it.
double largest_miss(const std::vector<double>& listed, const std::vector<double>& expected,
                    double zero) {
  double largest = 0;
  for (const double angle : listed) {
    double nearest = 1e9;
    for (const double e : expected) {
      nearest = std::min(nearest, std::fabs(angle + zero - e));
    }
    largest = std::max(largest, nearest);
  }
  return largest;
}

// The Zn-MOF's lines below 40°, where they are few enough to stand apart from the reflections
// of other lines, against the published cell, the file's own zero (its processed range starts
// 0.018 above the measured one) counted in.
double largest_published_miss(const std::string& list) {
  return largest_miss(listed_angles(list, 40), published_angles(40), 0.018);
}

// A laboratory pattern of Cu Kα1 and Kα2 in plain columns, its lines drawn with the tails of a
// divergence of 0.025: `--anode Cu` doubles them, `--asymmetry` fits the tails.
TEST_F(PatternAsymmetry, ADrawnPatternsLinesStandWhereTheyWereDrawn) {
  SyntheticScan scan;
  scan.cell = {"cubic", 5.4309, 5.4309, 5.4309, 90, 90, 90};
  scan.from = 20;
  scan.to = 60;
  scan.step = 0.02;
  scan.fwhm_low = 0.07;
  scan.fwhm_high = 0.09;
  scan.axial_divergence = 0.025;
  scan.seed = 31;
  const SyntheticPattern made = synthetic_pattern(scan);
  std::string columns;
  for (std::size_t i = 0; i < made.pattern.two_theta.size(); ++i) {
    columns += std::to_string(made.pattern.two_theta[i]) + " " +
               std::to_string(made.pattern.intensity[i]) + "\n";
  }
  renew({{"si.xy", columns}});
  const RunResult fitted = run({"-b", "--pattern", "--anode", "Cu", "--asymmetry", "si.xy"}, "");
  ASSERT_EQ(fitted.status, 0) << fitted.error;
  const std::string said = "axial divergence 0.02";
  EXPECT_NE(fitted.output.find(", 20.00-60.00 deg, " + said), std::string::npos) << fitted.output;
  const std::string list = read_file(work() / "si.pks");
  EXPECT_NE(list.find("20.00-60.00 deg, " + said), std::string::npos) << list;
  std::vector<double> drawn;
  for (const SyntheticLine& line : made.lines) {
    drawn.push_back(line.two_theta);
  }
  const double with_tails = largest_miss(listed_angles(list, 60), drawn, 0);

  renew({{"si.xy", columns}});
  const RunResult symmetric = run({"-b", "--pattern", "--anode", "Cu", "si.xy"}, "");
  ASSERT_EQ(symmetric.status, 0) << symmetric.error;
  const double without = largest_miss(listed_angles(read_file(work() / "si.pks"), 60), drawn, 0);
  std::printf("silicon drawn with tails: largest miss %.4f deg fitted with them, %.4f without\n",
              with_tails, without);
  EXPECT_LT(with_tails, 0.01);
  EXPECT_GT(without, 0.015);
}

TEST_F(PatternAsymmetry, TheNeutronLinesStandAtTheirBraggAnglesWithTheTailsFitted) {
  const std::filesystem::path shared = std::filesystem::path(SHARED_PATTERNS);
  if (!std::filesystem::exists(shared / "znmof_neutron.cif")) {
    GTEST_SKIP() << "no shared patterns beside the checkout";
  }
  const std::string cif = read_file(shared / "znmof_neutron.cif");
  // The first line found below 8 degrees is of the low-angle background, no reflection.
  renew({{"z.cif", cif}});
  const RunResult fitted = run({"-b", "--range", "8:170", "--asymmetry", "z.cif"}, "");
  ASSERT_EQ(fitted.status, 0) << fitted.error;
  const std::string said =
      "z.cif: 3,296 points 1.50-166.25 deg, 2.0785 A neutrons (powder CIF); wavelength 2.0785 "
      "from the file; 21 peaks, threshold 3 sigma, smoothing 7 points, "
      "8.00-170.00 deg, axial divergence 0.03";
  EXPECT_EQ(fitted.output.substr(0, said.size()), said);
  const std::string list = read_file(work() / "z.pks");
  EXPECT_NE(list.find("\r\n# peaks found by indexprep in z.cif: threshold 3 sigma, smoothing 7 "
                      "points, 8.00-170.00 deg, axial divergence 0.03"),
            std::string::npos)
      << list;
  ASSERT_EQ(listed_angles(list, 40).size(), 12u);  // 9.16 to 37.37 degrees
  EXPECT_LT(largest_published_miss(list), 0.035);

  // The symmetric fit leaves the strongest, lowest line 0.07 degree below its angle.
  renew({{"z.cif", cif}});
  const RunResult symmetric = run({"-b", "--range", "8:170", "z.cif"}, "");
  ASSERT_EQ(symmetric.status, 0) << symmetric.error;
  EXPECT_EQ(symmetric.output.find("axial"), std::string::npos);
  const std::string without = read_file(work() / "z.pks");
  ASSERT_FALSE(listed_angles(without, 40).empty());
  EXPECT_GT(largest_published_miss(without), 0.06);
}

}  // namespace
}  // namespace indexprep::end_to_end
