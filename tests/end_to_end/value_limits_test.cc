// Values the files cannot hold, and reading the same in a batch run as in the dialogue: every
// option value either stands in the files as the program that reads them takes it, or is
// refused before anything is written.
#include <gtest/gtest.h>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

class ValueLimits : public ScratchRun {
 protected:
  // Every file of one run on `peaks` as p.pks in a fresh directory, the peak file left out.
  Files convert(const std::string& peaks, const std::vector<std::string>& arguments,
                const std::string& replies = "") const {
    RunResult result;
    Files files = files_of_run("p.pks", peaks, arguments, replies, result);
    EXPECT_EQ(result.status, 0) << (arguments.empty() ? "p.pks" : arguments.front());
    return files;
  }
};

TEST_F(ValueLimits, EveryRecordStaysWithin80ColumnsWithTheDigitsRoundedAsTyped) {
  const Files files =
      convert(silicon_peaks(), {"-b", "--mcmaille", "--max-volume", "999999.994999", "--max-edge",
                                "999.99999999", "--max-beta", "149.995", "-w", "1.23456789"});
  for (const auto& [name, file] : files) {
    for (const std::string& record : records_of(file)) {
      EXPECT_LE(record.size(), 80u) << name << ": " << record;
    }
  }
  EXPECT_EQ(records_of(files.at("p.tre"))[11], "CHOICE=3, VOL=999999.99, CEM=1000, WAVE=1.234568,");
  EXPECT_EQ(records_of(files.at("p.dic"))[2], "1000. 1000. 1000. 10. 999999.99 90. 150.");
  EXPECT_EQ(records_of(files.at("p.ito"))[1].substr(23, 7), "1.23457");
  // A volume of many digits within the field, rounded to its two decimals.
  EXPECT_EQ(
      records_of(
          convert(silicon_peaks(), {"-b", "--max-volume", "1234.56789012345"}).at("p.tre"))[11],
      "CHOICE=3, VOL=1234.57, CEM=25, WAVE=1.54056,");
}

TEST_F(ValueLimits, TheItoWavelengthIsRoundedFromTheDigitsTyped) {
  struct Case {
    const char* typed;
    const char* ito;  ///< rounded half up by hand from the digits typed
  };
  const Case cases[] = {{"1.196175", "1.19618"}, {"1.540565", "1.54057"}, {"0.7093", "0.70930"}};
  for (const Case& c : cases) {
    const Files files = convert(silicon_peaks(), {"-b", "-w", c.typed});
    EXPECT_EQ(records_of(files.at("p.ito"))[1].substr(23, 7), c.ito) << c.typed;
    EXPECT_EQ(records_of(files.at("p.dic"))[3], std::string(c.typed) + " 0. 0. 0.");
  }
}

TEST_F(ValueLimits, ToleranceStaysBelowTheOneDicvolReadsAsErrorsPerLine) {
  EXPECT_EQ(records_of(convert(silicon_peaks(), {"-b", "--tolerance", "0.999"}).at("p.dic"))[4],
            "0.999 0.");
  EXPECT_EQ(records_of(convert(silicon_peaks(), {"-b", "--tolerance", "0.0305"}).at("p.dic"))[4],
            "0.031 0.");
}

TEST_F(ValueLimits, ValuesNoFileCanHoldAreUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // clang-format off
  const Case cases[] = {
      {{"--tolerance", "1"}, "invalid tolerance '1' (0.001 to 0.999 degree)"},
      {{"--tolerance", "0.9996"}, "invalid tolerance '0.9996' (0.001 to 0.999 degree)"},
      {{"--tolerance", "0.0004"}, "invalid tolerance '0.0004' (0.001 to 0.999 degree)"},
      {{"--radius", "1e-40"}, "invalid radius '1e-40' (10 to 10000 mm)"},
      {{"--radius", "9.99"}, "invalid radius '9.99' (10 to 10000 mm)"},
      {{"-b", "--radius", "10", "-s", "1e38"},
       "the shift and the radius give no finite angle; check --shift and --radius"},
      {{"--max-volume", "10.004"},
       "invalid largest volume '10.004' (more than 10, at most 1000000 cubic Angstrom)"},
  };
  // clang-format on
  put("p.pks", "10 0 20\n");
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.emplace_back("p.pks");
    const RunResult result = run(arguments, "0\n\n\n\n");
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.error, error_lines("indexprep: " + c.error +
                                        "\nTry 'indexprep --help' for more information.\n"));
    EXPECT_EQ(result.status, 2);
  }
  EXPECT_EQ(files_in(work()), (Files{{"p.pks", "10 0 20\n"}}));
}

