// Files on POSIX: open-or-create with the read-only retry, block reads, one write per record,
// cutting, closing, and the table of open descriptors that the process-ending paths close.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/open_file_table.h"
#include "platform/posix_system.h"

namespace indexprep::platform {

namespace {

// Descriptors are held as the descriptor plus one, as the table keeps 0 for a free slot.
OpenFileTable open_files;

int descriptor(FileHandle file) {
  return static_cast<int>(file.value);
}

// Empty when the current directory has been removed or cannot be read.
std::string current_directory() {
  std::string directory(256, '\0');
  for (;;) {
    if (::getcwd(directory.data(), directory.size()) != nullptr) {
      directory.resize(std::char_traits<char>::length(directory.c_str()));
      return directory;
    }
    if (errno != ERANGE) {
      return {};
    }
    directory.resize(directory.size() * 2);
  }
}

// The open flags for a file of `role` at `path`, before any retry.
bool is_output(FileRole role) {
  return role == FileRole::output || role == FileRole::writable_output;
}

int open_flags(FileRole role) {
  if (role == FileRole::regular_input) {
    return O_RDONLY | O_NONBLOCK;  // a FIFO opens at once, to be refused
  }
  if (is_output(role)) {
    // A link planted at an output name would send the records wherever it points, and a
    // FIFO would hold the open until a reader came: neither is opened, neither waited for.
    return O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK;
  }
  // The peak file is only read: no stray write can reach it, and a FIFO does not count the
  // run among its writers, so its end of file comes.
  return O_RDONLY;
}

// Waits for the lock another run holds on the same output while it writes it.
SystemCode lock_for_writing(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      return errno;
    }
  }
  return kSuccess;
}

}  // namespace

void remember_open_file(int fd) {
  open_files.remember(fd + 1);
}

void forget_open_file(int fd) {
  open_files.forget(fd + 1);
}

void close_every_open_file() {
  open_files.close_all([](std::intptr_t held) { ::close(static_cast<int>(held - 1)); });
}

// Only "." segments and repeated slashes are dropped: resolving ".." by hand could step
// out of a symbolic link into another directory than the one the system would open.
std::string PosixSystem::full_path(std::string_view name) {
  std::string joined;
  if (name.empty() || name.front() != '/') {
    joined = current_directory();
    if (joined.empty()) {
      return {};
    }
    joined += '/';
  }
  joined += name;
  std::string path;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos) {
      end = joined.size();
    }
    const std::string_view segment(joined.data() + start, end - start);
    if (!segment.empty() && segment != ".") {
      path += '/';
      path += segment;
    }
    start = end + 1;
  }
  if (path.empty()) {
    path.push_back('/');
  }
  return path;
}

OpenedFile PosixSystem::open_file(const std::string& path, FileRole role) {
  OpenedFile result;
  const int flags = open_flags(role);
  const int kept_flags = flags & (O_NOFOLLOW | O_NONBLOCK);
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  result.read_only = (flags & O_ACCMODE) == O_RDONLY;
  if (fd < 0 && role == FileRole::output && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | kept_flags);
    result.read_only = true;
  }
  if (fd < 0) {
    struct stat link = {};
    const bool planted_link = errno == ELOOP && is_output(role) &&
                              ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    return {false, {}, false, planted_link ? kNotARegularFile : errno};
  }
  struct stat status = {};
  SystemCode refused = kSuccess;
  if (::fstat(fd, &status) != 0) {
    refused = errno;
  } else if (S_ISDIR(status.st_mode)) {
    refused = EISDIR;
  } else if ((is_output(role) || role == FileRole::regular_input) && !S_ISREG(status.st_mode)) {
    refused = kNotARegularFile;
  } else if (is_output(role) && !result.read_only) {
    // Locked first, so that a second run cuts nothing the first is still writing; then cut
    // at once, so that a run stopped after any record leaves no tail of an older file.
    refused = lock_for_writing(fd);
    if (refused == kSuccess && ::ftruncate(fd, 0) != 0) {
      refused = errno;
    }
  }
  if (refused != kSuccess) {
    ::close(fd);
    return {false, {}, false, refused};
  }
  remember_open_file(fd);
  result.opened = true;
  result.handle.value = fd;
  return result;
}

BlockRead PosixSystem::read_file(FileHandle file, char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t got = ::read(descriptor(file), buffer, capacity);
    if (got >= 0) {
      return {static_cast<std::size_t>(got), kSuccess};
    }
    if (errno != EINTR) {
      return {0, errno};
    }
  }
}

SystemCode PosixSystem::write_file(FileHandle file, std::string_view bytes) {
  return write_all(descriptor(file), bytes);
}

SystemCode PosixSystem::cut_file(FileHandle file, std::uint64_t length) {
  return ::ftruncate(descriptor(file), static_cast<off_t>(length)) == 0 ? kSuccess : errno;
}

SystemCode PosixSystem::close_file(FileHandle file) {
  forget_open_file(descriptor(file));
  // After an interrupted close the descriptor is gone on Linux; retrying could close another.
  if (::close(descriptor(file)) != 0 && errno != EINTR) {
    return errno;
  }
  return kSuccess;
}

void PosixSystem::close_all_files() {
  close_every_open_file();
}

SystemCode PosixSystem::make_folder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) {
    return kSuccess;
  }
  if (errno != EEXIST) {
    return errno;
  }
  // lstat: a link to a folder planted at the name is no folder of the run's.
  struct stat status = {};
  if (::lstat(path.c_str(), &status) != 0) {
    return errno;
  }
  return S_ISDIR(status.st_mode) ? kSuccess : kNotAFolder;
}

PathKind PosixSystem::path_kind(const std::string& path) {
  struct stat status = {};
  if (::lstat(path.c_str(), &status) != 0) {
    return PathKind::nothing;
  }
  return S_ISREG(status.st_mode)   ? PathKind::regular_file
         : S_ISDIR(status.st_mode) ? PathKind::folder
                                   : PathKind::other;
}

SystemCode PosixSystem::rename_file(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? kSuccess : errno;
}

SystemCode PosixSystem::remove_file(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? kSuccess : errno;
}

OpenedFile PosixSystem::lock_file(const std::string& path) {
  // Not blocking at the open, so that a FIFO is refused rather than waited for.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    return {false, {}, false, errno};
  }
  struct stat status = {};
  SystemCode refused = kSuccess;
  if (::fstat(fd, &status) != 0) {
    refused = errno;
  } else if (!S_ISREG(status.st_mode)) {
    refused = kNotARegularFile;
  } else {
    refused = lock_for_writing(fd);
  }
  if (refused != kSuccess) {
    ::close(fd);
    return {false, {}, false, refused};
  }
  remember_open_file(fd);
  return {true, {fd}, true, kSuccess};
}

bool PosixSystem::is_regular_file(const std::string& path) {
  struct stat status = {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<FileIdentity> PosixSystem::file_identity(const std::string& path) {
  struct stat status = {};
  if (::stat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

bool PosixSystem::same_existing_file(const std::string& first, const std::string& second) {
  struct stat first_status = {};
  struct stat second_status = {};
  return ::stat(first.c_str(), &first_status) == 0 && ::stat(second.c_str(), &second_status) == 0 &&
         first_status.st_dev == second_status.st_dev && first_status.st_ino == second_status.st_ino;
}

}  // namespace indexprep::platform
