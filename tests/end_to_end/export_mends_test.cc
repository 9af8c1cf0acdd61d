// Exports that read wrong or lose data without a word when read naively: counts with
// thousands separators, more rows than a table holds, widths Conograph cannot take, a breadth
// beside the area, a d column named by -c, a wavelength the file's own pairs contradict, and
// names that are no .pks names. Each case: what the files hold, the summary and the status.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;

class ExportMends : public ScratchRun {};

// The peak lines of a TREOR file, "28.442 9999" each, ended by '|'.
std::string treor_peaks(const std::string& file) {
  std::string peaks;
  const std::vector<std::string> records = records_of(file);
  for (std::size_t at = 1; at < records.size() && !records[at].empty(); ++at) {
    std::istringstream fields(records[at]);
    std::string angle;
    std::string intensity;
    fields >> angle >> intensity;
    peaks += angle + " " + intensity + "|";
  }
  return peaks;
}

// The rows of Conograph's peak file, "28.4420 100 0.0800" each, ended by '|'.
std::string conograph_peaks(const std::string& file) {
  std::string peaks;
  for (const std::string& row : records_of(file)) {
    std::istringstream fields(row);
    std::string number;
    std::string angle;
    std::string height;
    std::string width;
    if (fields >> number >> angle >> height >> width &&
        number.find_first_not_of("0123456789") == std::string::npos) {
      peaks += angle + " " + height + " " + width + "|";
    }
  }
  return peaks;
}

const std::string kAssumed = "wavelength 1.54056 (Cu Ka1, assumed)";

struct Case {
  const char* what;
  std::string content;  ///< the export, as t.txt
  std::vector<std::string> options;
  std::string written;  ///< the TREOR file's peaks, or with --conograph Conograph's
  std::string summary;  ///< standard output after "t.txt: "; empty when nothing is written
  std::string error;    ///< standard error after "t.txt: "
  int status;
};

