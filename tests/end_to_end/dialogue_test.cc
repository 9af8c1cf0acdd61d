// The dialogue's paths end to end: what the user sees, how the run ends, what is left on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/padded_text.h"
#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

class Dialogue : public ScratchRun {};

TEST_F(Dialogue, HelpAndVersionAnswerWithoutCreatingAnything) {
  for (const char* option : {"--help", "-h"}) {
    const RunResult result = run({option}, "");
    EXPECT_EQ(result.output.rfind("Usage: indexprep [PEAKFILE]\r\n", 0), 0u) << option;
    EXPECT_NE(result.output.find("<base>tre"), std::string::npos);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.status, 0);
  }
  const RunResult version = run({"--version"}, "");
  EXPECT_EQ(version.output,
            "indexprep 1.0.0\r\n"
            "Copyright (c) 2026 the indexprep developers\r\n"
            "License MIT: <https://opensource.org/licenses/MIT>.\r\n"
            "This is free software: you are free to change and redistribute it.\r\n"
            "There is NO WARRANTY, to the extent permitted by law.\r\n");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(files_in(work()), Files{});
}

TEST_F(Dialogue, FileReallyNamedLikeAnOptionIsReachedThroughItsDirectory) {
  put("-h", "10 0 20\r\n");
  const RunResult result = run({"./-h"}, "0\n\n\n\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, kBanner + kShiftPrompt + kColumnPrompt + "  20.000    10\r\n" + kPause +
                               titles(3, "./-h", "   0.000   1") + kPause);
  EXPECT_EQ(files_in(work()).size(), 4u);  // -h, .tre, .ito, .dic
}

TEST_F(Dialogue, NameWithNonAsciiLettersReachesItsFile) {
  const std::string name =
      "Korund-\xc3\xa4\xc3\xb6.pks";  // UTF-8, as the console and the shell give it
  put(name, "10 0 20\r\n");
  for (const bool typed : {false, true}) {
    const RunResult result = typed ? run({}, name + "\n0\n\n\n\n") : run({name}, "0\n\n\n\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.find(kFileError), std::string::npos);
    const Files files = files_in(work());
    ASSERT_EQ(files.count("Korund-\xc3\xa4\xc3\xb6.dic"), 1u) << typed;
    EXPECT_EQ(files.at("Korund-\xc3\xa4\xc3\xb6.dic").substr(0, 16), " " + name);
    EXPECT_EQ(files.size(), 4u);
  }
}

TEST_F(Dialogue, InputThatCannotBeOpenedTakesTheFileErrorPath) {
  fs::create_directory(work() / "folder");
  const std::string too_long(257, 'n');
  const std::string expected = kBanner + kShiftPrompt + kColumnPrompt + kFileError + kPause;
  // A mistyped name is not an empty peak list: nothing is created for it.
  for (const std::string& name :
       {std::string("folder"), std::string("missing/si.pks"), too_long, std::string("new.pks")}) {
    const RunResult result = run({name}, "0\n\n\n");
    EXPECT_EQ(result.output, expected) << name;
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.status, 0);
  }
  EXPECT_EQ(files_in(work()), Files{});
  EXPECT_FALSE(fs::exists(work() / "missing"));
}

TEST_F(Dialogue, TypedNameHoldingANulByteOpensNothing) {
  put("q.pks", "10 0 20\r\n");
  const RunResult result = run({}, std::string("q.pks") + '\0' + "\n0\n\n\n");
  EXPECT_EQ(result.output,
            kBanner + kFilePrompt + kShiftPrompt + kColumnPrompt + kFileError + kPause);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(files_in(work()), (Files{{"q.pks", "10 0 20\r\n"}}));
}

