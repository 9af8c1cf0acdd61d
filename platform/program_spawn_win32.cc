// Starting an outside program on Windows: its job, its pipes and the process itself; and the
// jobs of those running, which a control event's handler ends.
#include "platform/program_spawn_win32.h"

#include <array>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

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

namespace {

// This program's environment with each NAME of `given` taken in place of its own (names are
// told apart whatever their case), as the block CreateProcessW takes: each "NAME=value" ended
// by a NUL, the block by another. Empty where nothing is given: the environment passed on.
std::wstring environment_block(const std::vector<std::string>& given) {
  std::wstring block;
  if (given.empty()) {
    return block;
  }
  std::vector<std::wstring> entries;
  for (const std::string& entry : given) {
    entries.push_back(wide_text(entry));
  }
  const std::size_t given_count = entries.size();
  const auto name_of = [](std::wstring_view entry) {
    return entry.substr(0, entry.find(L'=', 1));  // a drive's "=C:=C:\\" begins with '='
  };
  if (wchar_t* inherited = ::GetEnvironmentStringsW()) {
    for (const wchar_t* at = inherited; *at != L'\0'; at += std::wcslen(at) + 1) {
      const std::wstring_view entry(at);
      const std::wstring_view name = name_of(entry);
      bool replaced = false;
      for (std::size_t index = 0; index < given_count && !replaced; ++index) {
        const std::wstring_view own = name_of(entries[index]);
        replaced = own.size() == name.size() &&
                   ::CompareStringOrdinal(own.data(), static_cast<int>(own.size()), name.data(),
                                          static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
      }
      if (!replaced) {
        entries.emplace_back(entry);
      }
    }
    ::FreeEnvironmentStringsW(inherited);
  }
  for (const std::wstring& entry : entries) {
    block += entry;
    block += L'\0';
  }
  block += L'\0';
  return block;
}

}  // namespace

// Started suspended and put in its job before it runs, so nothing it starts is outside the
// job; in a process group of its own, so that control-C at the console is the run's alone.
DWORD create_process(const std::string& program, const std::string& line, const std::string& folder,
                     const std::vector<std::string>& environment, HANDLE job, HANDLE input,
                     HANDLE output, HANDLE error, HANDLE& process) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION created = {};
  std::wstring wide_line = wide_text(line);
  const std::wstring wide_folder = wide_text(folder);
  std::wstring block = environment_block(environment);
  if (!::CreateProcessW(wide_text(program).c_str(), wide_line.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT,
                        block.empty() ? nullptr : block.data(),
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
