// The files around an outside program's run on POSIX, on a real folder.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/system.h"

namespace indexprep::platform {
namespace {

namespace fs = std::filesystem;

// Runs the POSIX program search, private folders and file copying against a real temporary folder,
// made anew before each test and deleted with its contents after it. The tests lay out small files
// under that folder, call the system object, then compare the returned codes and paths with what
// is left on disk. That object is shared by the whole process, as are the current directory and
// PATH, so a test that changes either has to put it back.
class ProgramFilesOnPosix : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (fs::temp_directory_path() / "indexprep-files-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so folder names the real directory
    // from here on.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    folder_ = fs::canonical(folder);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // With a count of 0 the constructor's argument loop never reads argv, so a null pointer will do.
  System& system_ = native_system(0, nullptr);
  fs::path folder_;
};

TEST_F(ProgramFilesOnPosix, FindsAnExecutableInTheAbsoluteFoldersOfThePath) {
  const fs::path here = fs::current_path();
  fs::current_path(folder_);
  put(folder_ / "first/dicvol", "");  // not executable
  put(folder_ / "second/dicvol", "#!/bin/sh\n");
  put(folder_ / "relative/mcmaille", "#!/bin/sh\n");
  fs::permissions(folder_ / "second/dicvol", fs::perms::owner_all);
  fs::permissions(folder_ / "relative/mcmaille", fs::perms::owner_all);
  const char* kept = std::getenv("PATH");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string path = kept == nullptr ? "" : kept;
  const std::string searched =
      "relative::" + (folder_ / "first").string() + ":" + (folder_ / "second").string() + "/";
  ::setenv("PATH", searched.c_str(), 1);
  // The search skips "relative" and the empty entry, neither starting with a slash, then
  // first/dicvol for want of an execute bit. The slash ending the last entry is not doubled.
  EXPECT_EQ(system_.find_program("dicvol"), (folder_ / "second/dicvol").string());
  EXPECT_EQ(system_.find_program("mcmaille"), std::nullopt);
  // A name holding a slash bypasses PATH and is resolved against the current directory.
  EXPECT_EQ(system_.find_program("relative/mcmaille"), (folder_ / "relative/mcmaille").string());
  EXPECT_EQ(system_.find_program("first/dicvol"), std::nullopt);
  ::setenv("PATH", path.c_str(), 1);
  fs::current_path(here);
}

TEST_F(ProgramFilesOnPosix, MakesPrivateFoldersAndRemovesThemWithoutFollowingLinks) {
  const PrivateFolder first = system_.make_private_folder(folder_.string(), "dicvol-");
  const PrivateFolder second = system_.make_private_folder(folder_.string(), "dicvol-");
  ASSERT_EQ(first.failure, kSuccess);
  EXPECT_NE(first.path, second.path);
  EXPECT_EQ(fs::path(first.path).parent_path(), folder_);
  EXPECT_EQ(fs::path(first.path).filename().string().rfind("dicvol-", 0), 0u);
  struct stat status = {};
  ASSERT_EQ(::stat(first.path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);

  const std::string kept = put(folder_ / "kept/lab6.pks", "peaks");
  put(fs::path(first.path) / "lab6.lst", "listing");
  put(fs::path(first.path) / "work/deep/fort.1", "scratch");
  // The link must be unlinked itself: were it entered, kept/lab6.pks would be deleted too.
  fs::create_directory_symlink(folder_ / "kept", fs::path(first.path) / "work/link");
  EXPECT_EQ(system_.remove_folder(first.path), kSuccess);
  EXPECT_FALSE(fs::exists(first.path));
  EXPECT_EQ(content(kept), "peaks");
  EXPECT_EQ(system_.make_private_folder((folder_ / "gone").string(), "x-").failure, ENOENT);
  EXPECT_EQ(system_.remove_folder((folder_ / "gone").string()), ENOENT);
}

TEST_F(ProgramFilesOnPosix, CopiesARegularFileWholeOrNotAtAll) {
  const std::string listing = put(folder_ / "run/lab6.lst", "cell found\n");
  const std::string destination = put(folder_ / "lab6.lst", "older listing\n");
  // The listing is 11 bytes, one over the limit, so it is refused before any part file is created.
  EXPECT_EQ(system_.copy_file(listing, destination, 10), EFBIG);
  EXPECT_EQ(content(destination), "older listing\n");
  fs::create_symlink(listing, folder_ / "run/link.lst");
  EXPECT_EQ(system_.copy_file((folder_ / "run/link.lst").string(), destination, 100),
            kNotARegularFile);
  EXPECT_EQ(system_.copy_file((folder_ / "run/missing").string(), destination, 100), ENOENT);
  EXPECT_EQ(system_.copy_file(listing, destination, 11), kSuccess);
  EXPECT_EQ(content(destination), "cell found\n");
  // Nothing of the copies is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace indexprep::platform
