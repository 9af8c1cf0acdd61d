// The program's use of the system, watched with strace where it is installed: standard input
// one byte per read, every console line, prompt and file record one write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "tests/end_to_end/console_texts.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;

bool strace_present() {
  return std::system("strace -V >/dev/null 2>&1") == 0;
}

TEST(SystemCalls, OneByteReadsAndOneWritePerRecord) {
  if (testing_windows()) {
    GTEST_SKIP() << "strace watches POSIX system calls";
  }
  if (!strace_present()) {
    GTEST_SKIP() << "strace is not installed";
  }
  const ScratchDirectory scratch;
  write_file(scratch.path() / "work" / "si.pks", silicon_peaks());
  const fs::path trace = scratch.path() / "trace";
  RunRequest request;
  request.directory = scratch.path() / "work";
  request.arguments = {"si.pks"};
  request.input = "0.05\n\nread line; echo \"$line\"\nnot for the program\n\n\n";
  request.wrapper = {"strace", "-o",          trace.string(), "-e", "trace=read,write",
                     "-e",     "signal=none", "-s",           "0"};
  const RunResult result = run_program(request);
  ASSERT_EQ(result.status, 0);

  int reads_of_input = 0;
  int writes_to_output = 0;
  int writes_to_files = 0;
  std::istringstream lines(read_file(trace));
  const std::regex input_read(R"(^read\(0, .*, (\d+)\) += (\d+))");
  const std::regex file_write(R"(^write\(([0-9]+), .*, (\d+)\) += (\d+))");
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, input_read)) {
      ++reads_of_input;
      EXPECT_EQ(match[1], "1") << line;  // never more than the one byte asked for
    } else if (std::regex_search(line, match, file_write)) {
      EXPECT_EQ(match[2], match[3]) << line;  // each write takes its whole record
      (match[1] == "1" ? writes_to_output : writes_to_files) += match[1] != "2" ? 1 : 0;
    }
  }
  // "0.05\n", "\n", the command's line and the two empty pause replies: the command's own
  // input line is read by the shell, not by the program.
  const std::string command = "read line; echo \"$line\"\n";
  EXPECT_EQ(reads_of_input, static_cast<int>(5 + 1 + command.size() + 1 + 1));
  // banner 2, prompts 2, echoes 9, pause lines 3, progress lines 3
  EXPECT_EQ(writes_to_output, 19);
  // title, 9 peaks and 4 closing records; title, 2 cards, 2 peak cards, "0" and "END";
  // title, 4 parameter records, 9 peaks and the closing blank
  EXPECT_EQ(writes_to_files, 14 + 7 + 15);
  const std::string tre = golden_file("argument-default-columns/after/si.tre");
  EXPECT_EQ(read_file(scratch.path() / "work" / "si.tre"), tre);
}

}  // namespace
}  // namespace indexprep::end_to_end
