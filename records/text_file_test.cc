#include "records/text_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "base/padded_text.h"
#include "platform/fake_system.h"
#include "tests/support/process_ending.h"

namespace indexprep {
namespace {

namespace fs = std::filesystem;

// Text files on the real file system, in a directory of their own.
class TextFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() /
                 ("indexprep-text-file-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  std::string path(const std::string& name) const { return (directory_ / name).string(); }

  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string content(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Every record of `name` through an 80-column field into a 720-character text.
  std::vector<std::string> records(const std::string& name) const {
    std::optional<TextFile> file =
        open_text_file(system_, 1, path(name), platform::FileRole::input);
    EXPECT_TRUE(file.has_value());
    std::vector<std::string> result;
    LongText text;
    while (read_record(*file, 80, text.characters()) == RecordRead::record) {
      EXPECT_EQ(text.view().substr(80), std::string(640, ' '));
      result.emplace_back(text.trimmed());
    }
    close_text_file(*file);
    return result;
  }

  platform::System& system_ = platform::native_system(0, nullptr);
  fs::path directory_;
};

TEST_F(TextFileOnDisk, ReadsRecordsWhateverTheLineEnds) {
  put("crlf", "12 0 28.44\r\n\r\n55 0 47.30\r\n");
  put("lf", "12 0 28.44\n\n55 0 47.30");
  put("cr", "12 0 28.44\r55 0 47.30\r");
  const std::vector<std::string> expected = {"12 0 28.44", "", "55 0 47.30"};
  EXPECT_EQ(records("crlf"), expected);
  EXPECT_EQ(records("lf"), expected);
  // CR alone ends no line; the one at the very end stands before the end of the last line.
  EXPECT_EQ(records("cr"), std::vector<std::string>{"12 0 28.44\r55 0 47.30"});
}

TEST_F(TextFileOnDisk, ControlZLineEndsTheFileAndIsOrdinaryElsewhere) {
  put("z", "a\x1a\n\x1a\r\nafter\n");
  EXPECT_EQ(records("z"), std::vector<std::string>{"a\x1a"});
}

TEST_F(TextFileOnDisk, LongRecordIsReadWholeAndCutTo80Columns) {
  const std::string first(2000, '1');
  put("long", first + "\n" + std::string(5000, '2') + "\nshort\n");
  EXPECT_EQ(records("long"),
            (std::vector<std::string>{std::string(80, '1'), std::string(80, '2'), "short"}));
}

TEST_F(TextFileOnDisk, FieldWiderThanTheTextGivesItsLastCharacters) {
  put("wide", "abcdefgh\n");
  std::optional<TextFile> file =
      open_text_file(system_, 1, path("wide"), platform::FileRole::input);
  ASSERT_TRUE(file);
  PaddedText<4> text;
  EXPECT_EQ(read_record(*file, 6, text.characters()), RecordRead::record);
  EXPECT_EQ(text.view(), "cdef");
  EXPECT_EQ(read_record(*file, 6, text.characters()), RecordRead::end_of_file);
  close_text_file(*file);
}

TEST_F(TextFileOnDisk, MissingOutputIsCreatedEmptyAndMissingInputIsNot) {
  std::optional<TextFile> output =
      open_text_file(system_, 2, path("new.tre"), platform::FileRole::output);
  ASSERT_TRUE(output);
  close_text_file(*output);
  EXPECT_TRUE(fs::is_regular_file(path("new.tre")));
  EXPECT_EQ(fs::file_size(path("new.tre")), 0u);
  EXPECT_FALSE(open_text_file(system_, 1, path("new.pks"), platform::FileRole::input));
  EXPECT_FALSE(fs::exists(path("new.pks")));
}

TEST_F(TextFileOnDisk, NamesThatCannotBeOpenedFailWithoutCreatingAnything) {
  fs::create_directory(path("folder"));
  put("q.pks", "1 2 3\n");
  const std::string too_long = path(std::string(257 - path("").size(), 'n'));
  const std::string with_nul = path("q.pks") + std::string(1, '\0');
  for (const platform::FileRole role : {platform::FileRole::input, platform::FileRole::output}) {
    for (const std::string& name : {path("missing/a.pks"), path("folder"), too_long, with_nul}) {
      EXPECT_FALSE(open_text_file(system_, 1, name, role).has_value()) << name;
    }
  }
  EXPECT_FALSE(fs::exists(path("missing")));
  EXPECT_FALSE(fs::exists(too_long));
}

TEST_F(TextFileOnDisk, FifoIsReadToItsEnd) {
  ASSERT_EQ(::mkfifo(path("f.pks").c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(path("f.pks"), std::ios::binary) << "1 2 3\n4 5 6"; });
  EXPECT_EQ(records("f.pks"), (std::vector<std::string>{"1 2 3", "4 5 6"}));
  writer.join();
}

TEST_F(TextFileOnDisk, BlanksAroundTheNameOpenTheSameFile) {
  put("a.pks", "1 2 3\n");
  std::optional<TextFile> file =
      open_text_file(system_, 1, "  " + path("a.pks") + "   ", platform::FileRole::input);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->name(), path("a.pks"));
  LongText text;
  EXPECT_EQ(read_record(*file, 80, text.characters()), RecordRead::record);
  EXPECT_EQ(text.trimmed(), "1 2 3");
  close_text_file(*file);
}

TEST_F(TextFileOnDisk, FirstRecordCutsOffTheOldContent) {
  put("out.tre", std::string(500, 'o') + "\r\n");
  std::optional<TextFile> file =
      open_text_file(system_, 2, path("out.tre"), platform::FileRole::output);
  ASSERT_TRUE(file);
  write_record(*file, "new");
  EXPECT_EQ(content("out.tre"), "new\r\n");
  write_record(*file, "");
  close_text_file(*file);
  EXPECT_EQ(content("out.tre"), "new\r\n\r\n");
}

TEST_F(TextFileOnDisk, FileOnlyReadIsLeftAsItWas) {
  put("keep.pks", "1 2 3\n4 5 6\n");
  EXPECT_EQ(records("keep.pks").size(), 2u);
  EXPECT_EQ(content("keep.pks"), "1 2 3\n4 5 6\n");
}

TEST_F(TextFileOnDisk, ReadOnlyFileOpensForReading) {
  put("locked.pks", "1 2 3\n");
  fs::permissions(path("locked.pks"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (::geteuid() != 0) {
    EXPECT_EQ(records("locked.pks"), std::vector<std::string>{"1 2 3"});
    return;
  }
  // Permissions do not stop root from writing: the open runs as the user nobody, in a child.
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) {
    GTEST_SKIP() << "running as root, and there is no user nobody to open the file as";
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
        ::setuid(nobody->pw_uid) != 0) {
      ::_exit(2);
    }
    std::optional<TextFile> file =
        open_text_file(system_, 1, path("locked.pks"), platform::FileRole::input);
    LongText text;
    const bool read = file && read_record(*file, 80, text.characters()) == RecordRead::record &&
                      text.trimmed() == "1 2 3";
    ::_exit(read ? 0 : 3);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody; 3: the file did not read";
}

// Failures of writing and closing end the run with their reports.

TEST(TextFileFailures, WriteToAReadOnlyFileIsReportedAs47) {
  platform::FakeSystem system;
  system.files["/lab/si.tre"] = {"old\r\n", true, false};
  std::optional<TextFile> file = open_text_file(system, 2, "si.tre", platform::FileRole::output);
  ASSERT_TRUE(file);
  const Ending ending = ending_of(system, [&] { write_record(*file, "x"); });
  EXPECT_EQ(ending.status, 0xC000002Fu);
  EXPECT_EQ(ending.error,
            "indexprep: severe (47): write to READONLY file, unit 2, file /lab/si.tre\n");
  EXPECT_EQ(system.files["/lab/si.tre"].content, "old\r\n");
}

// A write that fails outright, or half-way on a full disk: either way the file keeps its
// whole records only, as an indexing program would read half a record as one more peak.
TEST(TextFileFailures, FailedWriteIsReportedAs38AndLeavesWholeRecordsOnly) {
  for (const bool half_way : {false, true}) {
    platform::FakeSystem system;
    system.files["/lab/si.ito"] = {std::string(40, 'o'), false, false};
    std::optional<TextFile> file = open_text_file(system, 2, "si.ito", platform::FileRole::output);
    ASSERT_TRUE(file);
    write_record(*file, "first");
    if (half_way) {
      system.disk_room = 12;  // "first" and CR LF fit, "second" only in part
    } else {
      system.file_write_failure = 28;
    }
    const Ending ending = ending_of(system, [&] { write_record(*file, "second"); });
    EXPECT_EQ(ending.status, 0xC0000026u);
    EXPECT_EQ(ending.error,
              "indexprep: system error 28\n"
              "indexprep: severe (38): error during write, unit 2, file /lab/si.ito\n");
    EXPECT_EQ(system.files["/lab/si.ito"].content, "first\r\n") << half_way;
    EXPECT_TRUE(system.closed_all);
  }
}

TEST(TextFileFailures, FailedCloseIsReportedAs28) {
  platform::FakeSystem system;
  std::optional<TextFile> file = open_text_file(system, 2, "si.dic", platform::FileRole::output);
  ASSERT_TRUE(file);
  system.close_failure = 5;
  const Ending ending = ending_of(system, [&] { close_text_file(*file); });
  EXPECT_EQ(ending.status, 0xC000001Cu);
  EXPECT_EQ(ending.error,
            "indexprep: system error 5\n"
            "indexprep: severe (28): CLOSE error, unit 2, file /lab/si.dic\n");
}

TEST(TextFileFailures, EachRecordIsOneWrite) {
  platform::FakeSystem system;
  std::optional<TextFile> file = open_text_file(system, 2, "x.dic", platform::FileRole::output);
  ASSERT_TRUE(file);
  write_records(*file, Layout("F7.3"), std::vector<RecordValue>{1.0f, 2.0f, 3.0f});
  EXPECT_EQ(system.file_writes, 3);
  close_text_file(*file);
}

}  // namespace
}  // namespace indexprep
