// The command processor on Windows: a command typed at the pause runs through cmd.exe on the
// same console and the same standard handles.
#include <windows.h>

#include "platform/win32_system.h"

namespace indexprep::platform {

void Win32System::run_command(const std::string& command_line) {
  std::wstring line = L"cmd.exe /c " + wide_text(command_line);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
}

}  // namespace indexprep::platform
