// How the run ends when the console or a file fails, or a control event arrives: the report,
// the status, and every record written before kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include "tests/end_to_end/console_texts.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;

class Faults : public ::testing::Test {
 protected:
  void SetUp() override { write_file(work() / "si.pks", silicon_peaks()); }
  fs::path work() const { return scratch_.path() / "work"; }
  const fs::path& scratch() const { return scratch_.path(); }
  RunRequest request(const std::string& input) const {
    RunRequest request;
    request.directory = work();
    request.arguments = {"si.pks"};
    request.input = input;
    return request;
  }

 private:
  ScratchDirectory scratch_;
};

const std::string kProgress = title("si.pks", "   0.050   9");
const std::string kBannerAndPrompts = kBanner + kShiftPrompt + kColumnPrompt;

std::string golden_output(const char* name) {
  return golden_file(std::string("argument-default-columns/after/") + name);
}

TEST_F(Faults, FailedConsoleWriteIsReportedAs38) {
  RunRequest full = request("0.05\n\n\n\n");
  full.output_path = "/dev/full";
  const RunResult result = run_program(full);
  EXPECT_EQ(result.error,
            error_lines("indexprep: " + on_target("No space left on device", "Disk full.") +
                        "\nindexprep: severe (38): error during write, unit -1, file CONOUT$\n"));
  EXPECT_EQ(result.status, 38);
}

TEST_F(Faults, OutputPipeClosedByItsReaderIsReportedAs38) {
  if (testing_windows()) {
    GTEST_SKIP() << "a closed pipe ends a POSIX process by SIGPIPE, which is what this is about";
  }
  RunRequest unread = request("0.05\n\n\n\n");
  unread.output_unread = true;
  const RunResult result = run_program(unread);
  EXPECT_EQ(result.error,
            "indexprep: Broken pipe\n"
            "indexprep: severe (38): error during write, unit -1, file CONOUT$\n");
  EXPECT_EQ(result.status, 38);
  EXPECT_EQ(result.killed_by, 0);
}

// The file size limit falls at the end of the fifth peak record, or inside the sixth: either
// way the TREOR file ends with the fifth, whole, as the indexing program must not read half a
// peak line as one more peak.
TEST_F(Faults, FailedFileWriteIsReportedAs38AndKeepsOnlyWholeRecords) {
  if (testing_windows()) {
    GTEST_SKIP() << "a file size limit is a POSIX process limit";
  }
  const long five_records = 75 + 5 * 32;
  for (const long limit : {five_records, five_records + 10, five_records + 31}) {
    RunRequest limited = request("0.05\n\n\n\n");
    limited.file_size_limit = limit;
    limited.output_path = "/dev/null";
    const RunResult result = run_program(limited);
    EXPECT_EQ(result.error,
              "indexprep: File too large\n"
              "indexprep: severe (38): error during write, unit 2, file " +
                  shown_path(work() / "si.tre") + "\n");
    EXPECT_EQ(result.status, 38);
    EXPECT_EQ(read_file(work() / "si.tre"), golden_output("si.tre").substr(0, five_records))
        << limit;
    EXPECT_FALSE(fs::exists(work() / "si.ito"));
  }
}

TEST_F(Faults, FifoAsThePeakFileIsReadToItsEnd) {
  if (testing_windows()) {
    GTEST_SKIP() << "a FIFO is a POSIX file";
  }
  ASSERT_EQ(::mkfifo((work() / "f.pks").c_str(), 0600), 0);
  RunRequest fifo = request("0.05\n\n\n\n");
  fifo.arguments = {"f.pks"};
  const BackgroundProcess writer(
      {"sh", "-c", "echo ready; cat \"$0/si.pks\" > \"$0/f.pks\"", work().string()},
      scratch() / "writer.out", "ready");
  const RunResult result = run_program(fifo);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, kBannerAndPrompts + silicon_echo() + kPause +
                               titles(3, "f.pks", "   0.050   9") + kPause);
}

// `head`, `blanks` blanks and `tail`, written a piece at a time: the test itself holds no
// long line, so what the run is measured at is the program's own memory.
void write_long_line(const fs::path& path, const std::string& head, std::size_t blanks,
                     const std::string& tail) {
  std::ofstream out(path, std::ios::binary);
  out << head;
  const std::string piece(1 << 20, ' ');
  for (std::size_t written = 0; written < blanks; written += piece.size()) {
    out << piece;
  }
  out << tail;
}

// Only 80 columns of a peak line and the first characters of a reply are of use; a longer line
// must cost no more memory than a short one.
TEST_F(Faults, LongLinesCostNoMemory) {
  write_long_line(work() / "long.pks", "", std::size_t{64} << 20, "1\n");
  write_long_line(scratch() / "reply", "0.05", std::size_t{4} << 20, "\n\n\n\n");
  const RunResult short_lines = run_program(request("0.05\n\n\n\n"));
  RunRequest long_peak_line = request("0.05\n\n\n\n");
  long_peak_line.arguments = {"long.pks"};
  RunRequest long_reply = request("");
  long_reply.input_path = (scratch() / "reply").string();
  for (const RunRequest& long_line : {long_peak_line, long_reply}) {
    const RunResult result = run_program(long_line);
    EXPECT_EQ(result.status, 0);
    EXPECT_LT(result.largest_resident_kib, short_lines.largest_resident_kib + 2048);
  }
}

