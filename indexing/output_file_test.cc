// A file written whole or not at all: the records under a temporary name beside it, renamed
// over it only once every record and the close went through.
#include "indexing/output_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake_system.h"

namespace indexprep {
namespace {

using platform::FakeSystem;

const RecordsBody kThreeLines = [](RecordDestination& file) {
  for (const char* line : {"10.00000 5 2", "10.02000 7 3", "10.04000 9 3"}) {
    file.take_record(line, true);
  }
};

TEST(WholeOutput, WrittenWholeUnderItsName) {
  FakeSystem system;
  system.files[FakeSystem::path_of("a.xye")].content = "older\r\n";
  OutputRefusal refusal;
  ASSERT_TRUE(write_whole_output(system, "a.xye", "a.raw", kThreeLines, &refusal));
  EXPECT_EQ(system.files.at(FakeSystem::path_of("a.xye")).content,
            "10.00000 5 2\r\n10.02000 7 3\r\n10.04000 9 3\r\n");
  EXPECT_EQ(system.files.count(FakeSystem::path_of("a.xye.part")), 0u);
  EXPECT_EQ(system.renames, 1);
}

// A full disk half-way, a failed close, a link or a folder at the name, the input itself: the
// file that stood there stays as it was, and no temporary file is left.
TEST(WholeOutput, NothingWrittenWhereAnyStepFails) {
  struct Case {
    const char* name;
    std::size_t disk_room;
    platform::SystemCode close_failure;
    bool link;
    bool folder;
    const char* output;
    OutputRefusal refusal;
  };
  const Case cases[] = {
      {"full disk", 20, 0, false, false, "a.xye", {false, 28}},
      {"failed close", SIZE_MAX, 5, false, false, "a.xye", {false, 5}},
      {"link", SIZE_MAX, 0, true, false, "a.xye", {false, platform::kNotARegularFile}},
      {"folder", SIZE_MAX, 0, false, true, "a.xye", {false, platform::kNotARegularFile}},
      {"the input", SIZE_MAX, 0, false, false, "a.raw", {true, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem system;
    const std::string path = FakeSystem::path_of(c.output);
    system.files[path].content = "older\r\n";
    system.files[path].regular = !c.link;
    system.files[path].directory = c.folder;
    system.disk_room = c.disk_room;
    system.close_failure = c.close_failure;
    OutputRefusal refusal;
    EXPECT_FALSE(write_whole_output(system, c.output, "a.raw", kThreeLines, &refusal));
    EXPECT_EQ(refusal.is_peak_file, c.refusal.is_peak_file);
    EXPECT_EQ(refusal.failure, c.refusal.failure);
    EXPECT_EQ(system.files.at(path).content, "older\r\n");
    EXPECT_EQ(system.files.size(), 1u);
    EXPECT_EQ(system.renames, 0);
  }
}

}  // namespace
}  // namespace indexprep
