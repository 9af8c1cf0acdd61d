// The one doorway to the operating system. Everything the program takes from the
// system (console streams, files, the command processor, control events, the exit)
// goes through `System`; one implementation per platform sits behind it, and the
// tests use an in-memory fake.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outside_programs.h"

namespace indexprep::platform {

/// The system's own error code for a failed call; `kSuccess` (0) when the call worked.
using SystemCode = int;
inline constexpr SystemCode kSuccess = 0;

enum class ConsoleStream { input, output, error };

/// The result of reading one byte of standard input.
struct ConsoleByte {
  enum class Outcome { byte, end_of_input, failed };
  Outcome outcome = Outcome::end_of_input;
  char byte = 0;
  SystemCode code = kSuccess;  ///< set when `outcome` is `failed`
};

/// An open file as the platform knows it; meaningless outside the `System` that opened it.
struct FileHandle {
  std::intptr_t value = -1;
};

/// Outputs are regular files only, opened without following a link, never waiting for a
/// FIFO, locked for writing (a second run waits until the first has closed the file) and then
/// cut to empty.
/// The code of an output (or a regular input) refused because it is no regular file (a link, a
/// FIFO, a device):
/// no system call failed, so the system has no code of its own for it.
inline constexpr SystemCode kNotARegularFile = -2;
/// The code of a folder refused because something else stands at its name (a file, a link).
inline constexpr SystemCode kNotAFolder = -3;

struct OpenedFile {
  bool opened = false;
  FileHandle handle;
  bool read_only = false;         ///< writing was refused, the file is open for reading only
  SystemCode failure = kSuccess;  ///< why the file did not open, when the system said
};

struct BlockRead {
  std::size_t count = 0;       ///< bytes delivered; 0 at the end of the file
  SystemCode code = kSuccess;  ///< set when the read failed for another reason than the end
};

/// What a file is opened for.
enum class FileRole {
  input,   ///< an existing file only, for reading only
  output,  ///< created when missing; opened for reading only when writing is refused
  /// Created when missing; not opened at all when writing is refused, with the reason.
  writable_output,
  /// An existing regular file only, for reading only: a FIFO or a device is refused at once
  /// (`kNotARegularFile`), never waited for or read without end.
  regular_input,
};

/// What stands at a name, its last component looked at itself (a link is never followed).
enum class PathKind {
  nothing,       ///< no file, folder or link at the name
  regular_file,  ///< a file of its own
  folder,        ///< a folder
  other,         ///< a link, a FIFO, a device
};

enum class ControlEvent { control_c, control_break, window_close };

/// The report lines (line ends included) that a control event writes to standard error.
/// They are built before any event can arrive, so the handler itself only copies bytes.
struct ControlEventReports {
  std::string_view control_c;
  std::string_view control_break;
  std::string_view window_close;
};

/// A file's volume and its number on it: the same for every name of the file.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

class System {
 public:
  virtual ~System() = default;

  /// The command-line arguments after the program's name, split by the platform's rules.
  virtual std::vector<std::string> command_arguments() = 0;

  /// Reads exactly one byte of standard input with one system read.
  virtual ConsoleByte read_console_byte() = 0;

  /// Writes `bytes` to standard output or standard error at once, with one system write
  /// (more only if the system takes part of it). Returns the system code on failure.
  virtual SystemCode write_console(ConsoleStream stream, std::string_view bytes) = 0;

  /// True when `code`, a failed console write's, says the stream is a pipe whose reader has
  /// closed it (`| head`): EPIPE on POSIX, where SIGPIPE is ignored; the pipe's "being closed"
  /// or "ended" on Windows.
  virtual bool is_closed_pipe(SystemCode code) const = 0;

  /// The text line end of standard error: LF on POSIX, CR LF on Windows.
  virtual std::string_view error_stream_line_end() const = 0;

