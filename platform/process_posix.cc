// The process on POSIX: its arguments, console streams, control events and end.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/control_event_reports.h"
#include "platform/posix_system.h"
#include "platform/running_programs.h"

namespace indexprep::platform {

PosixSystem::PosixSystem(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    arguments_.emplace_back(argv[i]);
  }
  // A closed output pipe is then a failed write, which ends the run with its report, instead
  // of a silent end by signal. Commands run from the pause get the default back.
  ::signal(SIGPIPE, SIG_IGN);
  // Past a file-size limit a write then fails with its reason, which is reported, instead of
  // the run ending silently by SIGXFSZ with a record torn.
  ::signal(SIGXFSZ, SIG_IGN);
  // A descriptor 0 to 2 closed at start would be the next file's: a report meant for
  // standard error would then be appended to a peak or output file.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int null_device = ::open("/dev/null", O_RDWR | O_NOCTTY);
      if (null_device >= 0 && null_device != fd) {
        ::close(null_device);  // not the lowest free descriptor: leave things as they were
      }
    }
  }
}

std::vector<std::string> PosixSystem::command_arguments() {
  return arguments_;
}

SystemCode write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (written == 0) {
      return EIO;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return kSuccess;
}

ConsoleByte PosixSystem::read_console_byte() {
  for (;;) {
    char byte = 0;
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) {
      return {ConsoleByte::Outcome::byte, byte, kSuccess};
    }
    if (got == 0) {
      return {ConsoleByte::Outcome::end_of_input, 0, kSuccess};
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno == EPIPE) {
      return {ConsoleByte::Outcome::end_of_input, 0, kSuccess};
    }
    return {ConsoleByte::Outcome::failed, 0, errno};
  }
}

SystemCode PosixSystem::write_console(ConsoleStream stream, std::string_view bytes) {
  return write_all(stream == ConsoleStream::error ? STDERR_FILENO : STDOUT_FILENO, bytes);
}

bool PosixSystem::is_terminal(ConsoleStream stream) {
  const int descriptor = stream == ConsoleStream::input    ? STDIN_FILENO
                         : stream == ConsoleStream::output ? STDOUT_FILENO
                                                           : STDERR_FILENO;
  return ::isatty(descriptor) == 1;
}

bool PosixSystem::is_closed_pipe(SystemCode code) const {
  return code == EPIPE;
}

std::string PosixSystem::error_text(SystemCode code) {
  if (code == kNotARegularFile) {
    return "Not a regular file";
  }
  if (code == kNotAFolder) {
    return "Not a folder";
  }
  return std::strerror(code);
}

std::vector<std::string> PosixSystem::matching_names(const std::string& pattern) {
  return {pattern};  // the shell has expanded every pattern it was given
}

namespace {

void on_control_signal(int signal_number) {
  ControlEvent event = ControlEvent::control_c;
  if (signal_number == SIGQUIT) {
    event = ControlEvent::control_break;
  } else if (signal_number == SIGHUP) {
    event = ControlEvent::window_close;
  }
  end_every_running_program();
  write_all(STDERR_FILENO, prepared_control_event_report(event));
  close_every_open_file();
  // The run ends by the same signal with its default action, so that a shell sees 130, 131
  // or 129 and a loop over peak files stops. A quit leaves no core file in the user's folder.
  if (signal_number == SIGQUIT) {
    const rlimit no_core = {0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
  }
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(signal_number, &default_action, nullptr);
  sigset_t this_signal;
  sigemptyset(&this_signal);
  sigaddset(&this_signal, signal_number);
  ::raise(signal_number);
  ::sigprocmask(SIG_UNBLOCK, &this_signal, nullptr);
  ::_exit(128 + signal_number);  // not reached: the signal ends the process
}

}  // namespace

// control-C is SIGINT, control-BREAK is SIGQUIT (control-\) and a closed terminal is SIGHUP.
void PosixSystem::handle_control_events(const ControlEventReports& reports) {
  prepare_control_event_reports(reports);
  struct sigaction action = {};
  action.sa_handler = on_control_signal;
  sigfillset(&action.sa_mask);
  for (const int signal_number : {SIGINT, SIGQUIT, SIGHUP}) {
    ::sigaction(signal_number, &action, nullptr);
  }
}

void PosixSystem::end_process(std::uint32_t status) {
  // The exit status keeps only its low eight bits here.
  std::_Exit(static_cast<int>(status & 0xFFu));
}

System& native_system(int argc, char** argv) {
  static PosixSystem system(argc, argv);
  return system;
}

}  // namespace indexprep::platform
