// An in-memory `System` for the tests: standard input from a string, the console into
// strings, files in a map, failures on demand, and the process's end as an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/system.h"

namespace indexprep::platform {

/// Thrown where the real process would end.
struct ProcessEnded {
  std::uint32_t status;
};

struct FakeFile {
  std::string content;
  bool write_protected = false;  ///< opens for reading only
  bool directory = false;        ///< never opens
  bool regular = true;           ///< false for a link, FIFO or device: never opens as an output
};

class FakeSystem final : public System {
 public:
  std::vector<std::string> arguments;
  std::string input;                      ///< what standard input delivers
  SystemCode input_failure = kSuccess;    ///< once `input` is used up, reads fail with this
  std::string output;                     ///< standard output so far
  std::string error;                      ///< standard error so far
  SystemCode output_failure = kSuccess;   ///< standard output writes fail with this
  std::map<std::string, FakeFile> files;  ///< by full path
  SystemCode file_write_failure = kSuccess;
  std::size_t disk_room = SIZE_MAX;  ///< a file grows no larger; a write past it fails half-way
  SystemCode close_failure = kSuccess;
  std::vector<std::string> commands;  ///< what `run_command` was given
  bool windows_conventions = false;   ///< slash options, no quotes in names
  int console_writes = 0;
  int file_writes = 0;
  bool closed_all = false;

  /// The full path of `name`: the names of this fake live in "/lab".
  static std::string path_of(const std::string& name) { return "/lab/" + name; }
  std::size_t open_file_count() const { return open_.size(); }

  std::vector<std::string> command_arguments() override { return arguments; }
  ConsoleByte read_console_byte() override;
  SystemCode write_console(ConsoleStream stream, std::string_view bytes) override;
  /// `kClosedPipe` stands for the systems' codes of a pipe whose reader has closed it.
  static constexpr SystemCode kClosedPipe = 32;
  bool is_closed_pipe(SystemCode code) const override { return code == kClosedPipe; }
  std::string_view error_stream_line_end() const override { return "\n"; }
  bool takes_slash_options() const override { return windows_conventions; }
  bool expands_patterns() const override { return windows_conventions; }
  std::string_view folder_separators() const override { return windows_conventions ? "\\/:" : "/"; }
  bool names_may_hold_quotes() const override { return !windows_conventions; }
  std::string full_path(std::string_view name) override;
  OpenedFile open_file(const std::string& path, FileRole role) override;
  BlockRead read_file(FileHandle file, char* buffer, std::size_t capacity) override;
  SystemCode write_file(FileHandle file, std::string_view bytes) override;
  SystemCode cut_file(FileHandle file, std::uint64_t length) override;
  SystemCode close_file(FileHandle file) override;
  void close_all_files() override;
  bool same_existing_file(const std::string& first, const std::string& second) override;
  bool is_regular_file(const std::string& path) override;
  std::optional<FileIdentity> file_identity(const std::string& path) override;
  SystemCode make_folder(const std::string& path) override;
  std::vector<std::string> matching_names(const std::string& pattern) override { return {pattern}; }
  std::string error_text(SystemCode code) override {
    return "system error " + std::to_string(code);
  }
  void run_command(const std::string& command_line) override { commands.push_back(command_line); }
  void handle_control_events(const ControlEventReports& /*reports*/) override {}

 private:
  void end_process(std::uint32_t status) override { throw ProcessEnded{status}; }

  struct OpenFile {
    std::string path;
    std::size_t position = 0;
  };
  std::size_t input_at_ = 0;
  std::intptr_t next_handle_ = 3;
  std::map<std::intptr_t, OpenFile> open_;
};

}  // namespace indexprep::platform