  /// True where options may also be written /?, /h and /help, as on Windows.
  virtual bool takes_slash_options() const = 0;

  /// True where the program itself expands * and ? in names (`matching_names`), as on
  /// Windows, whose shell hands them over as typed and whose names never hold them.
  virtual bool expands_patterns() const = 0;

  /// The characters that end a folder in a name: "/" on POSIX; "\\", "/" and the drive's ":"
  /// on Windows.
  virtual std::string_view folder_separators() const = 0;

  /// True where a file name may hold a double quote; on Windows none can.
  virtual bool names_may_hold_quotes() const = 0;

  /// `name` made absolute against the current directory, in the system's own form; empty when
  /// no full path can be formed (the current directory is gone).
  virtual std::string full_path(std::string_view name) = 0;

  /// Opens `path` for reading and writing, others allowed to read. An output is created when
  /// missing and cut to empty when opened for writing; it is opened only as a regular file,
  /// never through a link at its last component (`kNotARegularFile`). When the system denies
  /// writing (no access, write-protected), retries for reading only. A directory is never
  /// opened. On failure `opened` is false, `failure` says why and nothing was created.
  virtual OpenedFile open_file(const std::string& path, FileRole role) = 0;

  /// Reads up to `capacity` bytes at the current position into `buffer`.
  virtual BlockRead read_file(FileHandle file, char* buffer, std::size_t capacity) = 0;

  /// Writes `bytes` at the current position with one system write. Returns the code on failure.
  virtual SystemCode write_file(FileHandle file, std::string_view bytes) = 0;

  /// Cuts the file to its first `length` bytes. Returns the code on failure.
  virtual SystemCode cut_file(FileHandle file, std::uint64_t length) = 0;

  /// Releases the file. Returns the code on failure; the handle is released either way.
  virtual SystemCode close_file(FileHandle file) = 0;

  /// Closes every file this `System` still has open (the stop, severe reports, control events).
  virtual void close_all_files() = 0;

  /// True when both names exist and are one and the same file (hard links included).
  virtual bool same_existing_file(const std::string& first, const std::string& second) = 0;

  /// True when `path` names an existing regular file, found without opening it: looking at a
  /// FIFO must not count as its reader, which would let a writer in and lose what it writes.
  virtual bool is_regular_file(const std::string& path) = 0;

  /// What tells the file at `path` from every other on the system: equal for two names of one
  /// file (hard links included), asked once per name where many names are compared. Nothing
  /// where no file can be asked about at `path`.
  virtual std::optional<FileIdentity> file_identity(const std::string& path) = 0;

  /// What stands at `path`, found without opening it.
  virtual PathKind path_kind(const std::string& path) = 0;

  /// Gives the file at `from` the name `to` in one step, replacing the file that stood there:
  /// a reader finds the old file or the new one whole, never a part of either.
  virtual SystemCode rename_file(const std::string& from, const std::string& to) = 0;

  /// Removes the file at `path`. Returns the code on failure.
  virtual SystemCode remove_file(const std::string& path) = 0;

  /// Opens the existing regular file at `path` for reading and waits until no other run holds
  /// its lock; the lock is this run's until the file is closed (or the process ends). A FIFO
  /// or a device is refused at once (`kNotARegularFile`), never waited for.
  virtual OpenedFile lock_file(const std::string& path) = 0;

  /// Creates the folder at `path` where nothing stands there. `kSuccess` when a folder then
  /// stands there, one that is not a link; `kNotAFolder` when a file or a link does, else the
  /// system's reason.
  virtual SystemCode make_folder(const std::string& path) = 0;

  /// The names that `pattern` stands for, sorted, where the program itself expands `*` and `?`
  /// in names (on Windows, whose command processor passes them through); `pattern` alone
  /// elsewhere, and when nothing matches.
  virtual std::vector<std::string> matching_names(const std::string& pattern) = 0;

