#include "platform/fake_system.h"

#include <algorithm>
#include <iterator>

namespace indexprep::platform {

ConsoleByte FakeSystem::read_console_byte() {
  if (input_at_ < input.size()) {
    return {ConsoleByte::Outcome::byte, input[input_at_++], kSuccess};
  }
  if (input_failure != kSuccess) {
    return {ConsoleByte::Outcome::failed, 0, input_failure};
  }
  return {ConsoleByte::Outcome::end_of_input, 0, kSuccess};
}

SystemCode FakeSystem::write_console(ConsoleStream stream, std::string_view bytes) {
  ++console_writes;
  if (stream == ConsoleStream::output) {
    if (output_failure != kSuccess) {
      return output_failure;
    }
    output += bytes;
  } else {
    error += bytes;
  }
  return kSuccess;
}

std::string FakeSystem::full_path(std::string_view name) {
  if (!name.empty() && name.front() == '/') {
    return std::string(name);
  }
  return path_of(std::string(name));
}

OpenedFile FakeSystem::open_file(const std::string& path, FileRole role) {
  const auto existing = files.find(path);
  const bool input = role == FileRole::input || role == FileRole::regular_input;
  if (existing == files.end() && input) {
    return {false, {}, false, 2};  // ENOENT
  }
  if (existing != files.end() && existing->second.directory) {
    return {false, {}, false, 21};  // EISDIR
  }
  const bool output = !input;
  if (existing != files.end() && !existing->second.regular && role != FileRole::input) {
    return {false, {}, false, kNotARegularFile};
  }
  if (existing != files.end() && existing->second.write_protected &&
      role == FileRole::writable_output) {
    return {false, {}, false, 13};  // EACCES
  }
  FakeFile& file = files[path];
  if (output && !file.write_protected) {
    file.content.clear();
  }
  const std::intptr_t handle = next_handle_++;
  open_[handle] = {path, 0};
  return {true, {handle}, file.write_protected};
}

BlockRead FakeSystem::read_file(FileHandle file, char* buffer, std::size_t capacity) {
  OpenFile& open = open_.at(file.value);
  const std::string& content = files[open.path].content;
  const std::size_t count =
      std::min(capacity, content.size() - std::min(open.position, content.size()));
  std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(open.position), count, buffer);
  open.position += count;
  return {count, kSuccess};
}

SystemCode FakeSystem::write_file(FileHandle file, std::string_view bytes) {
  ++file_writes;
  if (file_write_failure != kSuccess) {
    return file_write_failure;
  }
  OpenFile& open = open_.at(file.value);
  std::string& content = files[open.path].content;
  const bool fits = open.position + bytes.size() <= disk_room;
  if (!fits) {
    bytes = bytes.substr(0, disk_room - std::min(disk_room, open.position));
  }
  if (content.size() < open.position + bytes.size()) {
    content.resize(open.position + bytes.size());
  }
  content.replace(open.position, bytes.size(), bytes);
  open.position += bytes.size();
  return fits ? kSuccess : 28;  // ENOSPC
}

SystemCode FakeSystem::cut_file(FileHandle file, std::uint64_t length) {
  const OpenFile& open = open_.at(file.value);
  files[open.path].content.resize(static_cast<std::size_t>(length));
  return kSuccess;
}

SystemCode FakeSystem::close_file(FileHandle file) {
  open_.erase(file.value);
  return close_failure;
}

void FakeSystem::close_all_files() {
  open_.clear();
  closed_all = true;
}

SystemCode FakeSystem::make_folder(const std::string& path) {
  const auto existing = files.find(path);
  if (existing == files.end()) {
    files[path].directory = true;
    return kSuccess;
  }
  return existing->second.directory && existing->second.regular ? kSuccess : kNotAFolder;
}

PathKind FakeSystem::path_kind(const std::string& path) {
  const auto file = files.find(full_path(path));
  if (file == files.end()) {
    return PathKind::nothing;
  }
  return file->second.directory ? (file->second.regular ? PathKind::folder : PathKind::other)
         : file->second.regular ? PathKind::regular_file
                                : PathKind::other;
}

SystemCode FakeSystem::rename_file(const std::string& from, const std::string& to) {
  const auto source = files.find(from);
  if (source == files.end()) {
    return 2;  // ENOENT
  }
  if (const auto target = files.find(to); target != files.end() && target->second.directory) {
    return 21;  // EISDIR
  }
  FakeFile moved = source->second;
  files.erase(source);
  files[to] = std::move(moved);
  ++renames;
  return kSuccess;
}

SystemCode FakeSystem::remove_file(const std::string& path) {
  return files.erase(path) == 1 ? kSuccess : 2;  // ENOENT
}

OpenedFile FakeSystem::lock_file(const std::string& path) {
  const auto file = files.find(path);
  if (file == files.end()) {
    return {false, {}, false, 2};  // ENOENT
  }
  if (!file->second.regular || file->second.directory) {
    return {false, {}, false, kNotARegularFile};
  }
  const std::intptr_t handle = next_handle_++;
  open_[handle] = {path, 0};
  locked.push_back(path);
  return {true, {handle}, true};
}

bool FakeSystem::is_regular_file(const std::string& path) {
  const auto file = files.find(full_path(path));
  return file != files.end() && file->second.regular && !file->second.directory;
}

std::optional<FileIdentity> FakeSystem::file_identity(const std::string& path) {
  // Its place among the files by path, which holds for a name while no file is added: the
  // fake has no links, each file one name.
  const auto found = files.find(full_path(path));
  if (found == files.end()) {
    return std::nullopt;
  }
  return FileIdentity{0, static_cast<std::uint64_t>(std::distance(files.begin(), found))};
}

bool FakeSystem::same_existing_file(const std::string& first, const std::string& second) {
  return files.count(full_path(first)) != 0 && full_path(first) == full_path(second);
}

}  // namespace indexprep::platform
