// Outputs go only where the user asked: never through a planted link or into a FIFO or device,
// never with an older file's tail; a name's line ends never become records; the base-name cut
// stays in the peak file's folder; control-C at a pause command belongs to the command.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

class OutputSafety : public ScratchRun {};

const std::string kPeaks = "10 0 20\n";
const std::string kEcho = "  20.000    10\r\n";
const std::string kProgress = title("x.pks", "   0.000   1");

TEST_F(OutputSafety, PlantedLinkAtAnOutputNameIsAFileErrorAndItsTargetUntouched) {
  if (testing_windows()) {
    GTEST_SKIP() << "wine follows a Unix link as the file it names";
  }
  const char* extensions[] = {"tre", "ito", "dic"};
  for (int at = 0; at < 3; ++at) {
    fs::remove_all(work());
    fs::create_directory(work());
    put("x.pks", kPeaks);
    write_file(scratch() / "precious", "not yours\n");
    fs::create_symlink(scratch() / "precious", work() / (std::string("x.") + extensions[at]));
    const RunResult result = run({"x.pks"}, "0\n\n\n");
    EXPECT_EQ(result.output, kBanner + kShiftPrompt + kColumnPrompt + kEcho + kPause +
                                 titles(at + 1, "x.pks", "   0.000   1") + kFileError + kPause)
        << extensions[at];
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_file(scratch() / "precious"), "not yours\n");
  }
  const RunResult batch = run({"-b", "x.pks"}, "");
  EXPECT_EQ(batch.error, "x.pks: cannot write x.dic: Not a regular file\n");
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(read_file(scratch() / "precious"), "not yours\n");
}

TEST_F(OutputSafety, FifoOrDeviceAtAnOutputNameIsRefusedAtOnce) {
  if (testing_windows()) {
    GTEST_SKIP() << "FIFOs are POSIX";
  }
  put("x.pks", kPeaks);
  ASSERT_EQ(::mkfifo((work() / "x.tre").c_str(), 0644), 0);
  const RunResult result = run({"-b", "x.pks"}, "");  // nobody reads the FIFO: no hang
  EXPECT_EQ(result.error, "x.pks: cannot write x.tre: Not a regular file\n");
  EXPECT_EQ(result.status, 1);
  fs::remove(work() / "x.tre");
  fs::create_symlink("/dev/null", work() / "x.ito");
  EXPECT_EQ(run({"-b", "x.pks"}, "").error, "x.pks: cannot write x.ito: Not a regular file\n");
  // As the peak file /dev/null is still read: an empty list.
  const RunResult empty = run({"/dev/null"}, "0\n\n\n\n");
  EXPECT_EQ(empty.output, kBanner + kShiftPrompt + kColumnPrompt + kPause +
                              titles(3, "/dev/null", "   0.000   0") + kPause);
}

// strace stops the run with SIGINT as the title of the TREOR file is written, over a longer
// TREOR file of an earlier run: only whole records of this run may be left.
TEST_F(OutputSafety, InterruptAfterTheTitleLeavesNoOlderTail) {
  if (testing_windows() || std::system("strace -V >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs strace";
  }
  put("x.pks", kPeaks);
  const std::string older = title("x.pks", "   0.000   3") + "       10.000             9999\r\n" +
                            "       20.000             9999\r\n       30.000             9999\r\n" +
                            "\r\nCHOICE=3, VOL=1500, CEM=25, WAVE=1.54056,\r\nEND*\r\n\r\n";
  put("x.tre", older);
  RunRequest request = this->request({"x.pks"}, "0\n\n\n\n");
  // Only the writes to x.tre count, so the first is the title's (a sanitizer runtime writes
  // to pipes of its own too).
  const std::string tre = (work() / "x.tre").string();
  request.wrapper = {"strace",      "-o", "/dev/null",
                     "-P",          tre,  "-e",
                     "trace=write", "-e", "inject=write:signal=SIGINT:when=1"};
  const RunResult result = run_program(request);
  EXPECT_EQ(result.killed_by, SIGINT);
  const std::string left = read_file(work() / "x.tre");
  EXPECT_TRUE(left.empty() || left == kProgress) << left;
}

TEST_F(OutputSafety, LineEndsInTheNameBecomeQuestionMarksInTheTitle) {
  if (testing_windows()) {
    GTEST_SKIP() << "no Windows name holds a line end";
  }
  const std::string name = std::string("a\r\n   1.000 E\r\nEND*\x1a.pks");
  put(name, kPeaks);
  const RunResult result = run({"-b", name}, "");
  EXPECT_EQ(result.status, 0);
  const std::string shown = "a??   1.000 E??END*?.pks";
  const std::string dic = read_file(work() / (name.substr(0, name.size() - 3) + "dic"));
  EXPECT_EQ(dic.substr(0, 75), title(shown, "   0.000   1"));
  EXPECT_EQ(dic.substr(75),
            "  1 2 1 1 1 1 1 0\r\n25. 25. 25. 10. 1500. 90. 130.\r\n"
            "1.54056 0. 0. 0.\r\n0.03 0.\r\n 20.000\r\n \r\n");
  EXPECT_EQ(result.output, shown + ": 1 peak, shift 0.000 mm -> " + "a??   1.000 E??END*?.tre " +
                               "a??   1.000 E??END*?.ito a??   1.000 E??END*?.dic\n");
}

TEST_F(OutputSafety, BaseNameCutStaysInThePeakFilesFolder) {
  fs::create_directories(work() / "data" / "sub");
  write_file(work() / "data" / "sub" / "ab", kPeaks);
  write_file(work() / "data" / "subtre", "someone's\n");
  const RunResult result = run({"-b", "data/sub/ab"}, "");
  EXPECT_EQ(result.output,
            error_lines("data/sub/ab: 1 peak, shift 0.000 mm -> data/sub/tre data/sub/ito "
                        "data/sub/dic\n"));
  const Files files = files_in(work());
  EXPECT_EQ(files.at("data/subtre"), "someone's\n");
  EXPECT_EQ(files.count("data/sub/tre"), 1u);
  EXPECT_EQ(files.size(), 5u);
}

TEST_F(OutputSafety, ControlCAtAPauseCommandIsTheCommandsAndTheRunGoesOn) {
  if (testing_windows()) {
    GTEST_SKIP() << "the signal goes to a POSIX process group";
  }
  put("x.pks", kPeaks);
  RunRequest request = this->request({"x.pks"}, "0\n\necho started; sleep 20\n\n\n");
  request.signal_process_group = true;
  request.signal_after_output = SIGINT;
  request.signal_when = "started\n";
  const RunResult result = run_program(request);
  EXPECT_EQ(result.output, kBanner + kShiftPrompt + kColumnPrompt + kEcho + kPause + "started\n" +
                               kPause + titles(3, "x.pks", "   0.000   1") + kPause);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(files_in(work()).size(), 4u);
}

}  // namespace
}  // namespace indexprep::end_to_end
