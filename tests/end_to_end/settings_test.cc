// The instrument, the reading and the search limits as options: each in its records of every
// file, the same in the dialogue and in batch runs, and every value that makes no sense refused.
#include <gtest/gtest.h>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Fixture for tests that compare whole conversions. Since Files maps names to bytes, one equality
// between two results checks both which files were written and their full contents.
class Settings : public ScratchRun {
 protected:
  // The three files of one conversion of `peaks` as p.pks, in a fresh directory.
  Files convert(const std::string& peaks, const std::vector<std::string>& options,
                const std::string& replies = "") const {
    // files_of_run empties the working directory first, so no file of an earlier conversion can
    // slip into the result. `replies` becomes standard input, which answers the dialogue when the
    // options lack -b. Any text on standard error fails the test, so inputs that cause a message
    // must go through run instead.
    RunResult result;
    Files files = files_of_run("p.pks", peaks, options, replies, result);
    EXPECT_EQ(result.error, "") << (options.empty() ? "p.pks" : options.front());
    return files;
  }
};

std::string after_title(const std::string& file) {
  // Drops the first line, where the shift is shown. Without a newline, npos + 1 wraps to 0 and the
  // whole text comes back.
  return file.substr(file.find('\n') + 1);
}

// Each row is converted from the same peaks, and the records that an option should change are
// compared together with those it should leave alone. Several rows give one setting in its
// different spellings: separate value, value after an equals sign, value joined to the short
// option, and anode names in upper, lower and mixed case.
TEST_F(Settings, EachOptionStandsInItsRecordsOfEveryFile) {
  struct Case {
    std::vector<std::string> options;
    std::string treor_keywords;  ///< the TREOR keyword record
    std::string ito_wavelength;  ///< columns 24 to 30 of the ITO control card
    std::string dicvol_cards;    ///< DICVOL's records 2 to 5, each ended by '|'
  };
  // Records 2 and 3 for rows that leave the search alone: the edge limit 25 three times, the
  // volume limit 1500 and the beta limit 130. The rows with --max-edge, --max-volume, --max-beta
  // or --triclinic spell these records out, because those options change them.
  const std::string dicvol_default = "  9 2 1 1 1 1 1 0|25. 25. 25. 10. 1500. 90. 130.|";
  // clang-format off
  const Case cases[] = {
      {{}, "CHOICE=3, VOL=1500, CEM=25, WAVE=1.54056,", "1.54060",
       dicvol_default + "1.54056 0. 0. 0.|0.03 0.|"},
      {{"-w", "0.413128"}, "CHOICE=3, VOL=1500, CEM=25, WAVE=0.413128,", "0.41313",
       dicvol_default + "0.413128 0. 0. 0.|0.03 0.|"},
      {{"--wavelength=1.54180"}, "CHOICE=3, VOL=1500, CEM=25, WAVE=1.5418,", "1.54180",
       dicvol_default + "1.5418 0. 0. 0.|0.03 0.|"},
      {{"-w9.99999"}, "CHOICE=3, VOL=1500, CEM=25, WAVE=9.99999,", "9.99999",
       dicvol_default + "9.99999 0. 0. 0.|0.03 0.|"},
      {{"--anode", "mo"}, "CHOICE=3, VOL=1500, CEM=25, WAVE=0.70930,", "0.70930",
       dicvol_default + "0.70930 0. 0. 0.|0.03 0.|"},
      {{"--anode=CO"}, "CHOICE=3, VOL=1500, CEM=25, WAVE=1.78897,", "1.78897",
       dicvol_default + "1.78897 0. 0. 0.|0.03 0.|"},
      {{"--anode", "Cu"}, "CHOICE=3, VOL=1500, CEM=25, WAVE=1.54056,", "1.54060",
       dicvol_default + "1.54056 0. 0. 0.|0.03 0.|"},
      {{"--max-volume", "3000", "--max-edge", "35"}, "CHOICE=3, VOL=3000, CEM=35, WAVE=1.54056,",
       "1.54060", "  9 2 1 1 1 1 1 0|35. 35. 35. 10. 3000. 90. 130.|1.54056 0. 0. 0.|0.03 0.|"},
      {{"--max-volume=2597.50", "--max-edge=31.5"}, "CHOICE=3, VOL=2597.5, CEM=31.5, WAVE=1.54056,",
       "1.54060",
       "  9 2 1 1 1 1 1 0|31.5 31.5 31.5 10. 2597.5 90. 130.|1.54056 0. 0. 0.|0.03 0.|"},
      {{"--max-beta", "125.5", "--triclinic", "--tolerance", "0.05"},
       "CHOICE=3, VOL=1500, CEM=25, WAVE=1.54056,", "1.54060",
       "  9 2 1 1 1 1 1 1|25. 25. 25. 10. 1500. 90. 125.5|1.54056 0. 0. 0.|0.05 0.|"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    // Batch mode is added here so that the table holds just the options under test.
    options.emplace_back("-b");
    const Files files = convert(silicon_peaks(), options);
    // Stops the test at a wrong count, before at() would throw for a missing file.
    ASSERT_EQ(files.size(), 3u);
    const std::string tre = files.at("p.tre");
    EXPECT_EQ(record(tre, 12), c.treor_keywords);
    // substr counts from 0, so 23 is column 24. The field is seven characters wide: 0.413128
    // appears as 0.41313 and 1.5418 as 1.54180.
    EXPECT_EQ(record(files.at("p.ito"), 2).substr(23, 7), c.ito_wavelength);
    const std::string dic = files.at("p.dic");
    // The four records are joined into one string, so a mismatch prints the whole group beside the
    // expected one.
    EXPECT_EQ(
        record(dic, 2) + "|" + record(dic, 3) + "|" + record(dic, 4) + "|" + record(dic, 5) + "|",
        c.dicvol_cards);
  }
}

// --systems names the systems DICVOL (cubic, tetragonal, hexagonal, orthorhombic, monoclinic,
// triclinic) and McMaille (cubic, hexagonal, tetragonal, ...) search; the last one holds, and
// --triclinic adds to it.
TEST_F(Settings, SystemsSetTheFlagsOfDicvolAndMcMaille) {
  // The two programs order their flags differently, so each row needs both cards. For cubic,
  // tetragonal and monoclinic, DICVOL gets 1 1 0 0 1 0 and McMaille, with hexagonal in second
  // place, gets 1 0 1 0 1 0.
  struct Case {
    std::vector<std::string> options;
    std::string dicvol_card;
    std::string mcmaille_card;
  };
  // Beyond single names, the rows cover a name given twice, which counts once, --triclinic
  // standing before --systems and still adding its flag, and a second --systems that replaces the
  // first: triclinic, then cubic, leaves cubic alone.
  const Case cases[] = {
      {{"--systems", "hexagonal"}, "  9 2 0 0 1 0 0 0", "0 1 0 0 0 0"},
      {{"--systems=cubic,tetragonal,monoclinic"}, "  9 2 1 1 0 0 1 0", "1 0 1 0 1 0"},
      {{"--systems", "orthorhombic,triclinic,orthorhombic"}, "  9 2 0 0 0 1 0 1", "0 0 0 1 0 1"},
      {{"--triclinic", "--systems", "hexagonal"}, "  9 2 0 0 1 0 0 1", "0 1 0 0 0 1"},
      {{"--systems", "triclinic"}, "  9 2 0 0 0 0 0 1", "0 0 0 0 0 1"},
      {{"--systems", "triclinic", "--systems", "cubic"}, "  9 2 1 0 0 0 0 0", "1 0 0 0 0 0"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    // --mcmaille adds p.mcm.dat to the usual three files, hence the count of four below.
    options.insert(options.end(), {"-b", "--mcmaille"});
    const Files files = convert(silicon_peaks(), options);
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(record(files.at("p.dic"), 2), c.dicvol_card) << c.options.back();
    EXPECT_EQ(record(files.at("p.mcm.dat"), 5), c.mcmaille_card) << c.options.back();
  }
  put("p.pks", "10 0 20\n");
  // An unknown name, an empty list, an empty last name, a capital letter and a space in place of
  // the comma. The message quotes the whole value, not the part that failed.
  for (const char* names : {"rhombohedral", "", "cubic,", "Cubic", "hexagonal tetragonal"}) {
    const RunResult result = run({"-b", "--systems", names, "p.pks"}, "");
    EXPECT_EQ(result.error, error_lines("indexprep: invalid systems '" + std::string(names) +
                                        "' (names from cubic, tetragonal, hexagonal, "
                                        "orthorhombic, monoclinic, triclinic, split by commas)\n"
                                        "Try 'indexprep --help' for more information.\n"));
    EXPECT_EQ(result.status, 2) << names;
  }
}

TEST_F(Settings, DialogueTakesTheSameOptions) {
  // The first reply is the shift that the batch run gets from -s; the empty ones accept what the
  // dialogue offers. In -bs the two short options share one dash.
  const Files dialogue = convert(silicon_peaks(), {"--anode", "Fe", "--triclinic"}, "0.05\n\n\n\n");
  const Files batch = convert(silicon_peaks(), {"--anode", "Fe", "--triclinic", "-bs", "0.05"});
  EXPECT_EQ(dialogue, batch);
  // Equal files could still be wrong in the same way, so one record is checked against the
  // wavelength expected for Fe.
  EXPECT_EQ(record(batch.at("p.dic"), 4), "1.93604 0. 0. 0.");
}

// The intensities scale among the peaks kept: the strongest of them is 9999.
TEST_F(Settings, LinesKeepTheFirstPeaksAfterSorting) {
  // Sorted by angle, the peaks at 10 and 20 come first, with intensities 2 and 3. Scaling after
  // the cut makes 3 into 9999 and 2 into 6666. Scaling before it would measure against the dropped
  // 4 and give the peak at 20 about 7499.
  const Files files = convert("1 0 40\n2 0 10\n4 0 30\n3 0 20\n", {"-b", "-n", "2"});
  EXPECT_EQ(files.at("p.tre"), title("p.pks", "   0.000   2") +
                                   "       10.000             6666\r\n"
                                   "       20.000             9999\r\n"
                                   "\r\nCHOICE=3, VOL=1500, CEM=25, WAVE=1.54056,\r\nEND*\r\n\r\n");
  // The leading number follows the peaks kept, here 2.
  EXPECT_EQ(record(files.at("p.dic"), 2), "  2 2 1 1 1 1 1 0");
}

TEST_F(Settings, ZeroErrorAndRadiusEqualTheMatchingShiftedInput) {
  // The zero error is subtracted: 20.5 - 0.25 is 20.25 and 100.25 - 0.25 is 100. Both runs also
  // apply the same shift, so the files agree only if that correction starts from the angle already
  // freed of the zero error.
  EXPECT_EQ(convert("10 0 20.5\n20 0 100.25\n", {"-b", "-s", "0.05", "--zero", "0.25"}),
            convert("10 0 20.25\n20 0 100\n", {"-b", "-s", "0.05"}));
  // A negative zero error raises the angles, 20 + 0.5 being 20.5. It also shows that a value
  // beginning with a dash is taken as the value of -z, not as another option.
  EXPECT_EQ(convert("10 0 20\n20 0 100\n", {"-b", "-z", "-0.5"}),
            convert("10 0 20.5\n20 0 100.5\n", {"-b"}));
  // 0.1 mm on a 200 mm goniometer moves the peaks as 0.125 mm on 250 mm; only the shift
  // shown in the title differs.
  const Files radius = convert(silicon_peaks(), {"-b", "-s", "0.1", "--radius", "200"});
  const Files shifted = convert(silicon_peaks(), {"-b", "-s", "0.125"});
  for (const char* name : {"p.tre", "p.ito", "p.dic"}) {
    EXPECT_EQ(after_title(radius.at(name)), after_title(shifted.at(name))) << name;
  }
  // Naming the default radius must change nothing, so here the titles are compared too.
  EXPECT_EQ(convert(silicon_peaks(), {"-b", "-s", "0.1", "--radius", "250"}),
            convert(silicon_peaks(), {"-b", "-s", "0.1"}));
}

TEST_F(Settings, DSpacingsGiveTheFilesOfTheirAngles) {
  // 2θ from Bragg's law at 1.54056 Å, worked out in Python: 3.1355 Å is 28.442°, 1.9201 Å
  // 47.302°; at 0.7093 Å 2 Å is 20.428°.
  const Files from_d = convert("100 0 3.1355\n55 0 1.9201\n", {"-b", "-d"});
  // Whole files are compared, so the computed angles must come out as the same digits as the
  // angles given to three decimals.
  EXPECT_EQ(from_d, convert("100 0 28.442\n55 0 47.302\n", {"-b"}));
  const Files molybdenum = convert("7 0 2\n", {"-b", "--d-spacing", "--anode", "Mo"});
  EXPECT_EQ(record(molybdenum.at("p.dic"), 6), " 20.428");
  // The directory is set up by hand because convert would fail on the message expected here. Half
  // of 1.54056 is 0.77028, so d = 0.7 would need a sine of about 1.1 and has no angle.
  fs::remove_all(work());
  fs::create_directory(work());
  put("p.pks", "100 0 3.1355\n55 0 0.7\n");
  const RunResult batch = run({"-b", "-d", "p.pks"}, "");
  EXPECT_EQ(batch.error,
            error_lines("p.pks: line 2 ends the list (a d of lambda/2 or less has no angle): "
                        "55 0 0.7\n"));
  // The list ends at the bad line without failing the run: the peak before it is kept.
  EXPECT_EQ(batch.status, 0);
  const RunResult dialogue = run({"-d", "p.pks"}, "0\n\n\n\n");
  // The dialogue shows the good peak, then the refusal padded with 72 spaces. Only this beginning
  // of the output is compared, so what follows the pause is left open.
  const std::string refused = kBanner + kShiftPrompt + kColumnPrompt + "  28.442   100\r\n" +
                              " *** No 2theta for d <= lambda/2 in line: 55 0 0.7" +
                              std::string(72, ' ') + "\r\n" + kPause;
  EXPECT_EQ(dialogue.output.substr(0, refused.size()), refused);
}

TEST_F(Settings, ExportGivesTheFilesOfTheCleanList) {
  // Mixes what the options must cope with: three lines before the data, one row split by tabs and
  // one by semicolons, commas as decimal marks, and a closing line that is no peak.
  const std::string exported =
      "Sample 7, measured 2026-12-01\r\n"
      "\r\n"
      "Int;d(A);2Theta\r\n"
      "100\t3,1355\t28,442\r\n"
      "55;1,9201;47,302\r\n"
      "END\r\n";
  const std::string clean = "100 3.1355 28.442\r\n55 1.9201 47.302\r\n";
  EXPECT_EQ(convert(exported, {"-b", "--export", "--decimal-comma"}), convert(clean, {"-b"}));
  const RunResult batch = run({"-b", "--export", "--decimal-comma", "p.pks"}, "");
  EXPECT_EQ(batch.status, 0);  // p.pks is the clean list now; no header
  // Puts the export back, since the conversions above replaced p.pks, so that the report on column
  // names and skipped lines can be checked.
  put("p.pks", exported);
  const RunResult told = run({"-b", "--export", "--decimal-comma", "p.pks"}, "");
  EXPECT_EQ(told.output, error_lines("p.pks: 2 peaks (2theta '2Theta', intensity 'Int'; 3 header "
                                     "lines skipped; wavelength 1.54056 (Cu Ka1, assumed); 2 "
                                     "lines, DICVOL91 needs 5), shift 0.000 mm -> p.tre p.ito "
                                     "p.dic\n"));
  const RunResult dialogue = run({"--export", "--decimal-comma", "p.pks"}, "0\n\n\n\n");
  // The empty second reply accepts the columns offered in brackets, and the dialogue then reports
  // the same choice, header count and wavelength as the batch run.
  EXPECT_EQ(dialogue.output, kBanner + kShiftPrompt + " columns: 'Int', 'd(A)', '2Theta'\r\n" +
                                 " Enter columns for 2theta & intensity [2theta '2Theta', "
                                 "intensity 'Int']: "
                                 "  28.442   100\r\n  47.302    55\r\n"
                                 " 2theta '2Theta', intensity 'Int'; 3 header lines skipped; "
                                 "wavelength 1.54056 (Cu Ka1, assumed); 2 lines, DICVOL91 needs "
                                 "5 -> p.tre p.ito p.dic\r\n" +
                                 kPause + titles(3, "p.pks", "   0.000   2") + kPause);
}

TEST_F(Settings, ValuesThatMakeNoSenseAreUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // clang-format off
  const Case cases[] = {
      {{"-w", "0.09"}, "invalid wavelength '0.09' (0.1 to 9.99999 Angstrom)"},
      {{"--wavelength=10"}, "invalid wavelength '10' (0.1 to 9.99999 Angstrom)"},
      {{"--anode", "W"}, "invalid anode 'W' (Cu, Co, Fe, Cr, Mo or Ag)"},
      {{"-w", "1.5", "--anode", "Cu"}, "--wavelength and --anode both give the wavelength; give one"},
      {{"-z", "x"}, "invalid zero error 'x' (-10 to 10 degrees)"},
      {{"--radius", "0"}, "invalid radius '0' (10 to 10000 mm)"},
      {{"-n", "0"}, "invalid number of lines '0' (1 to 256)"},
      {{"--lines=257"}, "invalid number of lines '257' (1 to 256)"},
      {{"-n", "2.5"}, "invalid number of lines '2.5' (1 to 256)"},
      {{"--max-volume", "-100"},
       "invalid largest volume '-100' (more than 10, at most 1000000 cubic Angstrom)"},
      {{"--max-edge", "0"}, "invalid largest edge '0' (more than 2, at most 1000 Angstrom)"},
      {{"--max-beta", "89"}, "invalid largest beta '89' (90 to 150 degrees)"},
      {{"--tolerance", "0"}, "invalid tolerance '0' (0.001 to 0.999 degree)"},
      {{"--triclinic=1"}, "option '--triclinic' takes no value"},
  };
  // clang-format on
  put("p.pks", "10 0 20\n");
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.emplace_back("p.pks");
    // Without -b the program would open the dialogue, and replies are ready for it. Empty output
    // therefore shows that the options are refused before the first prompt.
    const RunResult result = run(arguments, "0\n\n\n\n");
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.error, error_lines("indexprep: " + c.error +
                                        "\nTry 'indexprep --help' for more information.\n"));
    EXPECT_EQ(result.status, 2);
  }
  // Checked once after all rows: no refused run may leave a file behind or alter the peak file.
  EXPECT_EQ(files_in(work()), (Files{{"p.pks", "10 0 20\n"}}));
}

}  // namespace
}  // namespace indexprep::end_to_end
