// The POSIX implementation of `System`, split by subject over process_posix.cc (the process: its
// arguments, console streams, control events and end), files_posix.cc and
// command_processor_posix.cc.
#pragma once

#include <string>
#include <vector>

#include "platform/system.h"

namespace indexprep::platform {

class PosixSystem final : public System {
 public:
  PosixSystem(int argc, char** argv);

  std::vector<std::string> command_arguments() override;
  ConsoleByte read_console_byte() override;
  SystemCode write_console(ConsoleStream stream, std::string_view bytes) override;
  bool is_closed_pipe(SystemCode code) const override;
  std::string_view error_stream_line_end() const override { return "\n"; }
  bool takes_slash_options() const override { return false; }
  bool expands_patterns() const override { return false; }
  std::string_view folder_separators() const override { return "/"; }
  bool names_may_hold_quotes() const override { return true; }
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
  PathKind path_kind(const std::string& path) override;
  SystemCode rename_file(const std::string& from, const std::string& to) override;
  SystemCode remove_file(const std::string& path) override;
  OpenedFile lock_file(const std::string& path) override;
  SystemCode make_folder(const std::string& path) override;
  std::vector<std::string> matching_names(const std::string& pattern) override;
  std::string error_text(SystemCode code) override;
  void run_command(const std::string& command_line) override;
  void handle_control_events(const ControlEventReports& reports) override;
  ProgramId start_program(const ProgramRun& run) override;
  std::optional<FinishedProgram> wait_for_program(std::chrono::milliseconds longest_wait) override;
  void stop_program(ProgramId id) override;
  std::optional<std::string> find_program(const std::string& name) override;
  PrivateFolder make_private_folder(const std::string& parent,
                                    const std::string& name_start) override;
  SystemCode remove_folder(const std::string& path) override;
  SystemCode copy_file(const std::string& source, const std::string& destination,
                       std::uint64_t largest) override;
  std::optional<std::string> environment_value(const std::string& name) override;
  unsigned processor_count() override;
  bool is_terminal(ConsoleStream stream) override;

 private:
  [[noreturn]] void end_process(std::uint32_t status) override;

  std::vector<std::string> arguments_;
};

/// Writes all of `bytes` to descriptor `fd`, resuming after interruptions and partial writes.
/// Returns the errno of a failed write.
SystemCode write_all(int fd, std::string_view bytes);

/// Remembers `fd` as an open file, so that `forget_open_file` and `close_every_open_file` find
/// it. Safe to combine with `close_every_open_file` running in a signal handler.
void remember_open_file(int fd);
void forget_open_file(int fd);
/// Closes every remembered descriptor; async-signal-safe.
void close_every_open_file();

}  // namespace indexprep::platform
