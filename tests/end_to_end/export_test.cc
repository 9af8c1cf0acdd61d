// Peak lists as the instruments' and programs' software exports them, with --export: one
// batch run over a folder of every layout, the file's own wavelength in every file, what was
// taken said in the dialogue, and the hint where --export was left out.
#include <gtest/gtest.h>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

class Export : public ScratchRun {};

// Written here in each layout, with values of our own. The outputs' names drop a three-letter
// extension, as for every peak file, and a longer one whole.
const Files kLayouts = {
    {"highscore.txt",
     "No.\tLabel\tPos. [\xB0"
     "2Th.]\tFWHM Left [\xB0"
     "2Th.]\tHeight [cts]\tStatus\r\n"
     "1\tSi 1 1 1\t28,4420(3)\t0,0800\t10385(21)\t \r\n"
     "2\t \t33,1000\t0,0800\t50\tExcluded\r\n"
     "3\tSi 2 2 0\t47,3020(4)\t0,0900\t5500\t \r\n"},
    {"gsas.txt",
     "#PWDR si.fxye Peak List\n#wavelength =   1.540600\n"
     "#      pos        dsp        esd          int\n"
     "  28.4420   3.13551   0.0012   12345.6\n  47.3020   1.92015      nan    6000.0\n"},
    {"notebook.txt", "# 2theta(degree) intensity\n28.442\t1000\n47.302\t550\n56.121\t300\n"},
    {"peaks_pks.histogramIgor",
     "IGOR\nWAVES/O x, y, e\nBEGIN\n10.0 1.0 1.0\nEND\n"
     "WAVES/O peak, peakpos, height, FWHM, Flag\nBEGIN\n"
     "    1  2.844200E+01  1.000000E+03  8.000000E-02 1\n"
     "    2  2.851251E+01  5.000000E+02  8.000000E-02 0\nEND\n"},
    {"table.csv", "\"Angle\",\"Intensity\"\r\n28.442,1000\r\n47.302,550\r\n"},
};

TEST_F(Export, ABatchRunReadsEveryLayout) {
  for (const auto& [name, bytes] : kLayouts) {
    put(name, bytes);
  }
  std::vector<std::string> arguments = {"-b", "--export"};
  for (const auto& [name, bytes] : kLayouts) {
    arguments.push_back(name);
  }
  const RunResult result = run(arguments, "");
  EXPECT_EQ(result.error, "");
  // Each says the wavelength, and that DICVOL91 needs more lines; Conograph's export gives
  // outputs named by its stem.
  EXPECT_EQ(
      result.output,
      error_lines(
          "gsas.txt: 2 peaks (2theta 'pos', intensity 'int'; 3 header lines skipped; wavelength "
          "1.540600 from the file; 2 lines, DICVOL91 needs 5), shift 0.000 mm -> gsas.tre "
          "gsas.ito gsas.dic\n"
          "highscore.txt: 2 peaks (2theta 'Pos. [\xC2\xB0"
          "2Th.]', intensity 'Height [cts]', width 'FWHM Left [\xC2\xB0"
          "2Th.]'; 1 excluded; 1 header line skipped; wavelength 1.54056 (Cu Ka1, assumed); 2 "
          "lines, DICVOL91 needs 5), shift 0.000 mm -> highscore.tre highscore.ito "
          "highscore.dic\n"
          "notebook.txt: 3 peaks (2theta '2theta(degree)', intensity 'intensity'; 1 header line "
          "skipped; wavelength 1.54056 (Cu Ka1, assumed); 3 lines, DICVOL91 needs 5), shift "
          "0.000 mm -> notebook.tre notebook.ito notebook.dic\n"
          "peaks_pks.histogramIgor: 1 peak (2theta 'peakpos', intensity 'height', width 'FWHM'; 1 "
          "excluded; wavelength 1.54056 (Cu Ka1, assumed); 1 line, DICVOL91 needs 5), shift "
          "0.000 mm -> peaks_pks.tre peaks_pks.ito peaks_pks.dic\n"
          "table.csv: 2 peaks (2theta 'Angle', intensity 'Intensity'; 1 header line skipped; "
          "wavelength 1.54056 (Cu Ka1, assumed); 2 lines, DICVOL91 needs 5), shift 0.000 mm -> "
          "table.tre table.ito table.dic\n"));
  EXPECT_EQ(result.status, 0);
  // The same peaks as the plain list gives.
  put("plain.pks", "1000 0 28.442\n550 0 47.302\n300 0 56.121\n");
  ASSERT_EQ(run({"-b", "plain.pks"}, "").status, 0);
  const std::string plain = read_file(work() / "plain.dic");
  const std::string notebook = read_file(work() / "notebook.dic");
  EXPECT_EQ(notebook.substr(notebook.find("\r\n")), plain.substr(plain.find("\r\n")));
  // Columns by name (a unique beginning) or by the file's own field numbers.
  EXPECT_EQ(run({"-b", "--export", "-c", "pos,HEIGHT", "highscore.txt"}, "").output,
            result.output.substr(
                result.output.find("highscore.txt"),
                result.output.find("notebook.txt") - result.output.find("highscore.txt")));
  const RunResult numbered = run({"-b", "--export", "-c", "3,5", "highscore.txt"}, "");
  EXPECT_NE(numbered.output.find("2theta 'Pos. [\xC2\xB0"
                                 "2Th.]', intensity 'Height [cts]'"),
            std::string::npos)
      << numbered.output;
  // A time-of-flight list is refused, nothing written for it.
  put("tof.txt", "pos\tint\n42299.5\t100\n30012.0\t50\n");
  const RunResult tof = run({"-b", "--export", "tof.txt", "table.csv"}, "");
  EXPECT_EQ(
      tof.error,
      error_lines("tof.txt: positions up to 42300: not 2theta in degrees (time of flight?)\n"));
  EXPECT_EQ(tof.status, 1);
  EXPECT_FALSE(fs::exists(work() / "tof.tre"));
}