// d = λ/2 exactly is a reflection straight back: no angle, at every anode where the single
// precision d lies just above it.
TEST_F(ValueLimits, ADOfHalfTheWavelengthHasNoAngle) {
  struct Case {
    const char* anode;
    const char* half;  ///< λ/2 of the anode's Kα1
  };
  for (const Case c : {Case{"Cu", "0.77028"}, Case{"Fe", "0.96802"}, Case{"Cr", "1.14485"}}) {
    fs::remove_all(work());
    fs::create_directory(work());
    put("p.pks", std::string("10 0 2\n20 0 ") + c.half + "\n");
    const RunResult result = run({"-b", "-d", "--anode", c.anode, "p.pks"}, "");
    EXPECT_EQ(result.error, error_lines(std::string("p.pks: line 2 ends the list (a d of "
                                                    "lambda/2 or less has no angle): 20 0 ") +
                                        c.half + "\n"))
        << c.anode;
  }
}

TEST_F(ValueLimits, McMailleScalesAmongThePeaksItHoldsAndSaysWhatIsLeftOut) {
  std::string peaks;
  for (int peak = 0; peak < 120; ++peak) {
    peaks += (peak == 110 ? "5000" : "50") + std::string(" 0 ") + std::to_string(10 + peak) + "\n";
  }
  fs::create_directory(work());
  put("p.pks", peaks);
  const RunResult batch = run({"-b", "--mcmaille", "p.pks"}, "");
  EXPECT_EQ(batch.output, error_lines("p.pks: 120 peaks, shift 0.000 mm -> p.tre p.ito p.dic "
                                      "p.mcm.dat (99 of 120 peaks in the McMaille file)\n"));
  const std::string mcmaille = read_file(work() / "p.mcm.dat");
  EXPECT_EQ(mcmaille.substr(0, 75), title("p.pks", "   0.000  99"));
  EXPECT_NE(mcmaille.find("intensity\r\n  10.000 100\r\n"), std::string::npos);
  const RunResult dialogue = run({"--mcmaille", "p.pks"}, "0\n\n\n\n");
  const std::string progress = titles(3, "p.pks", "   0.000 120") + title("p.pks", "   0.000  99") +
                               " 99 of 120 peaks in the McMaille file\r\n" + kPause;
  EXPECT_EQ(dialogue.output.substr(dialogue.output.size() - progress.size()), progress);
}

// An empty field reads the slot that the column reply, or the line before it, left: the
// batch run leaves each slot as the dialogue would, and a header line leaves none.
TEST_F(ValueLimits, EmptyFieldsReadInBatchRunsAsInTheDialogue) {
  struct Case {
    std::string peaks;
    std::vector<std::string> reading;  ///< options of both runs
    std::string columns;               ///< the column reply, and -c's value where not blank
  };
  const Case cases[] = {
      {",,20.5\n10 0 30\n", {}, "3,1"},
      {",,20.5\n10 0 30\n", {}, "3"},
      {"2,,20.5\n,5,30\n", {}, "3,2"},
  };
  for (const Case& c : cases) {
    const Files typed = convert(c.peaks, c.reading, "0\n" + c.columns + "\n\n\n");
    std::vector<std::string> batch = c.reading;
    batch.emplace_back("-b");
    if (!c.columns.empty()) {
      batch.insert(batch.end(), {"-c", c.columns});
      std::vector<std::string> answered = c.reading;
      answered.insert(answered.end(), {"-c", c.columns});
      EXPECT_EQ(convert(c.peaks, answered, "0\n\n\n"), typed) << c.peaks;
    }
    EXPECT_EQ(convert(c.peaks, batch), typed) << c.peaks;
  }
}

// An export's line is read whole: a number crossing column 80 is read as it stands, and only a
// line longer than 4096 characters is refused, the rest of the list still read.
TEST_F(ValueLimits, ExportLinesAreReadWholeAndSpreadsheetCellsKeepTheirPlaces) {
  EXPECT_EQ(convert("100" + std::string(73, ' ') + "25.578\n1" + std::string(90, ' ') + "135.152\n",
                    {"-b", "--export", "-c", "2,1"}),
            convert("100 25.578\n1 135.152\n", {"-b", "-c", "2,1"}));
  const std::string long_line = "20 0 30" + std::string(4090, ' ') + "x\n";
  convert("10 0 20\n" + long_line + "30 0 40\n", {"-b", "--export"});
  const RunResult ended = run({"-b", "--export", "p.pks"}, "");
  EXPECT_EQ(ended.error,
            error_lines("p.pks: line 2 refused (longer than 4096 characters): 20 0 30...\n"));
  EXPECT_NE(ended.output.find("p.pks: 2 peaks"), std::string::npos) << ended.output;
  // An empty cell between semicolons keeps the later columns in their places.
  EXPECT_EQ(convert("45;;25,578;0,1\n", {"-b", "--decimal-comma"}),
            convert("45 0 25.578\n", {"-b"}));
  convert("7 0 30\n45;3;x;25,578\n", {"-b", "--decimal-comma"});
  const RunResult refused = run({"-b", "--decimal-comma", "p.pks"}, "");
  EXPECT_EQ(refused.error,
            error_lines("p.pks: line 2 ends the list (not numbers): 45;3;x;25,578\n"));
}

}  // namespace
}  // namespace indexprep::end_to_end
