// Batch runs among other files and other runs: no run replaces its own inputs or the files it
// has just written, one peak file's trouble stops no other, a full disk or a size limit leaves
// whole records and says why, two runs at once leave each file wholly one run's, and nothing a
// file name or a peak line holds reaches the terminal as an escape.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

class BatchSafety : public ScratchRun {
 protected:
  // The files one batch run writes for `peaks` alone, named `name`, with `options`.
  Files alone(const std::string& name, const std::string& peaks,
              std::vector<std::string> options = {}) const {
    renew({{name, peaks}});
    options.insert(options.begin(), "-b");
    options.push_back(name);
    EXPECT_EQ(run(options, "").status, 0);
    return files_in(work());
  }
};

const std::string kPeaks = "10 0 20\n20 0 30\n";
const std::string kOtherPeaks = "30 0 25\n";

bool strace_present() {
  return std::system("strace -V >/dev/null 2>&1") == 0;
}

TEST_F(BatchSafety, NamesThatCollideReplaceNothing) {
  struct Case {
    Files before;
    std::vector<std::string> names;
    std::string output;  ///< the summary lines
    std::string error;   ///< the problem lines
    int status;
    Files written;  ///< besides the inputs, which stay as they were
  };
  const Files x_files = alone("x.pks", kPeaks);
  const Files s1_files = alone("s1", kPeaks);
  const Files a_files = alone("a.pks", kPeaks);
  const auto outputs = [](Files files, const std::string& input) {
    files.erase(input);
    return files;
  };
  const Case cases[] = {
      // a.tre, a peak list too, would be replaced by a.pks's TREOR file.
      {{{"a.pks", kPeaks}, {"a.tre", kOtherPeaks}},
       {"a.pks", "a.tre"},
       "",
       "a.pks: not converted: its files would replace the peak file a.tre\n"
       "a.tre: cannot write a.tre: it is the peak file itself\n",
       1,
       {}},
      {{{"x.pks", kPeaks}, {"x.txt", kOtherPeaks}},
       {"x.pks", "x.txt"},
       "x.pks: 2 peaks, shift 0.000 mm -> x.tre x.ito x.dic\n",
       "x.txt: not converted: its files would replace those of x.pks\n",
       1,
       outputs(x_files, "x.pks")},
      {{{"s1", kPeaks}, {"s2", kOtherPeaks}},
       {"s1", "s2"},
       "s1: 2 peaks, shift 0.000 mm -> tre ito dic\n",
       "s2: not converted: its files would replace those of s1\n",
       1,
       outputs(s1_files, "s1")},
      // A peak file that is not there writes nothing: the next of its base is converted.
      {{{"x.txt", kOtherPeaks}},
       {"x.pks", "x.txt"},
       "x.txt: 1 peak, shift 0.000 mm -> x.tre x.ito x.dic\n",
       "x.pks: cannot be opened: " + on_target("No such file or directory", "File not found.") +
           "\n",
       1,
       outputs(alone("x.txt", kOtherPeaks), "x.txt")},
      // One file by three names: converted once.
      {{{"a.pks", kPeaks}},
       {"a.pks", "./a.pks", "link.pks"},
       "a.pks: 2 peaks, shift 0.000 mm -> a.tre a.ito a.dic\n",
       "",
       0,
       outputs(a_files, "a.pks")},
  };
  for (const Case& c : cases) {
    renew(c.before);
    if (c.names.back() == "link.pks") {
      fs::create_symlink("a.pks", work() / "link.pks");
    }
    std::vector<std::string> arguments = {"-b"};
    arguments.insert(arguments.end(), c.names.begin(), c.names.end());
    const RunResult result = run(arguments, "");
    EXPECT_EQ(result.output, error_lines(c.output)) << c.names.back();
    EXPECT_EQ(result.error, error_lines(c.error)) << c.names.back();
    EXPECT_EQ(result.status, c.status) << c.names.back();
    Files expected = c.before;
    expected.insert(c.written.begin(), c.written.end());
    Files found = files_in(work());
    found.erase("link.pks");
    EXPECT_EQ(found, expected) << c.names.back();
  }
}

// The README's own naming: a second run over *.dat with --mcmaille meets the McMaille file of
// the first, and leaves it to be written again; a user's list named x.mcm.dat is still read.
TEST_F(BatchSafety, TheSameCommandTwiceGivesTheSameFilesAndStatus) {
  renew({{"peaks.dat", kPeaks}, {"x.mcm.dat", kOtherPeaks}});
  const RunResult first = run({"-b", "--mcmaille", "peaks.dat", "x.mcm.dat"}, "");
  ASSERT_EQ(first.status, 0);
  const Files after_first = files_in(work());
  EXPECT_EQ(after_first.size(), 10u);
  const RunResult second =
      run({"-b", "--mcmaille", "peaks.dat", "peaks.mcm.dat", "x.mcm.dat", "x.mcm.mcm.dat"}, "");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.output, first.output);
  EXPECT_EQ(second.error,
            error_lines("peaks.mcm.dat: left out: a McMaille file this program wrote\n"
                        "x.mcm.mcm.dat: left out: a McMaille file this program wrote\n"));
  EXPECT_EQ(files_in(work()), after_first);
}

