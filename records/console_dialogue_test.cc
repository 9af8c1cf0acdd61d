#include "records/console_dialogue.h"

#include <gtest/gtest.h>

#include "base/padded_text.h"
#include "platform/fake_system.h"
#include "tests/support/process_ending.h"

namespace indexprep {
namespace {

using platform::FakeSystem;

constexpr std::string_view kPauseLine = "Pause - Enter command<CR> or <CR> to continue.\n";

TEST(ReadReplyLine, TakesOneLineWhateverItsEnd) {
  FakeSystem system;
  system.input = "a.pks\r\nb\tc\n" + std::string(1000, 'x') + "\nlast";
  ConsoleDialogue console(system);
  LongText text;
  console.read_reply_line(text.characters());
  EXPECT_EQ(text.trimmed(), "a.pks");
  console.read_reply_line(text.characters());
  EXPECT_EQ(text.trimmed(), "b\tc");  // a tab stays a tab
  console.read_reply_line(text.characters());
  EXPECT_EQ(text.view(), std::string(720, 'x'));
  console.read_reply_line(text.characters());
  EXPECT_EQ(text.trimmed(), "last");  // no line end after it
}

TEST(ReadReplyLine, EmptyLineGivesBlanks) {
  FakeSystem system;
  system.input = "\n";
  ConsoleDialogue console(system);
  LongText text("old");
  console.read_reply_line(text.characters());
  EXPECT_TRUE(text.is_blank());
}

TEST(ReadReplyLine, EndOfInputIsReportedAs24) {
  for (const std::string input : {"", "\x1a\n", "\x1a"}) {
    FakeSystem system;
    system.input = input;
    ConsoleDialogue console(system);
    LongText text;
    EXPECT_EQ(status_of([&] { console.read_reply_line(text.characters()); }), 0xC0000018u);
    EXPECT_EQ(system.error,
              "indexprep: severe (24): end-of-file during read, unit -4, file CONIN$\n");
    EXPECT_TRUE(system.closed_all);
  }
}

TEST(ReadReplyLine, ControlZInsideALineIsAnOrdinaryCharacter) {
  FakeSystem system;
  system.input = "\x1a\x1a\n";
  ConsoleDialogue console(system);
  LongText text;
  console.read_reply_line(text.characters());
  EXPECT_EQ(text.trimmed(), "\x1a\x1a");
}

TEST(ReadReplyLine, FailedReadIsReportedAs39WithTheSystemsText) {
  FakeSystem system;
  system.input = "ab";
  system.input_failure = 21;
  ConsoleDialogue console(system);
  LongText text;
  EXPECT_EQ(status_of([&] { console.read_reply_line(text.characters()); }), 0xC0000027u);
  EXPECT_EQ(system.error,
            "indexprep: system error 21\n"
            "indexprep: severe (39): error during read, unit -4, file CONIN$\n");
}

TEST(ReadNumberReply, ReadsOneLineAndRefusesWhatItCannotConvert) {
  FakeSystem system;
  system.input = "0.05\r\n1.2.3\n";
  ConsoleDialogue console(system);
  EXPECT_EQ(console.read_number_reply(), 0.05f);
  EXPECT_EQ(status_of([&] { console.read_number_reply(); }), 0xC0000040u);
  EXPECT_EQ(system.error, "indexprep: severe (64): input conversion error, unit -4, file CONIN$\n");
}

TEST(WritePrompt, WritesThePromptAloneInOneWrite) {
  FakeSystem system;
  ConsoleDialogue console(system);
  console.write_prompt(Layout(R"(" Enter sample shift in mm: ", $)"));
  EXPECT_EQ(system.output, " Enter sample shift in mm: ");
  EXPECT_EQ(system.console_writes, 1);
}

TEST(ConsoleOutput, FailedWriteIsReportedAs38WithTheSystemsText) {
  FakeSystem system;
  system.output_failure = 28;
  ConsoleDialogue console(system);
  EXPECT_EQ(status_of([&] { write_message_line(console, "x"); }), 0xC0000026u);
  EXPECT_EQ(system.error,
            "indexprep: system error 28\n"
            "indexprep: severe (38): error during write, unit -1, file CONOUT$\n");
}

// A reader that closed the pipe (`| head`) took what it wanted: no report, no more writes. Any
// other failure is reported as ever.
TEST(ConsoleOutput, LinesForAReaderStopQuietlyWhenItClosesThePipe) {
  FakeSystem system;
  ConsoleDialogue console(system);
  console.write_line_for_reader("first");
  system.output_failure = FakeSystem::kClosedPipe;
  console.write_line_for_reader("second");
  system.output_failure = platform::kSuccess;
  console.write_line_for_reader("third");
  EXPECT_EQ(system.output, "first\n");
  EXPECT_EQ(system.error, "");
  EXPECT_EQ(system.console_writes, 2);

  FakeSystem full;
  full.output_failure = 28;
  ConsoleDialogue full_console(full);
  EXPECT_EQ(status_of([&] { full_console.write_line_for_reader("x"); }), 0xC0000026u);
  EXPECT_EQ(full.error,
            "indexprep: system error 28\n"
            "indexprep: severe (38): error during write, unit -1, file CONOUT$\n");
}

TEST(PauseRun, EmptyLineContinuesAndOtherLinesRunAsCommands) {
  FakeSystem system;
  system.input = "dir\r\n" + std::string(1100, 'c') + "\n\nnext reply\n";
  ConsoleDialogue console(system);
  console.pause_run();
  EXPECT_EQ(system.output,
            std::string(kPauseLine) + std::string(kPauseLine) + std::string(kPauseLine));
  ASSERT_EQ(system.commands.size(), 2u);
  EXPECT_EQ(system.commands[0], "dir");
  EXPECT_EQ(system.commands[1], std::string(1023, 'c'));
  LongText rest;
  console.read_reply_line(rest.characters());  // nothing beyond the pause's line was taken
  EXPECT_EQ(rest.trimmed(), "next reply");
}

TEST(PauseRun, ContinuesAtALineStartingWithCarriageReturnOrTheEndOfInput) {
  for (const std::string input : {"\r\r\n", "", "echo"}) {
    FakeSystem system;
    system.input = input;
    ConsoleDialogue console(system);
    console.pause_run();
    EXPECT_EQ(system.commands.size(), input == "echo" ? 1u : 0u) << input;
  }
}

TEST(StopRun, WritesTheMessageAtColumnOneAndEndsWithStatusZero) {
  FakeSystem system;
  ConsoleDialogue console(system);
  EXPECT_EQ(status_of([&] { console.stop_run("Wrong filename."); }), 0u);
  EXPECT_EQ(system.error, "Wrong filename.\r\n");
  EXPECT_TRUE(system.closed_all);

  FakeSystem quiet;
  ConsoleDialogue quiet_console(quiet);
  EXPECT_EQ(status_of([&] { quiet_console.stop_run(); }), 0u);
  EXPECT_EQ(quiet.error, "");
  EXPECT_EQ(quiet.output, "");
}

TEST(ReportLine, NamesTheEventOfNumber200AsAnError) {
  EXPECT_EQ(report_line({kProgramAborting, 0, "control-C"}),
            "indexprep: error (200): program aborting due to control-C event");
  EXPECT_EQ(report_line({kWriteToReadOnlyFile, 2, "/lab/si.tre"}),
            "indexprep: severe (47): write to READONLY file, unit 2, file /lab/si.tre");
  EXPECT_EQ(report_line({kInsufficientVirtualMemory, 0, ""}),
            "indexprep: severe (41): insufficient virtual memory");
}

}  // namespace
}  // namespace indexprep
