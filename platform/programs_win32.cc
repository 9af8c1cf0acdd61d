// Outside programs on Windows: each started from its argument vector, made into one command
// line by the rules its runtime splits it with, in a job of its own that ends it and all it
// started; its standard streams read and written by threads of their own while it runs.
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cwchar>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_spawn_win32.h"
#include "platform/win32_system.h"
#include "platform/windows_command_line.h"

namespace indexprep::platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// One standard stream of a program, read on a thread until every process of its job has
// closed its end of the pipe.
struct StreamReader {
  HANDLE pipe = nullptr;
  std::size_t bound = 0;
  std::string kept;
  std::uint64_t discarded = 0;
  HANDLE thread = nullptr;
};

DWORD WINAPI read_stream(void* parameter) {
  auto& reader = *static_cast<StreamReader*>(parameter);
  std::array<char, 65536> buffer;
  DWORD got = 0;
  while (::ReadFile(reader.pipe, buffer.data(), buffer.size(), &got, nullptr) && got > 0) {
    // With a bound of 1000, 900 bytes kept and 300 just read, 100 are kept and 200 counted as
    // discarded. Reading goes on past the bound, since a program would block on a full pipe.
    const std::size_t keep =
        std::min<std::size_t>(got, reader.bound - std::min(reader.bound, reader.kept.size()));
    reader.kept.append(buffer.data(), keep);
    reader.discarded += got - keep;
  }
  return 0;
}

// Writing on a thread of its own keeps the caller free when a program is slow to read. The thread
// closes the pipe after the last byte, which is how the program sees the end of its input.
struct InputWriter {
  HANDLE pipe = nullptr;
  std::string bytes;
  HANDLE thread = nullptr;
};

DWORD WINAPI write_input(void* parameter) {
  auto& writer = *static_cast<InputWriter*>(parameter);
  write_all(writer.pipe, writer.bytes);  // a program that ends its input early is given no more
  ::CloseHandle(writer.pipe);
  return 0;
}

struct RunningProgram {
  ProgramId id;
  HANDLE process = nullptr;
  HANDLE job = nullptr;
  // Set to null before the job's handle is closed, so that the slot does not keep a closed handle.
  std::atomic<HANDLE>* job_slot = nullptr;
  // On the heap: their threads hold them while the table moves.
  std::unique_ptr<StreamReader> output = std::make_unique<StreamReader>();
  std::unique_ptr<StreamReader> error = std::make_unique<StreamReader>();
  std::unique_ptr<InputWriter> input;
  Clock::time_point started;
  Clock::time_point deadline;
  // Empty unless the time limit or stop_program ended the job; whichever sets it first decides the
  // reported ending.
  std::optional<ProgramEnding> ended_by;
};

// Each start takes a new id and lands in one of the two lists, from which wait_for_program takes
// it out again. Nothing here is locked: starting and waiting belong to one thread.
struct ProgramTable {
  std::vector<RunningProgram> running;
  std::deque<FinishedProgram> not_started;
  std::uint64_t next_id = 1;
};

ProgramTable& programs() {
  static ProgramTable table;
  return table;
}

bool names_a_folder(const std::string& name) {
  return name.find_first_of("\\/:") != std::string::npos;
}

// Ends the job's processes, waits for what they wrote, and gives the outcome.
ProgramOutcome outcome_of(RunningProgram& program, Clock::time_point now) {
  ::TerminateJobObject(program.job, 1);
  program.job_slot->store(nullptr);
  ProgramOutcome outcome;
  // The job has to be ended first: a process still holding a write end of these pipes would keep
  // read_stream waiting, and this wait with it. The texts are moved out only after the threads are
  // done.
  for (StreamReader* reader : {program.output.get(), program.error.get()}) {
    ::WaitForSingleObject(reader->thread, INFINITE);  // its pipe ended with the job
    close_handle(reader->thread);
    close_handle(reader->pipe);
  }
  if (program.input) {
    ::WaitForSingleObject(program.input->thread, INFINITE);
    close_handle(program.input->thread);
  }
  outcome.standard_output = std::move(program.output->kept);
  outcome.output_discarded = program.output->discarded;
  outcome.standard_error = std::move(program.error->kept);
  outcome.error_discarded = program.error->discarded;
  DWORD status = 0;
  ::GetExitCodeProcess(program.process, &status);
  outcome.ending = program.ended_by.value_or(ProgramEnding::exited);
  // A job ended by the limit or a stop leaves the 1 given to TerminateJobObject as exit code,
  // which says nothing about the program, so 0 is reported; a program that ended by itself keeps
  // its own code.
  outcome.status = program.ended_by ? 0 : static_cast<int>(status);
  outcome.elapsed = std::chrono::duration_cast<milliseconds>(now - program.started);
  close_handle(program.process);
  close_handle(program.job);
  return outcome;
}

bool start_threads(RunningProgram& program) {
  for (StreamReader* reader : {program.output.get(), program.error.get()}) {
    reader->thread = ::CreateThread(nullptr, 0, read_stream, reader, 0, nullptr);
    if (reader->thread == nullptr) {
      return false;
    }
  }
  if (program.input) {
    program.input->thread =
        ::CreateThread(nullptr, 0, write_input, program.input.get(), 0, nullptr);
    if (program.input->thread == nullptr) {
      return false;
    }
  }
  return true;
}

}  // namespace

