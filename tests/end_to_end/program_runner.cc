#include "tests/end_to_end/program_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace indexprep::end_to_end {

namespace fs = std::filesystem;

namespace {

constexpr auto kTimeLimit = std::chrono::seconds(30);
constexpr uid_t kNobody = 65534;

// Replaces the child with the command `words`, found on PATH; 127 when it cannot start.
[[noreturn]] void exec_words(std::vector<std::string>& words) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  ::execvp(argv.front(), argv.data());
  ::_exit(127);
}

[[noreturn]] void start_child(const RunRequest& request, int input_fd, const fs::path& out,
                              const fs::path& err) {
  std::vector<std::string> words = request.wrapper;
  if (const char* runner = std::getenv("INDEXPREP_RUNNER"); runner != nullptr && *runner != 0) {
    words.emplace_back(runner);
  }
  words.push_back(program_path());
  words.insert(words.end(), request.arguments.begin(), request.arguments.end());

  const int output_fd =
      ::open(request.output_path.empty() ? out.c_str() : request.output_path.c_str(),
             O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int error_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (output_fd < 0 || error_fd < 0 || ::chdir(request.directory.c_str()) != 0) {
    ::_exit(125);
  }
  ::dup2(input_fd, 0);
  ::dup2(output_fd, 1);
  ::dup2(error_fd, 2);
  if (request.file_size_limit >= 0) {
    const rlimit limit = {static_cast<rlim_t>(request.file_size_limit),
                          static_cast<rlim_t>(request.file_size_limit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
  }
  if (request.as_unprivileged_user && ::geteuid() == 0) {
    // wine keeps a prefix per user; the unprivileged one has its own.
    if (const char* prefix = std::getenv("INDEXPREP_UNPRIVILEGED_WINEPREFIX"); prefix != nullptr) {
      ::setenv("WINEPREFIX", prefix, 1);
      ::setenv("HOME", prefix, 1);
    }
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(125);
    }
  }
  exec_words(words);
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string program_path() {
  const char* from_environment = std::getenv("INDEXPREP_PROGRAM");
  return from_environment != nullptr ? from_environment : INDEXPREP_PROGRAM;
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
  if (input_ >= 0) {
    ::close(input_);
  }
  if (pid_ > 0) {
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, std::string> files_in(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), directory).generic_string()] = read_file(entry.path());
    }
  }
  return files;
}

ScratchDirectory::ScratchDirectory() {
  static int counter = 0;
  path_ = fs::temp_directory_path() /
          ("indexprep-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_ / "work");
  // Open to every user, so that a test can run the program unprivileged in it.
  fs::permissions(path_, fs::perms::all);
  fs::permissions(path_ / "work", fs::perms::all);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

RunResult run_program(const RunRequest& request) {
  const fs::path out = request.directory.parent_path() / "stdout.bytes";
  const fs::path err = request.directory.parent_path() / "stderr.bytes";
  // A capture left by an earlier run must not be mistaken for this run's output.
  fs::remove(out);
  fs::remove(err);
  int input_pipe[2] = {-1, -1};
  if (request.input_path.empty() && ::pipe(input_pipe) != 0) {
    return {};
  }
  const int input_fd =
      request.input_path.empty() ? input_pipe[0] : ::open(request.input_path.c_str(), O_RDONLY);
  const pid_t child = ::fork();
  if (child == 0) {
    if (input_pipe[1] >= 0) {
      ::close(input_pipe[1]);
    }
    start_child(request, input_fd, out, err);
  }
  ::close(input_fd);
  if (input_pipe[1] >= 0) {
    // Small inputs fit the pipe; a program that stops reading early must not block the test.
    ::signal(SIGPIPE, SIG_IGN);
    const ssize_t written = ::write(input_pipe[1], request.input.data(), request.input.size());
    (void)written;
    if (request.signal_after_output == 0) {
      ::close(input_pipe[1]);
    }
  }

  RunResult result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  bool signalled = request.signal_after_output == 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) {
      break;
    }
    if (!signalled && ends_with(read_file(out), request.signal_when)) {
      ::kill(child, request.signal_after_output);
      signalled = true;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (input_pipe[1] >= 0 && request.signal_after_output != 0) {
    ::close(input_pipe[1]);
  }
  result.output = request.output_path.empty() ? read_file(out) : "";
  result.error = read_file(err);
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.killed_by = WTERMSIG(status);
  }
  return result;
}

}  // namespace indexprep::end_to_end
