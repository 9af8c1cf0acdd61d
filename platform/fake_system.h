// An in-memory `System` for the tests: standard input from a string, the console into
// strings, files in a map, failures on demand, and the process's end as an exception.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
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

/// An outside program as a test scripts it, run by the fake at its path in `programs`.
struct FakeProgram {
  enum class Behaviour {
    exits,           ///< ends by itself after `duration` with `status`
    hangs,           ///< never ends by itself: its time limit or a stop ends it
    writes_forever,  ///< `output` again and again, a thousand bytes a millisecond, until ended
    interrupts,      ///< after `duration`, control-C comes while it runs
  };
  Behaviour behaviour = Behaviour::exits;
  int status = 0;
  std::string output;  ///< what it writes on standard output
  std::string error;   ///< what it writes on standard error
  std::chrono::milliseconds duration{10};
  /// The files it leaves in its working folder when it ends by itself, by name.
  std::map<std::string, std::string> writes;
  SystemCode start_failure = kSuccess;  ///< set: it cannot be started, for this reason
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
  int renames = 0;                              ///< the files `rename_file` gave another name
  std::vector<std::string> locked;              ///< what `lock_file` locked, in order
  std::map<std::string, FakeProgram> programs;  ///< by full path
  std::vector<std::string> program_folders;     ///< PATH's folders, in order
  std::vector<ProgramRun> program_runs;         ///< every start, in order
  /// The fake's clock: moved on by waits, to the end of a program or by the time waited.
  std::chrono::milliseconds program_clock{0};
  std::vector<ProgramId> interrupted_programs;     ///< those an interrupt ended, in start order
  std::string control_c_report;                    ///< as `handle_control_events` was given it
  std::map<std::string, std::string> environment;  ///< the environment's variables, by name
  unsigned processors = 2;                         ///< what `processor_count` gives
  bool error_is_terminal = false;                  ///< what `is_terminal` gives standard error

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
  PathKind path_kind(const std::string& path) override;
  SystemCode rename_file(const std::string& from, const std::string& to) override;
  SystemCode remove_file(const std::string& path) override;
  OpenedFile lock_file(const std::string& path) override;
  SystemCode make_folder(const std::string& path) override;
  std::vector<std::string> matching_names(const std::string& pattern) override { return {pattern}; }
  std::string error_text(SystemCode code) override {
    return "system error " + std::to_string(code);
  }
  void run_command(const std::string& command_line) override { commands.push_back(command_line); }
  void handle_control_events(const ControlEventReports& reports) override {
    control_c_report = reports.control_c;
  }
  ProgramId start_program(const ProgramRun& run) override;
  std::optional<FinishedProgram> wait_for_program(std::chrono::milliseconds longest_wait) override;
  void stop_program(ProgramId id) override;
  std::optional<std::string> find_program(const std::string& name) override;
  PrivateFolder make_private_folder(const std::string& parent,
                                    const std::string& name_start) override;
  SystemCode remove_folder(const std::string& path) override;
  SystemCode copy_file(const std::string& source, const std::string& destination,
                       std::uint64_t largest) override;
  std::optional<std::string> environment_value(const std::string& name) override {
    const auto found = environment.find(name);
    return found == environment.end() || found->second.empty() ? std::nullopt
                                                               : std::optional(found->second);
  }
  unsigned processor_count() override { return processors; }
  bool is_terminal(ConsoleStream stream) override {
    return stream == ConsoleStream::error && error_is_terminal;
  }

 private:
  void end_process(std::uint32_t status) override { throw ProcessEnded{status}; }

  struct OpenFile {
    std::string path;
    std::size_t position = 0;
  };
  std::size_t input_at_ = 0;
  std::intptr_t next_handle_ = 3;
  std::map<std::intptr_t, OpenFile> open_;
  struct RunningProgram {
    ProgramId id;
    ProgramRun run;
    FakeProgram script;
    std::chrono::milliseconds started{0};
    std::chrono::milliseconds ends{0};
    ProgramEnding ending = ProgramEnding::exited;
  };
  std::vector<RunningProgram> running_;
  std::deque<FinishedProgram> not_started_;
  std::uint64_t next_program_ = 1;
  unsigned next_folder_ = 1;
  ProgramOutcome outcome_of(const RunningProgram& program);
  [[noreturn]] void interrupt();
};

}  // namespace indexprep::platform
