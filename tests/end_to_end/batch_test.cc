// Runs without the dialogue: the answers as options, several peak files in one run, a line per
// converted file, each problem on standard error, and the exit status a script tests.
#include <gtest/gtest.h>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

class Batch : public ScratchRun {
 protected:
  void start_afresh() const {
    fs::remove_all(work());
    fs::create_directory(work());
  }
  // The three files a conversion of si.pks left, by name.
  Files outputs() const {
    Files files = files_in(work());
    files.erase("si.pks");
    return files;
  }
};

const std::string kTryHelp = "Try 'indexprep --help' for more information.\n";

TEST_F(Batch, FilesEqualTheDialoguesForTheSameAnswers) {
  struct Case {
    std::vector<std::string> options;
    std::string replies;  ///< the dialogue's answers to the same questions
    std::string shown_shift;
  };
  const Case cases[] = {
      {{"-b"}, "0\n\n\n\n", "0.000"},
      {{"--batch", "--shift=0.05"}, "0.05\n\n\n\n", "0.050"},
      {{"-s", "0.05", "-c", "3,1"}, "0.05\n\n\n\n", "0.050"},
      {{"--shift", "-0.1", "--columns=3,1"}, "-0.1\n\n\n\n", "-0.100"},
      {{"-bs5"}, "5.\n\n\n\n", "5.000"},  // no implied decimals: 5 is 5 mm
      {{"-b", "--shift", ".05"}, ".05\n\n\n\n", "0.050"},
      {{"-b", "-s", "1e-2"}, "0.01\n\n\n\n", "0.010"},
      {{"-bc3"}, "0\n3\n\n\n", "0.000"},  // 2θ alone: no intensities
      {{"-s", "+0.3", "-c", "1,3"}, "0.3\n1 3\n\n\n", "0.300"},
  };
  for (const Case& c : cases) {
    start_afresh();
    put("si.pks", silicon_peaks());
    ASSERT_EQ(run({"si.pks"}, c.replies).status, 0);
    const Files dialogue = outputs();
    ASSERT_EQ(dialogue.size(), 3u);

    start_afresh();
    put("si.pks", silicon_peaks());
    std::vector<std::string> arguments = c.options;
    arguments.emplace_back("si.pks");
    const RunResult batch = run(arguments, "");
    EXPECT_EQ(batch.output, error_lines("si.pks: 9 peaks, shift " + c.shown_shift +
                                        " mm -> si.tre si.ito si.dic\n"))
        << c.options.front();
    EXPECT_EQ(batch.error, "");
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(outputs(), dialogue) << c.options.front();
  }
}

TEST_F(Batch, StandardInputIsNeverRead) {
  for (const bool closed : {true, false}) {
    start_afresh();
    put("si.pks", silicon_peaks());
    RunRequest request = this->request({"-b", "-s", "0.05", "si.pks"}, "");
    request.input_closed = closed;
    request.input_kept_open = !closed;  // a terminal nobody types at
    const RunResult result = run_program(request);
    EXPECT_EQ(result.status, 0) << closed;
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(outputs().at("si.tre"), golden_file("argument-default-columns/after/si.tre"));
  }
}

TEST_F(Batch, EachFileIsItsOwnRunAndAFailureEndsNoOther) {
  put("a.pks", "10 0 20\n");
  put("header.pks", "Peak list\n10 0 20\n");
  put("cut.pks", "10 0 20\n30 0 40\n12 abc 30\n9 0 50\n");
  put("short.pks", "10 0 20\n7 30\n");
  fs::create_directory(work() / "z.ito");
  put("z.pks", "10 0 20\n");
  const RunResult result =
      run({"a.pks", "-b", "missing.pks", "header.pks", "cut.pks", "short.pks", "z.pks"}, "");
  EXPECT_EQ(result.output,
            error_lines("a.pks: 1 peak, shift 0.000 mm -> a.tre a.ito a.dic\n"
                        "header.pks: 0 peaks, shift 0.000 mm -> nothing written\n"
                        "cut.pks: 2 peaks, shift 0.000 mm -> cut.tre cut.ito cut.dic\n"
                        "short.pks: 1 peak, shift 0.000 mm -> short.tre short.ito "
                        "short.dic\n"));
  EXPECT_EQ(result.error, error_lines("missing.pks: cannot be opened: " +
                                      on_target("No such file or directory", "File not found.") +
                                      "\n"
                                      "header.pks: line 1 ends the list (not numbers): Peak list\n"
                                      "header.pks: no peaks\n"
                                      "cut.pks: line 3 ends the list (not numbers): 12 abc 30\n"
                                      "short.pks: line 2 ends the list (too few fields): 7 30\n"
                                      "z.pks: cannot write z.ito: " +
                                      on_target("Is a directory", "Access denied.") + "\n"));
  EXPECT_EQ(result.status, 1);
  const Files files = files_in(work());
  EXPECT_EQ(files.count("missing.tre"), 0u);
  // A list that gave no peak leaves no files of no line.
  EXPECT_EQ(files.count("header.tre") + files.count("header.ito") + files.count("header.dic"), 0u);
  EXPECT_EQ(files.count("z.tre"), 1u);  // written before the ITO file failed
  EXPECT_EQ(files.count("z.dic"), 0u);
  EXPECT_EQ(files.at("cut.dic").substr(75, 19), "  2 2 1 1 1 1 1 0\r\n");
}