ProgramId Win32System::start_program(const ProgramRun& run) {
  ProgramTable& table = programs();
  const ProgramId id{table.next_id++};
  // A failed start keeps the id it was given and is queued, so the caller learns the reason from
  // wait_for_program and not from this call.
  auto not_started = [&table, id](DWORD code) {
    ProgramOutcome outcome;
    outcome.start_failure = static_cast<SystemCode>(code);
    table.not_started.push_back({id, std::move(outcome)});
    return id;
  };
  // A bare name is never looked for: the caller names the file it found.
  if (run.arguments.empty() || !names_a_folder(run.arguments.front())) {
    return not_started(ERROR_FILE_NOT_FOUND);
  }
  if (is_command_script(run.arguments.front())) {
    return not_started(ERROR_BAD_EXE_FORMAT);
  }
  const std::optional<std::string> line = windows_command_line(run.arguments);
  const std::string program = full_path(run.arguments.front());
  if (!line || program.empty()) {
    return not_started(ERROR_INVALID_PARAMETER);
  }
  RunningProgram started;
  started.id = id;
  HANDLE their_input = nullptr;
  HANDLE their_output = nullptr;
  HANDLE their_error = nullptr;
  HANDLE our_input = nullptr;
  DWORD failure = ERROR_SUCCESS;
  started.job = make_job();
  started.job_slot = started.job == nullptr ? nullptr : remember_job(started.job);
  if (started.job_slot == nullptr) {
    failure = started.job == nullptr ? ::GetLastError() : ERROR_NOT_ENOUGH_QUOTA;
  } else if (!make_pipe(started.output->pipe, their_output, true) ||
             !make_pipe(started.error->pipe, their_error, true) ||
             (run.standard_input.empty() ? (their_input = empty_input()) == INVALID_HANDLE_VALUE
                                         : !make_pipe(our_input, their_input, false))) {
    failure = ::GetLastError();
  } else {
    started.started = Clock::now();
    failure = create_process(program, *line, run.working_folder, run.environment, started.job,
                             their_input, their_output, their_error, started.process);
  }
  // These copies must be closed whether or not the start worked: while this process holds a write
  // end, read_stream would not see its pipe end.
  for (HANDLE* theirs : {&their_input, &their_output, &their_error}) {
    close_handle(*theirs);
  }
  if (failure == ERROR_SUCCESS && !run.standard_input.empty()) {
    started.input = std::make_unique<InputWriter>();
    started.input->pipe = our_input;
    started.input->bytes = run.standard_input;
    our_input = nullptr;
  }
  for (StreamReader* reader : {started.output.get(), started.error.get()}) {
    reader->bound = run.output_bound;
  }
  if (failure == ERROR_SUCCESS && !start_threads(started)) {
    // The code is read before the clean-up, whose own calls could replace it. The process has
    // already been created here, so outcome_of ends it, and its outcome is dropped in favour of
    // the failed start.
    failure = ::GetLastError();
    table.running.push_back(std::move(started));
    outcome_of(table.running.back(), Clock::now());  // ends what did start, and waits for it
    table.running.pop_back();
    return not_started(failure);
  }
  if (failure != ERROR_SUCCESS) {
    close_handle(our_input);
    close_handle(started.output->pipe);
    close_handle(started.error->pipe);
    if (started.job_slot != nullptr) {
      started.job_slot->store(nullptr);
    }
    close_handle(started.job);
    return not_started(failure);
  }
  started.deadline = started.started + run.time_limit;
  table.running.push_back(std::move(started));
  return id;
}

std::optional<FinishedProgram> Win32System::wait_for_program(milliseconds longest_wait) {
  ProgramTable& table = programs();
  if (!table.not_started.empty()) {
    FinishedProgram finished = std::move(table.not_started.front());
    table.not_started.pop_front();
    return finished;
  }
  const Clock::time_point until = Clock::now() + longest_wait;
  while (!table.running.empty()) {
    Clock::time_point now = Clock::now();
    Clock::time_point next_look = until;
    // Built in the order of running, so the index that the wait returns finds its program again.
    std::vector<HANDLE> processes;
    for (RunningProgram& program : table.running) {
      if (!program.ended_by && now >= program.deadline) {
        ::TerminateJobObject(program.job, 1);
        program.ended_by = ProgramEnding::time_limit;
      }
      // A program already being ended no longer sets the time of the next look; its past deadline
      // would make each wait zero long until it is gone.
      if (!program.ended_by) {
        next_look = std::min(next_look, program.deadline);
      }
      processes.push_back(program.process);
    }
    // Rounded up, because 0.4 ms cut to 0 would spin until the deadline; a time already past
    // counts as 0, since a negative count would turn into a huge one.
    const auto wait = std::chrono::ceil<milliseconds>(std::max(next_look - now, Clock::duration{}));
    const DWORD signalled =
        ::WaitForMultipleObjects(static_cast<DWORD>(processes.size()), processes.data(), FALSE,
                                 static_cast<DWORD>(wait.count()));
    now = Clock::now();
    if (signalled < WAIT_OBJECT_0 + processes.size()) {
      const auto program = table.running.begin() + (signalled - WAIT_OBJECT_0);
      FinishedProgram finished{program->id, outcome_of(*program, now)};
      // outcome_of has closed the program's handles, so its entry must leave the table before the
      // next wait.
      table.running.erase(program);
      return finished;
    }
    // A timeout before until means a program's deadline came first: with a 200 ms limit and a wait
    // of 1000 ms, the next round ends the job and waits again for the process.
    if (signalled != WAIT_TIMEOUT || now >= until) {
      break;
    }
  }
  return std::nullopt;
}

void Win32System::stop_program(ProgramId id) {
  for (RunningProgram& program : programs().running) {
    // An ending already recorded stays. The entry remains in the table, and a later wait finds its
    // process ended and gives the outcome.
    if (program.id == id && !program.ended_by) {
      ::TerminateJobObject(program.job, 1);
      program.ended_by = ProgramEnding::stopped;
    }
  }
}

}  // namespace indexprep::platform
