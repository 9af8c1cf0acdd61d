// The cell check after a conversion: what the conversion's DICVOL file beside the peak file
// states (the wavelength, the corrected lines) stands in for options not given again, and
// the check says what to convert again with.
#include <gtest/gtest.h>

#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

class CellCheckRecall : public ScratchRun {
 protected:
  // The table's rows and the kept table's line saying how it was checked.
  static std::string checked_line(const std::string& kept) {
    const std::size_t at = kept.find("checked at ");
    return at == std::string::npos ? "" : kept.substr(at, kept.find('\n', at) - at);
  }
  std::string kept() const { return read_file(work() / "c.cells.txt"); }
};

// A 4 A cubic P cell measured at 1.23795 A (worked out in Python) with a zero of 0.1 deg and
// a 0.2 mm shift at the 250 mm radius; its true lines are
// 17.804 25.282 31.093 36.057 40.488 44.549 51.912 55.321 58.595 61.758 64.830 67.826.
const std::string kShiftedPeaks =
    "100 0 17.9944\n100 0 25.4714\n100 0 31.2818\n100 0 36.2439\n100 0 40.6739\n"
    "100 0 44.7337\n100 0 52.0945\n100 0 55.5022\n100 0 58.7747\n100 0 61.9367\n"
    "100 0 65.0074\n100 0 68.0025\n";

TEST_F(CellCheckRecall, TheConversionsSettingsStandForOptionsNotGivenAgain) {
  put("c.pks", kShiftedPeaks);
  const std::vector<std::string> conversion = {"-w", "1.23795", "-z", "0.1",
                                               "-s", "0.2",     "-n", "10"};
  std::vector<std::string> convert = conversion;
  convert.insert(convert.end(), {"-b", "c.pks"});
  ASSERT_EQ(run(convert, "").status, 0);
  // The check with the conversion's options given again: the table to be had without them.
  std::vector<std::string> given = conversion;
  given.insert(given.end(), {"--cells", "--cell", "4 4 4", "c.pks"});
  const RunResult with_options = run(given, "");
  ASSERT_EQ(with_options.status, 0) << with_options.error;
  EXPECT_EQ(with_options.error, "");
  const std::string kept_with_options = kept();
  EXPECT_EQ(checked_line(kept_with_options),
            "checked at 1.23795 A, zero 0.100, shift 0.200 mm, 10 lines; listings: none; cells "
            "typed: 1\r");
  const RunResult recalled = run({"--cells", "--cell", "4 4 4", "c.pks"}, "");
  ASSERT_EQ(recalled.status, 0) << recalled.error;
  EXPECT_EQ(recalled.error, "");
  const std::string said = error_lines(
      "c.pks: checked with the wavelength and the lines of c.dic (1.23795 A, 10 lines), as the "
      "conversion wrote them\n");
  ASSERT_TRUE(recalled.output.ends_with(said)) << recalled.output;
  // The first row's lattice and cell as with the options (its figures differ a little: the
  // file's angles hold three decimals).
  const std::size_t row_end = with_options.output.find("      64.00 ");
  ASSERT_NE(row_end, std::string::npos) << with_options.output;
  EXPECT_EQ(recalled.output.substr(0, row_end), with_options.output.substr(0, row_end));
  EXPECT_EQ(checked_line(kept()),
            "checked at 1.23795 A, zero 0.100, shift 0.200 mm, 10 lines (checked with the "
            "wavelength and the lines of c.dic (1.23795 A, 10 lines), as the conversion wrote "
            "them); listings: none; cells typed: 1\r");
  // An option that sets the lines says otherwise: they are read as it says, and the
  // wavelength not given still comes from the file.
  const RunResult zero_given = run({"--cells", "-z", "0", "--cell", "4 4 4", "c.pks"}, "");
  EXPECT_TRUE(zero_given.output.ends_with(error_lines(
      "c.pks: checked with the wavelength of c.dic (1.23795 A), as the conversion wrote them\n")))
      << zero_given.output;
  EXPECT_TRUE(
      checked_line(kept()).starts_with("checked at 1.23795 A, zero 0.000, shift 0.000 "
                                       "mm, 12 lines"))
      << kept();
  // The file of another peak file of this stem is none of this one's conversion: the lines
  // are read at Cu Ka1 with no zero, and the cell fits none of them.
  put("c.txt", kShiftedPeaks);
  convert.back() = "c.txt";
  ASSERT_EQ(run(convert, "").status, 0);
  const RunResult other = run({"--cells", "--cell", "4 4 4", "c.pks"}, "");
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.output.find("checked with"), std::string::npos) << other.output;
}

