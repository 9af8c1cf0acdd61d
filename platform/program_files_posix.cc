// The files around an outside program's run on POSIX: the program found on PATH, the private
// folder it runs in, removed after, and a file it wrote copied back whole.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/posix_system.h"

namespace indexprep::platform {

namespace {

bool is_executable_file(const std::string& path) {
  struct stat status = {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// Far deeper than any program's own folders: a deeper tree is left, not walked without end.
constexpr int kDeepestFolder = 64;

void keep_first(SystemCode& first_failure, SystemCode code) {
  if (first_failure == kSuccess) {
    first_failure = code;
  }
}

// Removes everything in the open folder `folder`. Each entry is looked at where it stands,
// without following a link, and a folder is entered only as a folder (O_NOFOLLOW |
// O_DIRECTORY), so a link put in its place meanwhile is removed, never walked into.
SystemCode empty_folder(int folder, int depth) {
  if (depth > kDeepestFolder) {
    return ELOOP;
  }
  const int listed = ::dup(folder);
  DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
  if (listing == nullptr) {
    const SystemCode failure = errno;
    if (listed >= 0) {
      ::close(listed);
    }
    return failure;
  }
  SystemCode first_failure = kSuccess;
  // Removing what has been listed does not hide the entries still to come.
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    struct stat status = {};
    if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
      keep_first(first_failure, errno);
      continue;
    }
    if (!S_ISDIR(status.st_mode)) {
      if (::unlinkat(folder, entry->d_name, 0) != 0) {
        keep_first(first_failure, errno);
      }
      continue;
    }
    const int inner =
        ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) {
      keep_first(first_failure, errno);
      continue;
    }
    keep_first(first_failure, empty_folder(inner, depth + 1));
    ::close(inner);
    if (::unlinkat(folder, entry->d_name, AT_REMOVEDIR) != 0) {
      keep_first(first_failure, errno);
    }
  }
  ::closedir(listing);
  return first_failure;
}

// Copies what is left of `from` to `to`; EFBIG once more than `largest` bytes came.
SystemCode copy_bytes(int from, int to, std::uint64_t largest) {
  std::array<char, 65536> buffer;
  std::uint64_t copied = 0;
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (got == 0) {
      return kSuccess;
    }
    copied += static_cast<std::uint64_t>(got);
    if (copied > largest) {
      return EFBIG;
    }
    const SystemCode written =
        write_all(to, std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    if (written != kSuccess) {
      return written;
    }
  }
}

// A name beside `destination` that no other copy of this or another run takes.
std::string copy_name(const std::string& destination) {
  static std::atomic<unsigned> copies{0};
  return destination + ".copy-" + std::to_string(::getpid()) + "-" + std::to_string(++copies);
}

// Opens the regular file `source` to read it, never through a link; nothing larger than
// `largest` bytes.
int open_source(const std::string& source, std::uint64_t largest, SystemCode& failure) {
  const int from =
      ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (from < 0) {
    failure = errno == ELOOP ? kNotARegularFile : errno;
    return -1;
  }
  struct stat status = {};
  if (::fstat(from, &status) != 0) {
    failure = errno;
  } else if (!S_ISREG(status.st_mode)) {
    failure = kNotARegularFile;
  } else if (static_cast<std::uint64_t>(status.st_size) > largest) {
    failure = EFBIG;
  } else {
    return from;
  }
  ::close(from);
  return -1;
}

}  // namespace

std::optional<std::string> PosixSystem::find_program(const std::string& name) {
  if (name.empty()) {
    return std::nullopt;
  }
  if (name.find('/') != std::string::npos) {
    std::string path = full_path(name);
    return !path.empty() && is_executable_file(path) ? std::optional(path) : std::nullopt;
  }
  const char* search_path = std::getenv("PATH");
  std::string_view folders = search_path == nullptr ? "" : search_path;
  while (!folders.empty()) {
    const std::size_t end = std::min(folders.find(':'), folders.size());
    const std::string_view folder = folders.substr(0, end);
    folders.remove_prefix(std::min(end + 1, folders.size()));
    if (folder.empty() || folder.front() != '/') {
      continue;
    }
    std::string path(folder);
    if (path.back() != '/') {
      path += '/';
    }
    path += name;
    if (is_executable_file(path)) {
      return path;
    }
  }
  return std::nullopt;
}

PrivateFolder PosixSystem::make_private_folder(const std::string& parent,
                                               const std::string& name_start) {
  std::string path = parent + "/" + name_start + "XXXXXX";
  // mkdtemp makes the folder with mode 0700, under a name no one had.
  if (::mkdtemp(path.data()) == nullptr) {
    return {{}, errno};
  }
  return {full_path(path), kSuccess};
}

SystemCode PosixSystem::remove_folder(const std::string& path) {
  const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) {
    return errno == ELOOP ? kNotAFolder : errno;
  }
  SystemCode first_failure = empty_folder(folder, 0);
  ::close(folder);
  if (::rmdir(path.c_str()) != 0) {
    keep_first(first_failure, errno);
  }
  return first_failure;
}

SystemCode PosixSystem::copy_file(const std::string& source, const std::string& destination,
                                  std::uint64_t largest) {
  SystemCode failure = kSuccess;
  const int from = open_source(source, largest, failure);
  if (from < 0) {
    return failure;
  }
  const std::string part = copy_name(destination);
  const int to = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (to < 0) {
    failure = errno;
    ::close(from);
    return failure;
  }
  failure = copy_bytes(from, to, largest);
  ::close(from);
  // On the disk before it takes the name, so that a crash leaves the old file or the new one.
  if (failure == kSuccess && ::fsync(to) != 0) {
    failure = errno;
  }
  if (::close(to) != 0 && failure == kSuccess && errno != EINTR) {
    failure = errno;
  }
  if (failure == kSuccess && ::rename(part.c_str(), destination.c_str()) != 0) {
    failure = errno;
  }
  if (failure != kSuccess) {
    ::unlink(part.c_str());
  }
  return failure;
}

std::optional<std::string> PosixSystem::environment_value(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value == nullptr || *value == '\0' ? std::nullopt : std::optional<std::string>(value);
}

unsigned PosixSystem::processor_count() {
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace indexprep::platform
