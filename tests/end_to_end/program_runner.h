// Runs the built program as a user would: in a working directory, with given arguments and
// standard input, and collects what it wrote, how it ended and what it left on disk.
#pragma once

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace indexprep::end_to_end {

struct RunRequest {
  std::filesystem::path directory;
  std::vector<std::string> arguments;
  std::string input;             ///< standard input's bytes, through a pipe
  std::string input_path;        ///< when set, standard input is this file instead
  bool input_closed = false;     ///< the program starts with no standard input at all
  bool input_kept_open = false;  ///< after `input`, the pipe stays open until the program ends
  std::string output_path;       ///< when set, standard output goes to this file
  bool output_unread = false;    ///< standard output is a pipe whose reading end is closed
  int signal_after_output = 0;   ///< a signal sent once standard output ends with...
  std::string signal_when;       ///< ...this text; standard input stays open until then
  /// The program starts a process group of its own, and the signal goes to the whole group,
  /// as control-C typed at a terminal does.
  bool signal_process_group = false;
  bool error_closed = false;  ///< the program starts with no standard error at all
  long file_size_limit = -1;  ///< RLIMIT_FSIZE for the program, SIGXFSZ at its default
  /// Runs a copy of the program, beside `directory`, as an unprivileged user (nobody).
  bool as_unprivileged_user = false;
  bool run_copy = false;  ///< runs a copy of the program beside `directory`
  /// The copy's path, when `run_copy` or `as_unprivileged_user` asks for one.
  static std::filesystem::path copy_beside(const std::filesystem::path& directory);
  std::vector<std::string>
      wrapper;  ///< a command that runs the program, e.g. strace and its options
};

struct RunResult {
  std::string output;
  std::string error;
  int status = -1;                ///< the exit status, when the program exited
  int killed_by = 0;              ///< the signal that ended it, otherwise
  long largest_resident_kib = 0;  ///< its peak resident memory
};

/// True when the tests can run the program as an unprivileged user: they run as root, and
/// the user nobody exists.
bool unprivileged_user_exists();

/// The program under test: the path given at build time, or INDEXPREP_PROGRAM from the
/// environment. INDEXPREP_RUNNER names a command that runs it (wine for indexprep.exe).
std::string program_path();

/// The words that start the program under test: its runner where INDEXPREP_RUNNER names one
/// (wine, qemu), then its path.
std::vector<std::string> program_command();

/// True when the program under test is the Windows build (INDEXPREP_TARGET=windows).
bool testing_windows();

/// `posix_text` with every line ended as the target's standard error ends its text lines.
std::string error_lines(const std::string& posix_text);

/// `posix` on POSIX, `windows` on Windows: the system's own texts differ.
std::string on_target(const std::string& posix, const std::string& windows);

/// A file's full path as the program shows it (under wine: Z: and backslashes).
std::string shown_path(const std::filesystem::path& path);

/// A helper process that runs beside the program under test until it is stopped.
class BackgroundProcess {
 public:
  /// Starts `words` with standard input open, and waits until its standard output shows `ready`.
  BackgroundProcess(std::vector<std::string> words, const std::filesystem::path& output,
                    const std::string& ready);
  /// Closes its standard input and waits for it to end.
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

 private:
  int pid_ = -1;
  int input_ = -1;
};

/// Runs the program as `request` says. When it cannot be started at all, says why on standard
/// error ("could not start ...: Permission denied") and ends the test process with status 1,
/// so the failure never looks like wrong output.
RunResult run_program(const RunRequest& request);

/// Every regular file under `directory` by its relative name, with its bytes.
std::map<std::string, std::string> files_in(const std::filesystem::path& directory);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

/// A new empty directory for one test, removed with the object.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace indexprep::end_to_end
