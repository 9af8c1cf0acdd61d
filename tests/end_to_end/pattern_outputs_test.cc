// What a pattern run writes of its own, through the built program: the pattern written back as
// columns reads back as the same pattern and gives the same peaks and files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <thread>

#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

using Files = std::map<std::string, std::string>;

class PatternOutputs : public ScratchRun {};

// Plain columns of 1001 points, 10 to 30 degrees by 0.02, the wavelength on the first line: two
// lines, at 15 degrees and at 22.5, over a flat background.
std::string two_line_scan() {
  std::string file = "1.54056\n";
  for (int point = 0; point <= 1000; ++point) {
    const double two_theta = 10 + point * 0.02;
    double counts = 100;
    for (const double at : {15.0, 22.5}) {
      counts += 4000 * std::exp(-4 * std::log(2.0) * std::pow((two_theta - at) / 0.1, 2));
    }
    file += std::to_string(two_theta) + " " + std::to_string(std::lround(counts)) + "\n";
  }
  return file;
}

// The summary without the file's name, its format and the files written: the points, the
// radiation, the wavelength taken, the peaks and the search.
std::string summary_of_search(const std::string& output) {
  const std::size_t name_end = output.find(": ");
  const std::size_t format = output.find(" (");
  const std::size_t format_end = output.find("); ");
  const std::size_t files = output.find(" ->");
  if (files == std::string::npos || format_end > files || format > format_end) {
    return output;
  }
  return output.substr(name_end, format - name_end) + output.substr(format_end, files - format_end);
}

// Each real pattern beside the checkout, written back with --xy and searched from that file
// alone in a folder of its own, gives the points, the radiation, the peaks and the programs'
// files its first reading gave (the columns named as their stem: hctz_sr.xye is copied first).
TEST_F(PatternOutputs, EverySharedPatternSearchesTheSameThroughItsColumns) {
  const std::filesystem::path shared = std::filesystem::path(SHARED_PATTERNS);
  if (!std::filesystem::exists(shared / "README.md")) {
    GTEST_SKIP() << "no shared patterns beside the checkout";
  }
  const char* const names[] = {"lab6_cu.raw", "lab6_cu_std.gsas", "hctz_sr.xye",
                               "znmof_neutron.cif", "unknown_cu.xrdml"};
  for (const std::string name : names) {
    SCOPED_TRACE(name);
    const std::string stem = name.substr(0, name.find('.'));
    const std::string input = name == "hctz_sr.xye" ? stem + ".dat" : name;
    renew({{input, read_file(shared / name)}});
    const RunResult first = run({"-b", "--pattern", "--xy", input}, "");
    ASSERT_EQ(first.status, 0) << first.error;
    const Files by_first = files_in(work());
    renew({{stem + ".xye", by_first.at(stem + ".xye")}});
    const RunResult again = run({"-b", "--pattern", stem + ".xye"}, "");
    EXPECT_EQ(again.status, 0) << again.error;
    EXPECT_EQ(again.error, first.error);
    EXPECT_EQ(summary_of_search(again.output), summary_of_search(first.output));
    const Files by_again = files_in(work());
    for (const std::string extension : {".tre", ".ito", ".dic"}) {
      EXPECT_EQ(by_again.at(stem + extension), by_first.at(stem + extension)) << extension;
    }
    // The found list differs only in the name of the file searched.
    const std::vector<std::string> first_list = records_of(by_first.at(stem + ".pks"));
    const std::vector<std::string> again_list = records_of(by_again.at(stem + ".pks"));
    ASSERT_EQ(again_list.size(), first_list.size());
    for (std::size_t line = 0; line < first_list.size(); ++line) {
      const std::string& was = first_list[line];
      const std::string& is = again_list[line];
      if (was.starts_with("# peaks found")) {
        EXPECT_EQ(is.substr(is.find(": ")), was.substr(was.find(": ")));
      } else if (!was.starts_with("# check")) {
        EXPECT_EQ(is, was) << "line " << line + 1;
      }
    }
  }
}

