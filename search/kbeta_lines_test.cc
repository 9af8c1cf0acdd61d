// The Kβ of a filtered tube set apart: a weak line at the Kβ angle of a strong one, for the
// anodes' doublets only. The angles are LaB6's (a = 4.15689 Å) at Cu: 30.3851° for 110 at
// Kα1 1.540598, and 27.3988° where Cu Kβ1 1.392250 puts the same reflection, worked by hand.
#include "search/kbeta_lines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace indexprep {
namespace {

FoundPeak line_at(double two_theta, double area, double fwhm = 0.08) {
  FoundPeak peak;
  peak.two_theta = two_theta;
  peak.area = area;
  peak.fwhm = fwhm;
  peak.fitted = true;
  return peak;
}

TEST(KbetaLines, AWeakLineAtAStrongLinesKbetaAngleIsSetApart) {
  struct Case {
    const char* what;
    StatedWavelengths radiation;
    double weak_at;
    double weak_area;
    bool set_apart;
  };
  const StatedWavelengths copper = {1.540598, 1.544426, 0.5, ""};
  const StatedWavelengths copper_rounded = {1.5406, 1.54439, 0.5, ""};
  const StatedWavelengths monochromatic = {1.540598, 0, 0, ""};
  const StatedWavelengths synchrotron = {0.8, 0.8004, 0.5, ""};
  const Case cases[] = {
      {"a hundredth, at its angle", copper, 27.3988, 10, true},
      {"as a file rounds the lines", copper_rounded, 27.41, 10, true},
      {"beyond the window", copper, 27.45, 10, false},
      {"half as strong: a line of its own", copper, 27.3988, 500, false},
      {"behind a monochromator", monochromatic, 27.3988, 10, false},
      {"no anode's doublet", synchrotron, 27.3988, 10, false},
  };
  for (const Case& c : cases) {
    FoundPeaks found;
    found.peaks = {line_at(21.358, 400), line_at(c.weak_at, c.weak_area), line_at(30.3851, 1000)};
    found.set_apart = {{30.46, 2}};
    set_apart_kbeta_lines(c.radiation, found);
    ASSERT_EQ(found.peaks.size(), c.set_apart ? 2u : 3u) << c.what;
    EXPECT_EQ(found.kbeta_set_apart.size(), c.set_apart ? 1u : 0u) << c.what;
    // The Kα2 twin still belongs to the 110 line, wherever it now stands.
    EXPECT_EQ(found.peaks[found.set_apart[0].line].two_theta, 30.3851) << c.what;
    if (c.set_apart) {
      EXPECT_EQ(found.peaks[found.kbeta_set_apart[0].line].two_theta, 30.3851) << c.what;
    }
  }
}

// LaB6's 210 at Cu Kα1 stands at 48.9586°; the white radiation it reflects steps at the
// nickel filter's K edge, 1.48791 Å, at 47.1805° (2·asin(1.48791/1.540598·sin 24.4793°), by
// hand). A Kβ line the fit doubled has its Kα1 component a third of the Kα1/Kα2 splitting
// below the line: 27.3758° for the 110's Kβ at 27.3988°, beyond the 0.02° window of lines
// 0.04° wide.
TEST(KbetaLines, TheFiltersEdgeAndAKbetaFittedAsADoubletAreSetApart) {
  struct Case {
    const char* what;
    StatedWavelengths radiation;
    FoundPeak weak;
    std::size_t kbeta;
    std::size_t edges;
  };
  const StatedWavelengths copper = {1.540598, 1.544426, 0.5, ""};
  StatedWavelengths kalpha1_alone = copper;
  kalpha1_alone.ratio = 0;
  kalpha1_alone.ratio_stated = true;
  constexpr double kWidth = 0.04;
  const FoundPeak narrow_step = line_at(47.1805, 4, 0.015);
  const Case cases[] = {
      {"Kb as the fit doubles it", copper, line_at(27.3758, 10, kWidth), 1, 0},
      {"a step at the filter's edge", copper, line_at(47.1805, 4, kWidth), 0, 1},
      {"a line at the edge too strong for a step", copper, line_at(47.1805, 100, kWidth), 0, 0},
      {"a narrow peak at the edge", copper, narrow_step, 0, 0},
      {"behind a monochromator that states a ratio of 0", kalpha1_alone,
       line_at(47.1805, 4, kWidth), 0, 0},
  };
  for (const Case& c : cases) {
    FoundPeaks found;
    found.peaks = {line_at(21.358, 400, kWidth), c.weak, line_at(30.3851, 1000, kWidth),
                   line_at(48.9586, 900, kWidth)};
    std::sort(found.peaks.begin(), found.peaks.end(),
              [](const FoundPeak& a, const FoundPeak& b) { return a.two_theta < b.two_theta; });
    set_apart_kbeta_lines(c.radiation, found);
    EXPECT_EQ(found.kbeta_set_apart.size(), c.kbeta) << c.what;
    EXPECT_EQ(found.edges_set_apart.size(), c.edges) << c.what;
    EXPECT_EQ(found.peaks.size(), 4 - c.kbeta - c.edges) << c.what;
    if (c.edges == 1) {
      EXPECT_EQ(found.peaks[found.edges_set_apart[0].line].two_theta, 48.9586) << c.what;
    }
  }
}

}  // namespace
}  // namespace indexprep
