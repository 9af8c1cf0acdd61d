// A second Windows program for the tests: holds the file named by its argument open until its
// standard input ends: for writing, as an editor or another converter would, or with "read" for
// reading while it keeps others from writing, as a spreadsheet program does.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    return 2;
  }
  const bool reading = argc > 2 && std::wcscmp(argv[2], L"read") == 0;
  const HANDLE file =
      reading ? ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)
              : ::CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 1;
  }
  DWORD count = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "held\r\n", 6, &count, nullptr);
  char byte = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &count, nullptr) && count == 1) {
  }
  ::CloseHandle(file);
  return 0;
}