// Columns that lost their end (a size limit while writing, a copy stopped) are refused by
// the count of points their header gives; under a size limit the columns are not written at
// all, and nothing of them is left.
TEST_F(PatternOutputs, ColumnsCutShortAreNeverReadAsWhole) {
  renew({{"scan.dat", two_line_scan()}});
  ASSERT_EQ(run({"-b", "-q", "--pattern", "--xy", "scan.dat"}, "").status, 0);
  const std::string whole = read_file(work() / "scan.xye");
  renew({{"scan.xye", whole.substr(0, whole.find("20.0"))}});
  const RunResult cut = run({"-b", "--pattern", "scan.xye"}, "");
  EXPECT_EQ(cut.error, error_lines("scan.xye: not read as a measured pattern: plain columns: "
                                   "declares 1001 points, the data hold 500\n"));
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(files_in(work()).size(), 1u);
  if (testing_windows()) {
    GTEST_SKIP() << "a file size limit is a POSIX process limit";
  }
  renew({{"scan.dat", two_line_scan()}});
  RunRequest limited = request({"-b", "-q", "--pattern", "--xy", "scan.dat"}, "");
  limited.file_size_limit = 20000;
  const RunResult result = run_program(limited);
  EXPECT_EQ(result.error, "scan.dat: cannot write scan.xye: File too large\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(files_in(work()), (Files{{"scan.dat", two_line_scan()}}));
}

// A link, a folder or a file where an output or Conograph's folder would go stops the run
// before it writes any file.
TEST_F(PatternOutputs, EveryOutputIsCheckedBeforeTheFirstIsWritten) {
  if (testing_windows()) {
    GTEST_SKIP() << "links as made here are POSIX";
  }
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::string error;
  };
  const Case cases[] = {
      {"scan.svg", {}, "cannot write scan.svg: Not a regular file"},
      {"scan.pks", {}, "cannot write scan.pks: Not a regular file"},
      {"scan.tre", {"--xy"}, "cannot write scan.tre: Not a regular file"},
      {"scan.conograph", {"--conograph"}, "cannot write scan.conograph/: Not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renew({{"scan.dat", two_line_scan()}});
    write_file(scratch() / "elsewhere", "kept\n");
    if (c.name == "scan.pks") {
      std::filesystem::create_directory(work() / c.name);
    } else if (c.name == "scan.conograph") {
      write_file(work() / c.name, "kept\n");
    } else {
      std::filesystem::create_symlink(scratch() / "elsewhere", work() / c.name);
    }
    std::vector<std::string> arguments = {"-b", "--pattern"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.emplace_back("scan.dat");
    const RunResult result = run(arguments, "");
    EXPECT_EQ(result.error, error_lines("scan.dat: " + c.error + "\n"));
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.status, 1);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work())) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{c.name, "scan.dat"}));
    EXPECT_EQ(read_file(scratch() / "elsewhere"), "kept\n");
  }
}

// Columns asked of a pattern that already is columns of that name: the pattern is kept, the
// rest written, and the run says what it did not write.
TEST_F(PatternOutputs, ThePatternItselfIsNotWrittenOverAsColumns) {
  renew({{"scan.xye", two_line_scan()}});
  const RunResult result = run({"-b", "--pattern", "--xy", "scan.xye"}, "");
  EXPECT_EQ(result.error,
            error_lines("scan.xye: scan.xye not written: it is the pattern itself\n"));
  EXPECT_TRUE(
      result.output.ends_with(error_lines("-> scan.pks scan.tre scan.ito scan.dic scan.svg\n")))
      << result.output;
  EXPECT_EQ(result.status, 0);
  const Files files = files_in(work());
  EXPECT_EQ(files.at("scan.xye"), two_line_scan());
  EXPECT_EQ(files.size(), 6u);
}

