#include "search/recognised_doublet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/synthetic_patterns.h"

namespace indexprep {
namespace {

// Patterns drawn with a known radiation and then stated as none, as a file that gives no
// wavelength reads: each tube's doublets tell its anode; one wavelength, from a tube behind a
// monochromator or a synchrotron, tells none.
TEST(RecognisedDoublet, TellsTheAnodeOfKalphaDoubletsAndNoneOfOneWavelength) {
  struct Case {
    std::string name;
    SyntheticScan scan;
    std::string anode;  // "" where none is to be recognised
  };
  SyntheticScan copper;
  copper.cell = {"cubic", 4.1569, 4.1569, 4.1569, 90, 90, 90};
  copper.from = 15;
  copper.to = 125;
  SyntheticScan cobalt;
  cobalt.cell = {"orthorhombic", 7.13, 9.31, 5.22, 90, 90, 90};
  cobalt.alpha1 = 1.788965;
  cobalt.alpha2 = 1.792850;
  cobalt.to = 110;
  cobalt.strongest = 3000;
  cobalt.seed = 2;
  SyntheticScan iron = cobalt;
  iron.cell = {"tetragonal", 6.21, 6.21, 4.13, 90, 90, 90};
  iron.alpha1 = 1.936042;
  iron.alpha2 = 1.939980;
  iron.fwhm_low = 0.04;
  iron.fwhm_high = 0.08;
  iron.seed = 3;
  SyntheticScan molybdenum = copper;
  molybdenum.cell = {"cubic", 5.4309, 5.4309, 5.4309, 90, 90, 90};
  molybdenum.alpha1 = 0.709319;
  molybdenum.alpha2 = 0.713609;
  molybdenum.from = 8;
  molybdenum.to = 60;
  molybdenum.seed = 4;
  SyntheticScan monochromated = copper;
  monochromated.cell = {"monoclinic", 9.52, 6.21, 7.73, 90, 104.2, 90};
  monochromated.alpha2 = 0;
  monochromated.from = 5;
  monochromated.to = 90;
  monochromated.seed = 5;
  SyntheticScan synchrotron;
  synchrotron.cell = {"triclinic", 6.13, 7.34, 8.21, 81.2, 77.5, 69.3};
  synchrotron.alpha1 = 0.413;
  synchrotron.alpha2 = 0;
  synchrotron.from = 2;
  synchrotron.to = 40;
  synchrotron.step = 0.002;
  synchrotron.fwhm_low = 0.008;
  synchrotron.fwhm_high = 0.012;
  synchrotron.strongest = 20000;
  synchrotron.seed = 6;
  const Case cases[] = {
      {"Cu Ka1+Ka2, cubic", copper, "Cu"},
      {"Co Ka1+Ka2, orthorhombic", cobalt, "Co"},
      {"Fe Ka1+Ka2, tetragonal", iron, "Fe"},
      {"Mo Ka1+Ka2, cubic", molybdenum, "Mo"},
      {"Cu Ka1 alone, monoclinic", monochromated, ""},
      {"0.413 A synchrotron, triclinic", synchrotron, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticPattern made = synthetic_pattern(c.scan);
    made.pattern.wavelengths = StatedWavelengths{};
    const RecognisedDoublet recognised = recognised_doublet(made.pattern, SearchSettings{});
    const std::string anode =
        recognised.anode != nullptr ? std::string(recognised.anode->name) : "";
    std::printf("%-32s %-2s from %d doublets of %d strong lines\n", c.name.c_str(), anode.c_str(),
                recognised.doublets, recognised.resolved);
    EXPECT_EQ(anode, c.anode);
  }
}

// Too few points to search, or no σ for them, recognise nothing rather than guess.
TEST(RecognisedDoublet, RecognisesNothingInWhatCannotBeSearched) {
  SyntheticScan scan;
  scan.cell = {"cubic", 4.1569, 4.1569, 4.1569, 90, 90, 90};
  SyntheticPattern made = synthetic_pattern(scan);
  made.pattern.wavelengths = StatedWavelengths{};
  made.pattern.esd.clear();
  EXPECT_EQ(recognised_doublet(made.pattern, SearchSettings{}).anode, nullptr);
  Pattern few;
  few.two_theta = {10, 10.01, 10.02};
  few.intensity = {1, 2, 1};
  few.esd = {1, 1, 1};
  EXPECT_EQ(recognised_doublet(few, SearchSettings{}).anode, nullptr);
}

}  // namespace
}  // namespace indexprep