// A synchrotron export, whose Conograph table states no wavelength, checked without the
// -w it was converted with: checked at the conversion's wavelength, not at Cu Ka1.
TEST_F(CellCheckRecall, AnExportIsCheckedAtTheWavelengthItWasConvertedWith) {
  // The first lines of a 4 A cubic P cell at 1.23795 A (worked out in Python).
  put("s_pks.histogramIgor",
      "IGOR\nWAVES/O x, y, e\nBEGIN\n10.0 1.0 1.0\nEND\n"
      "WAVES/O peak, peakpos, height, FWHM, Flag\nBEGIN\n"
      "    1  1.780387E+01  1.000000E+03  5.000000E-02 1\n"
      "    2  2.528190E+01  9.500000E+02  5.000000E-02 1\n"
      "    3  3.109344E+01  9.000000E+02  5.000000E-02 1\n"
      "    4  3.605670E+01  8.500000E+02  5.000000E-02 1\n"
      "    5  4.048785E+01  8.000000E+02  5.000000E-02 1\n"
      "    6  4.454886E+01  7.500000E+02  5.000000E-02 1\nEND\n");
  ASSERT_EQ(run({"-b", "--export", "-w", "1.23795", "s_pks.histogramIgor"}, "").status, 0);
  const RunResult check =
      run({"--cells", "--export", "--cell", "4 4 4", "s_pks.histogramIgor"}, "");
  EXPECT_EQ(check.status, 0) << check.error;
  EXPECT_NE(check.output.find("   1 cP        4.0000   4.0000   4.0000"), std::string::npos)
      << check.output;
  EXPECT_TRUE(check.output.ends_with(
      error_lines("s_pks.histogramIgor: checked with the wavelength of s_pks.dic (1.23795 A), as "
                  "the conversion wrote them\n")))
      << check.output;
}

// What to convert again with names the options the check took from the conversion's file:
// they are to be given again.
TEST_F(CellCheckRecall, TheAdviceNamesTheConversionsOptionsItTook) {
  // Converted with half the zero: the check's lines keep 0.05 deg of it, the zero advised
  // counting in the one recalled.
  put("c.pks", kShiftedPeaks);
  ASSERT_EQ(run({"-b", "-w", "1.23795", "-z", "0.05", "-s", "0.2", "c.pks"}, "").status, 0);
  const RunResult zero = run({"--cells", "--cell", "4 4 4", "c.pks"}, "");
  EXPECT_EQ(zero.status, 0) << zero.error;
  EXPECT_EQ(zero.error, error_lines("c.pks: the first row's zero is 0.050 deg: convert again "
                                    "with -z 0.100 -w 1.23795 -s 0.200\n"));
  // DICVOL91 given 22 lines of a 6 A cubic cell it did not find (worked out in Python), the
  // peak file converted with a zero of 0.02 deg: the zero is to be given again.
  const double lines[] = {14.752, 20.921, 25.695, 29.756, 33.365, 36.657, 42.583, 45.305,
                          47.904, 50.401, 52.811, 55.146, 57.417, 61.797, 63.920, 66.004,
                          68.056, 70.078, 72.074, 74.049, 77.943, 79.867};
  std::string peaks;
  std::string echoed = " INPUT DATA\n";
  for (const double two_theta : lines) {
    char row[64];
    std::snprintf(row, sizeof row, "100 0 %.3f\n", two_theta + 0.02);
    peaks += row;
    std::snprintf(row, sizeof row, "   %.3f   1.000\n", two_theta);
    echoed += row;
  }
  put("n.pks", peaks);
  ASSERT_EQ(run({"-b", "-z", "0.02", "n.pks"}, "").status, 0);
  put("n.dvo", echoed +
                   "\n                  T E T R A G O N A L    S Y S T E M \n"
                   "      DIRECT PARAMETERS :    A=  8.48530  C=  6.00010    VOLUME=   432.00\n"
                   "  =====>  CELL VOLUME =   432.0 A**3     M(20)=  10.0  F(20)=  10.0(0.0100, "
                   "99)\n");
  const RunResult fewer = run({"--cells", "--cell", "6 6 6", "n.pks"}, "");
  EXPECT_EQ(fewer.error, error_lines("n.pks: DICVOL91 was given 22 lines, more than the 20 it "
                                     "needs: convert again with -n 20 -z 0.020\n"));
}