TEST_F(Export, TheFilesOwnWavelengthReachesEveryFile) {
  put("g.txt", "#wavelength = 0.413128\n# pos int\n7.5\t100\n12.3\t50\n");
  ASSERT_EQ(run({"-b", "--export", "g.txt"}, "").status, 0);
  EXPECT_EQ(record(read_file(work() / "g.tre"), 5), "CHOICE=3, VOL=1500, CEM=25, WAVE=0.413128,");
  EXPECT_EQ(record(read_file(work() / "g.ito"), 2).substr(23, 7), "0.41313");
  EXPECT_EQ(record(read_file(work() / "g.dic"), 4), "0.413128 0. 0. 0.");
  // -w says otherwise, and is taken, and the run says so.
  const RunResult given = run({"-b", "--export", "-w", "1.5406", "g.txt"}, "");
  EXPECT_EQ(given.output, error_lines("g.txt: 2 peaks (2theta 'pos', intensity 'int'; 2 header "
                                      "lines skipped; wavelength 1.5406 given, not the file's "
                                      "0.413128; 2 lines, DICVOL91 needs 5), shift 0.000 mm -> "
                                      "g.tre g.ito g.dic\n"));
  EXPECT_EQ(record(read_file(work() / "g.dic"), 4), "1.5406 0. 0. 0.");
  // A wavelength no run could take is left, and said to be; a d column's angles come from the
  // wavelength the files show, rounded as -w rounds it, and a wavelength among the rows is a
  // comment like any other.
  put("far.txt", "#wavelength = 42.5\n# d int\n3.13551\t100\n1.92012\t50\n");
  put("d.txt", "#wavelength = 1.5405981\n# d int\n3.13551\t100\n#wavelength = 0.5\n1.92012\t50\n");
  const RunResult stated = run({"-b", "--export", "far.txt", "d.txt"}, "");
  EXPECT_EQ(stated.output,
            error_lines("far.txt: 2 peaks (d 'd', intensity 'int'; 2 header lines skipped; the "
                        "file's wavelength 42.5 left (not 0.1 to 9.99999 A): wavelength 1.54056; "
                        "2 lines, DICVOL91 needs 5), shift 0.000 mm -> far.tre far.ito far.dic\n"
                        "d.txt: 2 peaks (d 'd', intensity 'int'; 2 header lines skipped; "
                        "wavelength 1.5405981 from the file; 2 lines, DICVOL91 needs 5), shift "
                        "0.000 mm -> d.tre d.ito d.dic\n"));
  EXPECT_EQ(record(read_file(work() / "far.dic"), 4), "1.54056 0. 0. 0.");
  EXPECT_EQ(record(read_file(work() / "far.dic"), 6), " 28.442");
  EXPECT_EQ(record(read_file(work() / "d.dic"), 4), "1.540598 0. 0. 0.");
  // 2 asin(λ / 2d) worked out in Python: 28.44208 at 1.54056, 28.44280 and 47.30297 at
  // 1.540598 (at 0.5, the comment among the rows, 9.15).
  EXPECT_EQ(record(read_file(work() / "d.dic"), 6), " 28.443");
  EXPECT_EQ(record(read_file(work() / "d.dic"), 7), " 47.303");
}

TEST_F(Export, TheDialogueSaysWhatItTookAndABatchRunHints) {
  put("n.txt", kLayouts.at("notebook.txt") + "nan\t5\n");
  const RunResult dialogue = run({"--export", "n.txt"}, "0\n\n\n\n");
  EXPECT_EQ(dialogue.output.substr(0, dialogue.output.find(kPause)),
            kBanner + kShiftPrompt + " columns: '2theta(degree)', 'intensity'\r\n" +
                " Enter columns for 2theta & intensity [2theta '2theta(degree)', intensity "
                "'intensity']: "
                "  28.442  1000\r\n  47.302   550\r\n  56.121   300\r\n"
                " 2theta '2theta(degree)', intensity 'intensity'; 1 refused; 1 header line "
                "skipped; wavelength 1.54056 (Cu Ka1, assumed); 3 lines, DICVOL91 needs 5 -> n.tre "
                "n.ito n.dic\r\n line 5 refused (2theta not a number): nan\t5\r\n");
  const RunResult plain = run({"-b", "n.txt"}, "");
  EXPECT_EQ(plain.error, error_lines("n.txt: line 1 ends the list (not numbers): # 2theta(degree) "
                                     "intensity\nn.txt: no peaks\nn.txt: looks like a peak-search "
                                     "export: try --export\n"));
  EXPECT_EQ(plain.status, 1);
}

}  // namespace
}  // namespace indexprep::end_to_end
