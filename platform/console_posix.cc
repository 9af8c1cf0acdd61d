// Console streams, control events and the exit on POSIX.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix_system.h"

namespace indexprep::platform {

PosixSystem::PosixSystem(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    arguments_.emplace_back(argv[i]);
  }
  // A closed output pipe is then a failed write, which ends the run with its report, instead
  // of a silent end by signal. Commands run from the pause get the default back.
  ::signal(SIGPIPE, SIG_IGN);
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

std::string PosixSystem::error_text(SystemCode code) {
  return std::strerror(code);
}

namespace {

// What a control event's handler needs, prepared before any event can arrive: the handler
// may only copy bytes out, close descriptors and leave.
constexpr std::size_t kReportCapacity = 256;
struct PreparedReport {
  char text[kReportCapacity];
  std::size_t length;
};
PreparedReport prepared_reports[3];

void on_control_signal(int signal_number) {
  int event = 0;
  if (signal_number == SIGQUIT) {
    event = 1;
  } else if (signal_number == SIGHUP) {
    event = 2;
  }
  const PreparedReport& report = prepared_reports[event];
  std::size_t done = 0;
  while (done < report.length) {
    const ssize_t written = ::write(STDERR_FILENO, report.text + done, report.length - done);
    if (written <= 0) {
      if (written < 0 && errno == EINTR) {
        continue;
      }
      break;
    }
    done += static_cast<std::size_t>(written);
  }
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

void prepare(PreparedReport& report, std::string_view text) {
  report.length = text.size() < kReportCapacity ? text.size() : kReportCapacity;
  std::memcpy(report.text, text.data(), report.length);
}

}  // namespace

// control-C is SIGINT, control-BREAK is SIGQUIT (control-\) and a closed terminal is SIGHUP.
void PosixSystem::handle_control_events(const ControlEventReports& reports) {
  prepare(prepared_reports[0], reports.control_c);
  prepare(prepared_reports[1], reports.control_break);
  prepare(prepared_reports[2], reports.window_close);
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