// A DICVOL file stating a wavelength no run takes is none of a conversion's: it is said and
// left, the lines checked at Cu Ka1.
TEST_F(CellCheckRecall, AWavelengthNoRunTakesIsNotRecalled) {
  // The first eight lines of a 4 A cubic P cell at Cu Ka1 (worked out in Python).
  put("c.pks",
      "100 0 22.206\n100 0 31.607\n100 0 38.968\n100 0 45.305\n100 0 51.011\n"
      "100 0 56.289\n100 0 66.004\n100 0 70.579\n");
  ASSERT_EQ(run({"-b", "c.pks"}, "").status, 0);
  const std::string converted = read_file(work() / "c.dic");
  const std::size_t card = converted.find("1.54056 0. 0. 0.");
  ASSERT_NE(card, std::string::npos) << converted;
  for (const std::string wavelength : {"inf", "1e308", "99999", "0.0001"}) {
    std::string edited = converted;
    edited.replace(card, 7, wavelength);
    put("c.dic", edited);
    const RunResult check = run({"--cells", "--cell", "4 4 4", "c.pks"}, "");
    EXPECT_EQ(check.error, error_lines("c.pks: c.dic: its wavelength is not 0.1 to 9.99999 A: what "
                                       "it holds not taken\n"))
        << wavelength;
    EXPECT_EQ(check.status, 0) << wavelength;
    EXPECT_TRUE(
        checked_line(kept()).starts_with("checked at 1.54056 A, zero 0.000, shift 0.000 "
                                         "mm, 8 lines; listings: none"))
        << kept();
  }
}

// A list the search wrote records the radiation it searched with: without the conversion's
// DICVOL file, or -w, its lines are checked at it.
TEST_F(CellCheckRecall, AFoundListIsCheckedAtTheRadiationItsSearchRecords) {
  // The 4 A cubic P cell's first eight lines at 1.23795 A (worked out in Python).
  put("s.pks",
      "100 0.0500 17.8040\n100 0.0500 25.2819\n100 0.0500 31.0934\n100 0.0500 36.0567\n"
      "100 0.0500 40.4879\n100 0.0500 44.5489\n100 0.0500 51.9121\n100 0.0500 55.3207\nE\n"
      "# peaks found by indexprep in s.xy: threshold 3 sigma, smoothing 5 points, 10.00-60.00 "
      "deg, 1.23795 A\n");
  const RunResult check = run({"--cells", "--cell", "4 4 4", "s.pks"}, "");
  EXPECT_EQ(check.status, 0) << check.error;
  EXPECT_NE(check.output.find("   1 cP        4.0000   4.0000   4.0000"), std::string::npos)
      << check.output;
  EXPECT_TRUE(check.output.ends_with(
      error_lines("s.pks: checked at the radiation the search recorded in s.pks (1.23795 A)\n")))
      << check.output;
  EXPECT_TRUE(read_file(work() / "s.cells.txt").find("\nchecked at 1.23795 A, ") !=
              std::string::npos);
  // A wavelength given is the one checked at.
  const RunResult given = run({"--cells", "-w", "1.23795", "--cell", "4 4 4", "s.pks"}, "");
  EXPECT_EQ(given.status, 0) << given.error;
  EXPECT_EQ(given.output.find("checked at the radiation"), std::string::npos) << given.output;
}

// A list of d-spacings converted at Mo Ka1 and checked without --anode, with an option that
// keeps the file's lines out: its d become angles at the wavelength they are checked at.
TEST_F(CellCheckRecall, DSpacingsBecomeAnglesAtTheWavelengthRecalled) {
  // d of the first ten lines of a 4 A cubic P cell: 4 / sqrt(h2 + k2 + l2).
  put("d.pks",
      "100 0 4.00000\n100 0 2.82843\n100 0 2.30940\n100 0 2.00000\n100 0 1.78885\n"
      "100 0 1.63299\n100 0 1.41421\n100 0 1.33333\n100 0 1.26491\n100 0 1.20605\n");
  ASSERT_EQ(run({"-b", "-d", "--anode", "Mo", "d.pks"}, "").status, 0);
  const RunResult check = run({"--cells", "-d", "-z", "0", "--cell", "4 4 4", "d.pks"}, "");
  EXPECT_EQ(check.status, 0) << check.error;
  EXPECT_NE(check.output.find("  10/10 "), std::string::npos) << check.output;
}