// A second run on a pattern whose lock a first run holds waits for it before it looks at the
// found list or writes anything; the lock is held here by the test itself.
TEST_F(PatternOutputs, ASecondRunOnOnePatternWaitsForTheFirst) {
  if (testing_windows()) {
    GTEST_SKIP() << "the lock is taken here with POSIX flock";
  }
  renew({{"scan.dat", two_line_scan()}});
  // Not inherited by the program: a copy of the descriptor would hold the lock in it too.
  const int held = ::open((work() / "scan.dat").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  RunResult result;
  std::thread second([&] { result = run({"-b", "-q", "--pattern", "scan.dat"}, ""); });
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(files_in(work()).size(), 1u);
  ::close(held);
  second.join();
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_EQ(files_in(work()).size(), 6u);
}

// Thirty lines, 10 to 53.5 degrees by 1.5, from 8 to 56 degrees by 0.02.
std::string thirty_line_scan() {
  std::string file = "1.54056\n";
  for (int point = 0; point <= 2400; ++point) {
    const double two_theta = 8 + point * 0.02;
    double counts = 100;
    for (int line = 0; line < 30; ++line) {
      const double at = 10 + line * 1.5;
      counts += 3000 * std::exp(-4 * std::log(2.0) * std::pow((two_theta - at) / 0.1, 2));
    }
    file += std::to_string(two_theta) + " " + std::to_string(std::lround(counts)) + "\n";
  }
  return file;
}

// The programs' files of a pattern take the first 25 lines found, or as many as -n says; the
// found list keeps them all, and the summary says how many went on.
TEST_F(PatternOutputs, TheProgramsFilesTakeTheFirstLinesFound) {
  struct Case {
    std::vector<std::string> options;
    int lines;
    std::string said;
  };
  const Case cases[] = {
      {{}, 25, "; the first 25 to the programs' files"},
      {{"-n", "28"}, 28, "; the first 28 to the programs' files"},
      {{"-n", "40"}, 30, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    renew({{"scan.dat", thirty_line_scan()}});
    std::vector<std::string> arguments = {"-b", "--pattern"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.emplace_back("scan.dat");
    const RunResult result = run(arguments, "");
    EXPECT_EQ(result.status, 0) << result.error;
    EXPECT_NE(result.output.find("; 30 peaks, threshold 3 sigma, smoothing 5 points, 8.00-56.00 "
                                 "deg" +
                                 c.said + ", shift 0.000 mm ->"),
              std::string::npos)
        << result.output;
    const Files files = files_in(work());
    // The list: a line per peak, its end, its source and its check; DICVOL's file: the title
    // counting the lines, a record per line and five others.
    EXPECT_EQ(records_of(files.at("scan.pks")).size(), 30u + 3u);
    EXPECT_TRUE(record(files.at("scan.dic"), 1).ends_with("  " + std::to_string(c.lines)));
    EXPECT_EQ(records_of(files.at("scan.dic")).size(), static_cast<std::size_t>(c.lines) + 6u);
  }
}

// A found list edited by hand (a line taken out, a line put in) or written before lists were
// checked is the user's: the search refuses to replace it, and says how to search again. Its
// line ends changed by an editor or a copy leave it the search's own.
TEST_F(PatternOutputs, AFoundListTheUserEditedIsNeverReplaced) {
  renew({{"scan.dat", two_line_scan()}});
  ASSERT_EQ(run({"-b", "-q", "--pattern", "scan.dat"}, "").status, 0);
  const std::string written = read_file(work() / "scan.pks");
  const std::string first_line = written.substr(0, written.find("\r\n") + 2);
  std::string line_ends = written;
  for (std::size_t at = line_ends.find('\r'); at != std::string::npos; at = line_ends.find('\r')) {
    line_ends.erase(at, 1);
  }
  struct Case {
    const char* name;
    std::string list;
    bool searched;
  };
  const Case cases[] = {
      {"a line taken out", written.substr(first_line.size()), false},
      {"a line put in", "900 0.1 12.0000\r\n" + written, false},
      {"no check line", written.substr(0, written.find("# check")), false},
      {"line ends made LF", line_ends, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renew({{"scan.dat", two_line_scan()}, {"scan.pks", c.list}});
    const RunResult result = run({"-b", "-q", "--pattern", "--conograph", "scan.dat"}, "");
    if (c.searched) {
      EXPECT_EQ(result.status, 0) << result.error;
      EXPECT_EQ(read_file(work() / "scan.pks"), written);
      continue;
    }
    EXPECT_EQ(result.error,
              error_lines("scan.dat: not searched: scan.pks was changed since the search wrote "
                          "it; rename or remove it to search again\n"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(files_in(work()), (Files{{"scan.dat", two_line_scan()}, {"scan.pks", c.list}}));
  }
}

}  // namespace
}  // namespace indexprep::end_to_end
