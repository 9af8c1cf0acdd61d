// What Windows users do that Linux users do not: help as /?, names typed in quotes, peak files
// open in a spreadsheet, a cmd.exe where the peaks are, pause lines that start with a quote;
// and what editors do on both: a byte order mark before the first line.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

class WindowsHabits : public ScratchRun {};

const std::string kPeaks = "10 0 20\r\n";
const std::string kEcho = "  20.000    10\r\n";

const char* helper(const char* variable) {
  const char* path = std::getenv(variable);
  return testing_windows() ? path : nullptr;
}

TEST_F(WindowsHabits, ByteOrderMarkBeforeTheFirstLineIsSkipped) {
  const std::string mark = "\xEF\xBB\xBF";
  put("bom.pks", mark + kPeaks + "30 0 40\r\n" + mark + "50 0 60\r\n");
  const RunResult result = run({"bom.pks"}, "0\n\n\n\n");
  // Before a later line the same bytes are characters no field may hold.
  EXPECT_EQ(result.output, kBanner + kShiftPrompt + kColumnPrompt + kEcho + "  40.000    30\r\n" +
                               " *** Error in line: " + mark + "50 0 60" +
                               std::string(80 - 10, ' ') + "\r\n" + kPause +
                               titles(3, "bom.pks", "   0.000   2") + kPause);
  EXPECT_EQ(result.status, 0);
}

TEST_F(WindowsHabits, HelpAskedTheWindowsWay) {
  for (const char* option : {"/?", "/h", "/H", "/help", "/Help"}) {
    const RunResult result = run({option}, "0\n\n\n\n");
    if (testing_windows()) {
      EXPECT_EQ(result.output.rfind("Usage: indexprep [PEAKFILE]\r\n", 0), 0u) << option;
    } else {  // a name like any other, of a file that is not there
      EXPECT_EQ(result.output, kBanner + kShiftPrompt + kColumnPrompt + kFileError + kPause)
          << option;
    }
    EXPECT_EQ(result.status, 0);
  }
  EXPECT_EQ(files_in(work()), Files{});
}

TEST_F(WindowsHabits, TypedNameInQuotesIsTheNameInsideOnWindows) {
  put("si.pks", kPeaks);
  const RunResult result = run({}, "\"si.pks\"\n0\n\n\n\n");
  if (testing_windows()) {
    EXPECT_EQ(result.output, kBanner + kFilePrompt + kShiftPrompt + kColumnPrompt + kEcho + kPause +
                                 titles(3, "si.pks", "   0.000   1") + kPause);
    EXPECT_EQ(files_in(work()).size(), 4u);
  } else {  // a POSIX name may hold quotes; this one names no file
    EXPECT_EQ(result.output,
              kBanner + kFilePrompt + kShiftPrompt + kColumnPrompt + kFileError + kPause);
    EXPECT_EQ(files_in(work()).size(), 1u);
  }
}

TEST_F(WindowsHabits, PeakFileOpenInASpreadsheetIsStillRead) {
  const char* hold_open = helper("INDEXPREP_HOLD_OPEN");
  if (hold_open == nullptr) {
    GTEST_SKIP() << "only Windows keeps others from writing a file that is open";
  }
  put("si.pks", kPeaks);
  const BackgroundProcess holder({"wine", hold_open, (work() / "si.pks").string(), "read"},
                                 scratch() / "holder.out", "held");
  const RunResult result = run({"si.pks"}, "0\n\n\n\n");
  EXPECT_EQ(result.output, kBanner + kShiftPrompt + kColumnPrompt + kEcho + kPause +
                               titles(3, "si.pks", "   0.000   1") + kPause);
  EXPECT_EQ(result.status, 0);
}

TEST_F(WindowsHabits, CommandProcessorPlantedBesideTheProgramOrThePeaksIsNotRun) {
  const char* show_arguments = helper("INDEXPREP_SHOW_ARGUMENTS");
  if (show_arguments == nullptr) {
    GTEST_SKIP() << "Windows looks for a bare cmd.exe in the program's and the current folder";
  }
  put("si.pks", kPeaks);
  RunRequest planted = request({"si.pks"}, "0\n\necho from the real one\n\n\n");
  planted.run_copy = true;
  // The peak folder, and the folder of the copy of the program that runs.
  for (const fs::path& folder : {work(), RunRequest::copy_beside(work()).parent_path()}) {
    fs::copy_file(show_arguments, folder / "cmd.exe", fs::copy_options::overwrite_existing);
  }
  const RunResult result = run_program(planted);
  EXPECT_NE(result.output.find(kPause + "from the real one\r\n"), std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("show_arguments"), std::string::npos) << result.output;
  EXPECT_EQ(result.status, 0);
}

// wine sets ComSpec from the registry in every process it starts, over the environment it is
// given, so the user's own value goes there for the length of the test.
class UserComSpec {
 public:
  explicit UserComSpec(const std::string& value)
      : set_(std::system(("wine reg add 'HKCU\\Environment' /v ComSpec /d '" + value +
                          "' /f >/dev/null 2>&1")
                             .c_str()) == 0) {}
  ~UserComSpec() {
    if (set_ &&
        std::system("wine reg delete 'HKCU\\Environment' /v ComSpec /f >/dev/null 2>&1") != 0) {
      ADD_FAILURE() << "the ComSpec set for the test is still in wine's registry";
    }
  }
  UserComSpec(const UserComSpec&) = delete;
  UserComSpec& operator=(const UserComSpec&) = delete;
  bool set() const { return set_; }

 private:
  bool set_;
};

TEST_F(WindowsHabits, RelativeComSpecIsNotTaken) {
  const char* show_arguments = helper("INDEXPREP_SHOW_ARGUMENTS");
  if (show_arguments == nullptr) {
    GTEST_SKIP() << "ComSpec names the command processor on Windows";
  }
  put("si.pks", kPeaks);
  fs::create_directories(work() / "tools");
  fs::copy_file(show_arguments, work() / "cmd.exe");
  fs::copy_file(show_arguments, work() / "tools" / "cmd.exe");
  for (const char* relative : {"cmd.exe", "tools\\cmd.exe"}) {
    const UserComSpec comspec(relative);
    ASSERT_TRUE(comspec.set()) << relative;
    const RunResult result = run({"si.pks"}, "0\n\necho from the real one\n\n\n");
    EXPECT_NE(result.output.find(kPause + "from the real one\r\n"), std::string::npos)
        << relative << ": " << result.output;
    EXPECT_EQ(result.output.find("show_arguments"), std::string::npos) << result.output;
  }
}

TEST_F(WindowsHabits, PauseLineStartingWithAQuoteRunsAsTyped) {
  const char* show_arguments = helper("INDEXPREP_SHOW_ARGUMENTS");
  if (show_arguments == nullptr) {
    GTEST_SKIP() << "cmd.exe takes off the first and last quote of a line it is given";
  }
  put("si.pks", kPeaks);
  fs::create_directories(work() / "tool dir");
  fs::copy_file(show_arguments, work() / "tool dir" / "show.exe");
  std::string line = "\"";
  line.append(shown_path(work() / "tool dir" / "show.exe")).append("\" \"si.tre\"");
  const RunResult result = run({"si.pks"}, "0\n\n" + line + "\n\n\n");
  EXPECT_NE(result.output.find("show_arguments: " + line), std::string::npos) << result.output;
  EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace indexprep::end_to_end