TEST_F(Dialogue, NameInARemovedWorkingDirectoryOpensNothingElsewhere) {
  if (testing_windows()) {
    GTEST_SKIP() << "Windows does not let a working directory be removed";
  }
  const std::string name = "indexprep-gone-" + std::to_string(::getpid()) + ".pks";
  RunRequest request;
  request.directory = work();
  request.arguments = {name};
  request.input = "0\n\n\n";
  request.wrapper = {"sh", "-c", "rmdir \"$PWD\" && exec \"$0\" \"$@\""};
  const RunResult result = run_program(request);
  EXPECT_EQ(result.output, kBanner + kShiftPrompt + kColumnPrompt + kFileError + kPause);
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(fs::exists(fs::path("/") / name));
  EXPECT_FALSE(fs::exists(work()));
}

TEST_F(Dialogue, LastReplyWithoutLineEndStillCounts) {
  put("si.pks", silicon_peaks());
  const RunResult result = run({"si.pks"}, "0.05\n3 1");
  EXPECT_EQ(result.status, 0);
  // Both pauses meet the end of input and go on.
  EXPECT_EQ(result.output, kBanner + kShiftPrompt + kColumnPrompt + silicon_echo() + kPause +
                               titles(3, "si.pks", "   0.050   9") + kPause);
  EXPECT_EQ(files_in(work()).at("si.tre"), golden_file("argument-default-columns/after/si.tre"));
}

TEST_F(Dialogue, ColumnReplyWithASyntaxErrorLeavesBothColumnsAtZero) {
  put("p.pks", "10 0 20\r\n30 0 40\r\n");
  const RunResult result = run({"p.pks"}, "0\n2 x\n\n\n");
  EXPECT_EQ(result.output, kBanner + kShiftPrompt + kColumnPrompt + " *** Error in line: 2 x" +
                               std::string(77, ' ') + "\r\n" +
                               "   0.000     0\r\n   0.000     0\r\n" + kPause +
                               titles(3, "p.pks", "   0.000   2") + kPause);
  EXPECT_EQ(result.status, 0);
}

TEST_F(Dialogue, ShiftRepliesThatAreNoNumberAreReportedAs64) {
  put("si.pks", silicon_peaks());
  // A comma ends the field before column 12, where a word would have to end; a long positive
  // exponent is out of range whatever the mantissa; a sign after a bare point is no exponent.
  for (const char* reply : {"Inf,", "NaN,", "-inf,5", "E12345", "0E12345", ".-3"}) {
    const RunResult result = run({"si.pks"}, std::string(reply) + "\n\n\n\n");
    EXPECT_EQ(result.output, kBanner + kShiftPrompt) << reply;
    EXPECT_EQ(result.error, error_lines("indexprep: severe (64): input conversion error, unit "
                                        "-4, file CONIN$\n"));
    EXPECT_EQ(result.status, 64);
  }
  EXPECT_EQ(files_in(work()).size(), 1u);
}

TEST_F(Dialogue, PowerOfNotANumberIsNotANumberAndNoSyntaxError) {
  put("p.pks", "10 0/0^2 20\r\n");  // the unused second field
  const RunResult result = run({"p.pks"}, "0\n\n\n\n");
  EXPECT_EQ(result.output, kBanner + kShiftPrompt + kColumnPrompt + "  20.000    10\r\n" + kPause +
                               titles(3, "p.pks", "   0.000   1") + kPause);
  EXPECT_EQ(result.status, 0);
}

TEST_F(Dialogue, EndOfInputAtEachPromptIsReportedAs24) {
  put("si.pks", silicon_peaks());
  const std::string report =
      error_lines("indexprep: severe (24): end-of-file during read, unit -4, file CONIN$\n");
  const RunResult at_name = run({}, "");
  EXPECT_EQ(at_name.output, kBanner + kFilePrompt);
  const RunResult at_shift = run({"si.pks"}, "");
  EXPECT_EQ(at_shift.output, kBanner + kShiftPrompt);
  const RunResult at_columns = run({"si.pks"}, "0\n");
  EXPECT_EQ(at_columns.output, kBanner + kShiftPrompt + kColumnPrompt);
  for (const RunResult& result : {at_name, at_shift, at_columns}) {
    EXPECT_EQ(result.error, report);
    EXPECT_EQ(result.status, 24);
  }
  EXPECT_EQ(files_in(work()).size(), 1u);
}

