// The Kβ of a filtered tube set apart: a weak line at the Kβ angle of a strong one, for the
// anodes' doublets only. The angles are LaB6's (a = 4.15689 Å) at Cu: 30.3851° for 110 at
// Kα1 1.540598, and 27.3988° where Cu Kβ1 1.392250 puts the same reflection, worked by hand.
#include "search/kbeta_lines.h"

#include <gtest/gtest.h>

namespace indexprep {
namespace {

FoundPeak line_at(double two_theta, double area) {
  FoundPeak peak;
  peak.two_theta = two_theta;
  peak.area = area;
  peak.fwhm = 0.08;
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

}  // namespace
}  // namespace indexprep
