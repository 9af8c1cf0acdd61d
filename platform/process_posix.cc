// The command processor on POSIX: a command typed at the pause runs through /bin/sh.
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
  pid_t child = 0;
  if (::posix_spawn(&child, shell.c_str(), nullptr, nullptr, arguments, environ) != 0) {
    return;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace indexprep::platform
