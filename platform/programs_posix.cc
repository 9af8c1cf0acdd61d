// Outside programs on POSIX: each spawned from its argument vector into a process group of its
// own, its standard streams through pipes, all the running ones watched by one poll loop while
// the caller waits.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <iterator>
#include <optional>

#include "platform/posix_system.h"
#include "platform/program_spawn_posix.h"

namespace indexprep::platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often the loop looks whether a program has ended, when its pipes say nothing: a program
// may end while a process it started still holds them open.
constexpr milliseconds kLookInterval{20};
// After a program has ended and its group been killed, how long its pipes are still read for
// what it wrote last; a process that left the group could hold them open for ever.
constexpr milliseconds kDrainTime{500};

struct RunningProgram {
  ProgramId id;
  SpawnedProgram spawned;
  int input = -1;
  std::string input_bytes;
  std::size_t input_written = 0;
  int output = -1;
  int error = -1;
  std::size_t output_bound = 0;
  Clock::time_point started;
  Clock::time_point deadline;
  milliseconds grace{0};
  std::optional<ProgramEnding> ended_by;  ///< the time limit or a stop, once asked
  Clock::time_point terminated_at;
  bool killed = false;
  bool exited = false;
  int wait_status = 0;
  Clock::time_point exited_at;
  ProgramOutcome outcome;
};

struct ProgramTable {
  std::vector<RunningProgram> running;
  std::deque<FinishedProgram> not_started;
  std::uint64_t next_id = 1;
};

ProgramTable& programs() {
  static ProgramTable table;
  return table;
}

void close_descriptor(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// Each end ours is non-blocking and closed on exec, so that a program started later never
// holds another's pipe open; the program's own end is made its 0, 1 or 2 by the spawn.
bool make_pipe(int (&ends)[2], bool ours_reads) {
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    return false;
  }
  const int ours = ours_reads ? ends[0] : ends[1];
  ::fcntl(ours, F_SETFL, ::fcntl(ours, F_GETFL) | O_NONBLOCK);
  return true;
}

void terminate(RunningProgram& program, ProgramEnding reason, Clock::time_point now) {
  program.ended_by = reason;
  program.terminated_at = now;
  ::killpg(program.spawned.process, SIGTERM);
  ::killpg(program.spawned.process,
           SIGCONT);  // a stopped process acts on SIGTERM only when going on
}

// Moves `program` on to `now`: the time limit, the kill after the grace, its end. True once it
// has ended and what it wrote has been read.
bool has_finished(RunningProgram& program, Clock::time_point now) {
  if (!program.exited) {
    if (!program.ended_by && now >= program.deadline) {
      terminate(program, ProgramEnding::time_limit, now);
    }
    if (program.ended_by && !program.killed && now >= program.terminated_at + program.grace) {
      ::killpg(program.spawned.process, SIGKILL);
      program.killed = true;
    }
    siginfo_t info = {};
    ::waitid(P_PID, static_cast<id_t>(program.spawned.process), &info, WEXITED | WNOHANG | WNOWAIT);
    if (info.si_pid != program.spawned.process) {
      return false;
    }
    // What the program left running is ended while its leader, not yet reaped, keeps the
    // group's number from being given to another.
    ::killpg(program.spawned.process, SIGKILL);
    forget_program_group(program.spawned);
    while (::waitpid(program.spawned.process, &program.wait_status, 0) < 0 && errno == EINTR) {
    }
    program.exited = true;
    program.exited_at = now;
    close_descriptor(program.input);
  }
  return (program.output < 0 && program.error < 0) || now >= program.exited_at + kDrainTime;
}

ProgramOutcome outcome_of(RunningProgram& program) {
  close_descriptor(program.output);
  close_descriptor(program.error);
  ProgramOutcome outcome = std::move(program.outcome);
  if (program.ended_by) {
    outcome.ending = *program.ended_by;
  } else if (WIFSIGNALED(program.wait_status)) {
    outcome.ending = ProgramEnding::signal;
    outcome.status = WTERMSIG(program.wait_status);
  } else {
    outcome.ending = ProgramEnding::exited;
    outcome.status = WEXITSTATUS(program.wait_status);
  }
  outcome.elapsed = std::chrono::duration_cast<milliseconds>(program.exited_at - program.started);
  return outcome;
}

void take_output(int& fd, std::string& kept, std::uint64_t& discarded, std::size_t bound) {
  std::array<char, 65536> buffer;
  const ssize_t got = ::read(fd, buffer.data(), buffer.size());
  if (got > 0) {
    const auto count = static_cast<std::size_t>(got);
    const std::size_t keep = std::min(count, bound - std::min(bound, kept.size()));
    kept.append(buffer.data(), keep);
    discarded += count - keep;
  } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
    close_descriptor(fd);
  }
}

