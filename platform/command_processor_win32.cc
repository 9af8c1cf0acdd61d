// The command processor on Windows: a command typed at the pause runs through cmd.exe on the
// same console and the same standard handles.
#include <windows.h>

#include "platform/win32_system.h"

namespace indexprep::platform {

namespace {

// "C:\..." or "\\server\...": a path that no current folder changes.
bool is_absolute(const wchar_t* path, DWORD length) {
  const bool drive =
      length >= 3 &&
      ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
      path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  const bool unc = length >= 2 && path[0] == L'\\' && path[1] == L'\\';
  return drive || unc;
}

// The command processor by its full path: %ComSpec% when it is an absolute path that names a
// file, else the system directory's cmd.exe. A bare or relative "cmd.exe" would be looked for
// in the program's folder and the current folder first, where a peak folder from elsewhere
// could have planted one.
std::wstring command_processor() {
  wchar_t named[MAX_PATH + 1] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"ComSpec", named, MAX_PATH + 1);
  if (length > 0 && length <= MAX_PATH && is_absolute(named, length)) {
    const DWORD attributes = ::GetFileAttributesW(named);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return named;
    }
  }
  wchar_t system_directory[MAX_PATH + 1] = {};
  const UINT directory_length = ::GetSystemDirectoryW(system_directory, MAX_PATH + 1);
  return std::wstring(system_directory, directory_length) + L"\\cmd.exe";
}

}  // namespace

// "/s /c" with the line in one more pair of quotes, which cmd takes off again, runs the line
// exactly as typed at a cmd prompt, quotes and all; "/d" leaves out the AutoRun commands of
// the registry, which belong to interactive prompts.
void Win32System::run_command(const std::string& command_line) {
  const std::wstring processor = command_processor();
  std::wstring line = L"\"" + processor + L"\" /d /s /c \"" + wide_text(command_line) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  // The command shares the console and gets its control-C and control-BREAK; the run lets
  // them pass while it waits.
  set_command_running(true);
  if (::CreateProcessW(processor.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
  }
  set_command_running(false);
}

}  // namespace indexprep::platform