TEST_F(Batch, QuietTellsOnlyTheProblems) {
  put("a.pks", "10 0 20\n");
  put("e.pks", "E\n");
  const RunResult result = run({"-bq", "a.pks", "e.pks"}, "");
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.error, error_lines("e.pks: no peaks\n"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(files_in(work()).size(), 5u);  // the two lists and a.pks's three files
}

TEST_F(Batch, ADialogueAsksOnlyWhatNoOptionAnswers) {
  put("si.pks", silicon_peaks());
  const std::string rest = silicon_echo() + kPause + titles(3, "si.pks", "   0.050   9") + kPause;
  const RunResult columns_asked = run({"--shift", "0.05", "si.pks"}, "\n\n\n");
  EXPECT_EQ(columns_asked.output, kBanner + kColumnPrompt + rest);
  EXPECT_EQ(columns_asked.status, 0);
  const RunResult shift_asked = run({"-c", "3,1", "si.pks"}, "0.05\n\n\n");
  EXPECT_EQ(shift_asked.output, kBanner + kShiftPrompt + rest);
  const RunResult name_asked = run({"-s", "0.05", "-c", "3,1"}, "si.pks\n\n\n");
  EXPECT_EQ(name_asked.output, kBanner + kFilePrompt + rest);
  EXPECT_EQ(read_file(work() / "si.ito"), golden_file("argument-default-columns/after/si.ito"));
}

TEST_F(Batch, BadOptionValuesEndTheRunBeforeAnythingIsTouched) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"a.pks", "--shift", "abc"}, "indexprep: invalid shift 'abc'\n"},
      {{"-b", "a.pks", "--shift"}, "indexprep: option '--shift' needs a value\n"},
      {{"-b", "a.pks", "-s"}, "indexprep: option '-s' needs a value\n"},
      {{"-b", "a.pks", "--shift", "nan"}, "indexprep: invalid shift 'nan'\n"},
      {{"-b", "a.pks", "--shift=1e39"}, "indexprep: invalid shift '1e39'\n"},
      {{"-b", "a.pks", "-s", "2*3"}, "indexprep: invalid shift '2*3'\n"},
      {{"-b", "a.pks", "--columns", "0,1"},
       "indexprep: invalid columns '0,1' (two different fields 1 to 9: T or T,I)\n"},
      {{"-b", "a.pks", "--columns", "10"},
       "indexprep: invalid columns '10' (two different fields 1 to 9: T or T,I)\n"},
      {{"-b", "a.pks", "-c3,3"},
       "indexprep: invalid columns '3,3' (two different fields 1 to 9: T or T,I)\n"},
      {{"-b", "a.pks", "--verbose"}, "indexprep: unrecognized option '--verbose'\n"},
      {{"a.pks", "-bx"}, "indexprep: unrecognized option '-bx'\n"},
      {{"a.pks", "--batch=yes"}, "indexprep: option '--batch' takes no value\n"},
      {{"-b"}, "indexprep: --batch needs at least one peak file\n"},
      {{"-q", "a.pks"},
       "indexprep: --quiet is for batch runs (--batch, or --shift and --columns)\n"},
  };
  put("a.pks", "10 0 20\n");
  for (const Case& c : cases) {
    const RunResult result = run(c.arguments, "0\n\n\n\n");
    EXPECT_EQ(result.output, "") << c.error;
    EXPECT_EQ(result.error, error_lines(c.error + kTryHelp));
    EXPECT_EQ(result.status, 2);
  }
  EXPECT_EQ(files_in(work()), (Files{{"a.pks", "10 0 20\n"}}));
}

// cmd hands `*.pks` over as it is; on Windows the program expands it, sorted by name.
TEST_F(Batch, NamePatternsAreExpandedWhereTheShellLeavesThem) {
  put("b.pks", "10 0 20\n");
  put("a.pks", "10 0 30\n");
  put("a.txt", "10 0 40\n");
  // Their 8.3 short names (E~1.PKS, C~1.PKS) match *.pks; their names do not.
  put("e.pks~", "10 0 50\n");
  put("c.pksold", "10 0 60\n");
  const RunResult result = run({"-b", "*.pks", "?.none"}, "");
  if (testing_windows()) {
    EXPECT_EQ(result.output, error_lines("a.pks: 1 peak, shift 0.000 mm -> a.tre a.ito a.dic\n"
                                         "b.pks: 1 peak, shift 0.000 mm -> b.tre b.ito b.dic\n"));
    EXPECT_EQ(result.error, error_lines("?.none: no file matches\n"));
  } else {
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.error,
              "*.pks: cannot be opened: No such file or directory\n"
              "?.none: cannot be opened: No such file or directory\n");
  }
  EXPECT_EQ(result.status, 1);
}

}  // namespace
}  // namespace indexprep::end_to_end
