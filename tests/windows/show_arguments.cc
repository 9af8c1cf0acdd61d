// A third Windows program for the tests: writes the command line it was given. Planted as
// cmd.exe where the run must not pick it up, and started by a pause line in quotes.
#include <windows.h>

int main() {
  const char* line = ::GetCommandLineA();
  DWORD count = 0;
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  ::WriteFile(output, "show_arguments: ", 16, &count, nullptr);
  ::WriteFile(output, line, static_cast<DWORD>(::lstrlenA(line)), &count, nullptr);
  ::WriteFile(output, "\r\n", 2, &count, nullptr);
  return 0;
}