TEST_F(ExportMends, EachCaseWritesWhatTheFileMeans) {
  // 9999 × 985 / 10385 = 948.4, 9999 × 5210 / 10385 = 5016.4, 9999 × 250 / 500 = 4999.5.
  const std::string scaled = "28.442 9999|33.100 948|47.300 5016|";
  const std::string widths =
      "pos\tint\tFWHM\n20.0\t100\t0.00004\n21.0\t100\t50\n22.0\t100\tnan\n23.0\t100\t0.00125\n"
      "24.0\t100\t0.0812\n";
  const std::vector<Case> cases = {
      {"thousands beside decimal points",
       "Pos. [2Th.]\tHeight [cts]\n28.442\t10,385\n33.100\t985\n47.300\t5,210\n",
       {},
       scaled,
       "3 peaks (2theta 'Pos. [2Th.]', intensity 'Height [cts]'; 1 header line skipped; " +
           kAssumed + "; 3 lines, DICVOL91 needs 5)",
       "",
       0},
      {"thousands beside decimal commas",
       "Pos. [2Th.];H\xC3\xB6he [cts]\n28,442;10.385\n33,100;985\n47,300;5.210\n",
       {},
       scaled,
       "3 peaks (2theta 'Pos. [2Th.]', intensity 'H\xC3\xB6he [cts]'; 1 header line skipped; " +
           kAssumed + "; 3 lines, DICVOL91 needs 5)",
       "",
       0},
      {"a count that is neither",
       "Pos. [2Th.]\tHeight [cts]\n28.442\t10,38\n",
       {},
       "",
       "",
       "'Height [cts]' holds 10,38 in line 2: neither decimals nor thousands beside positions "
       "written with a decimal point",
       1},
      {"a count that could be either",
       "pos\tint\n28\t10,385\n",
       {},
       "",
       "",
       "'int' holds 10,385 in line 2: thousands or decimals? The positions show no decimal mark",
       1},
      {"quoted decimal commas in a comma CSV",
       "\"2theta\",\"int\"\n\"28,442\",\"1000\"\n\"47,302\",\"550\"\n",
       {},
       "28.442 9999|47.302 5499|",
       "2 peaks (2theta '2theta', intensity 'int'; 1 header line skipped; " + kAssumed +
           "; 2 lines, DICVOL91 needs 5)",
       "",
       0},
      {"widths Conograph cannot take",
       widths,
       {"--conograph"},
       "20.0000 100 0.0800|21.0000 100 0.0800|22.0000 100 0.0800|23.0000 100 0.00125|"
       "24.0000 100 0.0812|",
       "5 peaks (2theta 'pos', intensity 'int', width 'FWHM'; 3 widths not usable: 0.08 written; "
       "1 header line skipped; " +
           kAssumed + ")",
       "",
       0},
      {"the user's width over the file's",
       widths,
       {"--conograph", "--fwhm", "0.02"},
       "20.0000 100 0.0200|21.0000 100 0.0200|22.0000 100 0.0200|23.0000 100 0.0200|"
       "24.0000 100 0.0200|",
       "5 peaks (2theta 'pos', intensity 'int', width 'FWHM'; width 0.02 given, not the file's; "
       "1 header line skipped; " +
           kAssumed + ")",
       "",
       0},
      {"a breadth before the area",
       "Pos. [2Th.]\tIntegral Breadth [2Th.]\tArea "
       "[cts*2Th.]\n28.442\t0.1\t500\n47.302\t0.12\t250\n",
       {},
       "28.442 9999|47.302 4999|",
       "2 peaks (2theta 'Pos. [2Th.]', intensity 'Area [cts*2Th.]'; 1 header line skipped; " +
           kAssumed + "; 2 lines, DICVOL91 needs 5)",
       "",
       0},
      {"two columns of one name",
       "pos\tpos\tint\n28.442\t28.5\t100\n",
       {},
       "",
       "",
       "columns 1 and 2 are both named 'pos': give -c with the field's number",
       1},
      {"-c by a beginning two names share",
       "Pos. [2Th.]\tPosition\tint\n28.442\t28.5\t100\n",
       {"-c", "pos,int"},
       "",
       "",
       "-c pos could mean 'Pos. [2Th.]' (field 1) or 'Position' (field 2)",
       1},
      // 2 asin(1.54056 / 2d) in Python: 28.44208 and 47.30095.
      {"a d column named by -c",
       "d-spacing\theight\n3.13551\t100\n1.92015\t50\n",
       {"-c", "d-spacing,height"},
       "28.442 9999|47.301 4999|",
       "2 peaks (d 'd-spacing', intensity 'height'; 1 header line skipped; " + kAssumed +
           "; 2 lines, DICVOL91 needs 5)",
       "",
       0},
      {"-d on a column named as 2theta",
       "pos\theight\n28.442\t100\n",
       {"-d", "-c", "pos,height"},
       "",
       "",
       "-d given, but 'pos' names a 2theta column",
       1},
      // d = 1.54187 / (2 sin θ) to five decimals in Python; each pair bounds λ by its digits,
      // and the bounds of the five meet from 1.541867 to 1.541873.
      {"pairs that imply the Ka mean",
       "Pos. [2Th.]\td-spacing [A]\tHeight [cts]\n28.4420\t3.13819\t100\n47.3020\t1.92174\t50\n"
       "56.1210\t1.63888\t40\n69.1300\t1.35886\t30\n76.3770\t1.24696\t20\n",
       {},
       "28.442 9999|47.302 4999|56.121 3999|69.130 2999|76.377 1999|",
       "5 peaks (2theta 'Pos. [2Th.]', intensity 'Height [cts]'; 1 header line skipped; " +
           kAssumed + "; the file's d column implies 1.54187 A; 1.54056 used (-w to change))",
       "",
       0},
      {"-w as the file states it",
       "#wavelength = 1.540600\n# pos int\n28.442\t100\n47.302\t-5\n",
       {"-w", "1.5406"},
       "28.442 9999|47.302 0|",
       "2 peaks (2theta 'pos', intensity 'int'; 1 negative intensity; 2 header lines skipped; "
       "wavelength 1.5406 given, as the file states; 2 lines, DICVOL91 needs 5)",
       "",
       0},
      {"a file that ends in its header",
       "pos\tint\n",
       {},
       "",
       "0 peaks (1 header line skipped; " + kAssumed + ")",
       "no peaks",
       1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = {"-b", "--export"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    RunResult result;
    const std::map<std::string, std::string> files =
        files_of_run("t.txt", c.content, options, "", result);
    const bool conograph =
        std::find(c.options.begin(), c.options.end(), "--conograph") != c.options.end();
    const std::string outputs =
        c.status != 0 ? std::string(" -> nothing written")
                      : std::string(" -> t.tre t.ito t.dic") + (conograph ? " t.conograph/" : "");
    EXPECT_EQ(result.output, c.summary.empty() ? ""
                                               : error_lines("t.txt: " + c.summary +
                                                             ", shift 0.000 mm" + outputs + "\n"))
        << c.what;
    EXPECT_EQ(result.error, c.error.empty() ? "" : error_lines("t.txt: " + c.error + "\n"))
        << c.what;
    EXPECT_EQ(result.status, c.status) << c.what;
    if (c.summary.empty() || c.status != 0) {
      EXPECT_TRUE(files.empty()) << c.what;
      continue;
    }
    const std::string written = conograph
                                    ? conograph_peaks(files.at("t.conograph/t_pks.histogramIgor"))
                                    : treor_peaks(files.at("t.tre"));
    EXPECT_EQ(written, c.written) << c.what;
  }
}

// 400 peaks listed by height: angles 10.00° to 109.75° in steps of 0.25°, in the order
// 7k mod 400. The 256 lowest, up to 73.75°, are kept, whatever their place in the file.
TEST_F(ExportMends, RowsPastTheTableAreReadAndTheLowestAnglesKept) {
  std::string content = "pos\tint\n";
  for (int row = 0; row < 400; ++row) {
    const int step = row * 7 % 400;
    content += std::to_string(10 + step / 4) + "." + std::to_string(step % 4 * 25) + "\t" +
               std::to_string(10000 - row) + "\n";
  }
  RunResult result;
  const std::map<std::string, std::string> files =
      files_of_run("t.txt", content, {"-b", "--export"}, "", result);
  EXPECT_EQ(result.output,
            error_lines("t.txt: 256 of 400 peaks (2theta 'pos', intensity 'int'; 144 above 2theta "
                        "73.75 left out; 1 header line skipped; " +
                        kAssumed +
                        "; 256 lines, DICVOL91 takes 50 (-n 50)), shift 0.000 mm -> t.tre t.ito "
                        "t.dic\n"));
  EXPECT_EQ(result.status, 0);
  const std::string dicvol = files.at("t.dic");
  EXPECT_EQ(record(dicvol, 2), "256 2 1 1 1 1 1 0");
  EXPECT_EQ(record(dicvol, 6), " 10.000");
  EXPECT_EQ(record(dicvol, 261), " 73.750");
  const RunResult dialogue = run({"--export", "t.txt"}, "0\n\n\n\n");
  EXPECT_NE(dialogue.output.find("\r\n 2theta 'pos', intensity 'int'; 256 of 400 peaks (144 "
                                 "above 2theta 73.75 left out); 1 header line skipped"),
            std::string::npos);
  // A plain list stops at its 256th peak, and a batch run says the rest was left unread.
  std::string plain;
  for (int line = 0; line < 300; ++line) {
    plain += "100 0 " + std::to_string(10 + line / 4) + "." + std::to_string(line % 4 * 25) + "\n";
  }
  files_of_run("p.pks", plain, {"-b"}, "", result);
  EXPECT_EQ(result.output, error_lines("p.pks: 256 peaks (lines after the 256th peak left "
                                       "unread), shift 0.000 mm -> p.tre p.ito p.dic\n"));
  EXPECT_EQ(result.status, 0);
}

// Conograph's own peak file, and an export with no extension: the outputs take the name's
// stem, and the dialogue's line names them.
TEST_F(ExportMends, OutputsOfAnExportTakeItsStem) {
  const std::string igor =
      "IGOR\nWAVES/O peak, peakpos, height, FWHM, Flag\nBEGIN\n"
      "    1  2.844200E+01  1.000000E+03  8.000000E-02 1\nEND\n";
  RunResult result;
  const std::map<std::string, std::string> files =
      files_of_run("alumina.histogramIgor", igor, {"-b", "--export", "--conograph"}, "", result);
  EXPECT_EQ(result.status, 0);
  for (const char* name :
       {"alumina.tre", "alumina.ito", "alumina.dic", "alumina.conograph/cntl.inp.xml",
        "alumina.conograph/alumina.inp.xml", "alumina.conograph/alumina_pks.histogramIgor"}) {
    EXPECT_EQ(files.count(name), 1u) << name;
  }
  EXPECT_EQ(files.size(), 6u);
  EXPECT_EQ(result.output.substr(result.output.find(" -> ")),
            error_lines(" -> alumina.tre alumina.ito alumina.dic alumina.conograph/\n"));
  const RunResult dialogue = run({"--export", "alumina.histogramIgor"}, "0\n\n\n\n");
  EXPECT_NE(dialogue.output.find("1 line, DICVOL91 needs 5 -> alumina.tre alumina.ito "
                                 "alumina.dic\r\n"),
            std::string::npos)
      << dialogue.output;
  files_of_run("peaks", "pos int\n28.442 100\n", {"-b", "--export"}, "", result);
  EXPECT_EQ(result.output.substr(result.output.find(" -> ")),
            error_lines(" -> peaks.tre peaks.ito peaks.dic\n"));
}

// The column question of an export shows the columns and the ones the names choose; Enter
// takes them, a reply takes numbers or names as -c does, and a column whose name says it
// holds something else is refused, not read as 2theta.
TEST_F(ExportMends, TheColumnQuestionOffersTheNamedColumns) {
  const std::string german =
      "Nr.\tPos. [\xC2\xB0"
      "2Th.]\tH\xC3\xB6he [cts]\td-Wert [\xC3\x85]\n1\t21,3580\t1000\t4,15690\n"
      "2\t30,3840\t500\t2,93940\n";
  const std::string question =
      " columns: 'Nr.', 'Pos. [\xC2\xB0"
      "2Th.]', 'H\xC3\xB6he [cts]', 'd-Wert [\xC3\x85]'\r\n"
      " Enter columns for 2theta & intensity [2theta 'Pos. [\xC2\xB0"
      "2Th.]', intensity 'H\xC3\xB6he [cts]']: ";
  const std::string by_names =
      "  21.358  1000\r\n  30.384   500\r\n"
      " 2theta 'Pos. [\xC2\xB0"
      "2Th.]', intensity 'H\xC3\xB6he [cts]'; 1 header line skipped; " +
      kAssumed + "; 2 lines, DICVOL91 needs 5 -> t.tre t.ito t.dic\r\n" + kPause;
  // 2 asin(1.54056 / 2d) in Python: 21.35736 and 30.38402.
  const std::string from_d =
      "  21.357  1000\r\n  30.384   500\r\n"
      " d 'd-Wert [\xC3\x85]', intensity 'H\xC3\xB6he [cts]'; 1 header line skipped; " +
      kAssumed + "; 2 lines, DICVOL91 needs 5 -> t.tre t.ito t.dic\r\n" + kPause;
  const struct {
    const char* reply;
    std::string after_question;
  } cases[] = {
      {"", by_names},
      {"pos,h\xC3\xB6he", by_names},
      {"2 3", by_names},
      {"4 3", from_d},
      {"3 1",
       " *** 'H\xC3\xB6he [cts]' names an intensity, not 2theta or d\r\n" + kFileError + kPause},
  };
  for (const auto& c : cases) {
    RunResult result;
    files_of_run("t.txt", german, {"--export"}, "0\n" + std::string(c.reply) + "\n\n\n", result);
    const std::string output = result.output;
    EXPECT_EQ(output.substr(0, output.find(kPause) + kPause.size()),
              kBanner + kShiftPrompt + question + c.after_question)
        << c.reply;
    EXPECT_EQ(result.status, 0) << c.reply;
  }
}

}  // namespace
}  // namespace indexprep::end_to_end