// A read-only output of others, a FIFO and a device among the peak files: each that file's
// problem, the others converted, no wait.
TEST_F(BatchSafety, OneFilesTroubleStopsNoOther) {
  renew({{"a.pks", kPeaks}, {"b.pks", kPeaks}, {"c.pks", kOtherPeaks}, {"b.ito", "others'\r\n"}});
  const std::string a_and_c =
      "a.pks: 2 peaks, shift 0.000 mm -> a.tre a.ito a.dic\n"
      "c.pks: 1 peak, shift 0.000 mm -> c.tre c.ito c.dic\n";
  if (testing_windows() || ::geteuid() != 0 || unprivileged_user_exists()) {
    fs::permissions(work() / "b.ito",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RunRequest shared = request({"-b", "a.pks", "b.pks", "c.pks"}, "");
    shared.as_unprivileged_user = true;
    fs::permissions(work(), fs::perms::all);
    const RunResult result = run_program(shared);
    EXPECT_EQ(result.output, error_lines(a_and_c));
    // wine may tell of the prefix it sets up for the user first.
    const std::string problem = "b.pks: cannot write b.ito: ";
    EXPECT_NE(result.error.find(problem), std::string::npos) << result.error;
    if (!testing_windows()) {
      EXPECT_EQ(result.error, problem + "Permission denied\n");
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(read_file(work() / "b.ito"), "others'\r\n");
    EXPECT_TRUE(fs::exists(work() / "c.dic"));
  }
  if (testing_windows()) {
    return;
  }
  renew({{"a.pks", kPeaks}, {"c.pks", kOtherPeaks}});
  ASSERT_EQ(::mkfifo((work() / "b.pks").c_str(), 0600), 0);
  const RunResult result = run({"-b", "a.pks", "b.pks", "/dev/zero", "c.pks"}, "");
  EXPECT_EQ(result.output, a_and_c);
  EXPECT_EQ(result.error,
            "b.pks: cannot be read: not a regular file\n"
            "/dev/zero: cannot be read: not a regular file\n");
  EXPECT_EQ(result.status, 1);
  // The dialogue still reads what the user names: /dev/null is an empty list.
  const RunResult dialogue = run({"/dev/null"}, "0\n\n\n\n");
  EXPECT_EQ(dialogue.status, 0);
}

// A file-size limit and a full disk: the write fails with its reason, the file keeps its whole
// records only, and in a batch run the next peak file is still converted.
TEST_F(BatchSafety, AFailedWriteLeavesWholeRecordsAndSaysWhy) {
  if (testing_windows()) {
    GTEST_SKIP() << "a file size limit and strace's fault injection are POSIX";
  }
  std::string many;
  for (int peak = 0; peak < 200; ++peak) {
    many += "100 0 " + std::to_string(10 + peak / 4) + "." + std::to_string(peak % 4 + 1) + "\n";
  }
  const std::string big_tre = alone("big.pks", many).at("big.tre");
  renew({{"big.pks", many}, {"small.pks", kOtherPeaks}});
  RunRequest limited = request({"-b", "big.pks", "small.pks"}, "");
  limited.file_size_limit = 2048;
  const RunResult result = run_program(limited);
  EXPECT_EQ(result.error, "big.pks: cannot write big.tre: File too large\n");
  EXPECT_EQ(result.output, "small.pks: 1 peak, shift 0.000 mm -> small.tre small.ito small.dic\n");
  EXPECT_EQ(result.status, 1);
  const std::string cut = read_file(work() / "big.tre");
  EXPECT_LE(cut.size(), 2048u);
  EXPECT_EQ(cut, big_tre.substr(0, cut.size()));
  EXPECT_TRUE(cut.ends_with("\r\n"));
  if (!strace_present()) {
    GTEST_SKIP() << "strace is not installed";
  }
  // The fifth write to the TREOR file fails for want of space: four records stay. Only the
  // writes to it count (a sanitizer's runtime makes writes of its own).
  const std::string whole = alone("p.pks", kPeaks).at("p.tre");
  for (const bool batch : {true, false}) {
    renew({{"p.pks", kPeaks}, {"p.tre", "older\r\n"}});
    RunRequest full = request({"p.pks"}, "0\n\n\n\n");
    if (batch) {
      full.arguments = {"-b", "p.pks"};
    }
    full.wrapper = {"strace",
                    "-o",
                    "/dev/null",
                    "-P",
                    (work() / "p.tre").string(),
                    "-e",
                    "trace=write",
                    "-e",
                    "inject=write:error=ENOSPC:when=5"};
    const RunResult full_disk = run_program(full);
    std::size_t four_records = 0;
    for (int record = 0; record < 4; ++record) {
      four_records = whole.find("\r\n", four_records) + 2;
    }
    EXPECT_EQ(read_file(work() / "p.tre"), whole.substr(0, four_records)) << batch;
    if (batch) {
      EXPECT_EQ(full_disk.error, "p.pks: cannot write p.tre: No space left on device\n");
      EXPECT_EQ(full_disk.status, 1);
    } else {
      EXPECT_EQ(full_disk.status, 38);
    }
  }
}

// The first run writes slowly (strace delays each write); the second, started while the first
// is inside its TREOR file, waits for it. Which run writes a file last may differ from file to
// file, but each file is wholly one run's.
TEST_F(BatchSafety, TwoRunsAtOnceLeaveEachFileWhole) {
  if (testing_windows() || !strace_present()) {
    GTEST_SKIP() << "strace's delay injection is POSIX";
  }
  const Files first_alone = alone("x.pks", silicon_peaks(), {"-s", "0.05"});
  const Files second_alone = alone("x.pks", silicon_peaks(), {"-s", "0.1"});
  renew({{"x.pks", silicon_peaks()}});
  {
    // The program as every test starts it, through its runner (qemu) where there is one.
    const std::string script =
        "cd \"$0\" && echo ready && exec strace -o /dev/null -e trace=write "
        "-e inject=write:delay_enter=60000:when=2+ \"$@\" -b -q -s 0.05 x.pks";
    std::vector<std::string> slow_run = {"sh", "-c", script, work().string()};
    const std::vector<std::string> command = program_command();
    slow_run.insert(slow_run.end(), command.begin(), command.end());
    const BackgroundProcess slow(slow_run, scratch() / "slow.out", "ready");
    // Inside its TREOR file: the title is written, the rest comes slowly.
    for (int wait = 0;
         wait < 500 && (!fs::exists(work() / "x.tre") || fs::file_size(work() / "x.tre") == 0);
         ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Else the second run would only have run alone.
    ASSERT_TRUE(fs::exists(work() / "x.tre") && fs::file_size(work() / "x.tre") > 0)
        << read_file(scratch() / "slow.out");
    EXPECT_EQ(run({"-b", "-s", "0.1", "x.pks"}, "").status, 0);
  }
  const Files both = files_in(work());
  ASSERT_EQ(both.size(), 4u);
  for (const auto& [name, bytes] : both) {
    EXPECT_TRUE(bytes == first_alone.at(name) || bytes == second_alone.at(name)) << name;
  }
  // The TREOR file, which the second run waited for, is the second run's.
  EXPECT_EQ(both.at("x.tre"), second_alone.at("x.tre"));
}

TEST_F(BatchSafety, EscapesReachTheTerminalAsQuestionMarks) {
  if (testing_windows()) {
    GTEST_SKIP() << "no Windows name holds an escape";
  }
  renew({{"x\x1b[2Jy.pks", "10 0 20\n\x1b[31m\t\x7f\n"}});
  const RunResult result = run({"-b", "x\x1b[2Jy.pks"}, "");
  EXPECT_EQ(result.output,
            "x?[2Jy.pks: 1 peak, shift 0.000 mm -> x?[2Jy.tre x?[2Jy.ito x?[2Jy.dic\n");
  EXPECT_EQ(result.error, "x?[2Jy.pks: line 2 ends the list (not numbers): ?[31m\t?\n");
}

// With standard error closed at start, no file the run opens takes its place: the peak file is
// opened for reading only, on another descriptor, and stays as it was.
TEST_F(BatchSafety, ThePeakFileIsOnlyReadEvenWithStandardErrorClosed) {
  if (testing_windows() || !strace_present()) {
    GTEST_SKIP() << "strace watches POSIX system calls";
  }
  renew({{"p.pks", kPeaks}});
  const fs::path trace = scratch() / "trace";
  RunRequest closed = request({"p.pks"}, "0\n\n\n\n");
  closed.error_closed = true;
  closed.wrapper = {"strace", "-o", trace.string(), "-e", "trace=openat"};
  EXPECT_EQ(run_program(closed).status, 0);
  const std::string calls = read_file(trace);
  const std::size_t open = calls.find("p.pks\", O_RDONLY");
  ASSERT_NE(open, std::string::npos) << calls;
  const std::string line = calls.substr(open, calls.find('\n', open) - open);
  EXPECT_EQ(line.find("= 2"), std::string::npos) << line;
  EXPECT_EQ(read_file(work() / "p.pks"), kPeaks);
}

}  // namespace
}  // namespace indexprep::end_to_end