// The input 'x.tre' names its own TREOR file 'x.tre'; blanks around a name open the same file.
TEST_F(Dialogue, OutputThatIsThePeakFileItselfIsNeverOpened) {
  struct Case {
    std::string name;
    bool typed;
    int files_written;  ///< before the one that is the peak file
  };
  const Case cases[] = {
      {"x.tre", false, 0}, {" x.tre", false, 0},  {"x.tre ", true, 0},
      {" x.ito", true, 1}, {"x.dic  ", false, 2}, {"  x.dic", true, 2},
  };
  const std::string peaks = "10 0 20\r\n";
  for (const Case& c : cases) {
    fs::remove_all(work());
    fs::create_directory(work());
    const std::string stored(strip_blanks(c.name));
    put(stored, peaks);
    const RunResult result = c.typed ? run({}, c.name + "\n0\n\n\n\n") : run({c.name}, "0\n\n\n\n");
    // The title shows the name as given: leading blanks and all.
    const std::string shown(c.name.substr(0, length_without_trailing_blanks(c.name)));
    const std::string progress = titles(c.files_written + 1, shown, "   0.000   1");
    EXPECT_EQ(result.output, kBanner + (c.typed ? kFilePrompt : "") + kShiftPrompt + kColumnPrompt +
                                 "  20.000    10\r\n" + kPause + progress + kFileError + kPause)
        << "'" << c.name << "'";
    EXPECT_EQ(result.status, 0);
    const Files files = files_in(work());
    EXPECT_EQ(files.at(stored), peaks) << "'" << c.name << "'";
    EXPECT_EQ(files.size(), 1u + static_cast<std::size_t>(c.files_written)) << "'" << c.name << "'";
  }
}

TEST_F(Dialogue, LongerOldOutputFilesAreReplaced) {
  put("si.pks", silicon_peaks());
  for (const char* name : {"si.tre", "si.ito", "si.dic"}) {
    put(name, std::string(6000, 'o'));
  }
  EXPECT_EQ(run({"si.pks"}, "0.05\n\n\n\n").status, 0);
  const Files files = files_in(work());
  for (const char* name : {"si.tre", "si.ito", "si.dic"}) {
    EXPECT_EQ(files.at(name), golden_file(std::string("argument-default-columns/after/") + name));
  }
}

TEST_F(Dialogue, CommandAtThePauseReadsTheNextLineItself) {
  put("si.pks", "10 0 20\r\n");
  // The command processor's own way to read one line of the shared standard input.
  const std::string command =
      on_target("read line; echo \"got $line\"", "cmd /v:on /c \"set /p line=& echo got !line!\"");
  const RunResult result =
      run({"si.pks"}, "0\n\n" + command + "\n" + on_target("hello\n", "hello\r\n") + "\n\n");
  const std::string before = kBanner + kShiftPrompt + kColumnPrompt + "  20.000    10\r\n" + kPause;
  const std::string after = kPause + titles(3, "si.pks", "   0.000   1") + kPause;
  ASSERT_GT(result.output.size(), before.size() + after.size());
  EXPECT_EQ(result.output.substr(0, before.size()), before);
  EXPECT_EQ(result.output.substr(result.output.size() - after.size()), after);
  // What the command wrote; wine's cmd adds blank lines of its own after "set /p".
  const std::string between =
      result.output.substr(before.size(), result.output.size() - before.size() - after.size());
  EXPECT_EQ(testing_windows() ? between.substr(0, 11) : between,
            on_target("got hello\n", "got hello\r\n"));
  EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace indexprep::end_to_end
