// The Win32 implementation of `System`, split by subject over process_win32.cc (the process: its
// arguments, console streams, control events and end), files_win32.cc (open files),
// paths_win32.cc (names and folders), command_processor_win32.cc, programs_win32.cc (outside
// programs while they run, started by program_spawn_win32.cc), program_files_win32.cc (the
// program found) and program_folder_win32.cc (the folder it runs in, a file copied back).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace indexprep::platform {

class Win32System final : public System {
 public:
  Win32System();

  std::vector<std::string> command_arguments() override { return arguments_; }
  ConsoleByte read_console_byte() override;
  SystemCode write_console(ConsoleStream stream, std::string_view bytes) override;
  bool is_closed_pipe(SystemCode code) const override;
  std::string_view error_stream_line_end() const override { return "\r\n"; }
  bool takes_slash_options() const override { return true; }
  bool expands_patterns() const override { return true; }
  std::string_view folder_separators() const override { return "\\/:"; }
  bool names_may_hold_quotes() const override { return false; }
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
  bool input_is_console_ = false;
  std::string typed_;  ///< a character typed at the console, as UTF-8, not all taken yet
  std::size_t typed_taken_ = 0;
};

/// The program's bytes as UTF-16 for the system: read as UTF-8 where they are valid UTF-8,
/// in the ANSI code page otherwise.
std::wstring wide_text(std::string_view bytes);
/// UTF-16 from the system as the program's bytes (UTF-8).
std::string byte_text(std::wstring_view wide);
/// UTF-16 as bytes of `code_page`.
std::string narrow_text(std::wstring_view wide, unsigned code_page);

/// Writes all of `bytes` to `handle` (a HANDLE), resuming after partial writes. Returns the
/// system code of a failed write.
SystemCode write_all(void* handle, std::string_view bytes);

/// While `running`, control-C and control-BREAK belong to the pause command that runs.
void set_command_running(bool running);

/// Closes every file the program has open; safe on the control-event thread.
void close_every_open_file();

}  // namespace indexprep::platform
