// The command processor on POSIX: a command typed at the pause runs through /bin/sh.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/posix_system.h"

extern char** environ;

namespace indexprep::platform {

void PosixSystem::run_command(const std::string& command_line) {
  std::string shell = "/bin/sh";
  std::string shell_name = "sh";
  std::string option = "-c";
  std::string command = command_line;
  char* arguments[] = {shell_name.data(), option.data(), command.data(), nullptr};
  // While the command runs, control-C and control-\ are the command's: the run ignores them
  // and waits, as a shell does (and system()), and takes its own handlers back after.
  struct sigaction ignored = {};
  ignored.sa_handler = SIG_IGN;
  struct sigaction own_interrupt = {};
  struct sigaction own_quit = {};
  ::sigaction(SIGINT, &ignored, &own_interrupt);
  ::sigaction(SIGQUIT, &ignored, &own_quit);
  // The run itself ignores SIGPIPE and SIGXFSZ (and now those two); the command gets the defaults
  // back, as from any shell.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int spawned =
      ::posix_spawn(&child, shell.c_str(), nullptr, &attributes, arguments, environ);
  ::posix_spawnattr_destroy(&attributes);
  if (spawned == 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::sigaction(SIGINT, &own_interrupt, nullptr);
  ::sigaction(SIGQUIT, &own_quit, nullptr);
}

}  // namespace indexprep::platform
