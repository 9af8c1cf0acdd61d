// Outside programs started on POSIX: posix_spawn into a process group of its own, and the
// table of the groups running, which a control event's handler ends.
#include "platform/program_spawn_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/running_programs.h"

extern char** environ;

namespace indexprep::platform {

namespace {

// The process groups of the running programs, for the control events' handler: 0 marks a free
// slot, kSpawning one whose program is being started, any other value the group.
constexpr pid_t kSpawning = -1;
std::array<std::atomic<pid_t>, 64> running_groups{};

std::atomic<pid_t>* reserve_group_slot() {
  for (auto& slot : running_groups) {
    pid_t expected = 0;
    if (slot.compare_exchange_strong(expected, kSpawning)) {
      return &slot;
    }
  }
  return nullptr;
}

// The signals a control event comes by, held off while a program is spawned and its group
// not yet in the table, so that no program can outlive an interrupt.
sigset_t control_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal_number : {SIGINT, SIGQUIT, SIGHUP}) {
    sigaddset(&signals, signal_number);
  }
  return signals;
}

// The run ignores SIGPIPE and SIGXFSZ and handles the control signals; the program gets the
// default of each, an empty signal mask whatever this thread's is, and a new process group.
int spawn(pid_t& process, const std::string& program, const ProgramRun& run, int input, int output,
          int error) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (input >= 0) {
    ::posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  } else {
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  ::posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, error, STDERR_FILENO);
  if (!run.working_folder.empty()) {
    ::posix_spawn_file_actions_addchdir_np(&actions, run.working_folder.c_str());
  }
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t defaults = control_signals();
  for (const int signal_number : {SIGPIPE, SIGXFSZ, SIGTERM}) {
    sigaddset(&defaults, signal_number);
  }
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t no_mask;
  sigemptyset(&no_mask);
  ::posix_spawnattr_setsigmask(&attributes, &no_mask);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  ::posix_spawnattr_setflags(
      &attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  std::vector<std::string> words(run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  // This program's environment, each NAME the run gives taken in place of its own.
  std::vector<std::string> entries(run.environment.begin(), run.environment.end());
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view inherited(*entry);
    const std::string_view name = inherited.substr(0, inherited.find('='));
    const bool replaced =
        std::any_of(run.environment.begin(), run.environment.end(), [&](const std::string& given) {
          return std::string_view(given).substr(0, given.find('=')) == name;
        });
    if (!replaced) {
      entries.emplace_back(inherited);
    }
  }
  std::vector<char*> envp;
  envp.reserve(entries.size() + 1);
  for (std::string& entry : entries) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  const int spawned =
      ::posix_spawn(&process, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return spawned;
}
}  // namespace

void end_every_running_program() {
  for (auto& slot : running_groups) {
    pid_t group = slot.load();
    // A program being spawned is in the table as soon as the spawn returns; the thread that
    // spawns holds the control signals off until then, so this handler runs on another.
    for (int tries = 0; group == kSpawning && tries < 1000; ++tries) {
      const timespec pause = {0, 1'000'000};
      ::nanosleep(&pause, nullptr);
      group = slot.load();
    }
    if (group > 0) {
      ::killpg(group, SIGKILL);
    }
  }
}
int spawn_program(const std::string& program, const ProgramRun& run, int input, int output,
                  int error, SpawnedProgram& spawned) {
  spawned.group = reserve_group_slot();
  if (spawned.group == nullptr) {
    return EAGAIN;  // more programs at once than the table holds
  }
  const sigset_t held = control_signals();
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &held, &previous);
  const int failure = spawn(spawned.process, program, run, input, output, error);
  spawned.group->store(failure == 0 ? spawned.process : 0);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return failure;
}

void forget_program_group(const SpawnedProgram& spawned) {
  spawned.group->store(0);
}

}  // namespace indexprep::platform