TEST_F(Faults, ReadOnlyOutputFileIsReportedAs47) {
  if (::geteuid() == 0 && !unprivileged_user_exists()) {
    GTEST_SKIP() << "root may write a read-only file, and there is no user nobody to run as";
  }
  write_file(work() / "si.tre", "old\r\n");
  fs::permissions(work() / "si.tre",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  RunRequest unprivileged = request("0.05\n\n\n\n");
  unprivileged.as_unprivileged_user = true;
  const RunResult result = run_program(unprivileged);
  EXPECT_EQ(result.output, kBannerAndPrompts + silicon_echo() + kPause + kProgress);
  // wine may tell of the prefix it sets up for the user first; the report is the last line.
  const std::string report =
      error_lines("indexprep: severe (47): write to READONLY file, unit 2, file " +
                  shown_path(work() / "si.tre") + "\n");
  ASSERT_GE(result.error.size(), report.size());
  EXPECT_EQ(result.error.substr(result.error.size() - report.size()), report);
  if (!testing_windows()) {
    EXPECT_EQ(result.error, report);
  }
  EXPECT_EQ(result.status, 47);
  EXPECT_EQ(read_file(work() / "si.tre"), "old\r\n");
}

TEST_F(Faults, ReadOnlyPeakFileIsReadNormally) {
  if (::geteuid() == 0 && !unprivileged_user_exists()) {
    GTEST_SKIP() << "root may write a read-only file, and there is no user nobody to run as";
  }
  fs::permissions(work() / "si.pks",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  RunRequest unprivileged = request("0.05\n\n\n\n");
  unprivileged.as_unprivileged_user = true;
  const RunResult result = run_program(unprivileged);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, golden_file("argument-default-columns/stdout"));
  for (const char* name : {"si.tre", "si.ito", "si.dic"}) {
    EXPECT_EQ(read_file(work() / name), golden_output(name));
  }
  EXPECT_EQ(read_file(work() / "si.pks"), silicon_peaks());
}

TEST_F(Faults, FailedReadOfStandardInputIsReportedAs39) {
  RunRequest directory_as_input = request("");
  directory_as_input.input_path = work().string();
  const RunResult result = run_program(directory_as_input);
  EXPECT_EQ(result.output, kBanner + kShiftPrompt);
  EXPECT_EQ(result.error,
            error_lines("indexprep: " + on_target("Is a directory", "Invalid function.") +
                        "\nindexprep: severe (39): error during read, unit -4, file CONIN$\n"));
  EXPECT_EQ(result.status, 39);
}

TEST_F(Faults, FileHeldOpenForWritingElsewhereTakesTheFileErrorPath) {
  const char* hold_open = std::getenv("INDEXPREP_HOLD_OPEN");
  if (!testing_windows() || hold_open == nullptr) {
    GTEST_SKIP() << "only Windows keeps others from writing a file that is open";
  }
  const BackgroundProcess holder({"wine", hold_open, (work() / "si.ito").string()},
                                 scratch() / "holder.out", "held");
  const RunResult result = run_program(request("0.05\n\n\n"));
  EXPECT_EQ(result.output, kBannerAndPrompts + silicon_echo() + kPause + kProgress + kProgress +
                               kFileError + kPause);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file(work() / "si.tre"), golden_output("si.tre"));
  EXPECT_FALSE(fs::exists(work() / "si.dic"));
}

struct ControlEvent {
  int signal_number;
  const char* name;
  int windows_status;
};

// control-C, control-\ and a closed terminal. wine turns only SIGINT into a console event.
std::vector<ControlEvent> control_events() {
  std::vector<ControlEvent> events = {{SIGINT, "control-C", 0}};
  if (!testing_windows()) {
    events.push_back({SIGQUIT, "control-BREAK", 1});
    events.push_back({SIGHUP, "window-CLOSE", 2});
  }
  return events;
}

// On POSIX the run ends by the event's own signal, so that a shell loop over files stops;
// Windows has statuses 0, 1 and 2 for them.
void expect_ended_by(const RunResult& result, const ControlEvent& event) {
  if (testing_windows()) {
    EXPECT_EQ(result.status, event.windows_status) << event.name;
  } else {
    EXPECT_EQ(result.killed_by, event.signal_number) << event.name;
  }
}

std::string event_report(const ControlEvent& event) {
  return error_lines(std::string("indexprep: error (200): program aborting due to ") + event.name +
                     " event\n");
}

TEST_F(Faults, ControlEventAtAPromptEndsTheRunWithItsReport) {
  for (const ControlEvent& event : control_events()) {
    RunRequest waiting = request("");
    waiting.signal_after_output = event.signal_number;
    waiting.signal_when = kShiftPrompt;
    const RunResult result = run_program(waiting);
    EXPECT_EQ(result.output, kBanner + kShiftPrompt);
    EXPECT_EQ(result.error, event_report(event));
    expect_ended_by(result, event);
  }
}

TEST_F(Faults, ControlEventAtThePausesKeepsTheFilesWritten) {
  const std::string up_to_the_first_pause = kBannerAndPrompts + silicon_echo() + kPause;
  for (const ControlEvent& event : control_events()) {
    RunRequest first_pause = request("0.05\n\n");
    first_pause.signal_after_output = event.signal_number;
    first_pause.signal_when = kPause;
    const RunResult early = run_program(first_pause);
    EXPECT_EQ(early.output, up_to_the_first_pause);
    expect_ended_by(early, event);
    EXPECT_FALSE(fs::exists(work() / "si.tre"));

    RunRequest last_pause = request("0.05\n\n\n");
    last_pause.signal_after_output = event.signal_number;
    last_pause.signal_when = kProgress + kPause;
    const RunResult late = run_program(last_pause);
    EXPECT_EQ(late.error, event_report(event));
    expect_ended_by(late, event);
    for (const char* name : {"si.tre", "si.ito", "si.dic"}) {
      EXPECT_EQ(read_file(work() / name), golden_output(name));
      fs::remove(work() / name);
    }
  }
}

}  // namespace
}  // namespace indexprep::end_to_end