void give_input(RunningProgram& program) {
  const std::string_view rest = std::string_view(program.input_bytes).substr(program.input_written);
  const ssize_t written = ::write(program.input, rest.data(), rest.size());
  if (written > 0) {
    program.input_written += static_cast<std::size_t>(written);
  }
  // A program that ends its input early (EPIPE, as SIGPIPE is ignored) is given no more.
  if (program.input_written == program.input_bytes.size() ||
      (written < 0 && errno != EAGAIN && errno != EINTR)) {
    close_descriptor(program.input);
  }
}

// One poll over every open pipe for at most `longest`, then whatever is ready taken or given.
void exchange_bytes(std::vector<RunningProgram>& running, milliseconds longest) {
  std::vector<pollfd> watched;
  for (const RunningProgram& program : running) {
    for (const int fd : {program.output, program.error}) {
      if (fd >= 0) {
        watched.push_back({fd, POLLIN, 0});
      }
    }
    if (program.input >= 0) {
      watched.push_back({program.input, POLLOUT, 0});
    }
  }
  if (::poll(watched.data(), watched.size(), static_cast<int>(longest.count())) <= 0) {
    return;
  }
  auto ready = [&watched](int fd) {
    return fd >= 0 && std::any_of(watched.begin(), watched.end(), [fd](const pollfd& entry) {
             return entry.fd == fd && entry.revents != 0;
           });
  };
  for (RunningProgram& program : running) {
    ProgramOutcome& outcome = program.outcome;
    if (ready(program.output)) {
      take_output(program.output, outcome.standard_output, outcome.output_discarded,
                  program.output_bound);
    }
    if (ready(program.error)) {
      take_output(program.error, outcome.standard_error, outcome.error_discarded,
                  program.output_bound);
    }
    if (ready(program.input)) {
      give_input(program);
    }
  }
}

}  // namespace

ProgramId PosixSystem::start_program(const ProgramRun& run) {
  ProgramTable& table = programs();
  const ProgramId id{table.next_id++};
  auto not_started = [&table, id](SystemCode code) {
    ProgramOutcome outcome;
    outcome.start_failure = code;
    table.not_started.push_back({id, std::move(outcome)});
    return id;
  };
  // A bare name is never looked for: the caller names the file it found.
  if (run.arguments.empty() || run.arguments.front().find('/') == std::string::npos) {
    return not_started(ENOENT);
  }
  const std::string program = full_path(run.arguments.front());
  if (program.empty()) {
    return not_started(ENOENT);
  }
  int output[2] = {-1, -1};
  int error[2] = {-1, -1};
  int input[2] = {-1, -1};
  const bool with_input = !run.standard_input.empty();
  if (!make_pipe(output, true) || !make_pipe(error, true) ||
      (with_input && !make_pipe(input, false))) {
    const SystemCode failure = errno;
    for (int* fd : {&output[0], &output[1], &error[0], &error[1], &input[0], &input[1]}) {
      close_descriptor(*fd);
    }
    return not_started(failure);
  }
  RunningProgram started;
  started.started = Clock::now();
  const int spawned = spawn_program(program, run, input[0], output[1], error[1], started.spawned);
  for (int* fd : {&output[1], &error[1], &input[0]}) {
    close_descriptor(*fd);
  }
  if (spawned != 0) {
    for (int* fd : {&output[0], &error[0], &input[1]}) {
      close_descriptor(*fd);
    }
    return not_started(spawned);
  }
  started.id = id;
  started.output = output[0];
  started.error = error[0];
  started.input = input[1];
  started.input_bytes = run.standard_input;
  started.output_bound = run.output_bound;
  started.deadline = started.started + run.time_limit;
  started.grace = run.termination_grace;
  table.running.push_back(std::move(started));
  return id;
}

std::optional<FinishedProgram> PosixSystem::wait_for_program(milliseconds longest_wait) {
  ProgramTable& table = programs();
  if (!table.not_started.empty()) {
    FinishedProgram finished = std::move(table.not_started.front());
    table.not_started.pop_front();
    return finished;
  }
  const Clock::time_point until = Clock::now() + longest_wait;
  while (!table.running.empty()) {
    const Clock::time_point now = Clock::now();
    for (auto program = table.running.begin(); program != table.running.end(); ++program) {
      if (has_finished(*program, now)) {
        FinishedProgram finished{program->id, outcome_of(*program)};
        table.running.erase(program);
        return finished;
      }
    }
    if (now >= until) {
      break;
    }
    exchange_bytes(table.running,
                   std::min(kLookInterval, std::chrono::ceil<milliseconds>(until - now)));
  }
  return std::nullopt;
}

void PosixSystem::stop_program(ProgramId id) {
  for (RunningProgram& program : programs().running) {
    if (program.id == id && !program.exited && !program.ended_by) {
      terminate(program, ProgramEnding::stopped, Clock::now());
    }
  }
}

}  // namespace indexprep::platform
