// What the command line may hold: one peak file or none, the help, the version, "--"; anything
// else ends the run before it creates a file.
#include <gtest/gtest.h>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

class CommandLine : public ScratchRun {};

const std::string kPeaks = "10 0 20\r\n";

TEST_F(CommandLine, ArgumentsThatAreNoPeakFileEndTheRunWithStatus2) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const std::string try_help = "Try 'indexprep --help' for more information.\n";
  const std::string one_at_a_time =
      "indexprep: one peak file at a time in the dialogue; several need --batch (see BATCH USE in "
      "the manual)\n";
  const Case cases[] = {
      {{"-V"}, "indexprep: unrecognized option '-V'\n" + try_help},
      {{"--verbose", "a.pks"}, "indexprep: unrecognized option '--verbose'\n" + try_help},
      {{"a.pks", "-"}, "indexprep: unrecognized option '-'\n" + try_help},
      {{"a.pks", "b.pks"}, one_at_a_time},  // what `indexprep *.pks` gives
      {{"a.pks", "--", "-b.pks"}, one_at_a_time},
  };
  put("a.pks", kPeaks);
  put("b.pks", kPeaks);
  for (const Case& c : cases) {
    const RunResult result = run(c.arguments, "0\n\n\n\n");
    EXPECT_EQ(result.output, "") << c.arguments.front();
    EXPECT_EQ(result.error, error_lines(c.error));
    EXPECT_EQ(result.status, 2);
  }
  EXPECT_EQ(files_in(work()), (Files{{"a.pks", kPeaks}, {"b.pks", kPeaks}}));
}

TEST_F(CommandLine, HelpAnswersWhereverItStandsBeforeAnUnknownOption) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"a.pks", "b.pks", "--help"}, {"-h", "-V"}}) {
    const RunResult result = run(arguments, "");
    EXPECT_EQ(result.output.rfind("Usage: indexprep [PEAKFILE]\r\n", 0), 0u);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.status, 0);
  }
  EXPECT_EQ(files_in(work()), Files{});
}

TEST_F(CommandLine, OneNameRunsWhereverItStands) {
  struct Case {
    std::vector<std::string> arguments;
    std::string name;  ///< the peak file the run converts
    bool asked;        ///< no name on the command line: the prompt asks
  };
  const Case cases[] = {
      {{"", "p.pks"}, "p.pks", false},
      {{"p.pks", "  "}, "p.pks", false},
      {{"--", "-p.pks"}, "-p.pks", false},
      {{"--", "--help"}, "--help", false},
      {{" "}, "p.pks", true},
  };
  for (const Case& c : cases) {
    fs::remove_all(work());
    fs::create_directory(work());
    put(c.name, kPeaks);
    const RunResult result = run(c.arguments, (c.asked ? c.name + "\n" : "") + "0\n\n\n\n");
    const std::string progress = titles(3, c.name, "   0.000   1");
    EXPECT_EQ(result.output, kBanner + (c.asked ? kFilePrompt : "") + kShiftPrompt + kColumnPrompt +
                                 "  20.000    10\r\n" + kPause + progress + kPause)
        << c.name;
    EXPECT_EQ(result.status, 0);
    const std::string base = c.name.substr(0, c.name.size() - 3);
    EXPECT_EQ(files_in(work()).size(), 4u) << c.name;
    EXPECT_TRUE(fs::exists(work() / (base + "dic"))) << c.name;
  }
}

}  // namespace
}  // namespace indexprep::end_to_end