  /// The system's message text for `code` (also `kNotARegularFile`), without a line end.
  virtual std::string error_text(SystemCode code) = 0;

  /// Runs `command_line` through the system's command processor on the same console and
  /// waits for it; its status is not looked at.
  virtual void run_command(const std::string& command_line) = 0;

  /// From now on control-C, control-BREAK and window-CLOSE each write their report line to
  /// standard error, close every open file and end the process: on Windows with status 0, 1
  /// or 2, on POSIX by the signal that brought the event, as the shell expects.
  virtual void handle_control_events(const ControlEventReports& reports) = 0;

  /// The value of the environment variable `name`; nothing where it is unset or empty.
  virtual std::optional<std::string> environment_value(const std::string& name) = 0;

  /// The processors this process may use, at least 1.
  virtual unsigned processor_count() = 0;

  /// True where `stream` is a terminal (a console on Windows) that a person reads, not a file
  /// or a pipe: a progress line is shown there only.
  virtual bool is_terminal(ConsoleStream stream) = 0;

  /// Ends the process with `status` (the platform keeps what it can of it).
  [[noreturn]] void exit_process(std::uint32_t status) {
    end_process(status);
    std::abort();  // end_process never comes back; this only tells the compiler so
  }

  // Outside programs, each from its argument vector in a process group (a job on Windows) of
  // its own, several side by side: started one by one, then waited for together. Starting
  // and waiting belong to one thread. A control event ends every program still running, and
  // everything it started, before its report.

  /// Starts `run` and returns at once. A program that cannot be started (not found, not a
  /// program, a Windows command script, which only a command processor runs) gives its
  /// outcome `not_started`, with the system's reason, from the next wait.
  virtual ProgramId start_program(const ProgramRun& run) = 0;

  /// Waits up to `longest_wait` for whichever started program ends first, by itself, by its
  /// time limit or by `stop_program`, and gives its outcome; the processes it left behind
  /// are ended with it. Nothing when none ended in that time or none runs. A program's
  /// output is read only while the caller waits; its time limit runs all the same.
  virtual std::optional<FinishedProgram> wait_for_program(
      std::chrono::milliseconds longest_wait) = 0;

  /// Ends the started program `id` and everything it started, whose outcome `stopped` then
  /// comes from a wait; nothing happens for one whose outcome has been given.
  virtual void stop_program(ProgramId id) = 0;

  /// The full path of the program `name`. A name with a folder in it names the file itself;
  /// a bare name is looked for in the absolute folders of PATH in their order (POSIX: an
  /// executable regular file; Windows: `name` itself where it ends in .exe or .com, else
  /// with those of PATHEXT's extensions). Empty and relative folders of PATH stand for the
  /// current one, where a peak folder from elsewhere could have put a program: they are
  /// passed over. Nothing when there is none.
  virtual std::optional<std::string> find_program(const std::string& name) = 0;

  /// Makes a new folder, found by nobody before, under `parent`, named `name_start`
  /// followed by characters that make it unique, readable and writable by the user alone.
  virtual PrivateFolder make_private_folder(const std::string& parent,
                                            const std::string& name_start) = 0;

  /// Removes the folder `path` with everything in it. A link inside is removed, never
  /// followed. Returns the system's reason of the first removal that failed.
  virtual SystemCode remove_folder(const std::string& path) = 0;

  /// Copies the regular file `source` (a link is refused, `kNotARegularFile`) to
  /// `destination`, whole or not at all: written under a name of its own beside it, then
  /// renamed over it. A source longer than `largest` bytes is refused (the system's "file
  /// too large"), nothing written.
  virtual SystemCode copy_file(const std::string& source, const std::string& destination,
                               std::uint64_t largest) = 0;

 private:
  virtual void end_process(std::uint32_t status) = 0;
};

/// The platform's implementation, for the process started with `argc` and `argv`.
System& native_system(int argc, char** argv);

}  // namespace indexprep::platform
