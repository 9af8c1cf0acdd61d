// Every folder under tests/golden is one whole run of the program, compared byte for byte.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/end_to_end/program_runner.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(GOLDEN_CASES)) {
    if (entry.is_directory()) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> lines_of(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(fs::exists(path) ? read_file(path) : "");
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

class GoldenRun : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenRun, MatchesByteForByte) {
  const fs::path golden = fs::path(GOLDEN_CASES) / GetParam();
  const ScratchDirectory scratch;
  const fs::path work = scratch.path() / "work";
  if (fs::exists(golden / "before")) {
    fs::copy(golden / "before", work, fs::copy_options::recursive);
  }
  const std::vector<std::string> directories = lines_of(golden / "directories");
  for (const std::string& directory : directories) {
    fs::create_directory(work / directory);
  }

  RunRequest request;
  request.directory = work;
  request.arguments = lines_of(golden / "arguments");
  request.input = read_file(golden / "stdin");
  const RunResult result = run_program(request);

  // The command processor's own output differs on Windows; those cases keep it beside.
  const bool windows_output = testing_windows() && fs::exists(golden / "stdout.windows");
  EXPECT_EQ(result.output, read_file(golden / (windows_output ? "stdout.windows" : "stdout")));
  EXPECT_EQ(result.error, error_lines(read_file(golden / "stderr")));
  EXPECT_EQ(result.status, std::stoi(read_file(golden / "status")));
  const std::map<std::string, std::string> expected = fs::exists(golden / "after")
                                                          ? files_in(golden / "after")
                                                          : std::map<std::string, std::string>{};
  EXPECT_EQ(files_in(work), expected);
  for (const std::string& directory : directories) {
    EXPECT_TRUE(fs::is_directory(work / directory)) << directory;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenRun, ::testing::ValuesIn(case_names()), [](const auto& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

}  // namespace
}  // namespace indexprep::end_to_end
