// --asymmetry on a real pattern: the Zn-MOF's neutron lines, broad and with long low-angle
// tails, stand at their Bragg angles once the tails are fitted, and the run says the
// divergence it fitted; without the option the same run writes what it always wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"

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

// The 2θ of each line of a found list below 40°, where the lines are few enough to stand
// apart from the reflections of other lines.
std::vector<double> listed_angles(const std::string& list) {
  std::vector<double> angles;
  std::istringstream lines(list);
  std::string line;
  while (std::getline(lines, line) && line.rfind('E', 0) != 0) {
    std::istringstream fields(line);
    double intensity = 0, width = 0, angle = 0;
    if (fields >> intensity >> width >> angle && angle < 40) {
      angles.push_back(angle);
    }
  }
  return angles;
}

// The largest distance of a listed line from the published angle nearest it, the file's
// own zero (its processed range starts 0.018 above the measured one) counted in.
double largest_miss(const std::vector<double>& listed) {
  const std::vector<double> published = published_angles(40);
  double largest = 0;
  for (const double angle : listed) {
    double nearest = 1e9;
    for (const double p : published) {
      nearest = std::min(nearest, std::fabs(angle + 0.018 - p));
    }
    largest = std::max(largest, nearest);
  }
  return largest;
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
  const std::vector<double> with_tails = listed_angles(list);
  ASSERT_EQ(with_tails.size(), 12u);  // 9.16 to 37.37 degrees
  EXPECT_LT(largest_miss(with_tails), 0.035);

  // The symmetric fit leaves the strongest, lowest line 0.07 degree below its angle.
  renew({{"z.cif", cif}});
  const RunResult symmetric = run({"-b", "--range", "8:170", "z.cif"}, "");
  ASSERT_EQ(symmetric.status, 0) << symmetric.error;
  EXPECT_EQ(symmetric.output.find("axial"), std::string::npos);
  const std::vector<double> without = listed_angles(read_file(work() / "z.pks"));
  ASSERT_FALSE(without.empty());
  EXPECT_GT(largest_miss(without), 0.06);
}

}  // namespace
}  // namespace indexprep::end_to_end
