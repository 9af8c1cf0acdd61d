// The files a test prepares and reads back, and the scratch directory they live in.
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/end_to_end/program_runner.h"

namespace indexprep::end_to_end {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, std::string> files_in(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), directory).generic_string()] = read_file(entry.path());
    }
  }
  return files;
}

ScratchDirectory::ScratchDirectory() {
  static int counter = 0;
  path_ = fs::temp_directory_path() /
          ("indexprep-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_ / "work");
  // Open to every user, so that a test can run the program unprivileged in it.
  fs::permissions(path_, fs::perms::all);
  fs::permissions(path_ / "work", fs::perms::all);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace indexprep::end_to_end