// The lines of the file are other lines than those read here, and no zero takes the one to
// the other: the conversion read other columns, or the peak file was edited since. Its lines
// are not taken, and the run says so.
TEST_F(CellCheckRecall, AFileOfOtherLinesIsNotTaken) {
  // The 4 A cubic lines at Cu Ka1 (worked out in Python) plus 0.1 deg in the second column, a
  // third column of other angles.
  const std::string columns =
      "100 22.3056 30\n100 31.7065 31\n100 39.0677 32\n100 45.4049 33\n100 51.1112 34\n"
      "100 56.3892 35\n100 66.1043 36\n100 70.6793 37\n100 75.1287 38\n100 79.4873 39\n";
  const std::string said = error_lines(
      "c.pks: c.dic holds other lines than these (the peak file edited, or converted with other "
      "columns or radius): its lines not taken\n");
  put("c.pks", columns);
  ASSERT_EQ(run({"-b", "-c", "2,1", "-z", "0.03", "c.pks"}, "").status, 0);
  const RunResult other_columns = run({"--cells", "--cell", "4 4 4", "c.pks"}, "");
  EXPECT_TRUE(other_columns.error.starts_with(said)) << other_columns.error;
  EXPECT_EQ(other_columns.output.find("checked with"), std::string::npos);
  // Given the conversion's columns again, the lines read are the file's less its zero: the
  // zero is recalled, and the advice counts it in.
  const RunResult given = run({"--cells", "-c", "2,1", "--cell", "4 4 4", "c.pks"}, "");
  EXPECT_EQ(given.status, 0) << given.error;
  EXPECT_EQ(given.error, error_lines("c.pks: the first row's zero is 0.100 deg: convert again "
                                     "with -z 0.100\n"));
  // A line of the peak file moved after its conversion.
  std::string edited = columns;
  edited.replace(edited.find("45.4049"), 7, "45.5049");
  put("c.pks", edited);
  const RunResult moved =
      run({"--cells", "-c", "2,1", "-z", "0.03", "--cell", "4 4 4", "c.pks"}, "");
  EXPECT_EQ(moved.error.find("holds other lines"), std::string::npos) << "options say otherwise";
  ASSERT_EQ(run({"-b", "c.pks"}, "").status, 0);
  put("c.pks",
      "100 0 22.206\n100 0 31.607\n100 0 38.968\n100 0 45.405\n100 0 51.011\n"
      "100 0 56.289\n100 0 66.004\n100 0 70.579\n");
  const RunResult stale = run({"--cells", "--cell", "4 4 4", "c.pks"}, "");
  EXPECT_TRUE(stale.error.starts_with(said)) << stale.error;
}

// DICVOL91 given more than 20 lines, its listing not proposing the lattice the lines show:
// the check says to give it 20, with the zero where that is to be corrected too.
TEST_F(CellCheckRecall, DicvolGivenMoreLinesThanItNeedsIsToldToTakeTwenty) {
  // The first 22 lines of a 6 A cubic P cell at Cu Ka1 (worked out in Python).
  const double lines[] = {14.752, 20.921, 25.695, 29.756, 33.365, 36.657, 42.583, 45.305,
                          47.904, 50.401, 52.811, 55.146, 57.417, 61.797, 63.920, 66.004,
                          68.056, 70.078, 72.074, 74.049, 77.943, 79.867};
  std::string peaks;
  std::string echoed = " INPUT DATA\n";
  for (const double two_theta : lines) {
    char row[64];
    std::snprintf(row, sizeof row, "100 0 %.3f\n", two_theta);
    peaks += row;
    std::snprintf(row, sizeof row, "   %.3f   1.000\n", two_theta);
    echoed += row;
  }
  put("c.pks", peaks);
  const std::string wrong_cell =
      "                  T E T R A G O N A L    S Y S T E M \n"
      "      DIRECT PARAMETERS :    A=  8.48530  C=  6.00010    VOLUME=   432.00\n"
      "  =====>  CELL VOLUME =   432.0 A**3     M(20)=  10.0  F(20)=  10.0(0.0100, 99)\n";
  put("c.dvo", echoed + "\n" + wrong_cell);
  const RunResult typed = run({"--cells", "--cell", "6 6 6", "c.pks"}, "");
  EXPECT_EQ(typed.error, error_lines("c.pks: DICVOL91 was given 22 lines, more than the 20 it "
                                     "needs: convert again with -n 20\n"));
  // Where DICVOL91 proposed the lattice itself, its lines did it no harm: nothing is said.
  put("c.dvo", echoed + "\n" +
                   "                      C U B I C    S Y S T E M \n"
                   "      DIRECT PARAMETERS :    A=  6.00010    VOLUME=   216.00\n"
                   "  =====>  CELL VOLUME =   216.0 A**3     M(20)= 500.0  F(20)= 100.0(0.0010, "
                   "22)\n");
  EXPECT_EQ(run({"--cells", "c.pks"}, "").error, "");
  // With a zero to correct as well, both are said in one line.
  put("z.pks", peaks);
  std::string shifted;
  std::string shifted_echo = " INPUT DATA\n";
  for (const double two_theta : lines) {
    char row[64];
    std::snprintf(row, sizeof row, "100 0 %.3f\n", two_theta + 0.1);
    shifted += row;
    std::snprintf(row, sizeof row, "   %.3f   1.000\n", two_theta + 0.1);
    shifted_echo += row;
  }
  put("z.pks", shifted);
  put("z.dvo", shifted_echo + "\n" + wrong_cell);
  EXPECT_EQ(run({"--cells", "--cell", "6 6 6", "z.pks"}, "").error,
            error_lines("z.pks: the first row's zero is 0.100 deg and DICVOL91 was given 22 "
                        "lines, more than the 20 it needs: convert again with -z 0.100 -n 20\n"));
}

}  // namespace
}  // namespace indexprep::end_to_end
