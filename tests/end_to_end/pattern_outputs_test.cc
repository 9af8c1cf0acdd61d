// What a pattern run writes of its own, through the built program: the pattern written back as
// columns reads back as the same pattern and gives the same peaks and files.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

using Files = std::map<std::string, std::string>;

class PatternOutputs : public ScratchRun {};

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

}  // namespace
}  // namespace indexprep::end_to_end
