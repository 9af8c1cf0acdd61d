// Console streams, the command line, control events and the exit on Windows.
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <cstring>

#include "platform/win32_system.h"

namespace indexprep::platform {

namespace {

HANDLE standard_handle(ConsoleStream stream) {
  switch (stream) {
    case ConsoleStream::input:
      return ::GetStdHandle(STD_INPUT_HANDLE);
    case ConsoleStream::output:
      return ::GetStdHandle(STD_OUTPUT_HANDLE);
    default:
      return ::GetStdHandle(STD_ERROR_HANDLE);
  }
}

// What a control event's handler needs, prepared before any event can arrive.
constexpr std::size_t kReportCapacity = 256;
struct PreparedReport {
  char text[kReportCapacity];
  DWORD length;
};
PreparedReport prepared_reports[3];

void prepare(PreparedReport& report, std::string_view text) {
  report.length = static_cast<DWORD>(text.size() < kReportCapacity ? text.size() : kReportCapacity);
  std::memcpy(report.text, text.data(), report.length);
}

BOOL WINAPI on_control_event(DWORD event_type) {
  int event = 0;
  switch (event_type) {
    case CTRL_C_EVENT:
      event = 0;
      break;
    case CTRL_BREAK_EVENT:
      event = 1;
      break;
    case CTRL_CLOSE_EVENT:
      event = 2;
      break;
    default:
      return FALSE;  // log-off and shut-down take the system's own course
  }
  const PreparedReport& report = prepared_reports[event];
  write_all(::GetStdHandle(STD_ERROR_HANDLE), std::string_view(report.text, report.length));
  close_every_open_file();
  ::ExitProcess(static_cast<UINT>(event));
}

}  // namespace

Win32System::Win32System() {
  int count = 0;
  LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words != nullptr) {
    for (int i = 1; i < count; ++i) {
      arguments_.push_back(byte_text(words[i]));
    }
    ::LocalFree(words);
  }
}

// Control-C at a console ends the pending read at once, on this thread, while the handler
// thread that reports the event is only starting. The handler gets this long to end the process
// before the interrupted read counts as the end of input.
constexpr DWORD kControlEventGrace = 250;  // milliseconds

ConsoleByte Win32System::read_console_byte() {
  const HANDLE input = standard_handle(ConsoleStream::input);
  char byte = 0;
  DWORD got = 0;
  const bool read = ::ReadFile(input, &byte, 1, &got, nullptr);
  const DWORD code = read ? ERROR_SUCCESS : ::GetLastError();
  if (read && got == 1) {
    return {ConsoleByte::Outcome::byte, byte, kSuccess};
  }
  DWORD console_mode = 0;
  if ((code == ERROR_SUCCESS || code == ERROR_OPERATION_ABORTED) &&
      ::GetConsoleMode(input, &console_mode)) {
    ::Sleep(kControlEventGrace);
  }
  if (code == ERROR_SUCCESS || code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF ||
      code == ERROR_OPERATION_ABORTED) {
    return {ConsoleByte::Outcome::end_of_input, 0, kSuccess};
  }
  return {ConsoleByte::Outcome::failed, 0, static_cast<SystemCode>(code)};
}

SystemCode Win32System::write_console(ConsoleStream stream, std::string_view bytes) {
  return write_all(standard_handle(stream), bytes);
}

std::string Win32System::error_text(SystemCode code) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
  ::LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

void Win32System::handle_control_events(const ControlEventReports& reports) {
  prepare(prepared_reports[0], reports.control_c);
  prepare(prepared_reports[1], reports.control_break);
  prepare(prepared_reports[2], reports.window_close);
  ::SetConsoleCtrlHandler(on_control_event, TRUE);
}

void Win32System::end_process(std::uint32_t status) {
  ::ExitProcess(status);
}

SystemCode write_all(void* handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(bytes.size() < 0x40000000u ? bytes.size() : 0x40000000u);
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) {
      return static_cast<SystemCode>(::GetLastError());
    }
    if (written == 0) {
      return ERROR_WRITE_FAULT;
    }
    bytes.remove_prefix(written);
  }
  return kSuccess;
}

System& native_system(int /*argc*/, char** /*argv*/) {
  // The command line is split by the system's own rules, from the system's own copy of it.
  static Win32System system;
  return system;
}

}  // namespace indexprep::platform
