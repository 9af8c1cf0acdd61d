// The process on Windows: its arguments, console streams (in the console's code pages), control
// events and end.
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <atomic>
#include <cstring>

#include "platform/control_event_reports.h"
#include "platform/running_programs.h"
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

// Set while a pause command runs; the handler runs on a thread of its own.
std::atomic<bool> command_running{false};

BOOL WINAPI on_control_event(DWORD event_type) {
  ControlEvent event = ControlEvent::control_c;
  switch (event_type) {
    case CTRL_C_EVENT:
      if (command_running) {
        return TRUE;  // the command's, not the run's
      }
      break;
    case CTRL_BREAK_EVENT:
      if (command_running) {
        return TRUE;
      }
      event = ControlEvent::control_break;
      break;
    case CTRL_CLOSE_EVENT:
      event = ControlEvent::window_close;
      break;
    default:
      return FALSE;  // log-off and shut-down take the system's own course
  }
  end_every_running_program();
  write_all(::GetStdHandle(STD_ERROR_HANDLE), prepared_control_event_report(event));
  close_every_open_file();
  ::ExitProcess(static_cast<UINT>(event));  // 0, 1 or 2
}

// A console hands over what is typed in its input code page (GetConsoleCP: 437 or 850 for
// most Western consoles) and shows what is written in its output code page; the program's own
// texts are UTF-8, as the command line's arguments become. So a character typed at a console
// is turned into UTF-8 as it is read (its bytes then taken one by one), and a line with
// letters beyond ASCII is turned into the output code page as it is written. Pipes and files
// pass their bytes unchanged both ways.
bool has_letters_beyond_ascii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return true;
    }
  }
  return false;
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// `first`, a byte read from the console beyond ASCII, and the second byte of a double-byte
// character where the code page has them (read with one more single-byte read), as UTF-8.
std::string typed_character(HANDLE input, char first) {
  const UINT code_page = ::GetConsoleCP();
  if (code_page == CP_UTF8) {
    return std::string(1, first);
  }
  char bytes[2] = {first, 0};
  int count = 1;
  DWORD got = 0;
  if (::IsDBCSLeadByteEx(code_page, static_cast<BYTE>(first)) &&
      ::ReadFile(input, &bytes[1], 1, &got, nullptr) && got == 1) {
    count = 2;
  }
  wchar_t wide[2] = {};
  const int length = ::MultiByteToWideChar(code_page, 0, bytes, count, wide, 2);
  if (length <= 0) {
    return std::string(bytes, static_cast<std::size_t>(count));
  }
  return byte_text(std::wstring_view(wide, static_cast<std::size_t>(length)));
}

// `bytes` in the console's output code page.
std::string shown_on_console(std::string_view bytes) {
  const UINT code_page = ::GetConsoleOutputCP();
  if (code_page == CP_UTF8) {
    return std::string(bytes);
  }
  return narrow_text(wide_text(bytes), code_page);
}

}  // namespace

Win32System::Win32System() {
  input_is_console_ = is_console(::GetStdHandle(STD_INPUT_HANDLE));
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
  if (typed_taken_ < typed_.size()) {
    return {ConsoleByte::Outcome::byte, typed_[typed_taken_++], kSuccess};
  }
  const HANDLE input = standard_handle(ConsoleStream::input);
  char byte = 0;
  DWORD got = 0;
  const bool read = ::ReadFile(input, &byte, 1, &got, nullptr);
  const DWORD code = read ? ERROR_SUCCESS : ::GetLastError();
  if (read && got == 1) {
    if (input_is_console_ && static_cast<unsigned char>(byte) >= 0x80) {
      typed_ = typed_character(input, byte);
      typed_taken_ = 1;
      return {ConsoleByte::Outcome::byte, typed_[0], kSuccess};
    }
    return {ConsoleByte::Outcome::byte, byte, kSuccess};
  }
  if ((code == ERROR_SUCCESS || code == ERROR_OPERATION_ABORTED) && input_is_console_) {
    ::Sleep(kControlEventGrace);
  }
  if (code == ERROR_SUCCESS || code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF ||
      code == ERROR_OPERATION_ABORTED) {
    return {ConsoleByte::Outcome::end_of_input, 0, kSuccess};
  }
  return {ConsoleByte::Outcome::failed, 0, static_cast<SystemCode>(code)};
}

bool Win32System::is_terminal(ConsoleStream stream) {
  return is_console(standard_handle(stream));
}

SystemCode Win32System::write_console(ConsoleStream stream, std::string_view bytes) {
  const HANDLE output = standard_handle(stream);
  if (has_letters_beyond_ascii(bytes) && is_console(output)) {
    return write_all(output, shown_on_console(bytes));
  }
  return write_all(output, bytes);
}

bool Win32System::is_closed_pipe(SystemCode code) const {
  return code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE;
}

std::string Win32System::error_text(SystemCode code) {
  if (code == kNotARegularFile) {
    return "Not a regular file";
  }
  if (code == kNotAFolder) {
    return "Not a folder";
  }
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

void set_command_running(bool running) {
  command_running = running;
}

void Win32System::handle_control_events(const ControlEventReports& reports) {
  prepare_control_event_reports(reports);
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
