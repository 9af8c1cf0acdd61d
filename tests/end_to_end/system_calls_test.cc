// The program's use of the system, watched with strace where it is installed: standard input
// one byte per read, every console line, prompt and file record one write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "tests/end_to_end/console_texts.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;

// A traced call as strace shows it: 'write(4, ""..., 32)       = 32'.
struct TracedCall {
  std::string name;
  int descriptor = -1;
  long asked = -1;
  long done = -1;
};

TracedCall parse_call(const std::string& line) {
  TracedCall call;
  const std::size_t open = line.find('(');
  const std::size_t close = line.rfind(')');
  const std::size_t equals = close == std::string::npos ? close : line.find("= ", close);
  if (open == std::string::npos || equals == std::string::npos) {
    return call;
  }
  call.name = line.substr(0, open);
  call.descriptor = std::atoi(line.c_str() + open + 1);
  call.asked = std::atol(line.c_str() + line.rfind(", ", close) + 2);
  call.done = std::atol(line.c_str() + equals + 2);
  return call;
}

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
  request.wrapper = {"strace", "-o",          trace.string(), "-e", "trace=openat,read,write",
                     "-e",     "signal=none", "-s",           "300"};
  const RunResult result = run_program(request);
  ASSERT_EQ(result.status, 0);

  int reads_of_input = 0;
  int writes_to_output = 0;
  int writes_to_files = 0;
  std::istringstream lines(read_file(trace));
  // Descriptors now open on an output file; a sanitizer's runtime writes to its own too.
  std::map<long, bool> output_file;
  for (std::string line; std::getline(lines, line);) {
    const TracedCall call = parse_call(line);
    if (call.name == "openat") {
      const bool output = line.find("/si.tre\"") != std::string::npos ||
                          line.find("/si.ito\"") != std::string::npos ||
                          line.find("/si.dic\"") != std::string::npos;
      output_file[call.done] = output;
    } else if (call.name == "read" && call.descriptor == 0) {
      ++reads_of_input;
      EXPECT_EQ(call.asked, 1) << line;  // never more than the one byte
    } else if (call.name == "write" && (call.descriptor == 1 || output_file[call.descriptor])) {
      EXPECT_EQ(call.asked, call.done) << line;  // each write takes its whole record
      (call.descriptor == 1 ? writes_to_output : writes_to_files) += 1;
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
