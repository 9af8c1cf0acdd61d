/*
 * Starts the program under test in a forked child, feeds its standard input and gathers its
 * output, exit status and peak memory. The child arranges descriptors, limits and user before it
 * executes the command, and reports a failed step through a pipe that a successful exec closes.
 * The parent waits on that pipe first, then writes the input and polls until the child ends,
 * sending a requested signal on the way. Standard output and error go through files beside the
 * working directory, so a run adds no captures to the files a test inspects. Environment variables
 * choose the program, its runner and its target.
 */
#include "tests/end_to_end/program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

namespace indexprep::end_to_end {

namespace fs = std::filesystem;

namespace {

// Bounds both waits here: run_program kills the child after it, while BackgroundProcess merely
// stops waiting for its text.
constexpr auto kTimeLimit = std::chrono::seconds(30);
constexpr uid_t kNobody = 65534;

// What stopped a child before the program ran, sent back to the parent through a pipe that
// closes by itself when the program starts.
struct StartFailure {
  // Steps count from 1, so the table's empty first entry is never reported.
  int stage = 0;  ///< index into kStartStages
  int code = 0;   ///< errno
};
constexpr const char* kStartStages[] = {"", "cannot open its output files",
                                        "cannot enter its directory",
                                        "cannot become an unprivileged user", "cannot execute it"};

[[noreturn]] void fail_start(int report_fd, int stage) {
  // errno is copied before write, which could change it. The child leaves by _exit, so buffers
  // copied from the parent by fork are not flushed a second time.
  const StartFailure failure = {stage, errno};
  const ssize_t written = ::write(report_fd, &failure, sizeof failure);
  (void)written;
  ::_exit(127);
}

// Replaces the child with the command `words`, found on PATH; 127 when it cannot start.
void exec_words(std::vector<std::string>& words) {
  // The pointers lead into the strings of `words`, which must stay unchanged until execvp has run.
  // The closing null marks the end of the list. Returning at all means the start failed, so each
  // caller must end the child itself.
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  ::execvp(argv.front(), argv.data());
}

// The words that start `program`: its runner first where INDEXPREP_RUNNER names one.
std::vector<std::string> command_of(const std::string& program) {
  std::vector<std::string> words;
  // An empty variable counts as unset. The value stays one word: "wine -x" would be looked up as a
  // single command name, not split at the space.
  if (const char* runner = std::getenv("INDEXPREP_RUNNER"); runner != nullptr && *runner != 0) {
    words.emplace_back(runner);
  }
  words.push_back(program);
  return words;
}

[[noreturn]] void start_child(const RunRequest& request, const std::string& program, int input_fd,
                              const fs::path& out, const fs::path& err, int report_fd) {
  // The order is wrapper, runner, program, arguments: a wrapper {"strace", "-f"} with runner wine
  // gives strace -f wine PROGRAM ARGUMENTS.
  std::vector<std::string> words = request.wrapper;
  // A copy of the program may stand in for program_path().
  const std::vector<std::string> command = command_of(program);
  words.insert(words.end(), command.begin(), command.end());
  words.insert(words.end(), request.arguments.begin(), request.arguments.end());

  // The files are opened before chdir and before the change of user, so relative paths still mean
  // the test's own directory and root's rights still apply.
  int output_fd = -1;
  if (request.output_unread) {
    // With the reading end closed, a write to standard output meets a broken pipe at once.
    int unread[2] = {-1, -1};
    if (::pipe(unread) == 0) {
      ::close(unread[0]);
      output_fd = unread[1];
    }
  } else {
    output_fd = ::open(request.output_path.empty() ? out.c_str() : request.output_path.c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  const int error_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (output_fd < 0 || error_fd < 0) {
    fail_start(report_fd, 1);
  }
  if (::chdir(request.directory.c_str()) != 0) {
    fail_start(report_fd, 2);
  }
  // The group takes the child's own number, which is what lets run_program signal it as -child.
  // Doing this before exec puts whatever the program starts into the group too.
  if (request.signal_process_group) {
    ::setpgid(0, 0);
  }
  if (request.input_closed) {
    ::close(0);
  } else {
    ::dup2(input_fd, 0);
  }
  ::dup2(output_fd, 1);
  if (request.error_closed) {
    ::close(2);
  } else {
    ::dup2(error_fd, 2);
  }
  // The program meets standard output as a user's shell hands it over: SIGPIPE at its default.
  ::signal(SIGPIPE, SIG_DFL);
  // Zero is a real limit that lets no file grow; a negative value leaves the inherited limit
  // alone. The limit also covers the capture files.
  if (request.file_size_limit >= 0) {
    const rlimit limit = {static_cast<rlim_t>(request.file_size_limit),
                          static_cast<rlim_t>(request.file_size_limit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it: the program must ignore it itself
  }
  if (request.as_unprivileged_user && ::geteuid() == 0) {
    // wine keeps a prefix per user; the unprivileged one has its own.
    if (const char* prefix = std::getenv("INDEXPREP_UNPRIVILEGED_WINEPREFIX"); prefix != nullptr) {
      ::setenv("WINEPREFIX", prefix, 1);
      ::setenv("HOME", prefix, 1);
    }
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      fail_start(report_fd, 3);
    }
  }
  exec_words(words);
  fail_start(report_fd, 4);
}

// A copy of the program where an unprivileged user can reach it: the clone it was built in
// may lie in a private directory (root's own home).
std::string reachable_copy(const fs::path& directory) {
  const fs::path copy = RunRequest::copy_beside(directory);
  // An existing copy is used again, so several runs in one scratch directory copy the program
  // once.
  if (!fs::exists(copy)) {
    fs::copy_file(program_path(), copy);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  return copy.string();
}

bool ends_with(const std::string& text, const std::string& tail) {
  // The size test comes first because the subtraction is unsigned and would wrap for a text
  // shorter than its tail. An empty tail matches any text, so an empty `signal_when` sends the
  // signal at the first poll.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// qemu-user reports a guest that a core-dumping signal ends ("qemu: uncaught target signal 3
// (Quit) - core dumped") on the guest's standard error; that line is the emulator's, not the
// program's.
std::string without_emulator_lines(const std::string& error) {
  const std::string mark = "qemu: uncaught target signal ";
  std::string kept;
  std::size_t start = 0;
  while (start < error.size()) {
    // Each piece includes its newline, and a last line without one runs to the end of the text.
    // Dropping a piece thus leaves its neighbours intact: "a\nqemu: uncaught target signal 3\nb"
    // becomes "a\nb".
    std::size_t end = error.find('\n', start);
    end = end == std::string::npos ? error.size() : end + 1;
    if (error.compare(start, mark.size(), mark) != 0) {
      kept.append(error, start, end - start);
    }
    start = end;
  }
  return kept;
}

}  // namespace

fs::path RunRequest::copy_beside(const fs::path& directory) {
  // For /tmp/t/work and a program named indexprep this gives /tmp/t/indexprep, outside the
  // directory whose files the tests compare.
  return directory.parent_path() / fs::path(program_path()).filename();
}

bool unprivileged_user_exists() {
  return ::geteuid() == 0 && ::getpwuid(kNobody) != nullptr;
}

std::string program_path() {
  const char* from_environment = std::getenv("INDEXPREP_PROGRAM");
  return from_environment != nullptr ? from_environment : INDEXPREP_PROGRAM;
}

std::vector<std::string> program_command() {
  return command_of(program_path());
}

bool testing_windows() {
  const char* target = std::getenv("INDEXPREP_TARGET");
  return target != nullptr && std::string(target) == "windows";
}

std::string error_lines(const std::string& posix_text) {
  if (!testing_windows()) {
    return posix_text;
  }
  std::string text;
  for (const char c : posix_text) {
    // A newline that already follows a carriage return stays as it is, so "a\nb\r\n" becomes
    // "a\r\nb\r\n" and a second conversion changes nothing.
    if (c == '\n' && (text.empty() || text.back() != '\r')) {
      text += '\r';
    }
    text += c;
  }
  return text;
}

std::string on_target(const std::string& posix, const std::string& windows) {
  return testing_windows() ? windows : posix;
}

std::string shown_path(const fs::path& path) {
  if (!testing_windows()) {
    return path.string();
  }
  std::string shown = "Z:" + path.string();
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}

BackgroundProcess::BackgroundProcess(std::vector<std::string> words, const fs::path& output,
                                     const std::string& ready) {
  int input_pipe[2] = {-1, -1};
  // Output of an earlier helper could already contain `ready` and end the wait too soon.
  fs::remove(output);
  if (::pipe(input_pipe) != 0) {
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    const int output_fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(input_pipe[0], 0);
    ::dup2(output_fd, 1);
    ::close(input_pipe[1]);
    exec_words(words);
    ::_exit(127);
  }
  ::close(input_pipe[0]);
  input_ = input_pipe[1];
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  while (read_file(output).find(ready) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

BackgroundProcess::~BackgroundProcess() {
  // Closing comes before waiting: the helper is expected to end when its input does, and no signal
  // is sent, so the opposite order would wait forever.
  if (input_ >= 0) {
    ::close(input_);
  }
  if (pid_ > 0) {
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

RunResult run_program(const RunRequest& request) {
  const fs::path out = request.directory.parent_path() / "stdout.bytes";
  const fs::path err = request.directory.parent_path() / "stderr.bytes";
  // A capture left by an earlier run must not be mistaken for this run's output.
  fs::remove(out);
  fs::remove(err);
  // The ends stay -1 when input comes from a file; the later tests of input_pipe[1] rely on that.
  int input_pipe[2] = {-1, -1};
  if (request.input_path.empty() && ::pipe(input_pipe) != 0) {
    return {};
  }
  const int input_fd =
      request.input_path.empty() ? input_pipe[0] : ::open(request.input_path.c_str(), O_RDONLY);
  const std::string program = (request.as_unprivileged_user && ::geteuid() == 0) || request.run_copy
                                  ? reachable_copy(request.directory)
                                  : program_path();
  int start_report[2] = {-1, -1};
  // O_CLOEXEC makes a successful exec close the child's writing end, which the parent reads as end
  // of file.
  if (::pipe2(start_report, O_CLOEXEC) != 0) {
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    // The child must drop its own writing end, or the program would never see its input end.
    if (input_pipe[1] >= 0) {
      ::close(input_pipe[1]);
    }
    ::close(start_report[0]);
    start_child(request, program, input_fd, out, err, start_report[1]);
  }
  ::close(input_fd);
  ::close(start_report[1]);
  StartFailure failure;
  ssize_t got = 0;
  // This blocks until the child has executed the command or failed: zero bytes mean it started, a
  // whole StartFailure means it did not. A read interrupted by a signal is repeated.
  while ((got = ::read(start_report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  ::close(start_report[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    ::waitpid(child, nullptr, 0);
    std::cerr << "could not start " << program << ": " << kStartStages[failure.stage] << ": "
              << std::strerror(failure.code) << "\n";
    std::exit(1);
  }
  if (input_pipe[1] >= 0) {
    // Small inputs fit the pipe; a program that stops reading early must not block the test.
    ::signal(SIGPIPE, SIG_IGN);
    const ssize_t written = ::write(input_pipe[1], request.input.data(), request.input.size());
    (void)written;
    // Closing here gives the program end of file right after the input. Otherwise the pipe stays
    // open until the loop below has seen the program end.
    if (request.signal_after_output == 0 && !request.input_kept_open) {
      ::close(input_pipe[1]);
    }
  }

  RunResult result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  // With no signal requested it counts as already sent, which spares reading the output file at
  // each poll.
  bool signalled = request.signal_after_output == 0;
  for (;;) {
    rusage usage = {};
    // wait4 rather than waitpid, since it also returns the resource usage of this one child.
    // WNOHANG keeps the loop free to watch the output and the deadline.
    const pid_t done = ::wait4(child, &status, WNOHANG, &usage);
    if (done == child) {
      result.largest_resident_kib = usage.ru_maxrss;
      break;
    }
    if (!signalled && ends_with(read_file(out), request.signal_when)) {
      ::kill(request.signal_process_group ? -child : child, request.signal_after_output);
      signalled = true;
    }
    // The loop goes on after the kill until wait4 collects the child, so a run out of time ends
    // with killed_by set to SIGKILL.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (input_pipe[1] >= 0 && (request.signal_after_output != 0 || request.input_kept_open)) {
    ::close(input_pipe[1]);
  }
  result.output = request.output_path.empty() ? read_file(out) : "";
  result.error = without_emulator_lines(read_file(err));
  // One of the two fields is set; the other keeps its default, -1 for status or 0 for killed_by.
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.killed_by = WTERMSIG(status);
  }
  return result;
}

}  // namespace indexprep::end_to_end
