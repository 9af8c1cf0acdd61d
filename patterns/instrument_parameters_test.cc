// The wavelengths of the instrument parameter files refinement programs keep beside their
// data, and of a beamline's comment, written here from the programs' descriptions of them.
#include "patterns/instrument_parameters.h"

#include <gtest/gtest.h>

#include <string>

namespace indexprep {
namespace {

// The table covers three ways in: ICONS fields read by column, the same fields split at blanks,
// and GSAS-II items, with time of flight and a file of data rows both expected to give all zeros.
TEST(InstrumentParameters, TheWavelengthsOfTheFirstBank) {
  struct Case {
    const char* what;
    std::string text;
    double alpha1, alpha2, ratio;
    bool ratio_stated;
    const char* probe;
  };
  // Twelve blanks stand over the record's name, so the digits count columns 13 to 42 of the ICONS
  // record below. Having no colon and not beginning with INS, the line goes to the item parser and
  // is dropped there.
  const std::string ruler = "            123456789012345678901234567890\r\n";
  // A λ2 of 0 means the ratio column is not read, so the synchrotron's 0.000 there leaves
  // `ratio_stated` false. Its bank 2 record and GSAS-II's second Lam (0.62) must not replace the
  // first.
  const Case cases[] = {
      {"GSAS, Cu Ka1 and Ka2",
       ruler + "INS   BANK      1\r\nINS   HTYPE   PXCR\r\n"
               "INS  1 ICONS  1.540500  1.544300       0.0         0       0.7    0       0.5\r\n",
       1.5405, 1.5443, 0.5, true, ""},
      {"GSAS, a synchrotron's one wavelength",
       "INS   HTYPE   PXCR\nINS  1 ICONS  0.413263  0.000000     0.000         0     0.990    0"
       "     0.000\nINS  2 ICONS  0.500000  0.000000\n",
       0.413263, 0, 0, false, ""},
      {"GSAS, neutrons of one wavelength",
       "INS   HTYPE   PNCR\nINS  1 ICONS  1.540300  0.000000     0.000\n", 1.5403, 0, 0, false,
       "neutrons"},
      {"GSAS, its fields out of their columns", "INS  1 ICONS 1.5406 1.5444 0.0\n", 1.5406, 1.5444,
       0, false, ""},
      {"GSAS, time of flight: the constants are no wavelength",
       "INS   HTYPE   PNTR\nINS  1 ICONS  18306.98      2.99     14.44\n", 0, 0, 0, false, ""},
      {"GSAS-II, one wavelength",
       "#GSAS-II instrument parameter file; do not add/delete items!\nType:PXC\nBank:1.0\n"
       "Lam:0.413263\nZero:0.0\nPolariz.:0.99\n",
       0.413263, 0, 0, false, ""},
      {"GSAS-II, Ka1 and Ka2 on one line",
       "#GSAS-II instrument parameter file\nType:PXC;Bank:1;Lam1:1.540500;Lam2:1.544300;"
       "I(L2)/I(L1):0.5;Zero:0.0\n",
       1.5405, 1.5443, 0.5, true, ""},
      {"GSAS-II, the first of two banks",
       "#GSAS-II instrument parameter file\n#Bank 1: 11-BM\nType:PXC\nLam:0.41\n"
       "#Bank 2\nType:PXC\nLam:0.62\n",
       0.41, 0, 0, false, ""},
      {"GSAS-II, neutrons", "Type:PNC\nLam:1.54\n", 1.54, 0, 0, false, "neutrons"},
      {"GSAS-II, time of flight", "Type:PNT\ndifC:22597.136\n", 0, 0, 0, false, ""},
      {"no instrument file", "2theta intensity\n10.00 100\n", 0, 0, 0, false, ""},
  };
  for (const Case& c : cases) {
    // The expectations below do not stop the test, so the label tells which row each failure
    // belongs to.
    SCOPED_TRACE(c.what);
    const StatedWavelengths stated = instrument_file_wavelengths(c.text);
    EXPECT_DOUBLE_EQ(stated.alpha1, c.alpha1);
    EXPECT_DOUBLE_EQ(stated.alpha2, c.alpha2);
    EXPECT_DOUBLE_EQ(stated.ratio, c.ratio);
    EXPECT_EQ(stated.ratio_stated, c.ratio_stated);
    EXPECT_EQ(stated.probe, c.probe);
  }
}

TEST(InstrumentParameters, ACalibratedWavelengthNamedInAComment) {
  struct Case {
    std::string bytes;
    double wavelength;
  };
  // The search for a digit stops at the end of the line, so "unknown" gives 0 and not the 2 of
  // "2theta" below it. The 70000 blanks push the last comment beyond the 65536 bytes looked at.
  const Case cases[] = {
      {"# 11-BM\n# Calibrated wavelength: 0.413263 A\n5.000 81.96 10.95\n", 0.413263},
      {"lab6 at 11-BM, CALIBRATED WAVELENGTH = 0.4139\nBANK 1 10 10 CONS 500 1 0 0 FXYE\n", 0.4139},
      {"# calibrated wavelength unknown\n# 2theta I\n5.000 81.96\n", 0},
      {"# wavelength 0.413263\n5.000 81.96\n", 0},
      {std::string(70000, ' ') + "# Calibrated wavelength: 0.41\n", 0},  // past the header
  };
  for (const Case& c : cases) {
    // Only the first 60 bytes identify a failing row, which keeps the 70000 blanks from being
    // printed whole.
    EXPECT_DOUBLE_EQ(calibrated_wavelength_comment(c.bytes), c.wavelength) << c.bytes.substr(0, 60);
  }
}

}  // namespace
}  // namespace indexprep
