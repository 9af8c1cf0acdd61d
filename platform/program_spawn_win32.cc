// Starting an outside program on Windows: its job, its pipes and the process itself; and the
// jobs of those running, which a control event's handler ends.
#include "platform/program_spawn_win32.h"

#include <array>

#include "platform/running_programs.h"
#include "platform/win32_system.h"

namespace indexprep::platform {

namespace {

// The jobs of the running programs, for the control events' handler (a thread of its own).
std::array<std::atomic<HANDLE>, MAXIMUM_WAIT_OBJECTS> running_jobs{};

}  // namespace

std::atomic<HANDLE>* remember_job(HANDLE job) {
  for (auto& slot : running_jobs) {
    HANDLE expected = nullptr;
    if (slot.compare_exchange_strong(expected, job)) {
      return &slot;
    }
  }
  return nullptr;
}

void close_handle(HANDLE& handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    ::CloseHandle(handle);
  }
  handle = nullptr;
}

// A job that ends every process in it when its last handle closes, the run's end included.
HANDLE make_job() {
  HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job != nullptr &&
      !::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    close_handle(job);
  }
  return job;
}

// The program's ends of its pipes are inherited by it alone: made just before it starts and
// closed at once after, on the one thread that starts programs. Ours are never inherited.
bool make_pipe(HANDLE& ours, HANDLE& theirs, bool ours_reads) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!::CreatePipe(&reading, &writing, &inherited, 0)) {
    return false;
  }
  ours = ours_reads ? reading : writing;
  theirs = ours_reads ? writing : reading;
  ::SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
  return true;
}

HANDLE empty_input() {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  return ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       OPEN_EXISTING, 0, nullptr);
}

// Started suspended and put in its job before it runs, so nothing it starts is outside the
// job; in a process group of its own, so that control-C at the console is the run's alone.
DWORD create_process(const std::string& program, const std::string& line, const std::string& folder,
                     HANDLE job, HANDLE input, HANDLE output, HANDLE error, HANDLE& process) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION created = {};
  std::wstring wide_line = wide_text(line);
  const std::wstring wide_folder = wide_text(folder);
  if (!::CreateProcessW(wide_text(program).c_str(), wide_line.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP, nullptr,
                        folder.empty() ? nullptr : wide_folder.c_str(), &startup, &created)) {
    return ::GetLastError();
  }
  if (!::AssignProcessToJobObject(job, created.hProcess)) {
    const DWORD failure = ::GetLastError();
    ::TerminateProcess(created.hProcess, 1);
    ::CloseHandle(created.hThread);
    ::CloseHandle(created.hProcess);
    return failure;
  }
  ::ResumeThread(created.hThread);
  ::CloseHandle(created.hThread);
  process = created.hProcess;
  return ERROR_SUCCESS;
}

void end_every_running_program() {
  for (auto& slot : running_jobs) {
    if (HANDLE job = slot.load(); job != nullptr) {
      ::TerminateJobObject(job, 1);
    }
  }
}

}  // namespace indexprep::platform
